// The connection to the X server: the display, its screen and root window, the atoms the
// backend uses, a hidden helper window, and the table of the windows the library made.
#pragma once

#include "platform/VrPlatformTypes.h"

#include <X11/Xlib.h>

#include <string>
#include <unordered_map>

struct VrX11Atoms {
    Atom WM_PROTOCOLS;
    Atom WM_DELETE_WINDOW;
    Atom WM_STATE;
    Atom _NET_WM_PING;
    Atom _NET_WM_NAME;
    Atom _NET_WM_ICON_NAME;
    Atom _NET_WM_PID;
    Atom _NET_WM_WINDOW_TYPE;
    Atom _NET_WM_WINDOW_TYPE_NORMAL;
    Atom _NET_WM_WINDOW_TYPE_DIALOG;
    Atom _NET_WM_WINDOW_TYPE_POPUP_MENU;
    Atom _NET_WM_WINDOW_TYPE_TOOLTIP;
    Atom _NET_WM_STATE;
    Atom _NET_WM_STATE_MAXIMIZED_VERT;
    Atom _NET_WM_STATE_MAXIMIZED_HORZ;
    Atom _NET_ACTIVE_WINDOW;
    Atom _NET_SUPPORTING_WM_CHECK;
    Atom _NET_WORKAREA;
    Atom _NET_CURRENT_DESKTOP;
    Atom _MOTIF_WM_HINTS;
    Atom UTF8_STRING;
    Atom CLIPBOARD;
    Atom TARGETS;
    Atom TIMESTAMP;
    Atom INCR;
    Atom TEXT;
    Atom TEXT_PLAIN;
    Atom TEXT_PLAIN_UTF8;
    Atom VR_SELECTION;
    Atom VR_TIMESTAMP;
};

class VrX11Display {
public:
    // Opens the display; answers null and the reason when the server cannot be reached.
    static VrX11Display* open(const char* name, std::string& failure);
    ~VrX11Display();
    VrX11Display(const VrX11Display&) = delete;
    VrX11Display& operator=(const VrX11Display&) = delete;

    Display* display() const { return xDisplay; }
    int screen() const { return xScreen; }
    Window root() const { return rootWindow; }
    const VrX11Atoms& atoms() const { return atomTable; }
    // An unmapped window that reads selections and fetches server time stamps.
    Window helper() const { return helperWindow; }
    const std::string& name() const { return displayName; }

    // The time of the newest event seen, for grabs and focus requests.
    Time lastEventTime() const { return lastTime; }
    void noteEventTime(Time time);
    // A current server time stamp (one round trip), for taking selection ownership.
    Time serverTime();

    // Windows made by the library, so that events of others and late events of destroyed
    // windows are told apart.
    void addWindow(Window window, VrNativeWindowKind kind);
    void removeWindow(Window window);
    bool isOurs(Window window) const { return windows.count(window) != 0; }
    bool isTopLevel(Window window) const;

    // Whether the server can give windows shapes other than rectangles.
    bool hasShapes() const { return shapeExtension; }

    // Whether a window manager following the extended hints runs now.
    bool windowManagerRunning();

private:
    VrX11Display(Display* display, const char* name);

    Display* xDisplay = nullptr;
    int xScreen = 0;
    Window rootWindow = None;
    Window helperWindow = None;
    std::string displayName;
    VrX11Atoms atomTable{};
    Time lastTime = CurrentTime;
    bool shapeExtension = false;
    std::unordered_map<Window, VrNativeWindowKind> windows;
};
