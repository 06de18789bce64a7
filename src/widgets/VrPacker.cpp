// VrPacker: packing against the sides of the free space, the border of the packer family, and
// the proportional row and column layout that the frames share.
#include "VrPacker.h"

#include "VrApp.h"
#include "VrApplicationColours.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrFrame.h"
#include "VrStream.h"
#include "VrTopWindow.h"

#include <algorithm>

VR_MESSAGE_MAP(VrPacker) = {
    VR_MAP(MsgPaint, 0, &VrPacker::onPaint),
    VR_MAP(MsgFocusUp, 0, &VrPacker::onFocusUp),
    VR_MAP(MsgFocusDown, 0, &VrPacker::onFocusDown),
    VR_MAP(MsgFocusLeft, 0, &VrPacker::onFocusLeft),
    VR_MAP(MsgFocusRight, 0, &VrPacker::onFocusRight),
};

VR_IMPLEMENT_MAP(VrPacker, VrComposite)

int32_t VrPacker::LengthShare::next(int32_t weight)
{
    // Wide intermediates: weight times free may not fit in 32 bits.
    int64_t divisor = weightSum > 0 ? weightSum : count;
    int64_t part = weightSum > 0 ? int64_t(weight) * free : free;
    int64_t share = part / divisor;
    remainder += part % divisor;
    if (remainder >= divisor) {
        share++;
        remainder -= divisor;
    }
    return int32_t(share);
}

VrPacker::VrPacker()
{
    vrTakeApplicationColours(*this);
}

