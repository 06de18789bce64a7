// VrDialogIcons: each picture is a few shapes tested per sub-pixel, so the edges come out
// smooth at any size without icon files.
#include "VrDialogIcons.h"

#include "VrImage.h"
#include "VrMemoryException.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws the four dialog pictures by sampling shapes in a unit square. paint takes a grid of 4 by 4
// points in each pixel, asks inkAt for the colour at each point, and turns the hits into an
// average colour and a coverage alpha. inkAt builds the kinds from the disc, box, segment and
// triangle tests. make wraps this in a new image blended onto the background colour.
constexpr int SubSamples = 4;

// Shape tests in units of the icon: (0, 0) top left, (1, 1) bottom right.
bool inDisc(double x, double y, double cx, double cy, double r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool inBox(double x, double y, double left, double top, double right, double bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool nearSegment(double x, double y, double x0, double y0, double x1, double y1, double halfWidth)
{
    const double dx = x1 - x0, dy = y1 - y0;
    // Projects the point onto the line; clamping t to 0..1 gives the stroke round ends. The two
    // ends must differ, or the division is by zero. For (0.2, 0.2) and the stroke from (0.31,
    // 0.31) to (0.69, 0.69), t is about -0.29, clamped to 0, and the distance of 0.156 exceeds
    // 0.07.
    double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    const double px = x0 + t * dx - x, py = y0 + t * dy - y;
    return px * px + py * py <= halfWidth * halfWidth;
}

bool inTriangle(double x, double y)
{
    // Apex at the top centre, base along the bottom.
    if (y < 0.06 || y > 0.94)
        return false;
    // Half the width grows from 0 at the apex to 0.47 at the base; at y = 0.5 it is 0.235.
    const double half = (y - 0.06) / 0.88 * 0.47;
    return std::fabs(x - 0.5) <= half;
}

// The white question mark: the upper part of a ring, a stem and a dot.
bool inQuestionMark(double x, double y)
{
    const double cx = 0.5, cy = 0.38, outer = 0.22, inner = 0.12;
    const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    const bool ring = d2 <= outer * outer && d2 >= inner * inner;
    // Leaves out the lower left quarter. The ring's inner edge ends at 0.38 + 0.12 = 0.50, where
    // the stem starts.
    if (ring && (y <= cy || x >= cx))
        return true;
    if (inBox(x, y, 0.45, 0.50, 0.55, 0.64))
        return true;
    return inDisc(x, y, 0.5, 0.76, 0.065);
}

// set tells a point outside the picture from one painted black.
struct Ink {
    VrColour colour = 0;
    bool set = false;
};

Ink inkAt(VrDialogIcons::Kind kind, double x, double y)
{
    const VrColour white = makeColour(255, 255, 255);
    switch (kind) {
    case VrDialogIcons::Error:
        if (!inDisc(x, y, 0.5, 0.5, 0.47))
            return {};
        if (nearSegment(x, y, 0.31, 0.31, 0.69, 0.69, 0.07) || nearSegment(x, y, 0.69, 0.31, 0.31, 0.69, 0.07))
            return {white, true};
        return {makeColour(204, 32, 32), true};
    case VrDialogIcons::Warning:
        if (!inTriangle(x, y))
            return {};
        if (inBox(x, y, 0.45, 0.30, 0.55, 0.66) || inDisc(x, y, 0.5, 0.80, 0.06))
            return {makeColour(0, 0, 0), true};
        return {makeColour(250, 200, 0), true};
    case VrDialogIcons::Information:
        if (!inDisc(x, y, 0.5, 0.5, 0.47))
            return {};
        if (inBox(x, y, 0.44, 0.42, 0.56, 0.78) || inDisc(x, y, 0.5, 0.27, 0.07))
            return {white, true};
        return {makeColour(40, 96, 200), true};
    case VrDialogIcons::Question:
        if (!inDisc(x, y, 0.5, 0.5, 0.47))
            return {};
        if (inQuestionMark(x, y))
            return {white, true};
        return {makeColour(40, 96, 200), true};
    }
    return {};
}

} // namespace

void VrDialogIcons::paint(Kind kind, int32_t w, int32_t h, VrColour* pixels)
{
    for (int32_t py = 0; py < h; py++)
        for (int32_t px = 0; px < w; px++) {
            uint32_t r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < SubSamples; sy++)
                for (int sx = 0; sx < SubSamples; sx++) {
                    // The sample points sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, clear
                    // of its borders.
                    const double x = (px + (sx + 0.5) / SubSamples) / w;
                    const double y = (py + (sy + 0.5) / SubSamples) / h;
                    const Ink ink = inkAt(kind, x, y);
                    if (!ink.set)
                        continue;
                    r += colourRed(ink.colour);
                    g += colourGreen(ink.colour);
                    b += colourBlue(ink.colour);
                    covered++;
                }
            // The colour is averaged over the covered samples alone, so edges fade by alpha
            // without darkening: 8 of 16 give alpha 127. n is 1 when nothing was hit, to avoid
            // dividing by zero.
            const uint32_t n = covered ? covered : 1;
            pixels[int64_t(py) * w + px] =
                makeColour(r / n, g / n, b / n, covered * 255 / (SubSamples * SubSamples));
        }
}

VrImage* VrDialogIcons::make(VrApp* application, Kind kind, int32_t w, int32_t h, VrColour background)
{
    auto* image = new VrImage(application, nullptr, ImageOwned | ImageKeep, w, h);
    // Without pixels the image is deleted before the throw, since nobody else holds it yet. On
    // success the caller gets the pointer and has to delete it.
    if (!image->getData()) {
        delete image;
        VRERRH_THROW_MEMORY();
    }
    paint(kind, w, h, image->getData());
    // Labels draw icons opaque, so the picture is laid over the window's colour here.
    image->blend(background);
    return image;
}
