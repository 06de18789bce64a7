// VrPackerCore: packing against the sides of the free space. All arithmetic is in signed
// 32-bit pixels; children that no longer fit get sizes of zero or less and are placed anyway.
#include "VrPackerCore.h"

#include "VrWindow.h"

#include <algorithm>

namespace {

// The test is against the whole mask, so a hint that shares only some of its bits does not count
// as fixed.
bool hasFixedX(uint32_t hints)
{
    return (hints & LayoutFixX) == LayoutFixX;
}

bool hasFixedY(uint32_t hints)
{
    return (hints & LayoutFixY) == LayoutFixY;
}

// Picks the axis a child is packed along: with the bit it takes a slice off the width, without it
// a slice off the height. LayoutSideBottom then picks the end of that axis.
bool packedSideways(uint32_t hints)
{
    return (hints & LayoutSideLeft) != 0;
}

} // namespace

// The thick bit is tested first because it may come together with sunken or raised, which alone
// give 1.
int32_t vrFrameBorderWidth(uint32_t options)
{
    if (options & FrameThick)
        return 2;
    return (options & (FrameSunken | FrameRaised)) ? 1 : 0;
}

// A fixed width wins over uniform packing, and both win over the default width. The widest value
// is read only under PackUniformWidth, so other callers may pass 0.
int32_t VrPackerCore::childWidth(VrWindow& child, uint32_t packing, int32_t widest)
{
    if (child.getLayoutHints() & LayoutFixWidth)
        return child.getWidth();
    if (packing & PackUniformWidth)
        return widest;
    return child.getDefaultWidth();
}

int32_t VrPackerCore::childHeight(VrWindow& child, uint32_t packing, int32_t tallest)
{
    if (child.getLayoutHints() & LayoutFixHeight)
        return child.getHeight();
    if (packing & PackUniformHeight)
        return tallest;
    return child.getDefaultHeight();
}

// Passing no packing bits makes childWidth answer each child's own width, fixed or default. Hidden
// children do not count, and with none shown the result is 0.
int32_t VrPackerCore::widestChild(const VrWindow& container)
{
    int32_t widest = 0;
    for (VrWindow* child = container.getFirst(); child; child = child->getNext())
        if (child->isShown())
            widest = std::max(widest, childWidth(*child, 0, 0));
    return widest;
}

int32_t VrPackerCore::tallestChild(const VrWindow& container)
{
    int32_t tallest = 0;
    for (VrWindow* child = container.getFirst(); child; child = child->getNext())
        if (child->isShown())
            tallest = std::max(tallest, childHeight(*child, 0, 0));
    return tallest;
}

// Walks from last to first, because layout gives each child a slice of what the earlier ones left:
// the inner children must be summed before the outer one is added. With a sideways child of 30,
// then stacked ones of 50 and 40 and a spacing of 4, the sum goes 40, 50, 84.
int32_t VrPackerCore::defaultWidth(const VrWindow& container) const
{
    int32_t widest = (packing & PackUniformWidth) ? widestChild(container) : 0;
    int32_t wcum = 0;
    int32_t wmax = 0;
    for (VrWindow* child = container.getLast(); child; child = child->getPrev()) {
        if (!child->isShown())
            continue;
        uint32_t hints = child->getLayoutHints();
        int32_t w = childWidth(*child, packing, widest);
        // A child at a fixed x takes no slice in layout, so only its right edge counts, apart from
        // the running sum.
        if (hasFixedX(hints)) {
            wmax = std::max(wmax, child->getX() + w);
        } else if (packedSideways(hints)) {
            if (child->getNext())
                wcum += hSpacing;
            wcum += w;
        } else {
            wcum = std::max(wcum, w);
        }
    }
    return std::max(wcum, wmax) + padLeft + padRight + 2 * borderWidth;
}

