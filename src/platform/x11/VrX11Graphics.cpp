// The X11 drawing service: pixel formats, colours, stipples, pixmaps and pixel transfers.
#include "platform/x11/VrX11Graphics.h"

#include "VrDC.h"
#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11Display.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11Font.h"
#include "platform/x11/VrX11Painter.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

namespace {

// Rows of the hatches, most significant bit leftmost: horizontal, vertical, cross, rising
// diagonal, falling diagonal, diagonal cross.
const uint8_t hatchRows[VrX11Graphics::HatchCount][8] = {
    {0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    {0xff, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
};

// X bitmaps keep the leftmost pixel in the least significant bit.
uint8_t mirrored(uint8_t row)
{
    // Bit 7 of the row goes to bit 0, bit 6 to bit 1 and so on: 0xC0, the two leftmost pixels,
    // becomes 0x03.
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (row & (0x80 >> bit))
            out |= uint8_t(1 << bit);
    return out;
}

int shiftOf(unsigned long mask)
{
    // An empty mask gives 0, since counting its zeros would give the full width of the type, and
    // shifting by that much is undefined. The mask 0xF800 gives 11.
    return mask ? std::countr_zero(mask) : 0;
}

// Scales a channel of bits bits to 8 bits, and back, rounding to nearest.
uint32_t widen(unsigned long value, int bits)
{
    if (bits <= 0)
        return 0;
    // For 5 bits top is 31, so the value 16 becomes (4080 + 15) / 31 = 132. A channel of no bits
    // has returned already, as top would be 0 and the division would fail.
    unsigned long top = (1ul << bits) - 1;
    return uint32_t((value * 255 + top / 2) / top);
}

unsigned long narrow(uint32_t channel, int bits)
{
    if (bits <= 0)
        return 0;
    // The way back from widen: 132 in 5 bits is (4092 + 127) / 255 = 16 again.
    unsigned long top = (1ul << bits) - 1;
    return (channel * top + 127) / 255;
}

}

// Members are initialised in the order the header declares them, and the visual, colormap and
// depth are read through xDisplay, so it must stay declared before them.
VrX11Graphics::VrX11Graphics(VrX11Display& display)
    : connection(display), xDisplay(display.display()), xVisual(DefaultVisual(xDisplay, display.screen())),
      xColormap(DefaultColormap(xDisplay, display.screen())), xDepth(DefaultDepth(xDisplay, display.screen()))
{
    readFormat();
}

VrX11Graphics::~VrX11Graphics()
{
    for (Pixmap& pixmap : stipples)
        if (pixmap != None)
            XFreePixmap(xDisplay, pixmap);
    // Each entry stands for one successful XAllocColor. Two colours may have been given the same
    // pixel; it is then listed twice, as X wants a cell freed as often as it was allocated. On
    // true-colour screens the map stays empty.
    if (!allocated.empty()) {
        std::vector<unsigned long> pixels;
        for (const auto& [colour, pixel] : allocated)
            pixels.push_back(pixel);
        XFreeColors(xDisplay, xColormap, pixels.data(), int(pixels.size()), 0);
    }
}

void VrX11Graphics::readFormat()
{
    format.nativeId = XVisualIDFromVisual(xVisual);
    if (xVisual->c_class == TrueColor || xVisual->c_class == DirectColor) {
        redMask = xVisual->red_mask;
        greenMask = xVisual->green_mask;
        blueMask = xVisual->blue_mask;
        // Shift and bit count describe a channel fully for pixelOf and colourOf: a red mask of
        // 0xF800 gives shift 11, 5 bits and 32 levels.
        redShift = shiftOf(redMask);
        greenShift = shiftOf(greenMask);
        blueShift = shiftOf(blueMask);
        redBits = std::popcount(redMask);
        greenBits = std::popcount(greenMask);
        blueBits = std::popcount(blueMask);
        format.kind = VrVisualFormat::TrueColour;
        // Only the bits that carry colour count here, so this can be less than xDepth, which is
        // what pixmaps and images are created with.
        format.depth = redBits + greenBits + blueBits;
        format.redLevels = 1 << redBits;
        format.greenLevels = 1 << greenBits;
        format.blueLevels = 1 << blueBits;
    } else {
        format.kind = VrVisualFormat::Palette;
        format.depth = xDepth;
        format.redLevels = format.greenLevels = format.blueLevels = 6;
    }
}

double VrX11Graphics::dotsPerInch()
{
    // The user's Xft.dpi wins, as every other program on the desktop follows it; else the
    // screen's physical size, else the customary 96.
    if (const char* text = XGetDefault(xDisplay, "Xft", "dpi")) {
        // Text that is no number gives 0, which the range check turns away, so the physical size
        // is tried next.
        double dpi = std::strtod(text, nullptr);
        if (dpi >= 24 && dpi <= 960)
            return dpi;
    }
    int screen = connection.screen();
    int millimetres = DisplayHeightMM(xDisplay, screen);
    if (millimetres > 0) {
        // A screen 1080 pixels and 286 mm high gives 1080 * 25.4 / 286, about 95.9.
        double dpi = DisplayHeight(xDisplay, screen) * 25.4 / millimetres;
        if (dpi >= 24 && dpi <= 960)
            return dpi;
    }
    return 96;
}

unsigned long VrX11Graphics::pixelOf(uint32_t colour)
{
    // Red is in the lowest byte, then green, then blue; the top byte is ignored.
    uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // On a 5-6-5 visual with red at shift 11, the colour 0x0000FF narrows to red 31 and gives the
    // pixel 0xF800. No server call is needed, which matters to writePixels, as it comes here for
    // every pixel.
    if (format.kind == VrVisualFormat::TrueColour)
        return (narrow(r, redBits) << redShift) | (narrow(g, greenBits) << greenShift) |
               (narrow(b, blueBits) << blueShift);
    uint32_t key = colour & 0xFFFFFF;
    auto known = allocated.find(key);
    if (known != allocated.end())
        return known->second;
    XColor wanted{};
    // X channels have 16 bits, and 257 spreads 0 to 255 over the full range: 255 * 257 = 65535.
    wanted.red = uint16_t(r * 257);
    wanted.green = uint16_t(g * 257);
    wanted.blue = uint16_t(b * 257);
    wanted.flags = DoRed | DoGreen | DoBlue;
    unsigned long pixel = (r + g + b) > 381 ? WhitePixel(xDisplay, connection.screen())
                                            : BlackPixel(xDisplay, connection.screen());
    if (XAllocColor(xDisplay, xColormap, &wanted)) {
        pixel = wanted.pixel;
        allocated.emplace(key, pixel);
    }
    return pixel;
}

uint32_t VrX11Graphics::colourOf(unsigned long pixel)
{
    if (format.kind == VrVisualFormat::TrueColour)
        return widen((pixel & redMask) >> redShift, redBits) | (widen((pixel & greenMask) >> greenShift, greenBits) << 8) |
               (widen((pixel & blueMask) >> blueShift, blueBits) << 16) | 0xFF000000u;
    XColor found{};
    found.pixel = pixel;
    XQueryColor(xDisplay, xColormap, &found);
    // The high byte undoes the factor 257 of pixelOf: 0x8080 gives 0x80. The top byte of the
    // result is set to 0xFF on both kinds of screen.
    return uint32_t(found.red >> 8) | (uint32_t(found.green >> 8) << 8) | (uint32_t(found.blue >> 8) << 16) |
           0xFF000000u;
}

Pixmap VrX11Graphics::stipple(int n)
{
    // Every number ends in a slot from 0 to 22, so the array is never overrun. 19 matches no
    // branch below and keeps this default, as do negative numbers and those above 22.
    int index = PatternCount + 2;  // numbers no hatch has get the cross
    if (n >= 0 && n < PatternCount)
        index = n;
    else if (n == 17 || n == 18)
        index = PatternCount + n - 17;
    else if (n >= 20 && n <= 22)
        index = PatternCount + n - 17;
    // Each bitmap is made at its first use and then kept for the life of this object. The
    // destructor frees it, so callers must not.
    if (stipples[index] == None) {
        const uint8_t* rows = index < PatternCount ? vrStipplePattern(uint32_t(index)) : hatchRows[index - PatternCount];
        char bits[8];
        for (int row = 0; row < 8; ++row)
            bits[row] = char(mirrored(rows[row]));
        stipples[index] = XCreateBitmapFromData(xDisplay, connection.root(), bits, 8, 8);
    }
    return stipples[index];
}

std::unique_ptr<VrPainter> VrX11Graphics::createPainter(VrNativeDrawable target)
{
    if (!target)
        vrThrowPlatformError("X11: cannot draw: no drawable");
    return std::make_unique<VrX11Painter>(*this, Drawable(target));
}

VrNativeDrawable VrX11Graphics::createPixmap(int width, int height)
{
    VrX11ErrorTrap trap(xDisplay);
    Pixmap pixmap = XCreatePixmap(xDisplay, connection.root(), unsigned(std::max(width, 1)),
                                  unsigned(std::max(height, 1)), unsigned(xDepth));
    // XCreatePixmap returns an id without waiting for the server, so only the trap can tell that
    // the server refused it.
    if (trap.failed())
        vrThrowPlatformImageError("X11: cannot create pixmap: " + trap.errorText());
    return VrNativeDrawable(pixmap);
}

VrNativeDrawable VrX11Graphics::createBitmap(const uint8_t* bits, int width, int height)
{
    VrX11ErrorTrap trap(xDisplay);
    // Rows are padded to whole bytes with the leftmost pixel in the lowest bit, so a width of 10
    // reads 2 bytes a row from bits.
    Pixmap bitmap = XCreateBitmapFromData(xDisplay, connection.root(), reinterpret_cast<const char*>(bits),
                                          unsigned(std::max(width, 1)), unsigned(std::max(height, 1)));
    if (trap.failed() || bitmap == None)
        vrThrowPlatformImageError("X11: cannot create bitmap: " + trap.errorText());
    return VrNativeDrawable(bitmap);
}

void VrX11Graphics::destroyPixmap(VrNativeDrawable pixmap)
{
    if (pixmap)
        XFreePixmap(xDisplay, Pixmap(pixmap));
}

void VrX11Graphics::writePixels(VrNativeDrawable target, const uint32_t* pixels, int width, int height)
{
    if (!target || !pixels || width <= 0 || height <= 0)
        return;
    // The image is made without data so that Xlib works out bytes_per_line first, from the depth
    // and the padding to 32 bits; the buffer is sized from that.
    XImage* image = XCreateImage(xDisplay, xVisual, unsigned(xDepth), ZPixmap, 0, nullptr, unsigned(width),
                                 unsigned(height), 32, 0);
    if (!image)
        vrThrowPlatformImageError("X11: cannot render image: out of memory");
    // XDestroyImage releases the data with free, so it has to come from malloc.
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(height)));
    if (!image->data) {
        XDestroyImage(image);
        vrThrowPlatformImageError("X11: cannot render image: out of memory");
    }
    // XPutPixel deals with the image's byte order and bits per pixel, so the same loop serves
    // every visual.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            XPutPixel(image, x, y, pixelOf(pixels[size_t(y) * size_t(width) + size_t(x)]));
    GC gc = XCreateGC(xDisplay, Drawable(target), 0, nullptr);
    VrX11ErrorTrap trap(xDisplay);
    XPutImage(xDisplay, Drawable(target), gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(xDisplay, gc);
    // The graphics context and image are released before the trap is asked, so the throw below
    // leaks neither.
    XDestroyImage(image);
    if (trap.failed())
        vrThrowPlatformImageError("X11: cannot render image: " + trap.errorText());
}

void VrX11Graphics::readPixels(VrNativeDrawable source, uint32_t* pixels, int x, int y, int width, int height)
{
    if (!source || !pixels || width <= 0 || height <= 0)
        return;
    VrX11ErrorTrap trap(xDisplay);
    // The rectangle must lie inside the drawable, and a window must be viewable; otherwise the
    // server answers BadMatch and no image comes back.
    XImage* image = XGetImage(xDisplay, Drawable(source), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (trap.failed() || !image) {
        if (image)
            XDestroyImage(image);
        vrThrowPlatformImageError("X11: cannot restore image: " + trap.errorText());
    }
    // The result is packed row by row without padding, so pixels must have room for width * height
    // values.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels[size_t(row) * size_t(width) + size_t(column)] = colourOf(XGetPixel(image, column, row));
    XDestroyImage(image);
}

std::unique_ptr<VrNativeFont> VrX11Graphics::openFont(const VrFontRequest& request)
{
    return VrX11Font::open(*this, connection.screen(), request);
}
