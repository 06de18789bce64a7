// VrCheckButton: a label with a tick box (or a plus/minus box) that is unchecked, checked or
// unknown; a completed click toggles it and tells the target the new value.
#pragma once

#include "VrIndicatorButton.h"

#include <cstdint>

inline constexpr uint32_t CheckAutoGray = 0x800000;
inline constexpr uint32_t CheckAutoHide = 0x1000000;
inline constexpr uint32_t CheckPlusMinus = 0x2000000;
inline constexpr uint32_t CheckButtonNormal = IconBeforeText;

class VrCheckButton : public VrIndicatorButton {
    VR_DECLARE(VrCheckButton)

public:
    // For the class factory before load.
    VrCheckButton();
    VrCheckButton(VrWindow* parent, const VrString& text, VrObject* target, uint16_t selector, uint32_t opts,
                  int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);

    // 0 to 1, and both 1 and 2 to 0.
    static uint8_t toggled(uint8_t value) { return value == Unchecked ? Checked : Unchecked; }

protected:
    // A press toggles the value; the target hears the new one.
    uint8_t pressedValue(uint8_t before) const override { return toggled(before); }
    uint8_t commandValue() const override { return check; }
    void drawIndicator(VrDC& dc, int32_t ix, int32_t iy, bool enabled) const override;
};
