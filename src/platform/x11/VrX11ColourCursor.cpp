// Colour cursors: the pixels, premultiplied by their alpha, go into a 32-bit picture from
// which RENDER makes the cursor (version 0.5 on).
#include "platform/x11/VrX11ColourCursor.h"

#include "platform/x11/VrX11ErrorTrap.h"

#include <X11/extensions/Xrender.h>

#include <cstdlib>

// Decides whether a picture needs a colour cursor and builds one on the server. The pixels are
// converted into a client-side image, uploaded to a 32-bit pixmap, wrapped in a picture and turned
// into a cursor, after which the steps between are released. Every failure answers None, and the
// caller owns a cursor it gets.
bool vrCursorNeedsColour(const uint32_t* pixels, int width, int height)
{
    for (long i = 0; i < long(width) * long(height); ++i) {
        uint32_t pixel = pixels[i];
        // Fully transparent pixels are skipped whatever their colour, but half-transparent black,
        // 0x80000000, counts as colour.
        if ((pixel >> 24) != 0 && pixel != 0xFF000000u && pixel != 0xFFFFFFFFu)
            return true;
    }
    return false;
}

Cursor vrCreateColourCursor(Display* display, Window root, const uint32_t* pixels, int width, int height, int hotX,
                            int hotY)
{
    if (width <= 0 || height <= 0)
        return None;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRenderQueryExtension(display, &event, &error) || !XRenderQueryVersion(display, &major, &minor) ||
        (major == 0 && minor < 5))
        return None;
    XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardARGB32);
    if (!format)
        return None;
    // The buffer must come from malloc, because XDestroyImage releases it with free together with
    // the image. Until XCreateImage succeeds it still has to be freed here.
    char* data = static_cast<char*>(std::malloc(size_t(width) * size_t(height) * 4));
    if (!data)
        return None;
    XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 32, ZPixmap, 0, data,
                                 unsigned(width), unsigned(height), 32, 0);
    if (!image) {
        std::free(data);
        return None;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Red and blue change places: the library keeps red in the low byte, ARGB32 in bits 16
            // to 23. For 0x800000C8, alpha 128 and red 200 give (200 * 128 + 127) / 255 = 100,
            // stored as 0x80640000.
            uint32_t a = pixel >> 24, r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
            // RENDER takes colours premultiplied by their alpha.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
            XPutPixel(image, x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    VrX11ErrorTrap trap(display);
    Pixmap pixmap = XCreatePixmap(display, root, unsigned(width), unsigned(height), 32);
    // A GC works only with drawables of its own depth, so it is made for the 32-bit pixmap and not
    // the root.
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    XDestroyImage(image);
    Picture picture = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
    Cursor cursor = XRenderCreateCursor(display, picture, unsigned(hotX), unsigned(hotY));
    XRenderFreePicture(display, picture);
    XFreePixmap(display, pixmap);
    if (trap.failed()) {
        // The cursor's id is allocated on the client, so it can be set even though the server
        // refused a request.
        if (cursor != None)
            XFreeCursor(display, cursor);
        return None;
    }
    return cursor;
}
