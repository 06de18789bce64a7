// The X11 platform object: connection, windows, cursors, pointer queries and the bell.
#include "platform/x11/VrX11Platform.h"

#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11Backend.h"
#include "platform/x11/VrX11ColourCursor.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11GLContext.h"
#include "platform/x11/VrX11GLOffscreen.h"
#include "platform/x11/VrX11Monitors.h"
#include "platform/x11/VrX11Window.h"

#include <X11/cursorfont.h>

#include <algorithm>
#include <system_error>
#include <vector>

// Serves the platform interface from one X connection, which the keyboard, the selections and the
// event source share. Windows, cursors and GL objects are made on request, while the drawing
// object and the table of GL configurations are made on first use and then kept. X reports most
// errors after the call that caused them, so calls that may name a vanished window or fail to make
// a cursor run under an error trap. Such a failure becomes a fallback value or an exception;
// sync() waits for the server before it has pending errors reported.
std::unique_ptr<VrPlatform> VrX11Platform::connect(const char* displayName, std::string& failure)
{
    VrX11Display* display = VrX11Display::open(displayName, failure);
    if (!display)
        return nullptr;
    return std::unique_ptr<VrPlatform>(new VrX11Platform(display));
}

VrX11Platform::VrX11Platform(VrX11Display* display)
    : connection(display), keys(*display), selections(*display), dragDrop(*display, selections),
      eventSource(display, &keys, &selections, &dragDrop)
{
}

VrX11Platform::~VrX11Platform()
{
    VrX11ErrorTrap::reportPending();
}

int VrX11Platform::screenWidth() const
{
    return DisplayWidth(connection->display(), connection->screen());
}

int VrX11Platform::screenHeight() const
{
    return DisplayHeight(connection->display(), connection->screen());
}

// Walks down from the root one level at a time, asking for the child of the current window under
// the point, until there is none. The walk ends after 64 levels at the latest.
VrNativeHandle VrX11Platform::windowAt(int rootX, int rootY)
{
    Display* display = connection->display();
    Window current = connection->root();
    VrX11ErrorTrap trap(display);
    // Descend through the children under the point; unmapped windows are not reported.
    for (int depth = 0; depth < 64; ++depth) {
        Window child = None;
        int x = 0, y = 0;
        if (!XTranslateCoordinates(display, connection->root(), current, rootX, rootY, &x, &y, &child) || child == None)
            break;
        current = child;
    }
    // A window can be destroyed between two steps of the walk; the root is the answer then.
    return trap.failed() ? connection->root() : current;
}

// Returns false if either window no longer exists or the two are on different screens. The output
// coordinates mean nothing in that case.
bool VrX11Platform::translate(VrNativeHandle from, VrNativeHandle to, int x, int y, int& outX, int& outY)
{
    Window child = None;
    VrX11ErrorTrap trap(connection->display());
    bool sameScreen = XTranslateCoordinates(connection->display(), Window(from), Window(to), x, y, &outX, &outY, &child);
    return !trap.failed() && sameScreen;
}

// The result is false when the pointer is on another screen of the display. The window coordinates
// and the child are not used, but Xlib needs somewhere to store them.
bool VrX11Platform::queryPointer(int& rootX, int& rootY, uint32_t& state)
{
    Window root = None, child = None;
    int winX = 0, winY = 0;
    unsigned mask = 0;
    bool sameScreen = XQueryPointer(connection->display(), connection->root(), &root, &child, &rootX, &rootY, &winX,
                                    &winY, &mask);
    state = keys.stateBits(mask);
    return sameScreen;
}

std::unique_ptr<VrNativeWindow> VrX11Platform::createWindow(const VrNativeWindowSpec& spec)
{
    return std::make_unique<VrX11Window>(*this, spec);
}

std::unique_ptr<VrNativeWindow> VrX11Platform::attachWindow(VrNativeHandle handle)
{
    return std::make_unique<VrX11Window>(*this, Window(handle));
}

VrNativeCursor VrX11Platform::createStockCursor(VrStockCursor shape)
{
    // Also the shape for a value that the switch does not name.
    unsigned glyph = XC_left_ptr;
    switch (shape) {
    case VrStockCursor::Arrow:
        glyph = XC_left_ptr;
        break;
    case VrStockCursor::RightArrow:
        glyph = XC_right_ptr;
        break;
    case VrStockCursor::Text:
        glyph = XC_xterm;
        break;
    case VrStockCursor::Wait:
        glyph = XC_watch;
        break;
    case VrStockCursor::Cross:
        glyph = XC_crosshair;
        break;
    case VrStockCursor::ResizeVertical:
        glyph = XC_sb_v_double_arrow;
        break;
    case VrStockCursor::ResizeHorizontal:
        glyph = XC_sb_h_double_arrow;
        break;
    case VrStockCursor::Move:
        glyph = XC_fleur;
        break;
    }
    // XCreateFontCursor returns an id before the server has answered, so the id alone does not
    // prove success and the trap is asked as well.
    VrX11ErrorTrap trap(connection->display());
    Cursor cursor = XCreateFontCursor(connection->display(), glyph);
    if (trap.failed() || cursor == None)
        vrThrowPlatformImageError("X11: cannot create cursor: " + trap.errorText());
    return VrNativeCursor(cursor);
}

