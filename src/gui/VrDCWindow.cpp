// VrDCWindow: the drawing context on a drawable, over the platform's painter. Coordinates are
// limited to 16 bits, as the window system keeps them; figures of no size draw nothing.
#include "VrDCWindow.h"

#include "VrApp.h"
#include "VrDrawable.h"
#include "VrEventRecord.h"
#include "VrFont.h"
#include "VrOutput.h"
#include "VrWindow.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Turns drawing calls into calls on a platform painter, while the base class fields keep the
// graphics state. connect() obtains a painter for one drawable and sends it that state; end()
// flushes and drops it, and connect() and the destructor both go through end(). In between, the
// drawing methods ask checked() for the painter, reject empty input and hand over shapes built by
// the helpers below. Colour, line, fill and pattern setters update both the painter and the base
// class, so that a later connection can send the same state again. Clips are cut to initialClip,
// the area fixed at connection.
int16_t coordinate(int32_t value)
{
    // Values out of range stop at the limit instead of wrapping round: 40000 gives 32767, where a
    // bare cast would give -25536 and put the figure on the opposite side.
    return int16_t(std::clamp<int32_t>(value, SHRT_MIN, SHRT_MAX));
}

// A negative size becomes 0 rather than a rectangle that reaches backwards; clip code relies on
// this to express an empty area.
int16_t extent(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, 0, SHRT_MAX));
}

VrRectangle rectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return VrRectangle{coordinate(x), coordinate(y), extent(w), extent(h)};
}

VrRect toRect(const VrRectangle& r)
{
    return VrRect{r.x, r.y, r.w, r.h};
}

// The sums are made in 32 bits, so the right and bottom edges of two 16-bit rectangles cannot
// overflow. {0, 0, 100, 50} with {80, 40, 60, 60} gives {80, 40, 20, 10}. Rectangles that do not
// meet give a size of 0 in at least one direction, which callers must test for.
VrRectangle intersection(const VrRectangle& a, const VrRectangle& b)
{
    int32_t x1 = std::max<int32_t>(a.x, b.x), y1 = std::max<int32_t>(a.y, b.y);
    int32_t x2 = std::min<int32_t>(a.x + a.w, b.x + b.w), y2 = std::min<int32_t>(a.y + a.h, b.y + b.h);
    return rectangle(x1, y1, std::max(x2 - x1, 0), std::max(y2 - y1, 0));
}

// Full turns in 1/64 degree.
constexpr int32_t FullCircle = 360 * 64;

// Angles are in 1/64 degree. The start is reduced to less than one turn and keeps its sign, the
// sweep is held to one turn either way, so both fit 16 bits: a start of 400 degrees is 25600, and
// 25600 % 23040 leaves 2560, which is 40 degrees.
VrArc arc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extentAngle)
{
    return VrArc{coordinate(x), coordinate(y), extent(w), extent(h), coordinate(start % FullCircle),
                 coordinate(std::clamp(extentAngle, -FullCircle, FullCircle))};
}

}

// The base class is built before begin() can test the target, so the null test is needed here as
// well; a null target is then reported by begin().
VrDCWindow::VrDCWindow(VrDrawable* target) : VrDC(target ? target->getApp() : nullptr)
{
    begin(target);
}

// With a paint event the area is the rectangle of the event, otherwise the whole window. It
// becomes initialClip, so while painting no later clip call can reach outside the part that was
// asked for.
VrDCWindow::VrDCWindow(VrWindow* window, const VrEventRecord* paintEvent) : VrDC(window ? window->getApp() : nullptr)
{
    // connect() makes the same test, but the width and height are read before it is called.
    if (!window)
        fatalError("VrDCWindow::begin: NULL drawable.\n");
    VrRectangle area = rectangle(0, 0, window->getWidth(), window->getHeight());
    if (paintEvent)
        area = VrRectangle{paintEvent->rect.x, paintEvent->rect.y, std::max<int16_t>(paintEvent->rect.w, 0),
                           std::max<int16_t>(paintEvent->rect.h, 0)};
    connect(window, area);
}

