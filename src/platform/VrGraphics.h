// The drawing side of the platform contract: the screen's pixel format, drawing contexts on
// drawables, off-screen pixmaps and bitmaps, and fonts from the window system's font service.
#pragma once

#include "platform/VrNativeFont.h"
#include "platform/VrPainter.h"
#include "platform/VrPlatformTypes.h"

#include <cstdint>
#include <memory>

struct VrVisualFormat {
    enum Kind { Unknown, TrueColour, Palette };
    Kind kind = Unknown;
    uintptr_t nativeId = 0;  // the window system's number for the format
    int depth = 0;  // bits per pixel that carry colour
    int redLevels = 0;
    int greenLevels = 0;
    int blueLevels = 0;
};

class VrGraphics {
public:
    virtual ~VrGraphics() = default;
    VrGraphics(const VrGraphics&) = delete;
    VrGraphics& operator=(const VrGraphics&) = delete;

    virtual VrVisualFormat visualFormat() = 0;
    // Pixels per inch of the screen, for point sizes.
    virtual double dotsPerInch() = 0;

    // Draws on a window or pixmap of the screen; failures throw VrWindowException.
    virtual std::unique_ptr<VrPainter> createPainter(VrNativeDrawable target) = 0;

    // Pixmaps of the screen's depth and one-bit bitmaps (rows padded to whole bytes, least
    // significant bit leftmost), freed with destroyPixmap. Failures throw VrImageException.
    virtual VrNativeDrawable createPixmap(int width, int height) = 0;
    virtual VrNativeDrawable createBitmap(const uint8_t* bits, int width, int height) = 0;
    virtual void destroyPixmap(VrNativeDrawable pixmap) = 0;
    // Pixels as the library's colours, row by row from the top.
    virtual void writePixels(VrNativeDrawable target, const uint32_t* pixels, int width, int height) = 0;
    virtual void readPixels(VrNativeDrawable source, uint32_t* pixels, int x, int y, int width, int height) = 0;

    // The font service's best match; null when the request cannot be read.
    virtual std::unique_ptr<VrNativeFont> openFont(const VrFontRequest& request) = 0;

protected:
    VrGraphics() = default;
};