VrNativeCursor VrX11Platform::createCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY)
{
    // Besides refusing missing pictures, this keeps width - 1 and height - 1 at 0 or more, which
    // the clamping of the hot spot needs.
    if (!pixels || width <= 0 || height <= 0)
        vrThrowPlatformImageError("X11: cannot create cursor: no pixels");
    // Colours and soft edges where the server can show them; else the two-colour cursor.
    if (vrCursorNeedsColour(pixels, width, height))
        if (Cursor colour = vrCreateColourCursor(connection->display(), connection->root(), pixels, width, height,
                                                 std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1)))
            return VrNativeCursor(colour);
    // Two planes of bits, least significant bit first: dark opaque pixels draw in black,
    // light ones in white, transparent ones not at all.
    int stride = (width + 7) / 8;
    // Both planes start with all bits clear, so a transparent pixel needs no work. Rows are padded
    // to whole bytes: a width of 10 takes 2 bytes per row.
    std::vector<char> source(size_t(stride) * size_t(height)), mask(source.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
            // One mask bit cannot hold partial transparency, so an alpha of 128 or more counts as
            // opaque.
            if ((pixel >> 24) < 128)
                continue;
            // For x 10, this is the second byte of the row, and the bit is 1 << 2.
            size_t at = size_t(y) * size_t(stride) + size_t(x / 8);
            char bit = char(1 << (x % 8));
            mask[at] |= bit;
            unsigned brightness = (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF);
            // 381 is three times 127, so a grey of 127 turns black and one of 128, with a sum of
            // 384, turns white.
            if (brightness <= 381)
                source[at] |= bit;
        }
    }
    Display* display = connection->display();
    VrX11ErrorTrap trap(display);
    Pixmap sourceBits = XCreateBitmapFromData(display, connection->root(), source.data(), unsigned(width), unsigned(height));
    Pixmap maskBits = XCreateBitmapFromData(display, connection->root(), mask.data(), unsigned(width), unsigned(height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    // The server refuses a hot spot outside the picture.
    Cursor cursor = XCreatePixmapCursor(display, sourceBits, maskBits, &black, &white,
                                        unsigned(std::clamp(hotX, 0, width - 1)), unsigned(std::clamp(hotY, 0, height - 1)));
    // The bitmaps can go at once, as the server does not need them after the cursor is made.
    XFreePixmap(display, sourceBits);
    XFreePixmap(display, maskBits);
    if (trap.failed() || cursor == None)
        vrThrowPlatformImageError("X11: cannot create cursor: " + trap.errorText());
    return VrNativeCursor(cursor);
}

// A null cursor is ignored. The server keeps the cursor itself until no window uses it, so it may
// be destroyed while still shown.
void VrX11Platform::destroyCursor(VrNativeCursor cursor)
{
    if (cursor)
        XFreeCursor(connection->display(), Cursor(cursor));
}

VrGraphics& VrX11Platform::graphics()
{
    if (!drawing)
        drawing = std::make_unique<VrX11Graphics>(*connection);
    return *drawing;
}

void VrX11Platform::prepareGL()
{
    if (glTable || driverLoad.valid())
        return;
    // Without a thread the driver simply loads with the first GLX call, as it would anyway.
    try {
        driverLoad = std::async(std::launch::async, &VrX11GLConfigs::loadDriver);
    } catch (const std::system_error&) {
    }
}

VrX11GLConfigs& VrX11Platform::glConfigTable()
{
    if (!glTable) {
        if (driverLoad.valid())
            driverLoad.wait();
        glTable = std::make_unique<VrX11GLConfigs>(connection->display(), connection->screen());
    }
    return *glTable;
}

const std::vector<VrGLConfig>& VrX11Platform::glConfigs()
{
    const std::vector<VrGLConfig>& configs = glConfigTable().list();
    // A server gone during the GLX queries leaves the list empty too: a round trip ends the
    // program as a lost connection instead of one reporting a server without GL.
    if (configs.empty())
        XSync(connection->display(), False);
    return configs;
}

// share may be null, but otherwise it must be a context of this backend, as the cast is not
// checked.
std::unique_ptr<VrGLContext> VrX11Platform::createGLContext(const VrGLConfig& config, VrGLContext* share)
{
    return std::make_unique<VrX11GLContext>(*this, config, static_cast<VrX11GLContext*>(share));
}

std::unique_ptr<VrGLContext> VrX11Platform::tryCreateGLContext(const VrGLConfig& config, VrGLContext* share,
                                                               std::string& failure)
{
    return VrX11GLContext::tryCreate(*this, config, static_cast<VrX11GLContext*>(share), failure);
}

std::unique_ptr<VrGLOffscreen> VrX11Platform::createGLOffscreen(const VrGLConfig& config, int width, int height)
{
    return std::make_unique<VrX11GLOffscreen>(*this, config, width, height);
}

VrGLContext* VrX11Platform::currentGLContext()
{
    return VrX11GLContext::current();
}

// XBell takes -100 to 100 and raises an error outside that range. The flush makes the bell sound
// now and not with some later request.
void VrX11Platform::bell(int percent)
{
    XBell(connection->display(), std::clamp(percent, -100, 100));
    XFlush(connection->display());
}

// Sends buffered requests without waiting for the server, unlike sync().
void VrX11Platform::flush()
{
    XFlush(connection->display());
}

void VrX11Platform::sync()
{
    // Returns once the server has handled all earlier requests, so their errors have arrived
    // before they are reported. False keeps the events in the queue.
    XSync(connection->display(), False);
    VrX11ErrorTrap::reportPending();
}

VrRect VrX11Platform::workArea(const VrRect& near)
{
    return VrX11Monitors::workArea(*connection, near);
}

std::unique_ptr<VrPlatform> vrConnectX11Platform(const char* displayName, std::string& failure)
{
    return VrX11Platform::connect(displayName, failure);
}

std::unique_ptr<VrEventSource> vrCreatePosixEventSource()
{
    return std::make_unique<VrX11EventSource>(nullptr, nullptr, nullptr, nullptr);
}
