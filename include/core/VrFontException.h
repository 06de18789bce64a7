// VrFontException: a font could not be loaded. Reports itself and ends
// the program when constructed.
#pragma once

#include "VrResourceException.h"

class VrFontException : public VrResourceException {
public:
    static constexpr uint32_t Code = 0xFFF4;

    explicit VrFontException(const VrString& message);
};
