// VrTestPeer: a connection of the test's own to the X server, beside the application's. It
// injects input through XTest, as a user would, and reads back what the server holds.
#pragma once

#include "VrTestPixels.h"

#include <cstdint>
#include <string>

// Xlib itself is included only where it is used, since its macros clash with the library's names.
struct _XDisplay;

class VrTestPeer {
public:
    VrTestPeer() = default;
    ~VrTestPeer();
    VrTestPeer(const VrTestPeer&) = delete;
    VrTestPeer& operator=(const VrTestPeer&) = delete;

    // Connects to the server of DISPLAY; no server or no XTest on it fails the test.
    void open();
    void close();
    _XDisplay* display() const { return connection; }

    // Every request below waits until the server has carried it out.
    void movePointer(int rootX, int rootY);
    // The pointer to a point given in a window's own coordinates.
    void movePointerIn(uintptr_t window, int x, int y);
    void button(unsigned number, bool press);
    void click(unsigned number);
    // Keys by their VrKey codes.
    void key(uint32_t symbol, bool press);
    void tap(uint32_t symbol);
    // Printable ASCII, each character tapped with Shift where its key needs it.
    void type(const std::string& text);
    void sync();
    // Lets go of the mouse buttons and the modifier keys, so that none stays held for the next test.
    void releaseAll();
    // Gives the keyboard focus to a window, as a window manager would.
    void focus(uintptr_t window);
    // From now on the server's bells are heard on this connection.
    void hearBells();
    // The bells the server rang since the last call; other events on this connection are dropped.
    int bells();

    // Whether this client can grab the pointer now, i.e. nobody holds it.
    bool pointerFree();
    // What a window manager sends when the user closes a top-level window.
    void sendDeleteWindow(uintptr_t window);

    // A rectangle of a window or pixmap, decoded through the screen's channel masks.
    VrTestPixels pixels(uintptr_t drawable, int x, int y, int width, int height);

private:
    _XDisplay* connection = nullptr;
    int xkbEventBase = 0;
};
