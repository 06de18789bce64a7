// Top-level window features the native window leaves to the window manager: the icons it
// shows and whether one runs at all (without one, the library emulates maximise and minimise).
#pragma once

#include "platform/VrPlatformTypes.h"

#include <cstdint>
#include <vector>

class VrPlatform;

// Pixels in the library's colours (red in the low byte, alpha in the high), row by row.
struct VrIconPixels {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Replaces the window's icons by the pictures given (none clears them).
void vrSetWindowIcons(VrPlatform& platform, VrNativeHandle window, const std::vector<VrIconPixels>& icons);
// Whether a window manager that follows the extended hints runs now.
bool vrWindowManagerRunning(VrPlatform& platform);
