// Drawing on X11. Lines, fills and copies go through one GC with the raster function. Xft
// text ignores GC functions and stipples, so text in the copy function is drawn anti-aliased
// by Xft directly; in any other function it is rendered into a one-bit mask first, which then
// stipples a fill of the text's box, so that XOR and the other functions apply to text too
// (without anti-aliasing, which has no meaning for them).
#include "platform/x11/VrX11Painter.h"

#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11Font.h"
#include "platform/x11/VrX11Graphics.h"

#include <algorithm>
#include <climits>

namespace {

// Points per request of a long line list; pieces overlap by one point.
constexpr int PointsPerRequest = 16000;

// Indexed by the library's line style. setLine checks that the style lies in 0 to 2 before it
// looks here.
const int xLineStyles[] = {LineSolid, LineOnOffDash, LineDoubleDash};

// Figures converted for the server: on the stack up to the longest list a context allows for a
// polygon, on the heap beyond, so that painting allocates nothing in the common case.
template <typename T>
class FigureList {
public:
    static constexpr int OnStack = 1359;

    // The capacity is fixed here: up to 1359 items stay in the local array, and from 1360 on items
    // points into the vector instead.
    explicit FigureList(int capacity)
    {
        if (capacity > OnStack) {
            spill.resize(size_t(capacity));
            items = spill.data();
        }
    }
    // items may point into the object itself, so a copy would go on using the array of the list it
    // came from.
    FigureList(const FigureList&) = delete;
    FigureList& operator=(const FigureList&) = delete;

    // There is no bounds check. The list must be constructed with at least as many items as will
    // be pushed; the callers here pass the full figure count, even when some figures are then left
    // out.
    void push(const T& item) { items[count++] = item; }
    T* data() { return items; }
    int size() const { return count; }
    bool empty() const { return count == 0; }

private:
    T local[OnStack];
    std::vector<T> spill;
    T* items = local;
    int count = 0;
};

// Points in absolute coordinates, for lists that are sent in pieces.
void absolute(FigureList<XPoint>& out, const VrPoint* points, int n, bool relative)
{
    // Starting at 0 makes the first point absolute in relative mode too: (10,10), (5,0), (0,5)
    // becomes (10,10), (15,10), (15,15).
    int16_t x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        // Coordinates wrap in 16 bits, as the server's own relative mode does.
        x = relative ? int16_t(x + points[i].x) : points[i].x;
        y = relative ? int16_t(y + points[i].y) : points[i].y;
        out.push(XPoint{x, y});
    }
}

// Negative sizes would be read as huge unsigned ones by the server; such figures are left
// out, and so are empty ones unless they are outlines (an outline of width 0 is a line).
void rectanglesOf(FigureList<XRectangle>& out, const VrRectangle* rectangles, int n, bool outline)
{
    for (int i = 0; i < n; ++i) {
        const VrRectangle& r = rectangles[i];
        // A rectangle of 0 by 20 passes as an outline and is dropped as a fill.
        if (outline ? (r.w >= 0 && r.h >= 0) : (r.w > 0 && r.h > 0))
            out.push(XRectangle{r.x, r.y, (unsigned short)r.w, (unsigned short)r.h});
    }
}

// Follows the size rules of rectanglesOf and also drops arcs that span no angle. Start and extent
// are passed on unscaled, so they must already be in X's unit of 1/64 degree.
void arcsOf(FigureList<XArc>& out, const VrArc* arcs, int n, bool outline)
{
    for (int i = 0; i < n; ++i) {
        const VrArc& a = arcs[i];
        if (a.extent != 0 && (outline ? (a.w >= 0 && a.h >= 0) : (a.w > 0 && a.h > 0)))
            out.push(XArc{a.x, a.y, (unsigned short)a.w, (unsigned short)a.h, a.start, a.extent});
    }
}

}

