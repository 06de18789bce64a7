// Drawing on one native drawable in X11 terms. The state setters only note the change; a
// painter hands the state to the window system when a figure is drawn.
#pragma once

#include "VrDCGeometry.h"
#include "platform/VrPlatformTypes.h"

#include <cstdint>

class VrNativeFont;

enum class VrPolygonShape { ShapeConvex, ShapeNonconvex, ShapeComplex };

class VrPainter {
public:
    virtual ~VrPainter() = default;
    VrPainter(const VrPainter&) = delete;
    VrPainter& operator=(const VrPainter&) = delete;

    // Colours as the library's (red in the low byte).
    virtual void setForeground(uint32_t colour) = 0;
    virtual void setBackground(uint32_t colour) = 0;
    // Raster function 0 (clear) to 15 (set).
    virtual void setFunction(int function) = 0;
    // Style 0 solid, 1 on-off dashes, 2 double dashes; cap and join in X11 numbering.
    virtual void setLine(int width, int style, int cap, int join) = 0;
    virtual void setDashes(int offset, const uint8_t* list, int n) = 0;
    // 0 solid, 1 tiled, 2 stippled, 3 opaque stippled.
    virtual void setFillStyle(int style) = 0;
    virtual void setFillRule(bool winding) = 0;
    // A built-in pattern (0 to 16) or hatch (17 on), or a bitmap of the caller's.
    virtual void setStipplePattern(int n) = 0;
    virtual void setStippleBitmap(VrNativeDrawable bitmap) = 0;
    virtual void setTile(VrNativeDrawable pixmap) = 0;
    virtual void setPatternOrigin(int x, int y) = 0;
    // Drawing is limited to the union of the rectangles (none: nothing is drawn).
    virtual void setClip(const VrRect* rectangles, int n) = 0;
    virtual void setDrawOverChildren(bool yes) = 0;

    // The colour of a pixel, opaque; 0 outside the drawable.
    virtual uint32_t readPixel(int x, int y) = 0;
    virtual void drawPoints(const VrPoint* points, int n, bool relative) = 0;
    virtual void drawLines(const VrPoint* points, int n, bool relative) = 0;
    virtual void drawSegments(const VrSegment* segments, int n) = 0;
    virtual void drawRectangles(const VrRectangle* rectangles, int n) = 0;
    virtual void drawArcs(const VrArc* arcs, int n) = 0;
    virtual void fillRectangles(const VrRectangle* rectangles, int n) = 0;
    // pie: the arc's centre closes the figure, else its chord.
    virtual void fillArcs(const VrArc* arcs, int n, bool pie) = 0;
    virtual void fillPolygon(const VrPoint* points, int n, VrPolygonShape shape, bool relative) = 0;
    // Inverts the pixels where the built-in stipple pattern has set bits.
    virtual void invertPattern(const VrRectangle* rectangles, int n, int pattern, int originX, int originY) = 0;

    // Copies with the raster function; a one-bit source draws set bits in the foreground and
    // clear bits in the background.
    virtual void copyArea(VrNativeDrawable source, int sx, int sy, int w, int h, int dx, int dy) = 0;
    virtual void copyBitmap(VrNativeDrawable bitmap, int sx, int sy, int w, int h, int dx, int dy) = 0;
    // Copies the pixmap's pixels where the one-bit mask is set.
    virtual void copyMasked(VrNativeDrawable pixmap, VrNativeDrawable mask, int w, int h, int dx, int dy) = 0;
    // Paints the colour where the mask is set, and, with a pattern from 0 to 16, only where the
    // pattern is set too.
    virtual void fillMasked(VrNativeDrawable mask, int w, int h, int dx, int dy, uint32_t colour, int pattern) = 0;

    // UTF-8 text at the baseline in the foreground; opaque fills the text's box with the
    // background first.
    virtual void drawText(const VrNativeFont& font, int x, int y, const char* text, int length, bool opaque) = 0;

    // Sends what was drawn to the window system.
    virtual void flush() = 0;

protected:
    VrPainter() = default;
};
