// VrNotFoundException: something looked for does not exist; an expected,
// informational condition.
#pragma once

#include "VrResourceException.h"

class VrNotFoundException : public VrResourceException {
public:
    static constexpr uint32_t Code = 0xFFFA;

    VrNotFoundException() = default;
    VrNotFoundException(const char* file, int line, const VrString& message, uint32_t flags = 0);
};
