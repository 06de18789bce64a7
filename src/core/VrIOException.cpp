// VrIOException: reading or writing a device failed.
#include "VrIOException.h"

VrIOException::VrIOException(const char* file, int line, const VrString& message)
    : VrResourceException(file, line, message, Code, 0)
{
}

VrIOException::VrIOException(const char* file, int line, const VrString& message, uint32_t code, uint32_t flags)
    : VrResourceException(file, line, message, code, flags)
{
}
