// VrWindowException: a window could not be made or used. Reports itself and ends
// the program when constructed.
#pragma once

#include "VrResourceException.h"

class VrWindowException : public VrResourceException {
public:
    static constexpr uint32_t Code = 0xFFF6;

    explicit VrWindowException(const VrString& message);
};
