// VrDC: the drawing state with plain stores, drawing nothing; and the built-in stipples.
#include "VrDC.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Rows 0 to 7, most significant bit leftmost; pattern n has 64 - 4n pixels set.
const uint8_t stipplePatterns[17][8] = {
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, {0xff, 0xff, 0xff, 0x77, 0xff, 0xff, 0xff, 0x77},
    {0xff, 0xdd, 0xff, 0x77, 0xff, 0xdd, 0xff, 0x77}, {0xff, 0xdd, 0xff, 0x55, 0xff, 0xdd, 0xff, 0x55},
    {0xff, 0x55, 0xff, 0x55, 0xff, 0x55, 0xff, 0x55}, {0xff, 0x55, 0xbb, 0x55, 0xff, 0x55, 0xbb, 0x55},
    {0xee, 0x55, 0xbb, 0x55, 0xee, 0x55, 0xbb, 0x55}, {0xee, 0x55, 0xaa, 0x55, 0xee, 0x55, 0xaa, 0x55},
    {0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}, {0xaa, 0x55, 0xaa, 0x11, 0xaa, 0x55, 0xaa, 0x11},
    {0xaa, 0x44, 0xaa, 0x11, 0xaa, 0x44, 0xaa, 0x11}, {0xaa, 0x44, 0xaa, 0x00, 0xaa, 0x44, 0xaa, 0x00},
    {0xaa, 0x00, 0xaa, 0x00, 0xaa, 0x00, 0xaa, 0x00}, {0xaa, 0x00, 0x22, 0x00, 0xaa, 0x00, 0x22, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, {0x88, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

}

// Returns eight bytes inside the static table, which the caller must not free. Pattern 8 has 64 -
// 32 = 32 pixels set, a checkerboard; numbers above 16 give the last pattern, which is empty.
const uint8_t* vrStipplePattern(uint32_t n)
{
    return stipplePatterns[std::min(n, 16u)];
}

VrDC::VrDC(VrApp* application) : app(application) {}

VrDC::~VrDC() = default;

// There is no surface to read here, so the colour is 0 wherever the point lies.
VrColour VrDC::readPixel(int32_t, int32_t) { return 0; }
// From here to the counted text calls, the drawing operations ignore their arguments and leave the
// stored state alone, so code written against a VrDC can run without producing any output.
void VrDC::drawPoint(int32_t, int32_t) {}
void VrDC::drawPoints(const VrPoint*, uint32_t) {}
void VrDC::drawPointsRel(const VrPoint*, uint32_t) {}
void VrDC::drawLine(int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawLines(const VrPoint*, uint32_t) {}
void VrDC::drawLinesRel(const VrPoint*, uint32_t) {}
void VrDC::drawLineSegments(const VrSegment*, uint32_t) {}
void VrDC::drawRectangle(int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawRectangles(const VrRectangle*, uint32_t) {}
void VrDC::drawRoundRectangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawArc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawArcs(const VrArc*, uint32_t) {}
void VrDC::drawEllipse(int32_t, int32_t, int32_t, int32_t) {}
void VrDC::fillRectangle(int32_t, int32_t, int32_t, int32_t) {}
void VrDC::fillRectangles(const VrRectangle*, uint32_t) {}
void VrDC::fillRoundRectangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::fillChord(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::fillChords(const VrArc*, uint32_t) {}
void VrDC::fillArc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::fillArcs(const VrArc*, uint32_t) {}
void VrDC::fillEllipse(int32_t, int32_t, int32_t, int32_t) {}
void VrDC::fillPolygon(const VrPoint*, uint32_t) {}
void VrDC::fillConcavePolygon(const VrPoint*, uint32_t) {}
void VrDC::fillComplexPolygon(const VrPoint*, uint32_t) {}
void VrDC::fillPolygonRel(const VrPoint*, uint32_t) {}
void VrDC::fillConcavePolygonRel(const VrPoint*, uint32_t) {}
void VrDC::fillComplexPolygonRel(const VrPoint*, uint32_t) {}
void VrDC::drawHashBox(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawFocusRectangle(int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawArea(const VrDrawable*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawImage(VrId::Handle, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawBitmap(VrId::Handle, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawIcon(VrId::Handle, VrId::Handle, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawIconShaded(VrId::Handle, VrId::Handle, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawIconSunken(VrId::Handle, int32_t, int32_t, int32_t, int32_t) {}
void VrDC::drawText(int32_t, int32_t, const char*, uint32_t) {}
void VrDC::drawImageText(int32_t, int32_t, const char*, uint32_t) {}

// Measures the text and passes it to the counted form. The length is in bytes up to the
// terminator, so a two-byte UTF-8 character counts as 2; a null text goes on with length 0.
void VrDC::drawText(int32_t x, int32_t y, const char* text)
{
    drawText(x, y, text, text ? uint32_t(std::strlen(text)) : 0);
}

void VrDC::drawImageText(int32_t x, int32_t y, const char* text)
{
    drawImageText(x, y, text, text ? uint32_t(std::strlen(text)) : 0);
}

// The plain setters store the value as given, without checking it or comparing it with the old
// one.
void VrDC::setForeground(VrColour colour) { foreground = colour; }
void VrDC::setBackground(VrColour colour) { background = colour; }

// Copies the list, so the caller's array may go away afterwards. A null list leaves no dashes,
// whatever n says, though the offset is still stored.
void VrDC::setDashes(uint32_t offset, const uint8_t* list, uint32_t n)
{
    // The limit has to be applied before the copy, which takes dashLength as its byte count.
    dashLength = std::min<uint32_t>(n, MaxDashes);
    if (list)
        std::memcpy(dashList, list, dashLength);
    else
        dashLength = 0;
    dashOffset = offset;
}

void VrDC::setLineWidth(uint32_t width) { lineWidth = width; }
void VrDC::setLineCap(uint32_t cap) { lineCap = cap; }
void VrDC::setLineJoin(uint32_t join) { lineJoin = join; }
void VrDC::setLineStyle(uint32_t style) { lineStyle = style; }
void VrDC::setFillStyle(uint32_t style) { fillStyle = style; }
void VrDC::setFillRule(uint32_t rule) { fillRule = rule; }
void VrDC::setFunction(uint32_t newFunction) { function = newFunction; }

// The origin in patternX and patternY is shared with both stipple setters, so whichever of the
// three was called last decides it for tile and stipple alike.
void VrDC::setTile(VrId::Handle pixmap, int32_t dx, int32_t dy)
{
    tile = pixmap;
    patternX = dx;
    patternY = dy;
}

void VrDC::setStipple(uint32_t pattern, int32_t dx, int32_t dy)
{
    stipple = pattern;
    // Choosing a numbered pattern drops the bitmap. As setStippleBitmap leaves the number alone, a
    // bitmap other than 0 is the later choice of the two.
    stippleBitmap = 0;
    patternX = dx;
    patternY = dy;
}

void VrDC::setStippleBitmap(VrId::Handle bitmap, int32_t dx, int32_t dy)
{
    stippleBitmap = bitmap;
    patternX = dx;
    patternY = dy;
}

// Two rectangles {0,0,10,10} and {20,5,10,10} become {0,0,30,15}, which also takes in the gap
// between them. A null or empty list gives an empty clip rather than an unlimited one.
void VrDC::setClipRegion(const VrRectangle* rectangles, uint32_t n)
{
    // The bounding box of the region stands for it in the state.
    int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
    // Testing the pointer in the loop condition lets a null list skip the loop and keep the
    // starting extremes.
    for (uint32_t i = 0; rectangles && i < n; ++i) {
        x1 = std::min<int32_t>(x1, rectangles[i].x);
        y1 = std::min<int32_t>(y1, rectangles[i].y);
        x2 = std::max<int32_t>(x2, rectangles[i].x + rectangles[i].w);
        y2 = std::max<int32_t>(y2, rectangles[i].y + rectangles[i].h);
    }
    // The comparisons come before the subtractions because the starting extremes would overflow if
    // subtracted. Sizes are capped to fit 16 bits: from -30000 to 30000 is 60000, stored as 32767.
    clip = x2 > x1 && y2 > y1 ? VrRectangle{int16_t(x1), int16_t(y1), int16_t(std::min(x2 - x1, 32767)),
                                            int16_t(std::min(y2 - y1, 32767))}
                              : VrRectangle{0, 0, 0, 0};
}

void VrDC::setClipRectangle(const VrRectangle& rectangle) { clip = rectangle; }

void VrDC::setClipRectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    clip = VrRectangle{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
}

// "No clipping" is kept as an ordinary rectangle of the largest 16-bit size, not as a flag, so
// readers of clip need no special case.
void VrDC::clearClipRectangle() { clip = VrRectangle{0, 0, 32767, 32767}; }

// The mask and the clip rectangle are separate state: setting or clearing one leaves the other in
// force.
void VrDC::setClipMask(VrId::Handle bitmap, int32_t dx, int32_t dy)
{
    clipMask = bitmap;
    clipMaskX = dx;
    clipMaskY = dy;
}

void VrDC::clearClipMask()
{
    clipMask = 0;
    // The offsets go with the mask, so none of its placement remains in the state.
    clipMaskX = clipMaskY = 0;
}

// Keeps only the pointer and takes no ownership, so the font has to outlive its use here.
void VrDC::setFont(VrFont* newFont) { font = newFont; }
// The request is dropped without a trace in the state.
void VrDC::clipChildren(bool) {}
