// VrTestPixels: counting and bounding the pixels of one colour.
#include "VrTestPixels.h"

#include <algorithm>
#include <climits>

// Scans for exact matches of a colour, so a blended edge pixel counts as a different one; bounds()
// relies on colours holding width times height entries.
int VrTestPixels::count(VrColour colour) const
{
    int n = 0;
    for (VrColour c : colours)
        n += c == colour;
    return n;
}

VrTestPixels::Box VrTestPixels::bounds(VrColour colour) const
{
    int x1 = INT_MAX, y1 = INT_MAX, x2 = -1, y2 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) == colour) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
    // Both corners are inclusive: columns 3 to 5 give a width of 3.
    return x2 < 0 ? Box{} : Box{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}