// Only the fields named in the mask are sent. The rest of values is zero and not what the server's
// GC holds: values.function is 0, which is GXclear, while the GC starts with GXcopy. A field's bit
// may therefore be set only once the field has been filled in.
VrX11Painter::VrX11Painter(VrX11Graphics& owner, Drawable drawable)
    : graphics(owner), display(owner.display()), target(drawable)
{
    values.foreground = graphics.pixelOf(foreground);
    values.background = graphics.pixelOf(background);
    values.line_width = 0;
    values.cap_style = CapButt;
    values.join_style = JoinMiter;
    // Without this, copies made through this GC would bring GraphicsExpose or NoExpose events back
    // to the program.
    values.graphics_exposures = False;
    // XCreateGC reports a bad drawable through an X error and not through its result, so the trap
    // has to be in place before the call.
    VrX11ErrorTrap trap(display);
    gc = XCreateGC(display, target, GCForeground | GCBackground | GCLineWidth | GCCapStyle | GCJoinStyle |
                                        GCGraphicsExposures,
                   &values);
    if (trap.failed())
        vrThrowPlatformError("X11: cannot draw on drawable: " + trap.errorText());
}

// The flush sends what is still in Xlib's buffer, so the last figures reach the server without
// waiting for another request.
VrX11Painter::~VrX11Painter()
{
    if (surface)
        XftDrawDestroy(surface);
    XFreeGC(display, gc);
    XFlush(display);
}

// The colour is kept in two forms: the library's value, from which Xft colours are made, and the
// server's pixel for the GC. Both must change together or text and figures would differ.
void VrX11Painter::setForeground(uint32_t colour)
{
    foreground = colour;
    values.foreground = graphics.pixelOf(colour);
    changed |= GCForeground;
}

void VrX11Painter::setBackground(uint32_t colour)
{
    background = colour;
    values.background = graphics.pixelOf(colour);
    changed |= GCBackground;
}

// X has sixteen raster functions, 0 to 15, so 20 becomes 15 (GXset). The copy in function decides
// in drawText which way text is drawn.
void VrX11Painter::setFunction(int newFunction)
{
    function = std::clamp(newFunction, 0, 15);
    values.function = function;
    changed |= GCFunction;
}

void VrX11Painter::setLine(int width, int style, int cap, int join)
{
    // Values the server would refuse are brought into range here, since an error would only show
    // up later, when the change is sent. An unknown style becomes a dashed line, not a solid one.
    values.line_width = std::clamp(width, 0, 32767);
    values.line_style = style >= 0 && style <= 2 ? xLineStyles[style] : LineOnOffDash;
    values.cap_style = std::clamp(cap, 0, 3);
    values.join_style = std::clamp(join, 0, 2);
    changed |= GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle;
}

void VrX11Painter::setDashes(int offset, const uint8_t* list, int n)
{
    dashes.clear();
    // The server accepts no zero among the dash lengths, so zeros are skipped: 6, 0, 3 is sent as
    // 6, 3.
    for (int i = 0; i < n; ++i)
        if (list[i])
            dashes.push_back(char(list[i]));
    // The server refuses an empty or all-zero list.
    if (dashes.empty())
        dashes = {4, 4};
    dashOffset = offset;
    dashesChanged = true;
}

void VrX11Painter::setFillStyle(int style)
{
    // X numbers the fill styles 0 to 3: solid, tiled, stippled and opaque stippled.
    values.fill_style = std::clamp(style, 0, 3);
    changed |= GCFillStyle;
}

void VrX11Painter::setFillRule(bool winding)
{
    values.fill_rule = winding ? WindingRule : EvenOddRule;
    changed |= GCFillRule;
}

void VrX11Painter::setStipplePattern(int n)
{
    values.stipple = graphics.stipple(n);
    changed |= GCStipple;
}

// A null bitmap keeps the previous stipple. The change is only noted here, so the bitmap must
// still exist when the next figure is drawn.
void VrX11Painter::setStippleBitmap(VrNativeDrawable bitmap)
{
    if (!bitmap)
        return;
    values.stipple = Pixmap(bitmap);
    changed |= GCStipple;
}

void VrX11Painter::setTile(VrNativeDrawable pixmap)
{
    if (!pixmap)
        return;
    values.tile = Pixmap(pixmap);
    changed |= GCTile;
}

