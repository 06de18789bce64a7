// VrImageException: without a throw site it reports itself and ends the program when constructed.
#include "VrImageException.h"

VrImageException::VrImageException(const VrString& message)
    : VrResourceException(nullptr, 0, message, Code, ErrFatalAtOnce)
{
}

VrImageException::VrImageException(const char* file, int line, const VrString& message)
    : VrResourceException(file, line, message, Code, 0)
{
}
