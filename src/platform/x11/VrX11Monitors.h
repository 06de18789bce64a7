// Monitors and the work area on X11: the monitor rectangles come from Xinerama (looked up
// at run time, as servers without it exist), the work area from the window manager.
#pragma once

#include "platform/VrPlatformTypes.h"

#include <vector>

class VrX11Display;

class VrX11Monitors {
public:
    // The monitors of the screen; the whole screen when the server reports none.
    static std::vector<VrRect> list(VrX11Display& display);
    // The work area of the monitor the rectangle overlaps most (the first when none).
    static VrRect workArea(VrX11Display& display, const VrRect& near);
};