VrPacker::VrPacker(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                   int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrComposite(parent, opts, x, y, w, h)
    , padTop(pt)
    , padBottom(pb)
    , padLeft(pl)
    , padRight(pr)
    , hSpacing(hs)
    , vSpacing(vs)
    , borderWidth(vrFrameBorderWidth(opts))
{
    vrTakeApplicationColours(*this);
}

VrPacker::~VrPacker() = default;

VrPackerCore VrPacker::packer() const
{
    VrPackerCore core;
    core.padTop = padTop;
    core.padBottom = padBottom;
    core.padLeft = padLeft;
    core.padRight = padRight;
    core.hSpacing = hSpacing;
    core.vSpacing = vSpacing;
    core.borderWidth = borderWidth;
    core.packing = getPackingHints();
    return core;
}

int32_t VrPacker::getDefaultWidth()
{
    return packer().defaultWidth(*this);
}

int32_t VrPacker::getDefaultHeight()
{
    return packer().defaultHeight(*this);
}

void VrPacker::layout()
{
    packer().layout(*this);
    clearStateBits(FlagDirty);
}

void VrPacker::drawFrame(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const
{
    VrFrame::drawBorder(dc, options, {baseColor, hiliteColor, shadowColor, borderColor}, fx, fy, fw, fh);
}

void VrPacker::setPackingHints(uint32_t bits)
{
    uint32_t mask = PackUniformHeight | PackUniformWidth;
    uint32_t opts = (options & ~mask) | (bits & mask);
    if (opts == options)
        return;
    options = opts;
    recalc();
    update();
}

void VrPacker::setPadTop(int32_t pad) { setLayoutField(padTop, pad); }
void VrPacker::setPadBottom(int32_t pad) { setLayoutField(padBottom, pad); }
void VrPacker::setPadLeft(int32_t pad) { setLayoutField(padLeft, pad); }
void VrPacker::setPadRight(int32_t pad) { setLayoutField(padRight, pad); }
void VrPacker::setHSpacing(int32_t spacing) { setLayoutField(hSpacing, spacing); }
void VrPacker::setVSpacing(int32_t spacing) { setLayoutField(vSpacing, spacing); }
void VrPacker::setBaseColor(uint32_t colour) { setPaintField(baseColor, colour); }
void VrPacker::setHiliteColor(uint32_t colour) { setPaintField(hiliteColor, colour); }
void VrPacker::setShadowColor(uint32_t colour) { setPaintField(shadowColor, colour); }
void VrPacker::setBorderColor(uint32_t colour) { setPaintField(borderColor, colour); }

void VrPacker::save(VrStream& stream) const
{
    VrComposite::save(stream);
    stream << baseColor << hiliteColor << shadowColor << borderColor << padTop << padBottom << padLeft << padRight
           << hSpacing << vSpacing << borderWidth;
}

void VrPacker::load(VrStream& stream)
{
    VrComposite::load(stream);
    stream >> baseColor >> hiliteColor >> shadowColor >> borderColor >> padTop >> padBottom >> padLeft >> padRight
        >> hSpacing >> vSpacing >> borderWidth;
}

void VrPacker::paintBackgroundAndFrame(VrDC& dc, const VrEventRecord* paintEvent, int32_t fx, int32_t fy,
                                       int32_t fw, int32_t fh) const
{
    dc.setForeground(backColor);
    if (paintEvent)
        dc.fillRectangle(paintEvent->rect.x, paintEvent->rect.y, paintEvent->rect.w, paintEvent->rect.h);
    else
        dc.fillRectangle(0, 0, width, height);
    drawFrame(dc, fx, fy, fw, fh);
}

int32_t VrPacker::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    const auto* event = static_cast<const VrEventRecord*>(data);
    VrDCWindow dc(this, event);
    paintBackgroundAndFrame(dc, event, 0, 0, width, height);
    return 1;
}

int32_t VrPacker::onFocusUp(VrObject* sender, VrSelector selector, void* data)
{
    return VrTopWindow::moveFocusGeometric(*this, true, true, sender, selector, data);
}

int32_t VrPacker::onFocusDown(VrObject* sender, VrSelector selector, void* data)
{
    return VrTopWindow::moveFocusGeometric(*this, true, false, sender, selector, data);
}

int32_t VrPacker::onFocusLeft(VrObject* sender, VrSelector selector, void* data)
{
    return VrTopWindow::moveFocusGeometric(*this, false, true, sender, selector, data);
}

int32_t VrPacker::onFocusRight(VrObject* sender, VrSelector selector, void* data)
{
    return VrTopWindow::moveFocusGeometric(*this, false, false, sender, selector, data);
}

// Rows and columns. The same rules serve both directions: "along" is the direction of the line,
// "across" the other one.

namespace {

struct LineAxis {
    bool horizontal;

    // Hint bits along the line.
    uint32_t fixedPosition() const { return horizontal ? uint32_t(LayoutFixX) : uint32_t(LayoutFixY); }
    uint32_t centre() const { return horizontal ? uint32_t(LayoutCenterX) : uint32_t(LayoutCenterY); }
    uint32_t far() const { return horizontal ? uint32_t(LayoutRight) : uint32_t(LayoutBottom); }
    uint32_t fill() const { return horizontal ? uint32_t(LayoutFillX) : uint32_t(LayoutFillY); }
    uint32_t fixedSize() const { return horizontal ? uint32_t(LayoutFixWidth) : uint32_t(LayoutFixHeight); }
    uint32_t uniform() const { return horizontal ? uint32_t(PackUniformWidth) : uint32_t(PackUniformHeight); }
    LineAxis across() const { return {!horizontal}; }

    int32_t position(const VrWindow& w) const { return horizontal ? w.getX() : w.getY(); }
    int32_t size(const VrWindow& w) const { return horizontal ? w.getWidth() : w.getHeight(); }
    int32_t defaultSize(VrWindow& w) const { return horizontal ? w.getDefaultWidth() : w.getDefaultHeight(); }

    bool hasFixedPosition(uint32_t hints) const { return (hints & fixedPosition()) == fixedPosition(); }
    bool stretches(uint32_t hints) const
    {
        return (hints & centre()) || ((hints & fill()) && !(hints & fixedSize()));
    }
    // Fixed, else uniform, else default.
    int32_t childSize(VrWindow& child, uint32_t packing, int32_t uniformSize) const
    {
        uint32_t hints = child.getLayoutHints();
        if (hints & fixedSize())
            return size(child);
        if (packing & uniform())
            return uniformSize;
        return defaultSize(child);
    }
};

} // namespace

int32_t VrPacker::lineLength(bool horizontal)
{
    LineAxis axis{horizontal};
    uint32_t packing = getPackingHints();
    int32_t uniformSize = horizontal ? maxChildWidth() : maxChildHeight();
    int32_t sum = 0;
    int32_t largest = 0;
    int32_t counted = 0;
    for (VrWindow* child = getFirst(); child; child = child->getNext()) {
        if (!child->isShown())
            continue;
        int32_t s = axis.childSize(*child, packing, uniformSize);
        if (axis.hasFixedPosition(child->getLayoutHints())) {
            largest = std::max(largest, axis.position(*child) + s);
        } else {
            largest = std::max(largest, s);
            sum += s;
            counted++;
        }
    }
    int32_t spacing = horizontal ? hSpacing : vSpacing;
    if (counted > 1)
        sum += (counted - 1) * spacing;
    int32_t margins = horizontal ? padLeft + padRight : padTop + padBottom;
    return std::max(largest, sum) + margins + 2 * borderWidth;
}

int32_t VrPacker::lineThickness(bool horizontal)
{
    LineAxis axis = LineAxis{horizontal}.across();
    uint32_t packing = getPackingHints();
    int32_t uniformSize = horizontal ? maxChildHeight() : maxChildWidth();
    int32_t largest = 0;
    for (VrWindow* child = getFirst(); child; child = child->getNext()) {
        if (!child->isShown())
            continue;
        int32_t s = axis.childSize(*child, packing, uniformSize);
        if (axis.hasFixedPosition(child->getLayoutHints()))
            s += axis.position(*child);
        largest = std::max(largest, s);
    }
    int32_t margins = horizontal ? padTop + padBottom : padLeft + padRight;
    return largest + margins + 2 * borderWidth;
}

void VrPacker::layoutLine(bool horizontal)
{
    LineAxis along{horizontal};
    LineAxis across = along.across();
    uint32_t packing = getPackingHints();
    int32_t uniformAlong = horizontal ? maxChildWidth() : maxChildHeight();
    int32_t uniformAcross = horizontal ? maxChildHeight() : maxChildWidth();
    int32_t spacing = horizontal ? hSpacing : vSpacing;
    // Near and far ends of the free space, along and across the line.
    int32_t nearEnd = (horizontal ? padLeft : padTop) + borderWidth;
    int32_t farEnd = (horizontal ? width - padRight : height - padBottom) - borderWidth;
    int32_t acrossNear = (horizontal ? padTop : padLeft) + borderWidth;
    int32_t acrossFar = (horizontal ? height - padBottom : width - padRight) - borderWidth;

    // What is left for the stretching children after the others and the gaps between all.
    int64_t weightSum = 0;
    int32_t stretching = 0;
    int32_t remaining = farEnd - nearEnd;
    for (VrWindow* child = getFirst(); child; child = child->getNext()) {
        uint32_t hints = child->getLayoutHints();
        if (!child->isShown() || along.hasFixedPosition(hints))
            continue;
        int32_t s = along.childSize(*child, packing, uniformAlong);
        if (along.stretches(hints)) {
            weightSum += s;
            stretching++;
        } else {
            remaining -= s;
        }
        remaining -= spacing;
    }
    remaining += spacing;

    LengthShare share(remaining, weightSum, stretching);
    for (VrWindow* child = getFirst(); child; child = child->getNext()) {
        if (!child->isShown())
            continue;
        uint32_t hints = child->getLayoutHints();

        int32_t thickness = 0;
        if (hints & across.fixedSize())
            thickness = across.size(*child);
        else if (packing & across.uniform())
            thickness = uniformAcross;
        else if (hints & across.fill())
            thickness = acrossFar - acrossNear;
        else
            thickness = across.defaultSize(*child);
        int32_t offAxis = acrossNear;
        if (across.hasFixedPosition(hints))
            offAxis = across.position(*child);
        else if (hints & across.far())
            offAxis = acrossFar - thickness;
        else if (hints & across.centre())
            offAxis = acrossNear + (acrossFar - thickness - acrossNear) / 2;

        int32_t length = along.childSize(*child, packing, uniformAlong);
        int32_t onAxis = along.position(*child);
        if (!along.hasFixedPosition(hints)) {
            int32_t extra = 0;
            int32_t offset = 0;
            if ((hints & along.fill()) && !(hints & along.fixedSize())) {
                length = share.next(length);
            } else if (hints & along.centre()) {
                extra = share.next(length) - length;
                offset = extra / 2;
            }
            if (hints & along.far()) {
                onAxis = farEnd - offset - length;
                farEnd -= spacing + extra + length;
            } else {
                onAxis = nearEnd + offset;
                nearEnd += spacing + extra + length;
            }
        }
        if (horizontal)
            child->position(onAxis, offAxis, length, thickness);
        else
            child->position(offAxis, onAxis, thickness, length);
    }
    clearStateBits(FlagDirty);
}
