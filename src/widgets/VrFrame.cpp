// VrFrame: bordered window with margins, and the border drawing of the eight frame styles.
#include "VrFrame.h"

#include "VrApp.h"
#include "VrApplicationColours.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrStream.h"

// Painting is the one message handled here; others are looked up in VrWindow's map.
VR_MESSAGE_MAP(VrFrame) = {
    VR_MAP(MsgPaint, 0, &VrFrame::onPaint),
};

VR_IMPLEMENT_MAP(VrFrame, VrWindow)

VrFrame::VrFrame()
{
    vrTakeApplicationColours(*this);
}

// The margins arrive as left, right, top, bottom, but save() and load() stream them as top,
// bottom, left, right. The border width is derived from the style bits in opts.
VrFrame::VrFrame(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                 int32_t pr, int32_t pt, int32_t pb)
    : VrWindow(parent, opts, x, y, w, h)
    , padTop(pt)
    , padBottom(pb)
    , padLeft(pl)
    , padRight(pr)
    , borderWidth(vrFrameBorderWidth(opts))
{
    vrTakeApplicationColours(*this);
}

VrFrame::~VrFrame() = default;

int32_t VrFrame::getDefaultWidth()
{
    // The children are not measured, so a plain frame asks for no more than its insets.
    return insetWidth();
}

int32_t VrFrame::getDefaultHeight()
{
    return insetHeight();
}

namespace {

// Rows and columns of one pixel, as the border table names them.
void row(VrDC& dc, int32_t x, int32_t y, int32_t n)
{
    dc.fillRectangle(x, y, n, 1);
}

void column(VrDC& dc, int32_t x, int32_t y, int32_t n)
{
    dc.fillRectangle(x, y, 1, n);
}

// The light or dark lines along the top and left edge of a one-pixel ring.
void topLeft(VrDC& dc, uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h)
{
    dc.setForeground(colour);
    row(dc, x, y, w);
    column(dc, x, y, h);
}

// Both helpers draw their lines at full length, so they overlap at the top right and bottom left
// corners. Whichever is called last colours those two pixels, and drawBorder() relies on that
// order.
void bottomRight(VrDC& dc, uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h)
{
    dc.setForeground(colour);
    row(dc, x, y + h - 1, w);
    column(dc, x + w - 1, y, h);
}

} // namespace

// Uses only its arguments and no frame state, so the options and colours passed in decide the
// whole result.
void VrFrame::drawBorder(VrDC& dc, uint32_t opts, const VrBorderColours& c, int32_t x, int32_t y, int32_t w,
                         int32_t h)
{
    uint32_t style = opts & FrameStyleMask;
    if (style == FrameLine) {
        dc.setForeground(c.border);
        // With w - 1 and h - 1 the far edges fall on x + w - 1 and y + h - 1, the last column and
        // row of the area.
        dc.drawRectangle(x, y, w - 1, h - 1);
        return;
    }
    if (style == FrameNone || w < 1 || h < 1)
        return;
    // The second ring is w - 2 by h - 2. A side of one pixel would make that -1, so then only the
    // outer ring is drawn.
    bool inner = w > 1 && h > 1;
    switch (style) {
    case FrameSunken:
        topLeft(dc, c.shadow, x, y, w, h);
        bottomRight(dc, c.hilite, x, y, w, h);
        break;
    // The shadow goes first here, so the highlight wins the two shared corners, just as it does in
    // the sunken style.
    case FrameRaised:
        bottomRight(dc, c.shadow, x, y, w, h);
        topLeft(dc, c.hilite, x, y, w, h);
        break;
    case FrameGroove:
        topLeft(dc, c.shadow, x, y, w, h);
        bottomRight(dc, c.hilite, x, y, w, h);
        if (inner) {
            bottomRight(dc, c.shadow, x + 1, y + 1, w - 2, h - 2);
            // One pixel shorter than the ring, so the shadow keeps the shared corners. For a 10 by
            // 10 frame at 0, the top line covers columns 1 to 7 and column 8 stays dark.
            topLeft(dc, c.hilite, x + 1, y + 1, w - 3, h - 3);
        }
        break;
    case FrameThickSunken:
        bottomRight(dc, c.hilite, x, y, w, h);
        // The shortened lines leave the two shared outer corners in the highlight drawn just
        // before.
        topLeft(dc, c.shadow, x, y, w - 1, h - 1);
        if (inner) {
            topLeft(dc, c.border, x + 1, y + 1, w - 3, h - 3);
            bottomRight(dc, c.base, x + 1, y + 1, w - 2, h - 2);
        }
        break;
    case FrameThickRaised:
        bottomRight(dc, c.border, x, y, w, h);
        topLeft(dc, c.hilite, x, y, w - 1, h - 1);
        if (inner) {
            topLeft(dc, c.base, x + 1, y + 1, w - 2, h - 2);
            // Drawn last and at full length, so the shadow takes the inner ring's shared corners
            // from the base colour.
            bottomRight(dc, c.shadow, x + 1, y + 1, w - 2, h - 2);
        }
        break;
    case FrameRidge:
        topLeft(dc, c.hilite, x, y, w, h);
        bottomRight(dc, c.shadow, x, y, w, h);
        if (inner) {
            bottomRight(dc, c.hilite, x + 1, y + 1, w - 2, h - 2);
            topLeft(dc, c.shadow, x + 1, y + 1, w - 3, h - 3);
        }
        break;
    default:
        break;
    }
}

