// The table of window-system backends this build has; the build system defines VR_BACKEND_<NAME>
// for each backend whose libraries it found.
#include "platform/VrPlatform.h"

#if VR_BACKEND_X11
#include "platform/x11/VrX11Backend.h"
#endif

const std::vector<VrPlatformBackend>& VrPlatform::backends()
{
    static const std::vector<VrPlatformBackend> table = {
#if VR_BACKEND_X11
        {"x11", &vrConnectX11Platform},
#endif
    };
    return table;
}
