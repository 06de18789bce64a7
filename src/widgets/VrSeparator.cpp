// VrSeparator: its size and the line across the longer inner side; the window's shape, not
// the class, decides the orientation.
#include "VrSeparator.h"

#include "VrDCWindow.h"
#include "VrEventRecord.h"

// Paints a line, or a pair of lines in two colours, through the middle of the window. The style
// bits in the options choose the colours and, through lineThickness, the space the window asks
// for; with none of them set, painting ends after the background and the frame.
VR_MESSAGE_MAP(VrSeparator) = {
    VR_MAP(MsgPaint, 0, &VrSeparator::onPaint),
};

VR_IMPLEMENT_MAP(VrSeparator, VrFrame)

namespace {

constexpr uint32_t StyleBits = SeparatorGroove | SeparatorRidge | SeparatorLine;

} // namespace

VrSeparator::VrSeparator(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                         int32_t pr, int32_t pt, int32_t pb)
    : VrFrame(parent, opts, x, y, w, h, pl, pr, pt, pb)
{
}

VrSeparator::~VrSeparator() = default;

// Groove and ridge consist of a light and a dark line side by side; a plain line, or no style at
// all, counts as 1.
int32_t VrSeparator::lineThickness() const
{
    return (options & (SeparatorGroove | SeparatorRidge)) ? 2 : 1;
}

int32_t VrSeparator::getDefaultWidth()
{
    return insetWidth() + lineThickness();
}

int32_t VrSeparator::getDefaultHeight()
{
    return insetHeight() + lineThickness();
}

void VrSeparator::setSeparatorStyle(uint32_t style)
{
    // Only the style bits are exchanged, the other options stay. A new style can change the
    // thickness, so the size has to be worked out again.
    uint32_t opts = (options & ~StyleBits) | (style & StyleBits);
    if (opts == options)
        return;
    options = opts;
    recalc();
    update();
}

uint32_t VrSeparator::getSeparatorStyle() const
{
    return options & StyleBits;
}

int32_t VrSeparator::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    drawFrame(dc, 0, 0, width, height);

    const int32_t b = borderWidth;
    const int32_t t = lineThickness();
    // The border takes the same amount from both sides and can be left out of the comparison; a
    // square inner area gets a column.
    const bool horizontal = height - padTop - padBottom < width - padLeft - padRight;
    // Two rows (or columns): the first colour, then the one beside it.
    uint32_t first = 0;
    uint32_t second = 0;
    // If several bits are set, groove wins over ridge and ridge over line.
    if (options & SeparatorGroove) {
        first = shadowColor;
        second = hiliteColor;
    } else if (options & SeparatorRidge) {
        first = hiliteColor;
        second = shadowColor;
    } else if (options & SeparatorLine) {
        first = borderColor;
    } else {
        return 1;
    }
    if (horizontal) {
        int32_t length = width - 2 * b - padLeft - padRight;
        // Height 20 without border or padding and a thickness of 2 give row 9, so rows 9 and 10
        // are painted.
        int32_t row = (height - 2 * b - padTop - padBottom - t) / 2 + padTop + b;
        if (length <= 0)
            return 1;
        dc.setForeground(first);
        dc.fillRectangle(b + padLeft, row, length, 1);
        if (t == 2) {
            dc.setForeground(second);
            dc.fillRectangle(b + padLeft, row + 1, length, 1);
        }
    } else {
        int32_t length = height - 2 * b - padTop - padBottom;
        int32_t column = (width - 2 * b - padLeft - padRight - t) / 2 + padLeft + b;
        if (length <= 0)
            return 1;
        dc.setForeground(first);
        dc.fillRectangle(column, b + padTop, 1, length);
        if (t == 2) {
            dc.setForeground(second);
            dc.fillRectangle(column + 1, b + padTop, 1, length);
        }
    }
    return 1;
}
