// Opening and closing the X connection, interning the backend's atoms in one round trip.
#include "platform/x11/VrX11Display.h"

#include "platform/x11/VrX11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>

#include <mutex>

// Sets up the connection and the state that hangs on it: the atoms, the helper window, the last
// event time and the table of the library's windows. open() is the way in, since the constructor
// needs a display that is already connected, and its caller owns the result. The helper window
// makes serverTime() possible, because its property changes come back as events carrying the
// server's clock. The window table is kept by addWindow() and removeWindow() alone and asks the
// server nothing.
VrX11Display* VrX11Display::open(const char* name, std::string& failure)
{
    // GL drivers may talk to the server from threads of their own.
    static std::once_flag threadsReady;
    // XInitThreads has to come before any other Xlib call in the process, hence its place ahead of
    // the open.
    std::call_once(threadsReady, [] { XInitThreads(); });
    VrX11ErrorTrap::install();

    Display* display = XOpenDisplay(name && *name ? name : nullptr);
    if (!display) {
        // XDisplayName resolves a missing name to the DISPLAY variable, so the message shows what
        // was really tried.
        const char* shown = XDisplayName(name && *name ? name : nullptr);
        failure = std::string("X11: cannot open display \"") + (shown ? shown : "") + "\"";
        return nullptr;
    }
    return new VrX11Display(display, DisplayString(display));
}

VrX11Display::VrX11Display(Display* display, const char* name)
    : xDisplay(display), xScreen(DefaultScreen(display)), rootWindow(RootWindow(display, xScreen)), displayName(name)
{
    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
        "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_STATE",
        "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_ACTIVE_WINDOW",
        "_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_MOTIF_WM_HINTS", "UTF8_STRING",
        "CLIPBOARD", "TARGETS", "TIMESTAMP", "INCR", "TEXT", "text/plain", "text/plain;charset=utf-8",
        "_VR_SELECTION", "_VR_TIMESTAMP",
    };
    constexpr int count = sizeof names / sizeof names[0];
    static_assert(count * sizeof(Atom) == sizeof(VrX11Atoms), "one name per atom of the table");
    XInternAtoms(xDisplay, const_cast<char**>(names), count, False, reinterpret_cast<Atom*>(&atomTable));

    int shapeEvent = 0, shapeError = 0;
    shapeExtension = XShapeQueryExtension(xDisplay, &shapeEvent, &shapeError);

    // Xlib runs the close hooks of a display newest first. Xft frees its cached fonts' glyph
    // sets in its hook; were RENDER's record made after Xft's (as Xft's first font makes it),
    // its hook would already have gone, the free would make a new record for the closing
    // display, and a later display at the same address would send RENDER requests with the
    // freed record's opcode. Made here, before any font, RENDER's hook runs last.
    int renderEvent = 0, renderError = 0;
    XRenderQueryExtension(xDisplay, &renderEvent, &renderError);

    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    helperWindow = XCreateWindow(xDisplay, rootWindow, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                 CopyFromParent, CWEventMask, &attributes);
}

VrX11Display::~VrX11Display()
{
    XDestroyWindow(xDisplay, helperWindow);
    XCloseDisplay(xDisplay);
}

void VrX11Display::noteEventTime(Time time)
{
    // CurrentTime is 0 and stands for no time stamp, so it must not wipe out a real one.
    if (time != CurrentTime)
        lastTime = time;
}

namespace {

Bool isTimestampNotify(Display*, XEvent* event, XPointer arg)
{
    const auto* wanted = reinterpret_cast<const XPropertyEvent*>(arg);
    return event->type == PropertyNotify && event->xproperty.window == wanted->window &&
           event->xproperty.atom == wanted->atom;
}

} // namespace

Time VrX11Display::serverTime()
{
    // An empty append changes nothing but makes the server report its time.
    unsigned char nothing = 0;
    XChangeProperty(xDisplay, helperWindow, atomTable.VR_TIMESTAMP, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
    XPropertyEvent wanted{};
    wanted.window = helperWindow;
    wanted.atom = atomTable.VR_TIMESTAMP;
    XEvent event;
    // Flushes the request and blocks until the matching event arrives. Only that event leaves the
    // queue; others that come first stay there for the event loop.
    XIfEvent(xDisplay, &event, isTimestampNotify, reinterpret_cast<XPointer>(&wanted));
    noteEventTime(event.xproperty.time);
    return event.xproperty.time;
}

void VrX11Display::addWindow(Window window, VrNativeWindowKind kind)
{
    windows[window] = kind;
}

void VrX11Display::removeWindow(Window window)
{
    windows.erase(window);
}

bool VrX11Display::isTopLevel(Window window) const
{
    auto found = windows.find(window);
    // Popups count as top-level too; a window not in the table does not.
    return found != windows.end() && found->second != VrNativeWindowKind::Child;
}

bool VrX11Display::windowManagerRunning()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool running = false;
    if (XGetWindowProperty(xDisplay, rootWindow, atomTable._NET_SUPPORTING_WM_CHECK, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32) {
        // Xlib hands out format 32 items as longs, even where those have 64 bits, so reading the
        // value as a Window is right.
        Window check = *reinterpret_cast<Window*>(data);
        XFree(data);
        // Cleared so that the XFree at the end cannot free the first reply again if the second
        // request brings no data.
        data = nullptr;
        // The check window names itself too; a stale property of a dead manager does not.
        VrX11ErrorTrap trap(xDisplay);
        // The check window may be gone by now, and asking for its property then raises an X error,
        // which the trap is there to catch.
        if (XGetWindowProperty(xDisplay, check, atomTable._NET_SUPPORTING_WM_CHECK, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            running = *reinterpret_cast<Window*>(data) == check;
        trap.failed();
    }
    if (data)
        XFree(data);
    return running;
}