// Going through end() flushes the painter even when the caller never ended the context.
VrDCWindow::~VrDCWindow()
{
    end();
}

void VrDCWindow::begin(VrDrawable* target)
{
    if (!target)
        fatalError("VrDCWindow::begin: NULL drawable.\n");
    connect(target, rectangle(0, 0, target->getWidth(), target->getHeight()));
}

// Shared by begin() and the paint constructor, which differ only in the area. The drawable must
// already be created and its application must have a platform, since the painter is made from the
// native id by that platform. A context may be connected again without an end() in between.
void VrDCWindow::connect(VrDrawable* target, const VrRectangle& area)
{
    if (!target)
        fatalError("VrDCWindow::begin: NULL drawable.\n");
    VrApp* owner = target->getApp();
    if (!target->isCreated() || !owner || !owner->platform())
        fatalError("VrDCWindow::begin: drawable not created yet.\n");
    // This has to come before the members are set: end() flushes the previous painter and also
    // clears drawable, which would undo the assignment below.
    end();
    app = owner;
    drawable = target;
    visual = target->getVisual();
    // A new painter knows nothing of the fields kept here, so the clip, colours, line, fill and
    // pattern state are all sent to it below. The font is not among them, because the text methods
    // pass it with each call.
    painter = owner->platform()->graphics().createPainter(VrNativeDrawable(target->id()));
    initialClip = area;
    clip = area;
    VrRect whole = toRect(clip);
    painter->setClip(&whole, 1);
    painter->setForeground(foreground);
    painter->setBackground(background);
    painter->setFunction(int(function));
    applyLine(*painter);
    painter->setFillStyle(int(std::min<uint32_t>(fillStyle, 3)));
    painter->setFillRule(fillRule != FillRuleEvenOdd);
    // A context connected again keeps the state it was given before.
    painter->setDashes(int(std::min<uint32_t>(dashOffset, SHRT_MAX)), dashList, int(dashLength));
    // Only one kind of stipple is sent: a bitmap, when there is one, takes precedence over the
    // numbered pattern.
    if (stippleBitmap)
        painter->setStippleBitmap(VrNativeDrawable(stippleBitmap));
    else
        painter->setStipplePattern(int(std::min<uint32_t>(stipple, 255)));
    if (tile)
        painter->setTile(VrNativeDrawable(tile));
    painter->setPatternOrigin(patternX, patternY);
}

// May be called when nothing is connected: the flush is skipped and the rest has no effect. The
// graphics state stays in the base class fields for the next connection; only the painter and the
// drawable are let go.
void VrDCWindow::end()
{
    if (painter)
        painter->flush();
    painter.reset();
    drawable = nullptr;
}

// The gate to the painter. The operation name goes into the error message, so each caller passes
// its own. Drawing methods call it before they look at sizes or counts, so a context without a
// drawable is reported even when the figure is empty.
VrPainter& VrDCWindow::checked(const char* operation)
{
    if (!painter)
        fatalError("VrDCWindow::%s: DC not connected to drawable.\n", operation);
    return *painter;
}

// The painter takes width, style, cap and join in one call, so a change to one of them sends all
// four again from the fields. A setter must therefore store its new value before calling this.
void VrDCWindow::applyLine(VrPainter& p)
{
    p.setLine(int(std::min<uint32_t>(lineWidth, SHRT_MAX)), int(std::min<uint32_t>(lineStyle, 3)),
              int(std::min<uint32_t>(lineCap, 3)), int(std::min<uint32_t>(lineJoin, 2)));
}

VrColour VrDCWindow::readPixel(int32_t x, int32_t y)
{
    VrPainter& p = checked("readPixel");
    // Negative positions lie outside any drawable and answer 0 without asking the painter.
    if (x < 0 || y < 0)
        return 0;
    return p.readPixel(x, y);
}

void VrDCWindow::drawPoint(int32_t x, int32_t y)
{
    VrPoint point{coordinate(x), coordinate(y)};
    checked("drawPoint").drawPoints(&point, 1, false);
}