void VrFrame::drawFrame(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const
{
    drawBorder(dc, options, borderColours(), fx, fy, fw, fh);
}

void VrFrame::setFrameStyle(uint32_t style)
{
    // Only the style bits are taken from the argument; layout and other options in it are ignored.
    uint32_t opts = (options & ~FrameStyleMask) | (style & FrameStyleMask);
    if (opts == options)
        return;
    options = opts;
    // The border width is a cached result of the style, and onPaint() insets its fill by it. It
    // has to change together with options, or the fill and the border would no longer meet.
    borderWidth = vrFrameBorderWidth(opts);
    recalc();
    update();
}

void VrFrame::setPadTop(int32_t pad) { setLayoutField(padTop, pad); }
void VrFrame::setPadBottom(int32_t pad) { setLayoutField(padBottom, pad); }
void VrFrame::setPadLeft(int32_t pad) { setLayoutField(padLeft, pad); }
void VrFrame::setPadRight(int32_t pad) { setLayoutField(padRight, pad); }
void VrFrame::setBaseColor(uint32_t colour) { setPaintField(baseColor, colour); }
void VrFrame::setHiliteColor(uint32_t colour) { setPaintField(hiliteColor, colour); }
void VrFrame::setShadowColor(uint32_t colour) { setPaintField(shadowColor, colour); }
void VrFrame::setBorderColor(uint32_t colour) { setPaintField(borderColor, colour); }

void VrFrame::save(VrStream& stream) const
{
    VrWindow::save(stream);
    // load() must read these fields in exactly this order. The border width is stored too, so
    // loading does not derive it again from the style.
    stream << baseColor << hiliteColor << shadowColor << borderColor << padTop << padBottom << padLeft << padRight
           << borderWidth;
}

void VrFrame::load(VrStream& stream)
{
    VrWindow::load(stream);
    stream >> baseColor >> hiliteColor >> shadowColor >> borderColor >> padTop >> padBottom >> padLeft >> padRight
        >> borderWidth;
}

int32_t VrFrame::onPaint(VrObject*, VrSelector, void* data)
{
    // Without a native window there is nothing to draw on, and 0 reports the message as not
    // handled.
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    dc.setForeground(backColor);
    // Only the area inside the border is filled, since drawFrame() paints the rest. At width 100
    // and border width 2 the fill is 96 wide.
    dc.fillRectangle(borderWidth, borderWidth, width - 2 * borderWidth, height - 2 * borderWidth);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// Gives the target the first say, then answers with the text itself. A result of 0 means the query
// is still open.
int32_t VrFrame::answerTextQuery(VrObject* asker, VrSelector selector, void* data, uint32_t allowedFlag,
                                 const VrString& text)
{
    if (!(state & allowedFlag))
        return 0;
    // If the target answers, its reply stands and the frame's own text is not sent.
    if (passOn(selector, data))
        return 1;
    if (text.isEmpty())
        return 0;
    // The cast is needed because message data is a plain void pointer. The receiver gets the
    // caller's own string and must not change it.
    if (asker)
        asker->handleGuarded(this, vrSelector(MsgCommand, VrWindow::IdSetStringValue), const_cast<VrString*>(&text));
    return 1;
}
