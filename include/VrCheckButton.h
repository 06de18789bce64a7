// VrCheckButton: a label with a tick box (or a plus/minus box) that is unchecked, checked or
// unknown; a completed click toggles it and tells the target the new value.
#pragma once

#include "VrLabel.h"

#include <cstdint>

inline constexpr uint32_t CheckAutoGray = 0x800000;
inline constexpr uint32_t CheckAutoHide = 0x1000000;
inline constexpr uint32_t CheckPlusMinus = 0x2000000;
inline constexpr uint32_t CheckButtonNormal = IconBeforeText;

class VrCheckButton : public VrLabel {
    VR_DECLARE(VrCheckButton)

public:
    enum : uint8_t {
        Unchecked = 0,
        Checked = 1,
        Unknown = 2,
    };
    // The box stands where a 13 x 13 icon would.
    static constexpr int32_t BoxSize = 13;

    // For the class factory before load.
    VrCheckButton();
    VrCheckButton(VrWindow* parent, const VrString& text, VrObject* target, uint16_t selector, uint32_t opts,
                  int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);
    ~VrCheckButton() override;

    // 0 to 1, and both 1 and 2 to 0.
    static uint8_t toggled(uint8_t value) { return value == Unchecked ? Checked : Unchecked; }

    bool canFocus() const override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    void setCheck(uint8_t value);
    uint8_t getCheck() const { return check; }
    void setCheckColor(uint32_t colour);
    uint32_t getCheckColor() const { return checkColor; }
    void setBoxColor(uint32_t colour);
    uint32_t getBoxColor() const { return boxColor; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCheck(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUncheck(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUnknown(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntValue(VrObject* sender, VrSelector selector, void* data);

private:
    void beginPress();
    // Ends the press; true when the value changed and the target is to be told.
    bool endPress();

    uint32_t checkColor = 0;
    uint32_t boxColor = 0;
    uint8_t check = Unchecked;
    uint8_t oldCheck = Unchecked;
};
