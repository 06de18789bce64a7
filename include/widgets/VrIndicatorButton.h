// VrIndicatorButton: what check and radio buttons share, a label with a 13 x 13 indicator of a
// check value and the press protocol that previews the value while the pointer moves in and out.
#pragma once

#include "VrClickableLabel.h"

#include <cstdint>

class VrIndicatorButton : public VrClickableLabel {
    VR_DECLARE(VrIndicatorButton)

public:
    enum : uint8_t {
        Unchecked = 0,
        Checked = 1,
        Unknown = 2,
    };
    // The indicator stands where a 13 x 13 icon would.
    static constexpr int32_t BoxSize = 13;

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
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUnknown(VrObject* sender, VrSelector selector, void* data);

protected:
    VrIndicatorButton();
    VrIndicatorButton(VrWindow* parent, const VrString& text, VrObject* target, uint16_t selector, uint32_t opts,
                      int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);

    // The value a press shows, and shows again when the pointer comes back in, given the value
    // the press began with.
    virtual uint8_t pressedValue(uint8_t before) const = 0;
    // The data value of the command a press that changed the value sends.
    virtual uint8_t commandValue() const = 0;
    // The indicator with its top left corner at (ix, iy).
    virtual void drawIndicator(VrDC& dc, int32_t ix, int32_t iy, bool enabled) const = 0;

    void pressBegins() override;
    void storeValue(uint8_t value) override { setCheck(value); }
    uint8_t storedValue() const override { return check; }
    uint8_t checkedValue() const override { return Checked; }

    uint32_t checkColor = 0;
    uint32_t boxColor = 0;
    uint8_t check = Unchecked;
    uint8_t oldCheck = Unchecked;

private:
    // Tells the target of a press that changed the value.
    void tellCommand();
};
