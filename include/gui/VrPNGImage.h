// VrPNGImage: an image whose pixels are read and written as PNG data on a stream. Whatever the
// file's colour type, depth or interlacing, loading gives 8-bit red, green, blue, alpha.
#pragma once

#include "VrImage.h"

class VrPNGImage : public VrImage {
    VR_DECLARE(VrPNGImage)

public:
    // Longest side taken from a file; the drawing layer's coordinates end there too.
    static constexpr uint32_t MaxSide = 32767;

    VrPNGImage();
    // With png bytes (size of them given), the pixels are decoded from them at once; without,
    // the image starts as VrImage (application, nullptr, options, width, height) does.
    VrPNGImage(VrApp* application, const void* png = nullptr, int64_t pngSize = 0, uint32_t options = 0,
               int32_t width = 1, int32_t height = 1);

    // Writes the pixels as an 8-bit RGBA PNG; false without pixels. A stream that cannot take the
    // bytes throws its own exception, libpng's own failures a VrImageException.
    bool savePixels(VrStream& stream) const override;
    // Data that is not a whole, valid PNG, or one of more than MaxSide per side or MaxLoadPixels
    // pixels, throws VrImageException and leaves the pixels as they were; a device failure
    // throws the device's exception. Answers true.
    bool loadPixels(VrStream& stream) override;
};
