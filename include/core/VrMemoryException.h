// VrMemoryException: an allocation failed; names the file and line of the allocation.
#pragma once

#include "VrResourceException.h"

class VrMemoryException : public VrResourceException {
public:
    static constexpr uint32_t Code = 0xFFFC;

    VrMemoryException() = default;
    // "Out of memory" at the allocation site.
    VrMemoryException(const char* file, int line);
    // No location; reports itself and ends the program at once.
    explicit VrMemoryException(const VrString& message);
};

// Throws VrMemoryException naming this site.
#define VRERRH_THROW_MEMORY() vrThrow(VrMemoryException(__FILE__, __LINE__))
