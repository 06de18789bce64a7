// A native window of the platform: created for one library window and destroyed with it.
// Geometry is in pixels; top-level positions are those of the client area on the screen.
#pragma once

#include "platform/VrPlatformTypes.h"

#include <cstdint>
#include <vector>

struct VrGLConfig;

// What to create. Children start unmapped like every other kind; the window layer maps them.
struct VrNativeWindowSpec {
    VrNativeWindowKind kind = VrNativeWindowKind::Child;
    VrNativeHandle parent = 0;   // Child: the parent's native window
    VrNativeHandle owner = 0;    // TopLevel and Popup: the window it belongs to (0 for none)
    VrRect geometry{0, 0, 1, 1};
    VrWindowRole role = VrWindowRole::Normal;
    const char* className = "VrWindow";  // what the window system calls the window's class
    const char* instanceName = "";       // the application's name, for the window manager
    // An OpenGL canvas: the window is made with the configuration's visual and a colour map
    // of its own, since the visual of a window is fixed when it is made.
    const VrGLConfig* glConfig = nullptr;
};

class VrNativeWindow {
public:
    virtual ~VrNativeWindow() = default;
    VrNativeWindow(const VrNativeWindow&) = delete;
    VrNativeWindow& operator=(const VrNativeWindow&) = delete;

    VrNativeHandle handle() const { return nativeHandle; }
    VrNativeDrawable drawable() const { return VrNativeDrawable(nativeHandle); }
    VrNativeWindowKind kind() const { return windowKind; }

    virtual void map() = 0;
    virtual void unmap() = 0;
    virtual void move(int x, int y) = 0;
    // Sizes are raised to at least 1; the window system has no empty windows.
    virtual void resize(int width, int height) = 0;
    virtual void moveResize(const VrRect& geometry) = 0;
    virtual void raise() = 0;
    virtual void lower() = 0;
    // Moves a child into another native parent (or turns an owner change into a hint).
    virtual void reparent(VrNativeHandle newParent, int x, int y) = 0;
    virtual void setOwner(VrNativeHandle owner) = 0;

    // Top-level windows: what the window manager shows and allows.
    virtual void setTitle(const char* utf8) = 0;
    // A zero width or height leaves that limit open.
    virtual void setSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) = 0;
    virtual void setDecorations(uint32_t decorationBits) = 0;
    virtual void iconify() = 0;
    virtual void setMaximized(bool maximized) = 0;

    // Limits the window to the union of the rectangles (window coordinates); an empty list
    // leaves nothing visible. clearShape makes the whole rectangle visible again.
    virtual void setShape(const std::vector<VrRect>& rectangles) = 0;
    virtual void clearShape() = 0;

    virtual void setCursor(VrNativeCursor cursor) = 0;
    // Grabs answer false when the window system refuses (the pointer is grabbed by another
    // client, or the window is not viewable); the caller decides whether to retry.
    // With ownerEvents false every pointer event is reported to this window, in its coordinates.
    virtual bool grabPointer(VrNativeCursor cursor, bool ownerEvents) = 0;
    virtual void changeGrabCursor(VrNativeCursor cursor) = 0;
    virtual void ungrabPointer() = 0;
    virtual bool grabKeyboard() = 0;
    virtual void ungrabKeyboard() = 0;
    // Gives the window the keyboard focus, asking the window manager when one runs.
    virtual bool setFocus() = 0;

    // Current pointer position in the window and the state bits; false when the pointer is on
    // another screen.
    virtual bool queryPointer(int& winX, int& winY, int& rootX, int& rootY, uint32_t& state) const = 0;

protected:
    VrNativeWindow(VrNativeHandle handle, VrNativeWindowKind kind) : nativeHandle(handle), windowKind(kind) {}

    VrNativeHandle nativeHandle = 0;
    VrNativeWindowKind windowKind = VrNativeWindowKind::Child;
};