// Like the other array methods, this passes the caller's array on as it is, without limiting
// single values. The painter counts with int, so a larger n is cut to INT_MAX. A null array or a
// count of 0 draws nothing.
void VrDCWindow::drawPoints(const VrPoint* points, uint32_t n)
{
    VrPainter& p = checked("drawPoints");
    if (points && n)
        p.drawPoints(points, int(std::min<uint32_t>(n, INT_MAX)), false);
}

void VrDCWindow::drawPointsRel(const VrPoint* points, uint32_t n)
{
    VrPainter& p = checked("drawPointsRel");
    if (points && n)
        p.drawPoints(points, int(std::min<uint32_t>(n, INT_MAX)), true);
}

void VrDCWindow::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    VrSegment segment{coordinate(x1), coordinate(y1), coordinate(x2), coordinate(y2)};
    checked("drawLine").drawSegments(&segment, 1);
}

void VrDCWindow::drawLines(const VrPoint* points, uint32_t n)
{
    VrPainter& p = checked("drawLines");
    if (points && n)
        p.drawLines(points, int(std::min<uint32_t>(n, INT_MAX)), false);
}

void VrDCWindow::drawLinesRel(const VrPoint* points, uint32_t n)
{
    VrPainter& p = checked("drawLinesRel");
    if (points && n)
        p.drawLines(points, int(std::min<uint32_t>(n, INT_MAX)), true);
}

void VrDCWindow::drawLineSegments(const VrSegment* segments, uint32_t n)
{
    VrPainter& p = checked("drawLineSegments");
    if (segments && n)
        p.drawSegments(segments, int(std::min<uint32_t>(n, INT_MAX)));
}

// An outline may have a width or height of 0 and still reach the painter, whereas the fill methods
// require both to be positive.
void VrDCWindow::drawRectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    VrPainter& p = checked("drawRectangle");
    if (w < 0 || h < 0)
        return;
    VrRectangle r = rectangle(x, y, w, h);
    p.drawRectangles(&r, 1);
}

void VrDCWindow::drawRectangles(const VrRectangle* rectangles, uint32_t n)
{
    VrPainter& p = checked("drawRectangles");
    if (rectangles && n)
        p.drawRectangles(rectangles, int(std::min<uint32_t>(n, INT_MAX)));
}

// Corners larger than half the figure are reduced to half, and without corners the figure is a
// plain rectangle.
void VrDCWindow::drawRoundRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ew, int32_t eh)
{
    VrPainter& p = checked("drawRoundRectangle");
    if (w < 0 || h < 0)
        return;
    // With w = 30 and ew = 20, 30 < 40 holds and ew becomes 15, so the left and right corners meet
    // in the middle. A negative corner size becomes 0.
    ew = std::max(w < 2 * ew ? w / 2 : ew, 0);
    eh = std::max(h < 2 * eh ? h / 2 : eh, 0);
    if (ew == 0 || eh == 0) {
        VrRectangle r = rectangle(x, y, w, h);
        p.drawRectangles(&r, 1);
        return;
    }
    // Four quarter ellipses of the corner size and the straight parts between them.
    const VrArc corners[4] = {
        arc(x, y, 2 * ew, 2 * eh, 90 * 64, 90 * 64),
        arc(x + w - 2 * ew, y, 2 * ew, 2 * eh, 0, 90 * 64),
        arc(x, y + h - 2 * eh, 2 * ew, 2 * eh, 180 * 64, 90 * 64),
        arc(x + w - 2 * ew, y + h - 2 * eh, 2 * ew, 2 * eh, 270 * 64, 90 * 64),
    };
    // The sides run along x + w and y + h, not one pixel before. For a figure at 0, 0 of 100 by 60
    // with corners 20 by 10, the top side goes from 20 to 80 and the left side from 10 to 50.
    const VrSegment sides[4] = {
        {coordinate(x + ew), coordinate(y), coordinate(x + w - ew), coordinate(y)},
        {coordinate(x + ew), coordinate(y + h), coordinate(x + w - ew), coordinate(y + h)},
        {coordinate(x), coordinate(y + eh), coordinate(x), coordinate(y + h - eh)},
        {coordinate(x + w), coordinate(y + eh), coordinate(x + w), coordinate(y + h - eh)},
    };
    p.drawArcs(corners, 4);
    p.drawSegments(sides, 4);
}

