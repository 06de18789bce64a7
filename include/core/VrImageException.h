// VrImageException: an image could not be made, drawn, read or written. Without a throw
// site it reports itself and ends the program when constructed.
#pragma once

#include "VrResourceException.h"

class VrImageException : public VrResourceException {
public:
    static constexpr uint32_t Code = 0xFFF5;

    explicit VrImageException(const VrString& message);
    // At the throw site, for what the program recovers from: a picture file that cannot be read
    // or written.
    VrImageException(const char* file, int line, const VrString& message);
};