// The same walk with the axes exchanged: stacked children add their heights, sideways ones only
// raise the sum to their own height.
int32_t VrPackerCore::defaultHeight(const VrWindow& container) const
{
    int32_t tallest = (packing & PackUniformHeight) ? tallestChild(container) : 0;
    int32_t hcum = 0;
    int32_t hmax = 0;
    for (VrWindow* child = container.getLast(); child; child = child->getPrev()) {
        if (!child->isShown())
            continue;
        uint32_t hints = child->getLayoutHints();
        int32_t h = childHeight(*child, packing, tallest);
        if (hasFixedY(hints)) {
            hmax = std::max(hmax, child->getY() + h);
        } else if (!packedSideways(hints)) {
            if (child->getNext())
                hcum += vSpacing;
            hcum += h;
        } else {
            hcum = std::max(hcum, h);
        }
    }
    return std::max(hcum, hmax) + padTop + padBottom + 2 * borderWidth;
}

// Keeps a rectangle of free space that shrinks as children are placed in list order, so that order
// decides who gets which slice. The container must already have its size.
void VrPackerCore::layout(VrWindow& container) const
{
    int32_t left = padLeft + borderWidth;
    int32_t right = container.getWidth() - padRight - borderWidth;
    int32_t top = padTop + borderWidth;
    int32_t bottom = container.getHeight() - padBottom - borderWidth;
    int32_t widest = (packing & PackUniformWidth) ? widestChild(container) : 0;
    int32_t tallest = (packing & PackUniformHeight) ? tallestChild(container) : 0;

    for (VrWindow* child = container.getFirst(); child; child = child->getNext()) {
        if (!child->isShown())
            continue;
        uint32_t hints = child->getLayoutHints();
        // Uniform packing counts as fixed and so switches filling off for that axis.
        bool fixedWidth = (hints & LayoutFixWidth) || (packing & PackUniformWidth);
        bool fixedHeight = (hints & LayoutFixHeight) || (packing & PackUniformHeight);
        // The present position is the starting value, which a child keeps on an axis its hints
        // fix.
        int32_t x = child->getX();
        int32_t y = child->getY();
        int32_t w = 0;
        int32_t h = 0;

        if (packedSideways(hints)) {
            // The height is settled first, so a child that wraps can answer the width it needs.
            h = (hints & LayoutFillY) && !fixedHeight ? bottom - top : childHeight(*child, packing, tallest);
            if (fixedWidth)
                w = childWidth(*child, packing, widest);
            else if (hints & LayoutFillX)
                w = right - left;
            else
                w = sizeAcrossAxis ? child->getWidthForHeight(h) : child->getDefaultWidth();

            if (!hasFixedY(hints)) {
                if (hints & LayoutCenterY)
                    y = top + (bottom - h - top) / 2;
                else if (hints & LayoutBottom)
                    y = bottom - h;
                else
                    y = top;
            }
            if (!hasFixedX(hints)) {
                if (hints & LayoutCenterX) {
                    // A centred child leaves the free space as it was, so later children may
                    // overlap it.
                    x = left + (right - w - left) / 2;
                } else if (hints & LayoutSideBottom) {
                    // On this axis the bottom side means the right end. With right at 200, a width
                    // of 30 and a spacing of 4, the child goes to 170 and right becomes 166.
                    x = right - w;
                    right -= w + hSpacing;
                } else {
                    x = left;
                    // A child that filled the width leaves nothing: from 0 to 100 with a spacing
                    // of 4, left becomes 104 and the next filling child gets a width of -4.
                    left += w + hSpacing;
                }
            }
        } else {
            // Here the width comes first, since getHeightForWidth needs it.
            w = (hints & LayoutFillX) && !fixedWidth ? right - left : childWidth(*child, packing, widest);
            if (fixedHeight)
                h = childHeight(*child, packing, tallest);
            else if (hints & LayoutFillY)
                h = bottom - top;
            else
                h = sizeAcrossAxis ? child->getHeightForWidth(w) : child->getDefaultHeight();

            if (!hasFixedX(hints)) {
                if (hints & LayoutCenterX)
                    x = left + (right - w - left) / 2;
                else if (hints & LayoutRight)
                    x = right - w;
                else
                    x = left;
            }
            if (!hasFixedY(hints)) {
                if (hints & LayoutCenterY) {
                    // A child taller than the space sticks out evenly: between 10 and 50, a height
                    // of 60 gives y = 0.
                    y = top + (bottom - h - top) / 2;
                } else if (hints & LayoutSideBottom) {
                    y = bottom - h;
                    bottom -= h + vSpacing;
                } else {
                    y = top;
                    top += h + vSpacing;
                }
            }
        }
        child->position(x, y, w, h);
    }
}
