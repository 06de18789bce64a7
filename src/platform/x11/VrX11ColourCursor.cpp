// Colour cursors: the pixels, premultiplied by their alpha, go into a 32-bit picture from
// which RENDER makes the cursor (version 0.5 on).
#include "platform/x11/VrX11ColourCursor.h"

#include "platform/x11/VrX11ErrorTrap.h"

#include <X11/extensions/Xrender.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

struct RenderCalls {
    Bool (*queryExtension)(Display*, int*, int*) = nullptr;
    Status (*queryVersion)(Display*, int*, int*) = nullptr;
    XRenderPictFormat* (*findStandardFormat)(Display*, int) = nullptr;
    Picture (*createPicture)(Display*, Drawable, const XRenderPictFormat*, unsigned long,
                             const XRenderPictureAttributes*) = nullptr;
    void (*freePicture)(Display*, Picture) = nullptr;
    Cursor (*createCursor)(Display*, Picture, unsigned int, unsigned int) = nullptr;

    bool complete() const
    {
        return queryExtension && queryVersion && findStandardFormat && createPicture && freePicture && createCursor;
    }
};

template <typename Function>
void lookUp(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

const RenderCalls& render()
{
    static const RenderCalls calls = [] {
        RenderCalls found;
        if (void* library = dlopen("libXrender.so.1", RTLD_LAZY | RTLD_LOCAL)) {
            lookUp(library, "XRenderQueryExtension", found.queryExtension);
            lookUp(library, "XRenderQueryVersion", found.queryVersion);
            lookUp(library, "XRenderFindStandardFormat", found.findStandardFormat);
            lookUp(library, "XRenderCreatePicture", found.createPicture);
            lookUp(library, "XRenderFreePicture", found.freePicture);
            lookUp(library, "XRenderCreateCursor", found.createCursor);
        }
        return found;
    }();
    return calls;
}

}

bool vrCursorNeedsColour(const uint32_t* pixels, int width, int height)
{
    for (long i = 0; i < long(width) * long(height); ++i) {
        uint32_t pixel = pixels[i];
        if ((pixel >> 24) != 0 && pixel != 0xFF000000u && pixel != 0xFFFFFFFFu)
            return true;
    }
    return false;
}

Cursor vrCreateColourCursor(Display* display, Window root, const uint32_t* pixels, int width, int height, int hotX,
                            int hotY)
{
    const RenderCalls& calls = render();
    if (!calls.complete() || width <= 0 || height <= 0)
        return None;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!calls.queryExtension(display, &event, &error) || !calls.queryVersion(display, &major, &minor) ||
        (major == 0 && minor < 5))
        return None;
    XRenderPictFormat* format = calls.findStandardFormat(display, PictStandardARGB32);
    if (!format)
        return None;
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
            uint32_t a = pixel >> 24, r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
            // RENDER takes colours premultiplied by their alpha.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
            XPutPixel(image, x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    VrX11ErrorTrap trap(display);
    Pixmap pixmap = XCreatePixmap(display, root, unsigned(width), unsigned(height), 32);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    XDestroyImage(image);
    Picture picture = calls.createPicture(display, pixmap, format, 0, nullptr);
    Cursor cursor = calls.createCursor(display, picture, unsigned(hotX), unsigned(hotY));
    calls.freePicture(display, picture);
    XFreePixmap(display, pixmap);
    if (trap.failed()) {
        if (cursor != None)
            XFreeCursor(display, cursor);
        return None;
    }
    return cursor;
}
