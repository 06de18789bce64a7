// VrImageException: an image could not be made or drawn. Reports itself and ends
// the program when constructed.
#pragma once

#include "VrResourceException.h"

class VrImageException : public VrResourceException {
public:
    static constexpr uint32_t Code = 0xFFF5;

    explicit VrImageException(const VrString& message);
};
