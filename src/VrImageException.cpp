// VrImageException: reports itself and ends the program when constructed.
#include "VrImageException.h"

VrImageException::VrImageException(const VrString& message)
    : VrResourceException(nullptr, 0, message, Code, ErrFatalAtOnce)
{
}
