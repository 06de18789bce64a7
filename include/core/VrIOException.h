// VrIOException: reading or writing a device failed.
#pragma once

#include "VrResourceException.h"

class VrIOException : public VrResourceException {
public:
    static constexpr uint32_t Code = 0xFFF9;

    VrIOException() = default;
    VrIOException(const char* file, int line, const VrString& message);

protected:
    // For subclasses that carry a code of their own.
    VrIOException(const char* file, int line, const VrString& message, uint32_t code, uint32_t flags);
};
