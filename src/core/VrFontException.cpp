// VrFontException: reports itself and ends the program when constructed.
#include "VrFontException.h"

VrFontException::VrFontException(const VrString& message)
    : VrResourceException(nullptr, 0, message, Code, ErrFatalAtOnce)
{
}
