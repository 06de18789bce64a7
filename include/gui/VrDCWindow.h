// VrDCWindow: a drawing context on a window or another drawable, for one painting. The
// state is handed to the window system only when a figure needs it.
#pragma once

#include "VrDC.h"

#include <memory>

// Only declared here, so painter's unique_ptr holds an incomplete type; the destructor must stay
// defined out of line, where VrPainter is complete, or deleting the painter would not compile.
class VrPainter;
class VrVisual;
class VrWindow;
struct VrEventRecord;

// Copying is ruled out by the base's deleted copy operations and by the unique_ptr member, so a
// context is passed by reference or pointer.
class VrDCWindow : public VrDC {
public:
    // Draws on the whole drawable.
    explicit VrDCWindow(VrDrawable* drawable);
    // Draws inside the rectangle of the window's MsgPaint event.
    VrDCWindow(VrWindow* window, const VrEventRecord* paintEvent);
    // Ends the drawing.
    ~VrDCWindow() override;

    // Connects to the drawable (done by the constructors) and disconnects from it.
    void begin(VrDrawable* drawable);
    void end();
    VrDrawable* getDrawable() const { return drawable; }
    // The painter, not the drawable pointer, decides whether the context counts as connected.
    bool isConnected() const { return painter != nullptr; }

    VrColour readPixel(int32_t x, int32_t y) override;
    void drawPoint(int32_t x, int32_t y) override;
    void drawPoints(const VrPoint* points, uint32_t n) override;
    // Offsets accumulate: (5, 5), (2, 0), (0, 3) stand for the points (5, 5), (7, 5) and (7, 8).
    void drawPointsRel(const VrPoint* points, uint32_t n) override;
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void drawLines(const VrPoint* points, uint32_t n) override;
    void drawLinesRel(const VrPoint* points, uint32_t n) override;
    void drawLineSegments(const VrSegment* segments, uint32_t n) override;
    // With w = 10 and h = 5 the outline covers 11 by 6 pixels while fillRectangle covers 10 by 5,
    // so an outline that must stay inside a filled area takes w - 1 and h - 1.
    void drawRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void drawRectangles(const VrRectangle* rectangles, uint32_t n) override;
    void drawRoundRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ew, int32_t eh) override;
    // Angles count 64 to the degree: start 0 with extent 90 * 64 = 5760 is the upper right
    // quarter, and a full turn is 23040, which still fits the 16-bit fields of VrArc.
    void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent) override;
    void drawArcs(const VrArc* arcs, uint32_t n) override;
    void drawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void fillRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void fillRectangles(const VrRectangle* rectangles, uint32_t n) override;
    void fillRoundRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ew, int32_t eh) override;
    void fillChord(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent) override;
    void fillChords(const VrArc* chords, uint32_t n) override;
    void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent) override;
    void fillArcs(const VrArc* arcs, uint32_t n) override;
    void fillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void fillPolygon(const VrPoint* points, uint32_t n) override;
    void fillConcavePolygon(const VrPoint* points, uint32_t n) override;
    void fillComplexPolygon(const VrPoint* points, uint32_t n) override;
    void fillPolygonRel(const VrPoint* points, uint32_t n) override;
    void fillConcavePolygonRel(const VrPoint* points, uint32_t n) override;
    void fillComplexPolygonRel(const VrPoint* points, uint32_t n) override;
    // Default arguments follow the static type of the call, not the override that runs, so this
    // value must match the one in VrDC.
    void drawHashBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t b = 1) override;
    void drawFocusRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void drawArea(const VrDrawable* source, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx,
                  int32_t dy) override;
    void drawImage(VrId::Handle pixmap, int32_t w, int32_t h, int32_t dx, int32_t dy) override;
    void drawBitmap(VrId::Handle bitmap, int32_t w, int32_t h, int32_t dx, int32_t dy) override;
    void drawIcon(VrId::Handle pixmap, VrId::Handle mask, int32_t w, int32_t h, int32_t dx, int32_t dy) override;
    void drawIconShaded(VrId::Handle pixmap, VrId::Handle mask, int32_t w, int32_t h, int32_t dx,
                        int32_t dy) override;
    void drawIconSunken(VrId::Handle etchMask, int32_t w, int32_t h, int32_t dx, int32_t dy) override;
    // Declaring this overload hides the base's forms without a length; the using declarations
    // below bring them back.
    void drawText(int32_t x, int32_t y, const char* text, uint32_t length) override;
    void drawImageText(int32_t x, int32_t y, const char* text, uint32_t length) override;
    using VrDC::drawImageText;
    using VrDC::drawText;

    // Red is the low byte: opaque red, makeColour(255, 0, 0), is 0xFF0000FF.
    void setForeground(VrColour colour) override;
    void setBackground(VrColour colour) override;
    void setDashes(uint32_t offset, const uint8_t* list, uint32_t n) override;
    void setLineWidth(uint32_t width) override;
    void setLineCap(uint32_t cap) override;
    void setLineJoin(uint32_t join) override;
    void setLineStyle(uint32_t style) override;
    void setFillStyle(uint32_t style) override;
    void setFillRule(uint32_t rule) override;
    // The function decides how later figures combine with what is there; with FunctionXor the same
    // figure drawn twice restores the pixels, since (d ^ s) ^ s = d.
    void setFunction(uint32_t function) override;
    void setTile(VrId::Handle pixmap, int32_t dx = 0, int32_t dy = 0) override;
    // A higher pattern number is sparser: StippleGray, 8, sets 64 - 4 * 8 = 32 of the 64 pixels.
    void setStipple(uint32_t pattern, int32_t dx = 0, int32_t dy = 0) override;
    void setStippleBitmap(VrId::Handle bitmap, int32_t dx = 0, int32_t dy = 0) override;
    void setClipRegion(const VrRectangle* rectangles, uint32_t n) override;
    void setClipRectangle(const VrRectangle& rectangle) override;
    void setClipRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void clearClipRectangle() override;
    void setClipMask(VrId::Handle bitmap, int32_t dx = 0, int32_t dy = 0) override;
    void clearClipMask() override;
    void setFont(VrFont* font) override;
    void clipChildren(bool yes) override;

    VrVisual* getVisual() const { return visual; }
    VrRectangle getInitialClip() const { return initialClip; }

private:
    void connect(VrDrawable* target, const VrRectangle& area);
    // The painter of a connected context; ends the program, naming the operation, otherwise.
    VrPainter& checked(const char* operation);
    // Shape and relative together span the six public polygon fills: three shapes, each with
    // absolute points or offsets.
    void polygon(const char* operation, const VrPoint* points, uint32_t n, int shape, bool relative);
    void applyLine(VrPainter& p);
    // The clip rectangle intersected with the initial one.
    VrRectangle limited(int32_t x, int32_t y, int32_t w, int32_t h) const;

    VrDrawable* drawable = nullptr;
    VrVisual* visual = nullptr;
    // Bounds what the clip setters can reach: with an initial clip of (10, 10, 50, 50), a request
    // for (0, 0, 30, 30) intersects to (10, 10, 20, 20). The default starts at the origin with the
    // largest 16-bit extent.
    VrRectangle initialClip{0, 0, 32767, 32767};
    // Null while disconnected, so figures reach it through checked rather than dereferencing it
    // directly.
    std::unique_ptr<VrPainter> painter;
};
