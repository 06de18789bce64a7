// The figures drawing contexts take: points, segments, rectangles and arcs in 16-bit
// coordinates, as the window system stores them.
#pragma once

#include <cstdint>

struct VrPoint {
    int16_t x = 0;
    int16_t y = 0;
};

struct VrSegment {
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
};

struct VrRectangle {
    int16_t x = 0;
    int16_t y = 0;
    int16_t w = 0;
    int16_t h = 0;
};

// Angles in 1/64 degree, counter-clockwise from the positive x axis.
struct VrArc {
    int16_t x = 0;
    int16_t y = 0;
    int16_t w = 0;
    int16_t h = 0;
    int16_t start = 0;
    int16_t extent = 0;
};