void VrDCWindow::drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extentAngle)
{
    VrPainter& p = checked("drawArc");
    // A sweep of 0 is dropped here, while a negative sweep is valid and turns the other way.
    if (extentAngle == 0 || w < 0 || h < 0)
        return;
    VrArc a = arc(x, y, w, h, start, extentAngle);
    p.drawArcs(&a, 1);
}

void VrDCWindow::drawArcs(const VrArc* arcs, uint32_t n)
{
    VrPainter& p = checked("drawArcs");
    if (arcs && n)
        p.drawArcs(arcs, int(std::min<uint32_t>(n, INT_MAX)));
}

void VrDCWindow::drawEllipse(int32_t x, int32_t y, int32_t w, int32_t h)
{
    VrPainter& p = checked("drawEllipse");
    if (w < 0 || h < 0)
        return;
    VrArc a = arc(x, y, w, h, 0, FullCircle);
    p.drawArcs(&a, 1);
}

void VrDCWindow::fillRectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    VrPainter& p = checked("fillRectangle");
    if (w <= 0 || h <= 0)
        return;
    VrRectangle r = rectangle(x, y, w, h);
    p.fillRectangles(&r, 1);
}

void VrDCWindow::fillRectangles(const VrRectangle* rectangles, uint32_t n)
{
    VrPainter& p = checked("fillRectangles");
    if (rectangles && n)
        p.fillRectangles(rectangles, int(std::min<uint32_t>(n, INT_MAX)));
}

// Corner sizes are reduced as in drawRoundRectangle(), but a width or height of 0 fills nothing.
void VrDCWindow::fillRoundRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ew, int32_t eh)
{
    VrPainter& p = checked("fillRoundRectangle");
    if (w <= 0 || h <= 0)
        return;
    ew = std::max(w < 2 * ew ? w / 2 : ew, 0);
    eh = std::max(h < 2 * eh ? h / 2 : eh, 0);
    if (ew == 0 || eh == 0) {
        VrRectangle r = rectangle(x, y, w, h);
        p.fillRectangles(&r, 1);
        return;
    }
    // Parts that do not overlap, so that raster functions such as XOR touch each pixel once.
    const VrArc corners[4] = {
        arc(x, y, 2 * ew, 2 * eh, 90 * 64, 90 * 64),
        arc(x + w - 2 * ew, y, 2 * ew, 2 * eh, 0, 90 * 64),
        arc(x, y + h - 2 * eh, 2 * ew, 2 * eh, 180 * 64, 90 * 64),
        arc(x + w - 2 * ew, y + h - 2 * eh, 2 * ew, 2 * eh, 270 * 64, 90 * 64),
    };
    // A full-height middle part and two side parts between the corners. For 100 by 60 at 0, 0 with
    // corners 20 by 10 they are {20, 0, 60, 60}, {0, 10, 20, 40} and {80, 10, 20, 40}; the corner
    // pies fill what is left.
    const VrRectangle parts[3] = {
        rectangle(x + ew, y, w - 2 * ew, h),
        rectangle(x, y + eh, ew, h - 2 * eh),
        rectangle(x + w - ew, y + eh, ew, h - 2 * eh),
    };
    p.fillArcs(corners, 4, true);
    p.fillRectangles(parts, 3);
}

// Chords and arcs differ only in the last flag to the painter: false joins the two ends by a
// straight line, true closes the figure through the centre.
void VrDCWindow::fillChord(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extentAngle)
{
    VrPainter& p = checked("fillChord");
    if (extentAngle == 0 || w <= 0 || h <= 0)
        return;
    VrArc a = arc(x, y, w, h, start, extentAngle);
    p.fillArcs(&a, 1, false);
}

