// A native window on X11: child, managed top-level or override-redirect pop-up, optionally
// with the visual and a colour map of its own for an OpenGL configuration.
#pragma once

#include "platform/VrNativeWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

class VrX11Platform;

class VrX11Window : public VrNativeWindow {
public:
    // Creates the window; failures throw VrWindowException.
    VrX11Window(VrX11Platform& platform, const VrNativeWindowSpec& spec);
    // Wraps a window of someone else, which the object will not destroy.
    VrX11Window(VrX11Platform& platform, Window foreign);
    ~VrX11Window() override;

    void map() override;
    void unmap() override;
    void move(int x, int y) override;
    void resize(int width, int height) override;
    void moveResize(const VrRect& geometry) override;
    void raise() override;
    void lower() override;
    void reparent(VrNativeHandle newParent, int x, int y) override;
    void setOwner(VrNativeHandle owner) override;

    void setTitle(const char* utf8) override;
    void setSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) override;
    void setDecorations(uint32_t decorationBits) override;
    void iconify() override;
    void setMaximized(bool maximized) override;

    void setShape(const std::vector<VrRect>& rectangles) override;
    void clearShape() override;

    void setCursor(VrNativeCursor cursor) override;
    bool grabPointer(VrNativeCursor cursor, bool ownerEvents) override;
    void changeGrabCursor(VrNativeCursor cursor) override;
    void ungrabPointer() override;
    bool grabKeyboard() override;
    void ungrabKeyboard() override;
    bool setFocus() override;
    bool queryPointer(int& winX, int& winY, int& rootX, int& rootY, uint32_t& state) const override;

private:
    Window xWindow() const { return Window(nativeHandle); }
    void setManagerProperties(const VrNativeWindowSpec& spec);
    void writeSizeHints();
    Time eventTime() const;

    VrX11Platform& platform;
    Display* display = nullptr;
    Colormap ownColormap = None;
    bool owned = true;
    XSizeHints sizeHints{};
};
