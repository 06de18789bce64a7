// VrNoPermissionException: access was denied.
#include "VrNoPermissionException.h"

// Passes no file or line to the base and always adds ErrInformational.
VrNoPermissionException::VrNoPermissionException(const VrString& message, uint32_t flags)
    : VrException(nullptr, 0, message, Code, flags | ErrInformational)
{
}
