// VrNotFoundException: something looked for does not exist.
#include "VrNotFoundException.h"

VrNotFoundException::VrNotFoundException(const char* file, int line, const VrString& message, uint32_t flags)
    : VrResourceException(file, line, message, Code, flags | ErrInformational)
{
}
