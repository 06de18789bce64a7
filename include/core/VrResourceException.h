// VrResourceException: the base of errors about exhausted or failing resources
// (memory, files, windows, images, fonts).
#pragma once

#include "VrException.h"

class VrResourceException : public VrException {
public:
    VrResourceException() = default;
    VrResourceException(const char* file, int line, const VrString& message, uint32_t code, uint32_t flags = 0)
        : VrException(file, line, message, code, flags)
    {
    }
};
