// VrDC: the drawing operations and drawing state in X11 terms (raster functions 0 clear to
// 15 set, line styles, caps and joins, fill styles, stipples, arcs in 1/64 degree, clipping).
// The base only stores the state and draws nothing; VrDCWindow draws on a drawable.
#pragma once

#include "VrColour.h"
#include "VrDCGeometry.h"
#include "VrId.h"

#include <cstdint>

class VrApp;
class VrDrawable;
class VrFont;

// Raster functions: the result for source (what is drawn) and destination bits.
enum VrFunction : uint32_t {
    FunctionClear = 0,
    FunctionAnd = 1,
    FunctionAndReverse = 2,  // source AND NOT destination
    FunctionCopy = 3,
    FunctionAndInverted = 4, // NOT source AND destination
    FunctionNoop = 5,
    FunctionXor = 6,
    FunctionOr = 7,
    FunctionNor = 8,
    FunctionEquiv = 9,
    FunctionInvert = 10,
    FunctionOrReverse = 11,  // source OR NOT destination
    FunctionCopyInverted = 12,
    FunctionOrInverted = 13, // NOT source OR destination
    FunctionNand = 14,
    FunctionSet = 15,
};

enum VrLineStyle : uint32_t { LineStyleSolid = 0, LineStyleOnOffDash = 1, LineStyleDoubleDash = 2 };
enum VrCapStyle : uint32_t { CapStyleNotLast = 0, CapStyleButt = 1, CapStyleRound = 2, CapStyleProjecting = 3 };
enum VrJoinStyle : uint32_t { JoinStyleMiter = 0, JoinStyleRound = 1, JoinStyleBevel = 2 };
enum VrFillStyle : uint32_t { FillStyleSolid = 0, FillStyleTiled = 1, FillStyleStippled = 2, FillStyleOpaqueStippled = 3 };
enum VrFillRule : uint32_t { FillRuleEvenOdd = 0, FillRuleWinding = 1 };

// Stipple numbers: 0 (all set) to 16 (none set) are the built-in 8x8 patterns, pattern n with
// 64 - 4n pixels set; from 17 on, hatches.
enum VrStipple : uint32_t {
    StippleNone = 16,
    StippleGray = 8,
    StippleHorizontal = 17,
    StippleVertical = 18,
    StippleCross = 19,
    StippleDiagonal = 20,      // rising to the right
    StippleReverseDiagonal = 21,
    StippleCrossDiagonal = 22,
};

// Rows 0 to 7 of built-in stipple pattern n (0 to 16), most significant bit leftmost.
const uint8_t* vrStipplePattern(uint32_t n);

class VrDC {
public:
    // Longest point list of one figure; polygons beyond it are refused.
    static constexpr int MaxPoints = 1359;
    static constexpr int MaxDashes = 32;

    explicit VrDC(VrApp* application);
    virtual ~VrDC();
    VrDC(const VrDC&) = delete;
    VrDC& operator=(const VrDC&) = delete;

