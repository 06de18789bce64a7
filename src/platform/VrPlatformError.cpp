// The funnel's one implementation: platform failures become the library's exceptions.
#include "platform/VrPlatformError.h"

#include "VrException.h"
#include "VrImageException.h"
#include "VrOutput.h"
#include "VrWindowException.h"

// Wraps the caller's text in the library's string and hands it on: two functions throw it, as a
// window or an image exception, and the third prints it and returns.
void vrThrowPlatformError(const std::string& text)
{
    vrThrow(VrWindowException(VrString(text.c_str(), int(text.size()))));
}

void vrThrowPlatformImageError(const std::string& text)
{
    vrThrow(VrImageException(VrString(text.c_str(), int(text.size()))));
}

void vrPlatformWarning(const std::string& text)
{
    printWarning("%s\n", text.c_str());
}