void VrDCWindow::fillChords(const VrArc* chords, uint32_t n)
{
    VrPainter& p = checked("fillChords");
    if (chords && n)
        p.fillArcs(chords, int(std::min<uint32_t>(n, INT_MAX)), false);
}

void VrDCWindow::fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extentAngle)
{
    VrPainter& p = checked("fillArc");
    if (extentAngle == 0 || w <= 0 || h <= 0)
        return;
    VrArc a = arc(x, y, w, h, start, extentAngle);
    p.fillArcs(&a, 1, true);
}

void VrDCWindow::fillArcs(const VrArc* arcs, uint32_t n)
{
    VrPainter& p = checked("fillArcs");
    if (arcs && n)
        p.fillArcs(arcs, int(std::min<uint32_t>(n, INT_MAX)), true);
}

void VrDCWindow::fillEllipse(int32_t x, int32_t y, int32_t w, int32_t h)
{
    VrPainter& p = checked("fillEllipse");
    if (w <= 0 || h <= 0)
        return;
    VrArc a = arc(x, y, w, h, 0, FullCircle);
    p.fillArcs(&a, 1, true);
}

// Common end of the six polygon methods. The shape travels as an int and becomes the platform's
// type again here.
void VrDCWindow::polygon(const char* operation, const VrPoint* points, uint32_t n, int shape, bool relative)
{
    VrPainter& p = checked(operation);
    // Other arrays are cut when they are too long, but a polygon that loses points is a different
    // figure, so too many points are an error. The test comes before the null test and applies to
    // a null array too.
    if (n > uint32_t(MaxPoints))
        fatalError("VrDCWindow::%s: too many points.\n", operation);
    if (points && n)
        p.fillPolygon(points, int(n), VrPolygonShape(shape), relative);
}

// The caller vouches for the convex outline; nothing here checks it. Outlines that bend inwards
// belong to fillConcavePolygon(), and those that cross themselves to fillComplexPolygon().
void VrDCWindow::fillPolygon(const VrPoint* points, uint32_t n)
{
    polygon("fillPolygon", points, n, int(VrPolygonShape::ShapeConvex), false);
}

void VrDCWindow::fillConcavePolygon(const VrPoint* points, uint32_t n)
{
    polygon("fillConcavePolygon", points, n, int(VrPolygonShape::ShapeNonconvex), false);
}

void VrDCWindow::fillComplexPolygon(const VrPoint* points, uint32_t n)
{
    polygon("fillComplexPolygon", points, n, int(VrPolygonShape::ShapeComplex), false);
}

void VrDCWindow::fillPolygonRel(const VrPoint* points, uint32_t n)
{
    polygon("fillPolygonRel", points, n, int(VrPolygonShape::ShapeConvex), true);
}

void VrDCWindow::fillConcavePolygonRel(const VrPoint* points, uint32_t n)
{
    polygon("fillConcavePolygonRel", points, n, int(VrPolygonShape::ShapeNonconvex), true);
}

void VrDCWindow::fillComplexPolygonRel(const VrPoint* points, uint32_t n)
{
    polygon("fillComplexPolygonRel", points, n, int(VrPolygonShape::ShapeComplex), true);
}

void VrDCWindow::drawHashBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t b)
{
    VrPainter& p = checked("drawHashBox");
    if (w <= 0 || h <= 0 || b <= 0)
        return;
    b = std::min({b, (w + 1) / 2, (h + 1) / 2});
    // Strips that do not overlap: overlapping corners would be inverted twice.
    const VrRectangle strips[4] = {
        rectangle(x, y, w, b),
        rectangle(x, y + h - b, w, b),
        rectangle(x, y + b, b, h - 2 * b),
        rectangle(x + w - b, y + b, b, h - 2 * b),
    };
    // The pattern starts at the context's own origin, so boxes drawn side by side share one
    // continuous grid. When the border is as high as the box, the top strip covers it all and the
    // others are left out.
    p.invertPattern(strips, h > b ? 4 : 1, int(StippleGray), patternX, patternY);
}

