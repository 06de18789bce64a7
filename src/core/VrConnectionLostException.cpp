// VrConnectionLostException: the other end of a connection went away.
#include "VrConnectionLostException.h"

VrConnectionLostException::VrConnectionLostException(const VrString& message, uint32_t flags)
    : VrIOException(nullptr, 0, message, Code, flags | ErrInformational)
{
}
