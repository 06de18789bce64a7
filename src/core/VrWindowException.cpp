// VrWindowException: reports itself and ends the program when constructed.
#include "VrWindowException.h"

VrWindowException::VrWindowException(const VrString& message)
    : VrResourceException(nullptr, 0, message, Code, ErrFatalAtOnce)
{
}
