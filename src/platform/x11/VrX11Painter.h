// Drawing on an X11 window or pixmap: one graphics context whose changes are sent together
// before the next figure, and an Xft surface for text, made when text is first drawn.
#pragma once

#include "platform/VrPainter.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <vector>

class VrX11Graphics;

class VrX11Painter : public VrPainter {
public:
    VrX11Painter(VrX11Graphics& graphics, Drawable target);
    ~VrX11Painter() override;

    void setForeground(uint32_t colour) override;
    void setBackground(uint32_t colour) override;
    void setFunction(int function) override;
    void setLine(int width, int style, int cap, int join) override;
    void setDashes(int offset, const uint8_t* list, int n) override;
    void setFillStyle(int style) override;
    void setFillRule(bool winding) override;
    void setStipplePattern(int n) override;
    void setStippleBitmap(VrNativeDrawable bitmap) override;
    void setTile(VrNativeDrawable pixmap) override;
    void setPatternOrigin(int x, int y) override;
    void setClip(const VrRect* rectangles, int n) override;
    void setDrawOverChildren(bool yes) override;

    uint32_t readPixel(int x, int y) override;
    void drawPoints(const VrPoint* points, int n, bool relative) override;
    void drawLines(const VrPoint* points, int n, bool relative) override;
    void drawSegments(const VrSegment* segments, int n) override;
    void drawRectangles(const VrRectangle* rectangles, int n) override;
    void drawArcs(const VrArc* arcs, int n) override;
    void fillRectangles(const VrRectangle* rectangles, int n) override;
    void fillArcs(const VrArc* arcs, int n, bool pie) override;
    void fillPolygon(const VrPoint* points, int n, VrPolygonShape shape, bool relative) override;
    void invertPattern(const VrRectangle* rectangles, int n, int pattern, int originX, int originY) override;
    void copyArea(VrNativeDrawable source, int sx, int sy, int w, int h, int dx, int dy) override;
    void copyBitmap(VrNativeDrawable bitmap, int sx, int sy, int w, int h, int dx, int dy) override;
    void copyMasked(VrNativeDrawable pixmap, VrNativeDrawable mask, int w, int h, int dx, int dy) override;
    void fillMasked(VrNativeDrawable mask, int w, int h, int dx, int dy, uint32_t colour, int pattern) override;
    void drawText(const VrNativeFont& font, int x, int y, const char* text, int length, bool opaque) override;
    void flush() override;

private:
    // The context with every noted change sent.
    GC current();
    // A context of its own for one operation, clipped like the main one.
    GC scratch();
    // A one-bit pixmap of the mask limited to the clip, placed at (dx, dy); free it after use.
    Pixmap clippedMask(Pixmap mask, int w, int h, int dx, int dy);
    void readGeometry();
    XftDraw* textSurface();
    XftColor xftColour(uint32_t colour) const;

    VrX11Graphics& graphics;
    Display* display = nullptr;
    Drawable target = None;
    GC gc = nullptr;
    XGCValues values{};
    unsigned long changed = 0;
    uint32_t foreground = 0;
    uint32_t background = 0xFFFFFFFFu;
    int function = GXcopy;
    std::vector<char> dashes{4, 4};
    int dashOffset = 0;
    bool dashesChanged = false;
    std::vector<XRectangle> clip;
    bool clipChanged = false;
    bool clipSet = false;
    int targetDepth = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    XftDraw* surface = nullptr;
    bool surfaceClipped = false;
};
