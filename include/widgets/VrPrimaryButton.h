// VrPrimaryButton: a dialog's commit or cancel button. It sits where the user's hand expects it
// (right for right-handed users, left otherwise), and a middle click applies or resets the
// dialog without closing it.
#pragma once

#include "VrButton.h"

inline constexpr uint32_t PrimaryCommit = 0x20000000;         // alt-select applies
inline constexpr uint32_t PrimaryCancel = 0x40000000;         // alt-select resets
inline constexpr uint32_t PrimaryKeepPlacement = 0x80000000;  // the caller's horizontal placement stays

class VrPrimaryButton : public VrButton {
    VR_DECLARE(VrPrimaryButton)

public:
    // For the class factory before load.
    VrPrimaryButton() = default;
    VrPrimaryButton(VrWindow* parent, const VrString& text, VrImage* icon, VrObject* target, uint16_t selector,
                    uint32_t opts, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0, int32_t pl = 4,
                    int32_t pr = 4, int32_t pt = 2, int32_t pb = 2);
    ~VrPrimaryButton() override;

    // The options with LayoutRight following the user's hand, unless the caller fixed the
    // horizontal placement (LayoutCenterX or PrimaryKeepPlacement).
    static uint32_t handedOptions(uint32_t opts);

    uint32_t getColour() const { return colour; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onMiddleButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onMiddleButtonRelease(VrObject* sender, VrSelector selector, void* data);

private:
    // The colour of the button's kind; it is kept and written but not painted.
    uint32_t colour = 0xFFA0FFFF;
    uint32_t reserved = 0;
};
