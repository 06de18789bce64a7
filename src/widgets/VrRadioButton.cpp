// VrRadioButton: the round indicator, a circle of filled rectangles with the dot inside.
#include "VrRadioButton.h"

#include "VrDC.h"

#include <initializer_list>

VR_IMPLEMENT(VrRadioButton, VrIndicatorButton)

VrRadioButton::VrRadioButton() = default;

VrRadioButton::VrRadioButton(VrWindow* parent, const VrString& text, VrObject* tgt, uint16_t selector,
                             uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr,
                             int32_t pt, int32_t pb)
    : VrIndicatorButton(parent, text, tgt, selector, opts, x, y, w, h, pl, pr, pt, pb)
{
}

void VrRadioButton::drawIndicator(VrDC& dc, int32_t ix, int32_t iy, bool enabled) const
{
    auto fill = [&](uint32_t colour, std::initializer_list<VrRectangle> parts) {
        VrRectangle moved[6];
        uint32_t n = 0;
        for (const VrRectangle& r : parts)
            moved[n++] = VrRectangle{int16_t(ix + r.x), int16_t(iy + r.y), r.w, r.h};
        dc.setForeground(colour);
        dc.fillRectangles(moved, n);
    };
    fill(enabled ? boxColor : baseColor, {{4, 2, 4, 1}, {3, 3, 6, 1}, {2, 4, 8, 4}, {3, 8, 6, 1}, {4, 9, 4, 1}});
    fill(shadowColor, {{4, 0, 4, 1}, {2, 1, 2, 1}, {8, 1, 2, 1}, {1, 2, 1, 2}, {0, 4, 1, 4}, {1, 8, 1, 2}});
    fill(borderColor, {{4, 1, 4, 1}, {2, 2, 2, 1}, {8, 2, 2, 1}, {2, 3, 1, 1}, {1, 4, 1, 4}, {2, 8, 1, 2}});
    fill(hiliteColor, {{10, 2, 1, 2}, {11, 4, 1, 4}, {10, 8, 1, 2}, {8, 10, 2, 1}, {2, 10, 2, 1}, {4, 11, 4, 1}});
    fill(baseColor, {{9, 3, 1, 1}, {10, 4, 1, 4}, {9, 8, 1, 1}, {8, 9, 2, 1}, {3, 9, 1, 1}, {4, 10, 4, 1}});
    if (check != Unchecked)
        fill(enabled ? checkColor : shadowColor, {{5, 4, 2, 1}, {4, 5, 4, 2}, {5, 7, 2, 1}});
}