void VrDCWindow::drawFocusRectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    VrPainter& p = checked("drawFocusRectangle");
    if (w <= 0 || h <= 0)
        return;
    const VrRectangle strips[4] = {
        rectangle(x, y, w, 1),
        rectangle(x, y + h - 1, w, 1),
        rectangle(x, y + 1, 1, h - 2),
        rectangle(x + w - 1, y + 1, 1, h - 2),
    };
    // Here the pattern starts at the rectangle's corner, so the dots look the same wherever it is
    // drawn. With a height of 1 the top and bottom strips would be the same row and cancel each
    // other, so only the first is used.
    p.invertPattern(strips, h > 1 ? 4 : 1, int(StippleGray), x, y);
}

// The source may be a different drawable from the one connected, and it must be created, since its
// native id is what the painter copies from.
void VrDCWindow::drawArea(const VrDrawable* source, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx,
                          int32_t dy)
{
    VrPainter& p = checked("drawArea");
    if (!source || !source->isCreated())
        fatalError("VrDCWindow::drawArea: illegal source specified.\n");
    p.copyArea(VrNativeDrawable(source->id()), sx, sy, w, h, dx, dy);
}

void VrDCWindow::drawImage(VrId::Handle pixmap, int32_t w, int32_t h, int32_t dx, int32_t dy)
{
    VrPainter& p = checked("drawImage");
    if (!pixmap)
        fatalError("VrDCWindow::drawImage: illegal image specified.\n");
    p.copyArea(VrNativeDrawable(pixmap), 0, 0, w, h, dx, dy);
}

void VrDCWindow::drawBitmap(VrId::Handle bitmap, int32_t w, int32_t h, int32_t dx, int32_t dy)
{
    VrPainter& p = checked("drawBitmap");
    if (!bitmap)
        fatalError("VrDCWindow::drawBitmap: illegal bitmap specified.\n");
    p.copyBitmap(VrNativeDrawable(bitmap), 0, 0, w, h, dx, dy);
}

void VrDCWindow::drawIcon(VrId::Handle pixmap, VrId::Handle mask, int32_t w, int32_t h, int32_t dx, int32_t dy)
{
    VrPainter& p = checked("drawIcon");
    if (!pixmap)
        fatalError("VrDCWindow::drawIcon: illegal icon specified.\n");
    // An icon without a mask is opaque.
    if (mask)
        p.copyMasked(VrNativeDrawable(pixmap), VrNativeDrawable(mask), w, h, dx, dy);
    else
        p.copyArea(VrNativeDrawable(pixmap), 0, 0, w, h, dx, dy);
}

// The tests are repeated here although drawIcon() makes them too, so that an error names this
// operation.
void VrDCWindow::drawIconShaded(VrId::Handle pixmap, VrId::Handle mask, int32_t w, int32_t h, int32_t dx,
                                int32_t dy)
{
    VrPainter& p = checked("drawIconShaded");
    if (!pixmap)
        fatalError("VrDCWindow::drawIconShaded: illegal icon specified.\n");
    drawIcon(pixmap, mask, w, h, dx, dy);
    // Every other pixel of the icon in the selection colour, as a selected item shows.
    p.fillMasked(VrNativeDrawable(mask), w, h, dx, dy, app->getSelBackColor(), int(StippleGray));
}

void VrDCWindow::drawIconSunken(VrId::Handle etchMask, int32_t w, int32_t h, int32_t dx, int32_t dy)
{
    VrPainter& p = checked("drawIconSunken");
    if (!etchMask)
        fatalError("VrDCWindow::drawIconSunken: illegal icon specified.\n");
    // The order matters: the highlight goes one pixel right and down, then the shadow is laid over
    // it, leaving a light edge at the lower right. The other way round, the highlight would cover
    // the shadow.
    p.fillMasked(VrNativeDrawable(etchMask), w, h, dx + 1, dy + 1, app->getHiliteColor(), -1);
    p.fillMasked(VrNativeDrawable(etchMask), w, h, dx, dy, app->getShadowColor(), -1);
}

