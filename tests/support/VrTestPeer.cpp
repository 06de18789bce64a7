// VrTestPeer: XTest input and XGetImage readback on a real X server, never a mock.
#include "VrTestPeer.h"

#include <gtest/gtest.h>
// Xlib after GoogleTest: its macros (None, Bool) would break GoogleTest's own names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <bit>

VrTestPeer::~VrTestPeer()
{
    // Harmless after an explicit close, which leaves the connection null.
    close();
}

void VrTestPeer::open()
{
    // A null name makes Xlib take the display from DISPLAY.
    connection = XOpenDisplay(nullptr);
    ASSERT_NE(connection, nullptr) << "the test needs an X server (DISPLAY)";
    int event = 0, error = 0, major = 0, minor = 0;
    // On failure the connection stays open until close or the destructor.
    ASSERT_TRUE(XTestQueryExtension(connection, &event, &error, &major, &minor)) << "the X server has no XTest";
}

void VrTestPeer::close()
{
    if (connection)
        XCloseDisplay(connection);
    connection = nullptr;
}

void VrTestPeer::movePointer(int rootX, int rootY)
{
    // Screen -1 means the screen the pointer is on already.
    XTestFakeMotionEvent(connection, -1, rootX, rootY, CurrentTime);
    sync();
}

void VrTestPeer::movePointerIn(uintptr_t window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = None;
    // For a window whose origin lies at 200,100 on the root, the point 5,7 becomes 205,107. The
    // window's position is read at this moment, so a later move is not followed.
    XTranslateCoordinates(connection, Window(window), DefaultRootWindow(connection), x, y, &rootX, &rootY, &child);
    movePointer(rootX, rootY);
}

void VrTestPeer::button(unsigned number, bool press)
{
    XTestFakeButtonEvent(connection, number, press, CurrentTime);
    sync();
}

void VrTestPeer::click(unsigned number)
{
    // Press and release go out together with one sync after them, so the application gets no turn
    // of its loop in between; use button for input that has to be seen as held.
    XTestFakeButtonEvent(connection, number, True, CurrentTime);
    XTestFakeButtonEvent(connection, number, False, CurrentTime);
    sync();
}

void VrTestPeer::key(uint32_t symbol, bool press)
{
    // The library's key codes are the keysym numbers, so the server knows the key by the same value.
    KeyCode code = XKeysymToKeycode(connection, KeySym(symbol));
    // Keycode 0 means the server's keyboard map has no key for the symbol. The assertion ends only
    // this call, so tap still goes on to the release.
    ASSERT_NE(code, 0) << "no key for key code " << symbol;
    XTestFakeKeyEvent(connection, code, press, CurrentTime);
    sync();
}

void VrTestPeer::tap(uint32_t symbol)
{
    key(symbol, true);
    key(symbol, false);
}

void VrTestPeer::type(const std::string& text)
{
    for (char c : text) {
        // Printable ASCII characters are their own keysyms.
        const unsigned long keysym = static_cast<unsigned char>(c);
        KeyCode code = XKeysymToKeycode(connection, keysym);
        // Ends the whole call, so the characters after the missing one are not typed.
        ASSERT_NE(code, 0) << "no key for '" << c << "'";
        // Compares with what the key gives unshifted. For 'a' that is the same keysym and no Shift
        // is needed; 'A' sits on the same key, whose plain keysym is 'a', so Shift is held around
        // the tap.
        const bool shifted = XkbKeycodeToKeysym(connection, code, 0, 0) != keysym;
        if (shifted)
            key(XK_Shift_L, true);
        tap(uint32_t(keysym));
        if (shifted)
            key(XK_Shift_L, false);
    }
}

void VrTestPeer::sync()
{
    // False keeps the events already queued on this connection; True would throw away the bells
    // that bells() is about to count.
    XSync(connection, False);
}

void VrTestPeer::releaseAll()
{
    // The server ignores the release of a button or key that is not down.
    for (unsigned number = 1; number <= 3; number++)
        XTestFakeButtonEvent(connection, number, False, CurrentTime);
    // Only the left-hand modifiers are released, which includes the Shift that type presses.
    for (KeySym modifier : {XK_Alt_L, XK_Shift_L, XK_Control_L})
        XTestFakeKeyEvent(connection, XKeysymToKeycode(connection, modifier), False, CurrentTime);
    sync();
}

void VrTestPeer::focus(uintptr_t window)
{
    // Should the window stop being viewable, the focus falls back to its parent.
    XSetInputFocus(connection, Window(window), RevertToParent, CurrentTime);
    sync();
}

void VrTestPeer::hearBells()
{
    int opcode = 0, xkbError = 0;
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    // Keeps the event base, which bells() needs to recognise XKB events. The version numbers go in
    // as the headers' and come back as the server's.
    ASSERT_TRUE(XkbQueryExtension(connection, &opcode, &xkbEventBase, &xkbError, &xkbMajor, &xkbMinor))
        << "the X server has no XKB";
    // The first mask names the bits to change and the second their new values, so this switches
    // bell events on and leaves other selections alone.
    XkbSelectEvents(connection, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    sync();
}

int VrTestPeer::bells()
{
    // Brings every bell rung so far into the local queue before it is counted.
    sync();
    int rung = 0;
    while (XPending(connection)) {
        XEvent event;
        XNextEvent(connection, &event);
        // All XKB events share one event type, so the subtype has to be checked too. Before
        // hearBells the base is 0, which no event carries, and the count stays 0.
        if (event.type == xkbEventBase && reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
            ++rung;
    }
    return rung;
}

bool VrTestPeer::pointerFree()
{
    // The only way to ask is to try: the grab fails while another client holds the pointer. A
    // successful one is given back at once, and the sync below makes sure it is gone before the
    // application wants the pointer.
    int status = XGrabPointer(connection, DefaultRootWindow(connection), False, ButtonPressMask, GrabModeAsync,
                              GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess)
        XUngrabPointer(connection, CurrentTime);
    sync();
    return status == GrabSuccess;
}

void VrTestPeer::sendDeleteWindow(uintptr_t window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    // With format 32 Xlib takes the data as longs, even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(connection, Window(window), False, NoEventMask, &event);
    XFlush(connection);
}

VrTestPixels VrTestPeer::pixels(uintptr_t drawable, int x, int y, int width, int height)
{
    VrTestPixels out;
    out.width = width;
    out.height = height;
    // The rectangle must lie inside the drawable, and a window must be viewable, or the server
    // answers with an error.
    XImage* image = XGetImage(connection, Drawable(drawable), x, y, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    EXPECT_NE(image, nullptr);
    // The result then has its width and height but no colours, so at() must not be used on it.
    if (!image)
        return out;
    // Images of pixmaps carry no masks: the screen's visual has them.
    const Visual* visual = DefaultVisual(connection, DefaultScreen(connection));
    // Shifts the channel down to bit 0 and scales it to 0..255 with rounding. With mask 0xF800 top
    // is 31, and a value of 16 gives (16 * 255 + 15) / 31 = 132; an 8-bit channel comes out
    // unchanged. The mask must not be 0, as top is the divisor.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        unsigned long top = mask >> std::countr_zero(mask);
        return uint32_t((value * 255 + top / 2) / top);
    };
    // Row by row, the order in which VrTestPixels::at computes its index.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            out.colours.push_back(makeColour(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                             channel(pixel, visual->blue_mask)));
        }
    XDestroyImage(image);
    return out;
}