    virtual VrColour readPixel(int32_t x, int32_t y);
    virtual void drawPoint(int32_t x, int32_t y);
    virtual void drawPoints(const VrPoint* points, uint32_t n);
    // Each point an offset from the previous one, the first from (0, 0).
    virtual void drawPointsRel(const VrPoint* points, uint32_t n);
    virtual void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void drawLines(const VrPoint* points, uint32_t n);
    // The first point absolute, each further one an offset from the previous one.
    virtual void drawLinesRel(const VrPoint* points, uint32_t n);
    virtual void drawLineSegments(const VrSegment* segments, uint32_t n);
    // The outline covers w + 1 by h + 1 pixels.
    virtual void drawRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void drawRectangles(const VrRectangle* rectangles, uint32_t n);
    // Corner sizes above half the rectangle are clamped to half.
    virtual void drawRoundRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ew, int32_t eh);
    virtual void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent);
    virtual void drawArcs(const VrArc* arcs, uint32_t n);
    virtual void drawEllipse(int32_t x, int32_t y, int32_t w, int32_t h);
    // Fills exactly w by h pixels.
    virtual void fillRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void fillRectangles(const VrRectangle* rectangles, uint32_t n);
    virtual void fillRoundRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ew, int32_t eh);
    virtual void fillChord(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent);
    virtual void fillChords(const VrArc* chords, uint32_t n);
    virtual void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent);
    virtual void fillArcs(const VrArc* arcs, uint32_t n);
    virtual void fillEllipse(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void fillPolygon(const VrPoint* points, uint32_t n);
    virtual void fillConcavePolygon(const VrPoint* points, uint32_t n);
    virtual void fillComplexPolygon(const VrPoint* points, uint32_t n);
    virtual void fillPolygonRel(const VrPoint* points, uint32_t n);
    virtual void fillConcavePolygonRel(const VrPoint* points, uint32_t n);
    virtual void fillComplexPolygonRel(const VrPoint* points, uint32_t n);
    // Inverts b pixel wide strips of the grey pattern along the rectangle's edges.
    virtual void drawHashBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t b = 1);
    virtual void drawFocusRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void drawArea(const VrDrawable* source, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx,
                          int32_t dy);
    // Images and icons by their native pixmaps: an image is a pixmap of the screen's depth, a
    // bitmap one bit deep (set bits in the foreground, clear ones in the background), an icon a
    // colour pixmap with a one-bit mask (set bits opaque) and, for the sunken look, an etch mask.
    virtual void drawImage(VrId::Handle pixmap, int32_t w, int32_t h, int32_t dx, int32_t dy);
    virtual void drawBitmap(VrId::Handle bitmap, int32_t w, int32_t h, int32_t dx, int32_t dy);
    virtual void drawIcon(VrId::Handle pixmap, VrId::Handle mask, int32_t w, int32_t h, int32_t dx, int32_t dy);
    virtual void drawIconShaded(VrId::Handle pixmap, VrId::Handle mask, int32_t w, int32_t h, int32_t dx,
                                int32_t dy);
    virtual void drawIconSunken(VrId::Handle etchMask, int32_t w, int32_t h, int32_t dx, int32_t dy);
    // UTF-8 text with y on the baseline (bytes that are not UTF-8 are read as Latin-1); the
    // image form fills the text's box with the background first. Text in the copy function is
    // anti-aliased; in any other function its ink is one bit deep, so that the function applies
    // to it exactly (XOR text drawn twice leaves nothing).
    virtual void drawText(int32_t x, int32_t y, const char* text, uint32_t length);
    virtual void drawImageText(int32_t x, int32_t y, const char* text, uint32_t length);
    void drawText(int32_t x, int32_t y, const char* text);
    void drawImageText(int32_t x, int32_t y, const char* text);

    virtual void setForeground(VrColour colour);
    virtual void setBackground(VrColour colour);
    virtual void setDashes(uint32_t offset, const uint8_t* list, uint32_t n);
    virtual void setLineWidth(uint32_t width);
    virtual void setLineCap(uint32_t cap);
    virtual void setLineJoin(uint32_t join);
    virtual void setLineStyle(uint32_t style);
    virtual void setFillStyle(uint32_t style);
    virtual void setFillRule(uint32_t rule);
    virtual void setFunction(uint32_t function);
    virtual void setTile(VrId::Handle pixmap, int32_t dx = 0, int32_t dy = 0);
    virtual void setStipple(uint32_t pattern, int32_t dx = 0, int32_t dy = 0);
    virtual void setStippleBitmap(VrId::Handle bitmap, int32_t dx = 0, int32_t dy = 0);
    // A region as a union of rectangles.
    virtual void setClipRegion(const VrRectangle* rectangles, uint32_t n);
    virtual void setClipRectangle(const VrRectangle& rectangle);
    virtual void setClipRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void clearClipRectangle();
    // Kept in the state only: nothing is clipped by the mask.
    virtual void setClipMask(VrId::Handle bitmap, int32_t dx = 0, int32_t dy = 0);
    virtual void clearClipMask();
    virtual void setFont(VrFont* font);
    // false draws over the children too.
    virtual void clipChildren(bool yes);

    VrApp* getApp() const { return app; }
    VrFont* getFont() const { return font; }
    uint32_t getStipple() const { return stipple; }
    VrId::Handle getStippleBitmap() const { return stippleBitmap; }
    VrId::Handle getTile() const { return tile; }
    VrId::Handle getClipMask() const { return clipMask; }
    VrRectangle getClipRectangle() const { return clip; }
    int32_t getClipX() const { return clip.x; }
    int32_t getClipY() const { return clip.y; }
    int32_t getClipWidth() const { return clip.w; }
    int32_t getClipHeight() const { return clip.h; }
    VrColour getForeground() const { return foreground; }
    VrColour getBackground() const { return background; }
    uint32_t getLineWidth() const { return lineWidth; }
    uint32_t getLineCap() const { return lineCap; }
    uint32_t getLineJoin() const { return lineJoin; }
    uint32_t getLineStyle() const { return lineStyle; }
    uint32_t getFillStyle() const { return fillStyle; }
    uint32_t getFillRule() const { return fillRule; }
    uint32_t getFunction() const { return function; }
    const uint8_t* getDashPattern() const { return dashList; }
    uint32_t getDashLength() const { return dashLength; }
    uint32_t getDashOffset() const { return dashOffset; }
    int32_t getTileOriginX() const { return patternX; }
    int32_t getTileOriginY() const { return patternY; }
    int32_t getClipMaskOriginX() const { return clipMaskX; }
    int32_t getClipMaskOriginY() const { return clipMaskY; }

protected:
    VrApp* app = nullptr;
    VrFont* font = nullptr;
    uint32_t stipple = 0;
    VrId::Handle stippleBitmap = 0;
    VrId::Handle tile = 0;
    VrId::Handle clipMask = 0;
    VrRectangle clip{0, 0, 32767, 32767};
    VrColour foreground = 0;
    VrColour background = 0xFFFFFFFFu;
    uint32_t lineWidth = 0;
    uint32_t lineCap = CapStyleButt;
    uint32_t lineJoin = JoinStyleMiter;
    uint32_t lineStyle = LineStyleSolid;
    uint32_t fillStyle = FillStyleSolid;
    uint32_t fillRule = FillRuleEvenOdd;
    uint32_t function = FunctionCopy;
    uint8_t dashList[MaxDashes] = {4, 4};
    uint32_t dashLength = 2;
    uint32_t dashOffset = 0;
    int32_t patternX = 0;
    int32_t patternY = 0;
    int32_t clipMaskX = 0;
    int32_t clipMaskY = 0;
};
