// What the platform hands the window manager for a top-level window: its icons.
#pragma once

#include <cstdint>

// Pixels in the library's colours (red in the low byte, alpha in the high), row by row.
struct VrIconPixels {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};