// The font is tested before the text, so a missing font is reported even for an empty string.
// drawImageText() differs only in the last flag.
void VrDCWindow::drawText(int32_t x, int32_t y, const char* text, uint32_t length)
{
    VrPainter& p = checked("drawText");
    if (!font || !font->nativeFont())
        fatalError("VrDCWindow::drawText: no font selected.\n");
    if (text && length)
        p.drawText(*font->nativeFont(), x, y, text, int(std::min<uint32_t>(length, INT_MAX)), false);
}

void VrDCWindow::drawImageText(int32_t x, int32_t y, const char* text, uint32_t length)
{
    VrPainter& p = checked("drawImageText");
    if (!font || !font->nativeFont())
        fatalError("VrDCWindow::drawImageText: no font selected.\n");
    if (text && length)
        p.drawText(*font->nativeFont(), x, y, text, int(std::min<uint32_t>(length, INT_MAX)), true);
}

void VrDCWindow::setForeground(VrColour colour)
{
    checked("setForeground").setForeground(colour);
    VrDC::setForeground(colour);
}

void VrDCWindow::setBackground(VrColour colour)
{
    checked("setBackground").setBackground(colour);
    VrDC::setBackground(colour);
}

// The base class stores the dashes first, and the painter is then given the stored values, the
// same ones connect() sends to a new painter.
void VrDCWindow::setDashes(uint32_t offset, const uint8_t* list, uint32_t n)
{
    VrPainter& p = checked("setDashes");
    VrDC::setDashes(offset, list, n);
    p.setDashes(int(std::min<uint32_t>(dashOffset, SHRT_MAX)), dashList, int(dashLength));
}

void VrDCWindow::setLineWidth(uint32_t width)
{
    VrPainter& p = checked("setLineWidth");
    VrDC::setLineWidth(width);
    applyLine(p);
}

void VrDCWindow::setLineCap(uint32_t cap)
{
    VrPainter& p = checked("setLineCap");
    VrDC::setLineCap(cap);
    applyLine(p);
}

void VrDCWindow::setLineJoin(uint32_t join)
{
    VrPainter& p = checked("setLineJoin");
    VrDC::setLineJoin(join);
    applyLine(p);
}

void VrDCWindow::setLineStyle(uint32_t style)
{
    VrPainter& p = checked("setLineStyle");
    VrDC::setLineStyle(style);
    applyLine(p);
}

void VrDCWindow::setFillStyle(uint32_t style)
{
    VrPainter& p = checked("setFillStyle");
    VrDC::setFillStyle(style);
    p.setFillStyle(int(std::min<uint32_t>(style, 3)));
}

// The painter knows only two rules, so any value other than even-odd counts as the second one.
void VrDCWindow::setFillRule(uint32_t rule)
{
    checked("setFillRule").setFillRule(rule != FillRuleEvenOdd);
    VrDC::setFillRule(rule);
}

void VrDCWindow::setFunction(uint32_t newFunction)
{
    checked("setFunction").setFunction(int(std::min<uint32_t>(newFunction, FunctionSet)));
    VrDC::setFunction(newFunction);
}

// Tile, stipple pattern and stipple bitmap share one origin in the painter, so whichever of the
// three setters was called last decides where the pattern starts.
void VrDCWindow::setTile(VrId::Handle pixmap, int32_t dx, int32_t dy)
{
    VrPainter& p = checked("setTile");
    VrDC::setTile(pixmap, dx, dy);
    p.setTile(VrNativeDrawable(pixmap));
    p.setPatternOrigin(dx, dy);
}

void VrDCWindow::setStipple(uint32_t pattern, int32_t dx, int32_t dy)
{
    VrPainter& p = checked("setStipple");
    VrDC::setStipple(pattern, dx, dy);
    p.setStipplePattern(int(std::min<uint32_t>(pattern, 255)));
    p.setPatternOrigin(dx, dy);
}

