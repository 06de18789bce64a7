// VrImage: a picture as a client-side buffer of 32-bit pixels (bytes red, green, blue, alpha, rows
// from the top, no padding) beside a server-side pixmap that windows draw from.
#pragma once

#include "VrColour.h"
#include "VrDrawable.h"

#include <cstdint>

class VrGraphics;
class VrStream;

enum VrImageOptions : uint32_t {
    ImageKeep = 0x1,   // keep the pixels after the pixmap has been made
    ImageOwned = 0x2,  // the image owns the pixels and frees them
};

class VrImage : public VrDrawable {
    VR_DECLARE(VrImage)

public:
    // Pixels that arrive from outside (a stream, a file) are refused beyond this many, so that a
    // corrupt size cannot ask for an absurd buffer: 1 GiB of pixels.
    static constexpr uint64_t MaxLoadPixels = uint64_t(1) << 28;

    // For the class factory before load: no pixels, 1 x 1.
    VrImage();
    // Without pixels and with ImageOwned, a zeroed buffer of width x height is made.
    VrImage(VrApp* application, VrColour* pixels = nullptr, uint32_t options = 0, int32_t width = 1,
            int32_t height = 1);
    ~VrImage() override;

    // Makes the pixmap (only while the display is open), renders, and releases the pixels unless
    // ImageKeep is set.
    void create() override;
    // Forgets the pixmap without freeing it.
    void detach() override;
    void destroy() override;

    // Both sides become w x h (each at least 1); pixels are not resampled.
    void resize(int32_t w, int32_t h) override;
    // Adopts the pixels, owned only when they are not null and the options have ImageOwned.
    virtual void setData(VrColour* pixels, uint32_t options, int32_t w, int32_t h);
    virtual void setData(VrColour* pixels, uint32_t options);
    // Pixmap to pixels (alpha 255) and pixels to pixmap.
    virtual void restore();
    virtual void render();
    // Drops the pixels, freeing them when owned.
    virtual void release();

    // Quality 0 takes the nearest pixel, any other value filters with a box.
    virtual void scale(int32_t w, int32_t h, int32_t quality = 0);
    virtual void mirror(bool horizontal, bool vertical);
    // Multiples of 90 degrees; other angles only warn.
    virtual void rotate(int32_t degrees);
    // The rectangle (x, y, w, h) of the image; where it lies outside, colour.
    virtual void crop(int32_t x, int32_t y, int32_t w, int32_t h, VrColour colour = 0);
    virtual void fill(VrColour colour);
    // Mixes each channel as pixel x factor / 255 + colour x (255 - factor) / 255.
    virtual void fade(VrColour colour, int32_t factor = 255);
    // Slants rows (xshear) or columns (yshear) by shear / 256 pixels over the image, growing it.
    virtual void xshear(int32_t shear, VrColour colour = 0);
    virtual void yshear(int32_t shear, VrColour colour = 0);
    virtual void horizontalGradient(VrColour left, VrColour right);
    virtual void verticalGradient(VrColour top, VrColour bottom);
    virtual void gradient(VrColour topLeft, VrColour topRight, VrColour bottomLeft, VrColour bottomRight);
    // Composites each pixel over the colour by the pixel's own alpha; alpha stays.
    virtual void blend(VrColour colour);
    // The pixels alone, width x height 32-bit words; false without pixels.
    virtual bool savePixels(VrStream& stream) const;
    // Replaces the pixels by width x height words read from the stream; the image owns them.
    virtual bool loadPixels(VrStream& stream);

    VrColour* getData() const { return data; }
    uint32_t getOptions() const { return options; }
    bool hasData() const { return data != nullptr; }
    // For a point inside an image that has pixels.
    VrColour getPixel(int32_t x, int32_t y) const { return data[int64_t(y) * width + x]; }
    void setPixel(int32_t x, int32_t y, VrColour colour) { data[int64_t(y) * width + x] = colour; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

protected:
    // A buffer of w x h pixels (uninitialised unless zeroed), or null when there is no memory.
    static VrColour* allocatePixels(int64_t w, int64_t h, bool zeroed);
    int64_t pixelCount() const { return int64_t(width) * int64_t(height); }
    // Frees owned pixels and forgets them.
    void dropData();
    // The platform's drawing side while the display is open, else null.
    VrGraphics* graphics() const;

    VrColour* data = nullptr;
    uint32_t options = 0;
};
