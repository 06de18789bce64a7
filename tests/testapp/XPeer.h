// XPeer: a second connection to the test's X server that clicks through XTest and asks the
// server's own tools what other clients see of a window. Kept apart from the window's header,
// whose class name the X headers also use.
#pragma once

#include <cstdint>
#include <string>

struct _XDisplay;

class XPeer {
public:
    XPeer();
    ~XPeer();
    XPeer(const XPeer&) = delete;
    XPeer& operator=(const XPeer&) = delete;

    bool isOpen() const { return display != nullptr; }
    // Moves the pointer to the point of the native window and clicks the left button.
    void click(uintptr_t window, int x, int y);

    struct Geometry {
        int x = -1;
        int y = -1;
        int width = -1;
        int height = -1;
    };
    // What xwininfo reports of the window; all -1 when it does not know the window.
    static Geometry windowGeometry(uintptr_t window);
    static Geometry screenGeometry();
    // The window's WM_NAME as xprop reads it; empty when there is none.
    static std::string windowTitle(uintptr_t window);
    // The window xwininfo finds by that name, 0 when none.
    static uintptr_t windowNamed(const std::string& title);

private:
    static std::string hex(uintptr_t window);

    _XDisplay* display = nullptr;
};
