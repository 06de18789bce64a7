// VrCheckButton: the tick box and the plus/minus box.
#include "VrCheckButton.h"

#include "VrDC.h"

VR_IMPLEMENT(VrCheckButton, VrIndicatorButton)

VrCheckButton::VrCheckButton() = default;

VrCheckButton::VrCheckButton(VrWindow* parent, const VrString& text, VrObject* tgt, uint16_t selector,
                             uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr,
                             int32_t pt, int32_t pb)
    : VrIndicatorButton(parent, text, tgt, selector, opts, x, y, w, h, pl, pr, pt, pb)
{
}

void VrCheckButton::drawIndicator(VrDC& dc, int32_t ix, int32_t iy, bool enabled) const
{
    const bool dim = check == Unknown || !enabled;
    dc.setForeground(dim ? baseColor : boxColor);
    dc.fillRectangle(ix + 2, iy + 2, 9, 9);
    if (options & CheckPlusMinus) {
        dc.setForeground(textColor);
        dc.drawRectangle(ix + 2, iy + 2, 8, 8);
    } else {
        dc.setForeground(shadowColor);
        dc.fillRectangle(ix, iy, 12, 1);
        dc.fillRectangle(ix, iy, 1, 12);
        dc.setForeground(borderColor);
        dc.fillRectangle(ix + 1, iy + 1, 10, 1);
        dc.fillRectangle(ix + 1, iy + 1, 1, 10);
        dc.setForeground(hiliteColor);
        dc.fillRectangle(ix, iy + 12, 13, 1);
        dc.fillRectangle(ix + 12, iy, 1, 13);
        dc.setForeground(baseColor);
        dc.fillRectangle(ix + 1, iy + 11, 11, 1);
        dc.fillRectangle(ix + 11, iy + 1, 1, 11);
    }

    dc.setForeground(dim ? shadowColor : checkColor);
    if (options & CheckPlusMinus) {
        dc.fillRectangle(ix + 4, iy + 6, 5, 1);
        if (check != Checked)
            dc.fillRectangle(ix + 6, iy + 4, 1, 5);
    } else if (check != Unchecked) {
        auto at = [&](int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2) {
            return VrSegment{int16_t(ix + dx1), int16_t(iy + dy1), int16_t(ix + dx2), int16_t(iy + dy2)};
        };
        const VrSegment tick[6] = {at(3, 5, 5, 7), at(3, 6, 5, 8), at(3, 7, 5, 9),
                                   at(5, 7, 10, 2), at(5, 8, 10, 3), at(5, 9, 10, 4)};
        dc.drawLineSegments(tick, 6);
    }
}
