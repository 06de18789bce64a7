// VrConnectionLostException: the other end of a pipe or connection went away;
// an expected, informational condition without location.
#pragma once

#include "VrIOException.h"

class VrConnectionLostException : public VrIOException {
public:
    static constexpr uint32_t Code = 0xFFF8;

    VrConnectionLostException() = default;
    explicit VrConnectionLostException(const VrString& message, uint32_t flags = 0);
};
