// VrNoPermissionException: access was denied; an expected, informational
// condition without location.
#pragma once

#include "VrException.h"

class VrNoPermissionException : public VrException {
public:
    static constexpr uint32_t Code = 0xFFF7;

    VrNoPermissionException() = default;
    explicit VrNoPermissionException(const VrString& message, uint32_t flags = 0);
};
