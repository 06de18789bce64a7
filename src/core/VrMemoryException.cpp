// VrMemoryException: an allocation failed.
#include "VrMemoryException.h"

VrMemoryException::VrMemoryException(const char* file, int line)
    : VrResourceException(file, line, "Out of memory", Code, 0)
{
}

VrMemoryException::VrMemoryException(const VrString& message)
    : VrResourceException(nullptr, 0, message, Code, ErrFatalAtOnce)
{
}
