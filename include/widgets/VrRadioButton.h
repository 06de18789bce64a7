// VrRadioButton: a label with a round indicator; a completed click checks it and tells the
// target. It never clears itself: the target keeps a group exclusive.
#pragma once

#include "VrIndicatorButton.h"

#include <cstdint>

inline constexpr uint32_t RadioAutoGray = 0x800000;
inline constexpr uint32_t RadioAutoHide = 0x1000000;
inline constexpr uint32_t RadioButtonNormal = IconBeforeText;

class VrRadioButton : public VrIndicatorButton {
    VR_DECLARE(VrRadioButton)

public:
    // For the class factory before load.
    VrRadioButton();
    VrRadioButton(VrWindow* parent, const VrString& text, VrObject* target, uint16_t selector, uint32_t opts,
                  int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);

protected:
    // Every press checks, whatever the value was, and the target always hears 1.
    uint8_t pressedValue(uint8_t) const override { return Checked; }
    uint8_t commandValue() const override { return Checked; }
    void drawIndicator(VrDC& dc, int32_t ix, int32_t iy, bool enabled) const override;
};
