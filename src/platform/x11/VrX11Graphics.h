// The X11 drawing service: the default visual's pixel format and colour conversion, the
// built-in stipple bitmaps (made once per connection), pixmaps, and fonts through Xft and
// fontconfig.
#pragma once

#include "platform/VrGraphics.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <unordered_map>

class VrX11Display;

class VrX11Graphics : public VrGraphics {
public:
    // Built-in patterns 0 to 16 and the hatches after them.
    static constexpr int PatternCount = 17;
    static constexpr int HatchCount = 6;

    explicit VrX11Graphics(VrX11Display& display);
    ~VrX11Graphics() override;

    VrVisualFormat visualFormat() override { return format; }
    double dotsPerInch() override;
    std::unique_ptr<VrPainter> createPainter(VrNativeDrawable target) override;
    VrNativeDrawable createPixmap(int width, int height) override;
    VrNativeDrawable createBitmap(const uint8_t* bits, int width, int height) override;
    void destroyPixmap(VrNativeDrawable pixmap) override;
    void writePixels(VrNativeDrawable target, const uint32_t* pixels, int width, int height) override;
    void readPixels(VrNativeDrawable source, uint32_t* pixels, int x, int y, int width, int height) override;
    std::unique_ptr<VrNativeFont> openFont(const VrFontRequest& request) override;

    // For the backend's painters.
    Display* display() const { return xDisplay; }
    Visual* visual() const { return xVisual; }
    Colormap colormap() const { return xColormap; }
    int depth() const { return xDepth; }
    unsigned long pixelOf(uint32_t colour);
    uint32_t colourOf(unsigned long pixel);
    // The stipple bitmap of a pattern number (hatches from 17 on; unknown numbers the cross).
    Pixmap stipple(int n);

private:
    void readFormat();

    VrX11Display& connection;
    Display* xDisplay = nullptr;
    Visual* xVisual = nullptr;
    Colormap xColormap = None;
    int xDepth = 0;
    VrVisualFormat format;
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
    int redShift = 0, greenShift = 0, blueShift = 0;
    int redBits = 0, greenBits = 0, blueBits = 0;
    Pixmap stipples[PatternCount + HatchCount] = {};
    // Colours allocated on palette screens, by colour.
    std::unordered_map<uint32_t, unsigned long> allocated;
};