void VrDCWindow::setStippleBitmap(VrId::Handle bitmap, int32_t dx, int32_t dy)
{
    VrPainter& p = checked("setStipple");
    VrDC::setStippleBitmap(bitmap, dx, dy);
    p.setStippleBitmap(VrNativeDrawable(bitmap));
    p.setPatternOrigin(dx, dy);
}

// Cuts against initialClip and not against the current clip: a new clip replaces the one before
// and may be larger, but cannot pass the area given at connection.
VrRectangle VrDCWindow::limited(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    return intersection(rectangle(x, y, w, h), initialClip);
}

// Two passes: the first finds the box around the rectangles, which becomes clip, and the second
// cuts each rectangle to that box for the painter. {10, 10, 20, 20} and {50, 5, 10, 10} give a
// clip of {10, 5, 50, 25}, while the painter receives the two parts and not the space between
// them.
void VrDCWindow::setClipRegion(const VrRectangle* rectangles, uint32_t n)
{
    VrPainter& p = checked("setClipRegion");
    if (!rectangles)
        n = 0;
    // The limits start inside out, so if no rectangle has a size x2 stays below x1 and the clip
    // becomes empty instead of falling back to the whole area.
    int32_t x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    for (uint32_t i = 0; i < n; ++i) {
        if (rectangles[i].w <= 0 || rectangles[i].h <= 0)
            continue;
        x1 = std::min<int32_t>(x1, rectangles[i].x);
        y1 = std::min<int32_t>(y1, rectangles[i].y);
        x2 = std::max<int32_t>(x2, rectangles[i].x + rectangles[i].w);
        y2 = std::max<int32_t>(y2, rectangles[i].y + rectangles[i].h);
    }
    clip = x2 > x1 ? limited(x1, y1, x2 - x1, y2 - y1) : VrRectangle{initialClip.x, initialClip.y, 0, 0};
    std::vector<VrRect> parts;
    for (uint32_t i = 0; i < n; ++i) {
        VrRectangle part = intersection(rectangles[i], clip);
        if (part.w > 0 && part.h > 0)
            parts.push_back(toRect(part));
    }
    p.setClip(parts.data(), int(parts.size()));
}

void VrDCWindow::setClipRectangle(const VrRectangle& r)
{
    setClipRectangle(r.x, r.y, r.w, r.h);
}

void VrDCWindow::setClipRectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    VrPainter& p = checked("setClipRectangle");
    clip = limited(x, y, w, h);
    VrRect area = toRect(clip);
    p.setClip(&area, 1);
}

// Returns to the area of the connection, which for a paint event is the rectangle of that event
// and not the whole window.
void VrDCWindow::clearClipRectangle()
{
    VrPainter& p = checked("clearClipRectangle");
    clip = initialClip;
    VrRect area = toRect(clip);
    p.setClip(&area, 1);
}

void VrDCWindow::setClipMask(VrId::Handle bitmap, int32_t dx, int32_t dy)
{
    checked("setClipMask");
    VrDC::setClipMask(bitmap, dx, dy);
}

void VrDCWindow::clearClipMask()
{
    checked("clearClipMask");
    VrDC::clearClipMask();
}

// Nothing is sent to the painter: the text methods hand the native font over with each call, which
// is why a font without one is refused here.
void VrDCWindow::setFont(VrFont* newFont)
{
    checked("setFont");
    if (!newFont || !newFont->nativeFont())
        fatalError("VrDCWindow::setFont: illegal or NULL font specified.\n");
    VrDC::setFont(newFont);
}

// The painter's flag has the opposite sense, hence the negation.
void VrDCWindow::clipChildren(bool yes)
{
    VrPainter& p = checked("clipChildren");
    if (!drawable->isCreated())
        fatalError("VrDCWindow::clipChildren: window has not yet been created.\n");
    p.setDrawOverChildren(!yes);
}
