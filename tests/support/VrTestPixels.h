// VrTestPixels: a rectangle of pixels read back from the X server, as the library's colours,
// with the counts and bounds that pixel tests compare.
#pragma once

#include "VrColour.h"

#include <ostream>
#include <vector>

class VrTestPixels {
public:
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Box&) const = default;
    };

    VrColour at(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
    int count(VrColour colour) const;
    // The smallest rectangle holding every pixel of the colour (width 0 when there is none).
    Box bounds(VrColour colour) const;

    int width = 0;
    int height = 0;
    std::vector<VrColour> colours;
};

inline std::ostream& operator<<(std::ostream& out, const VrTestPixels::Box& box)
{
    return out << box.x << ',' << box.y << ' ' << box.width << 'x' << box.height;
}