// Moves the origin of tile and stipple together, as a GC has a single origin for both.
void VrX11Painter::setPatternOrigin(int x, int y)
{
    values.ts_x_origin = x;
    values.ts_y_origin = y;
    changed |= GCTileStipXOrigin | GCTileStipYOrigin;
}

// Replaces the whole clip. Calling it with no rectangles, or only empty ones, leaves an empty list
// with clipSet true, and then nothing is drawn; that differs from never having set a clip.
void VrX11Painter::setClip(const VrRect* rectangles, int n)
{
    clip.clear();
    for (int i = 0; i < n; ++i) {
        const VrRect& r = rectangles[i];
        // X rectangles have 16-bit corners, so the edges are clamped and the size is taken from
        // the clamped edges. For x -40000 and width 50000, the edges become -32768 and 10000 and
        // the width 42768.
        int x1 = std::clamp(r.x, SHRT_MIN, SHRT_MAX), y1 = std::clamp(r.y, SHRT_MIN, SHRT_MAX);
        int x2 = std::clamp(r.x + r.width, SHRT_MIN, SHRT_MAX), y2 = std::clamp(r.y + r.height, SHRT_MIN, SHRT_MAX);
        if (x2 > x1 && y2 > y1)
            clip.push_back(XRectangle{short(x1), short(y1), (unsigned short)(x2 - x1), (unsigned short)(y2 - y1)});
    }
    clipSet = true;
    clipChanged = true;
}

void VrX11Painter::setDrawOverChildren(bool yes)
{
    values.subwindow_mode = yes ? IncludeInferiors : ClipByChildren;
    changed |= GCSubwindowMode;
}

// Figures get their GC here or through scratch(), which calls this first. The setters only record
// values and bits, so a run of them costs one XChangeGC. Dash and clip lists do not fit in
// XGCValues and have flags of their own.
GC VrX11Painter::current()
{
    if (changed) {
        XChangeGC(display, gc, changed, &values);
        changed = 0;
    }
    if (dashesChanged) {
        XSetDashes(display, gc, dashOffset, dashes.data(), int(dashes.size()));
        dashesChanged = false;
    }
    if (clipChanged) {
        XSetClipRectangles(display, gc, 0, 0, clip.data(), int(clip.size()), Unsorted);
        clipChanged = false;
        // The Xft surface keeps a clip of its own, so textSurface() must set it again after this.
        surfaceClipped = false;
    }
    return gc;
}

// Starting from current() puts pending clip and colour changes into the copy. Fill style, stipple,
// tile and line settings are not copied, so fills are solid until the caller sets otherwise. The
// caller frees the GC, and the main one stays as it was.
GC VrX11Painter::scratch()
{
    GC main = current();
    GC copy = XCreateGC(display, target, 0, nullptr);
    XCopyGC(display, main, GCClipMask | GCClipXOrigin | GCClipYOrigin | GCSubwindowMode | GCFunction |
                               GCForeground | GCBackground | GCGraphicsExposures,
            copy);
    return copy;
}

// A depth of 0 means not asked yet, so the server is asked once. If the query fails, the depth of
// the graphics object is used and the size stays 0, which makes readPixel return 0 everywhere.
void VrX11Painter::readGeometry()
{
    if (targetDepth)
        return;
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    VrX11ErrorTrap trap(display);
    if (XGetGeometry(display, target, &root, &x, &y, &width, &height, &border, &depth) && !trap.failed()) {
        targetDepth = int(depth);
        targetWidth = int(width);
        targetHeight = int(height);
    } else {
        targetDepth = graphics.depth();
    }
}

// Returns 0 for a point outside the target or when the read fails. The bounds check matters
// because the server answers a request outside the drawable with an error.
uint32_t VrX11Painter::readPixel(int x, int y)
{
    readGeometry();
    if (x < 0 || y < 0 || x >= targetWidth || y >= targetHeight)
        return 0;
    current();
    VrX11ErrorTrap trap(display);
    XImage* image = XGetImage(display, target, x, y, 1, 1, AllPlanes, ZPixmap);
    if (trap.failed() || !image) {
        if (image)
            XDestroyImage(image);
        return 0;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // A one-bit drawable has no colours to look up, so a set bit reads as opaque white and a clear
    // one as opaque black.
    return targetDepth == 1 ? (pixel ? 0xFFFFFFFFu : 0xFF000000u) : graphics.colourOf(pixel);
}

void VrX11Painter::drawPoints(const VrPoint* points, int n, bool relative)
{
    if (n <= 0)
        return;
    FigureList<XPoint> list(n);
    absolute(list, points, n, relative);
    GC context = current();
    // Points are independent, so these pieces do not overlap: 40000 points go out as 16000, 16000
    // and 8000.
    for (int at = 0; at < n; at += PointsPerRequest)
        XDrawPoints(display, target, context, list.data() + at, std::min(PointsPerRequest, n - at), CoordModeOrigin);
}

void VrX11Painter::drawLines(const VrPoint* points, int n, bool relative)
{
    if (n <= 0)
        return;
    FigureList<XPoint> list(n);
    absolute(list, points, n, relative);
    GC context = current();
    // A single point makes no line, so it is drawn as a dot.
    if (n == 1) {
        XDrawPoint(display, target, context, list.data()[0].x, list.data()[0].y);
        return;
    }
    // Each piece starts on the last point of the one before, or a segment would be missing between
    // them. With 16001 points, the pieces are 0 to 15999 and 15999 to 16000. Stopping at n - 1
    // avoids a last piece of one point.
    for (int at = 0; at < n - 1; at += PointsPerRequest - 1)
        XDrawLines(display, target, context, list.data() + at, std::min(PointsPerRequest, n - at), CoordModeOrigin);
}

void VrX11Painter::drawSegments(const VrSegment* segments, int n)
{
    if (n <= 0)
        return;
    FigureList<XSegment> list(n);
    for (int i = 0; i < n; ++i)
        list.push(XSegment{segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2});
    XDrawSegments(display, target, current(), list.data(), n);
}

void VrX11Painter::drawRectangles(const VrRectangle* rectangles, int n)
{
    FigureList<XRectangle> list(n);
    rectanglesOf(list, rectangles, n, true);
    if (!list.empty())
        XDrawRectangles(display, target, current(), list.data(), list.size());
}

void VrX11Painter::drawArcs(const VrArc* arcs, int n)
{
    FigureList<XArc> list(n);
    arcsOf(list, arcs, n, true);
    if (!list.empty())
        XDrawArcs(display, target, current(), list.data(), list.size());
}

void VrX11Painter::fillRectangles(const VrRectangle* rectangles, int n)
{
    FigureList<XRectangle> list(n);
    rectanglesOf(list, rectangles, n, false);
    if (!list.empty())
        XFillRectangles(display, target, current(), list.data(), list.size());
}

void VrX11Painter::fillArcs(const VrArc* arcs, int n, bool pie)
{
    FigureList<XArc> list(n);
    arcsOf(list, arcs, n, false);
    if (list.empty())
        return;
    // Must be noted before current() is called below, so that the mode is in the GC when the arcs
    // are filled.
    values.arc_mode = pie ? ArcPieSlice : ArcChord;
    changed |= GCArcMode;
    XFillArcs(display, target, current(), list.data(), list.size());
}

void VrX11Painter::fillPolygon(const VrPoint* points, int n, VrPolygonShape shape, bool relative)
{
    if (n < 3)
        return;
    FigureList<XPoint> list(n);
    absolute(list, points, n, relative);
    // A shape that is neither convex nor nonconvex is sent as Complex, the one that promises the
    // server nothing about the outline.
    int xShape = shape == VrPolygonShape::ShapeConvex      ? Convex
                 : shape == VrPolygonShape::ShapeNonconvex ? Nonconvex
                                                           : Complex;
    XFillPolygon(display, target, current(), list.data(), n, xShape, CoordModeOrigin);
}

// Flips the pixels under the set bits of the pattern, so a second call with the same arguments
// restores the picture if nothing was drawn in between. The work is done on a scratch GC, which
// leaves the current function and fill style alone.
void VrX11Painter::invertPattern(const VrRectangle* rectangles, int n, int pattern, int originX, int originY)
{
    FigureList<XRectangle> list(n);
    rectanglesOf(list, rectangles, n, false);
    if (list.empty())
        return;
    GC context = scratch();
    XGCValues invert{};
    invert.function = GXxor;
    // XOR with all bits set inverts each bit of the pixel, whatever the foreground colour is.
    invert.foreground = ~0ul;
    invert.plane_mask = ~0ul;
    invert.fill_style = FillStippled;
    invert.stipple = graphics.stipple(pattern);
    invert.ts_x_origin = originX;
    invert.ts_y_origin = originY;
    XChangeGC(display, context, GCFunction | GCForeground | GCPlaneMask | GCFillStyle | GCStipple |
                                    GCTileStipXOrigin | GCTileStipYOrigin,
              &invert);
    XFillRectangles(display, target, context, list.data(), list.size());
    XFreeGC(display, context);
}

void VrX11Painter::copyArea(VrNativeDrawable source, int sx, int sy, int w, int h, int dx, int dy)
{
    if (w <= 0 || h <= 0)
        return;
    XCopyArea(display, Drawable(source), target, current(), sx, sy, unsigned(w), unsigned(h), dx, dy);
}

// Only plane 1 is copied: set bits appear in the foreground colour and clear bits in the
// background colour.
void VrX11Painter::copyBitmap(VrNativeDrawable bitmap, int sx, int sy, int w, int h, int dx, int dy)
{
    if (w <= 0 || h <= 0)
        return;
    XCopyPlane(display, Drawable(bitmap), target, current(), sx, sy, unsigned(w), unsigned(h), dx, dy, 1);
}

Pixmap VrX11Painter::clippedMask(Pixmap mask, int w, int h, int dx, int dy)
{
    // A GC has one clip, so the mask and the clip rectangles are combined into a new mask.
    current();
    Pixmap combined = XCreatePixmap(display, target, unsigned(w), unsigned(h), 1);
    GC bits = XCreateGC(display, combined, 0, nullptr);
    // The pixmap starts with undefined contents and is cleared before the clip is set. In the
    // other order, the bits outside the clip would stay undefined.
    XSetForeground(display, bits, 0);
    XFillRectangle(display, combined, bits, 0, 0, unsigned(w), unsigned(h));
    // The clip is in target coordinates and the mask begins at (dx, dy), so the origin is shifted
    // back: with dx 90, a clip edge at 100 falls on column 10 of the mask.
    if (clipSet)
        XSetClipRectangles(display, bits, -dx, -dy, clip.data(), int(clip.size()), Unsorted);
    XCopyArea(display, mask, combined, bits, 0, 0, unsigned(w), unsigned(h), 0, 0);
    XFreeGC(display, bits);
    return combined;
}

// Setting a clip mask replaces the clip rectangles that scratch() copied. This is why the mask has
// to be cut to the clip beforehand.
void VrX11Painter::copyMasked(VrNativeDrawable pixmap, VrNativeDrawable mask, int w, int h, int dx, int dy)
{
    if (w <= 0 || h <= 0)
        return;
    Pixmap combined = clippedMask(Pixmap(mask), w, h, dx, dy);
    GC context = scratch();
    // The scratch GC carries the current raster function, but a masked picture is copied as it is.
    XSetFunction(display, context, GXcopy);
    XSetClipMask(display, context, combined);
    XSetClipOrigin(display, context, dx, dy);
    XCopyArea(display, Drawable(pixmap), target, context, 0, 0, unsigned(w), unsigned(h), dx, dy);
    XFreeGC(display, context);
    XFreePixmap(display, combined);
}

void VrX11Painter::fillMasked(VrNativeDrawable mask, int w, int h, int dx, int dy, uint32_t colour, int pattern)
{
    if (w <= 0 || h <= 0)
        return;
    // Without a mask the whole box is painted, within the clip.
    Pixmap combined = mask ? clippedMask(Pixmap(mask), w, h, dx, dy) : None;
    GC context = scratch();
    XGCValues fill{};
    fill.function = GXcopy;
    fill.foreground = graphics.pixelOf(colour);
    fill.clip_mask = combined;
    fill.clip_x_origin = dx;
    fill.clip_y_origin = dy;
    unsigned long fields = GCFunction | GCForeground;
    // With no mask, the clip fields stay out of the request. Sending None as the clip mask would
    // remove the clip rectangles taken over by scratch().
    if (combined != None)
        fields |= GCClipMask | GCClipXOrigin | GCClipYOrigin;
    // A pattern number outside the range gives a solid fill. The stipple starts at the box's
    // corner, so the pattern moves with the box.
    if (pattern >= 0 && pattern < VrX11Graphics::PatternCount) {
        fill.fill_style = FillStippled;
        fill.stipple = graphics.stipple(pattern);
        fill.ts_x_origin = dx;
        fill.ts_y_origin = dy;
        fields |= GCFillStyle | GCStipple | GCTileStipXOrigin | GCTileStipYOrigin;
    }
    XChangeGC(display, context, fields, &fill);
    XFillRectangle(display, target, context, dx, dy, unsigned(w), unsigned(h));
    XFreeGC(display, context);
    if (combined != None)
        XFreePixmap(display, combined);
}

XftDraw* VrX11Painter::textSurface()
{
    if (!surface) {
        readGeometry();
        // A one-bit pixmap does not match the screen's visual, so Xft needs its bitmap variant
        // there.
        surface = targetDepth == 1 ? XftDrawCreateBitmap(display, target)
                                   : XftDrawCreate(display, target, graphics.visual(), graphics.colormap());
        if (!surface)
            vrThrowPlatformError("X11: cannot draw text on drawable");
        surfaceClipped = false;
    }
    // This has to come before the test below: sending a pending clip clears surfaceClipped, and
    // text would otherwise be drawn with the old clip.
    current();
    if (!surfaceClipped) {
        if (clipSet)
            XftDrawSetClipRectangles(surface, 0, 0, clip.data(), int(clip.size()));
        else
            XftDrawSetClip(surface, nullptr);
        XftDrawSetSubwindowMode(surface, values.subwindow_mode);
        surfaceClipped = true;
    }
    return surface;
}

// Colours hold red in the lowest byte, then green, then blue. Multiplying by 257 spreads 8 bits
// over 16 exactly: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080. The alpha of the input is ignored
// and text is opaque.
XftColor VrX11Painter::xftColour(uint32_t colour) const
{
    XftColor out{};
    out.pixel = graphics.pixelOf(colour);
    out.color.red = uint16_t((colour & 0xFF) * 257);
    out.color.green = uint16_t(((colour >> 8) & 0xFF) * 257);
    out.color.blue = uint16_t(((colour >> 16) & 0xFF) * 257);
    out.color.alpha = 0xFFFF;
    return out;
}

namespace {

// X coordinates are 16-bit: text that starts beyond this is out of every drawable.
constexpr int MaxCoordinate = 32767;

// The bytes of the whole pieces that end left of every drawable, and the pen after them: drawn,
// their coordinates would wrap round into sight.
int hiddenLead(const VrX11Font& font, int& x, const char* text, int length, bool utf8)
{
    int from = 0;
    while (from < length) {
        const int end = VrX11Font::pieceEnd(text, length, from, utf8);
        const int width = font.pieceWidth(text + from, end - from, utf8);
        if (x + width >= 0)
            break;
        x += width;
        from = end;
    }
    return from;
}

// The bytes of the text that start within the coordinates, whole pieces of it.
int visibleLength(const VrX11Font& font, int x, const char* text, int length, bool utf8)
{
    long long pen = x;
    int from = 0;
    while (from < length && pen <= MaxCoordinate) {
        const int end = VrX11Font::pieceEnd(text, length, from, utf8);
        pen += font.pieceWidth(text + from, end - from, utf8);
        from = end;
    }
    return from;
}

void drawPieces(XftDraw* draw, const XftColor& colour, const VrX11Font& font, int x, int y, const char* text,
                int length, bool utf8)
{
    for (int from = 0; from < length;) {
        const int end = VrX11Font::pieceEnd(text, length, from, utf8);
        const FcChar8* bytes = reinterpret_cast<const FcChar8*>(text + from);
        if (utf8)
            XftDrawStringUtf8(draw, &colour, font.xftFont(), x, y, bytes, end - from);
        else
            XftDrawString8(draw, &colour, font.xftFont(), x, y, bytes, end - from);
        x += font.pieceWidth(text + from, end - from, utf8);
        from = end;
    }
}

}

void VrX11Painter::drawText(const VrNativeFont& nativeFont, int x, int y, const char* text, int length, bool opaque)
{
    if (!text || length <= 0 || function == GXnoop)
        return;
    const VrX11Font& font = static_cast<const VrX11Font&>(nativeFont);
    XftFont* xft = font.xftFont();
    bool utf8 = VrX11Font::isUtf8(text, length);
    if (x < 0) {
        const int hidden = hiddenLead(font, x, text, length, utf8);
        text += hidden;
        length -= hidden;
    }
    length = visibleLength(font, x, text, length, utf8);
    int width = font.textWidth(text, length);
    int height = xft->ascent + xft->descent;
    int top = y - xft->ascent;

    if (function == GXcopy) {
        XftDraw* draw = textSurface();
        if (opaque && width > 0) {
            XftColor back = xftColour(background);
            XftDrawRect(draw, &back, x, top, unsigned(width), unsigned(height));
        }
        XftColor fore = xftColour(foreground);
        drawPieces(draw, fore, font, x, y, text, length, utf8);
        return;
    }

    // Other functions: the glyphs as a one-bit mask over the ink's box, which stipples a fill.
    XGlyphInfo ink{};
    const FcChar8* bytes = reinterpret_cast<const FcChar8*>(text);
    if (utf8)
        XftTextExtentsUtf8(display, xft, bytes, length, &ink);
    else
        XftTextExtents8(display, xft, bytes, length, &ink);
    int boxX = std::min(x, x - ink.x), boxY = std::min(top, y - ink.y);
    int boxW = std::max(x + width, x - ink.x + int(ink.width)) - boxX;
    int boxH = std::max(top + height, y - ink.y + int(ink.height)) - boxY;
    if (boxW <= 0 || boxH <= 0)
        return;
    GC context = current();
    if (opaque && width > 0) {
        XSetForeground(display, context, values.background);
        XFillRectangle(display, target, context, x, top, unsigned(width), unsigned(height));
        XSetForeground(display, context, values.foreground);
    }
    Pixmap mask = XCreatePixmap(display, target, unsigned(boxW), unsigned(boxH), 1);
    GC bits = XCreateGC(display, mask, 0, nullptr);
    XSetForeground(display, bits, 0);
    XFillRectangle(display, mask, bits, 0, 0, unsigned(boxW), unsigned(boxH));
    XFreeGC(display, bits);
    XftDraw* maskDraw = XftDrawCreateBitmap(display, mask);
    XftColor set{};
    set.pixel = 1;
    set.color.alpha = 0xFFFF;
    drawPieces(maskDraw, set, font, x - boxX, y - boxY, text, length, utf8);
    XftDrawDestroy(maskDraw);

    GC stippled = scratch();
    XGCValues fill{};
    fill.fill_style = FillStippled;
    fill.stipple = mask;
    fill.ts_x_origin = boxX;
    fill.ts_y_origin = boxY;
    XChangeGC(display, stippled, GCFillStyle | GCStipple | GCTileStipXOrigin | GCTileStipYOrigin, &fill);
    XFillRectangle(display, target, stippled, boxX, boxY, unsigned(boxW), unsigned(boxH));
    XFreeGC(display, stippled);
    XFreePixmap(display, mask);
}

void VrX11Painter::flush()
{
    XFlush(display);
}
