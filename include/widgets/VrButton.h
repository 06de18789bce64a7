// VrButton: a push button. A click, the space key, Return on the default button or the hot key
// sends the target MsgCommand; a dangerous button asks for Ctrl and Shift with the mouse.
#pragma once

#include "VrClickableLabel.h"

#include <cstdint>

inline constexpr uint32_t ButtonAutoGray = 0x800000;    // disabled when the target does not answer MsgUpdate
inline constexpr uint32_t ButtonAutoHide = 0x1000000;   // hidden when the target does not answer MsgUpdate
inline constexpr uint32_t ButtonToolbar = 0x2000000;    // flat until the pointer is over it
inline constexpr uint32_t ButtonDefault = 0x4000000;    // the default button while it has the focus
inline constexpr uint32_t ButtonInitial = 0x8000000;    // the initial default button
inline constexpr uint32_t ButtonDangerous = 0x10000000; // red tint; a click needs Ctrl and Shift held
inline constexpr uint32_t ButtonNormal = FrameThickRaised | IconBeforeText;

class VrButton : public VrClickableLabel {
    VR_DECLARE(VrButton)

public:
    enum : uint8_t {
        StateUp = 0,
        StateDown = 1,
        StateEngaged = 2,  // held down by the program
    };

    // For the class factory before load.
    VrButton();
    VrButton(VrWindow* parent, const VrString& text, VrImage* icon, VrObject* target, uint16_t selector,
             uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt,
             int32_t pb);
    ~VrButton() override;

    // The background colour as a dangerous button shows it: more red, and beyond red 208 the
    // excess taken from green and blue; alpha kept.
    static uint32_t dangerTint(uint32_t colour);

    void setFocus() override;
    void killFocus() override;
    void setDefault(int mode) override;

    // Up, down or engaged; repaints on a change.
    void setState(uint8_t newState);
    // The window's own state flags stay getState.
    uint8_t getButtonState() const { return buttonState; }

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyRelease(VrObject* sender, VrSelector selector, void* data);

protected:
    void pressBegins() override;
    // A dangerous button takes the mouse only with Ctrl and Shift held, and beeps otherwise.
    bool admitsMousePress(const void* data) override;
    // Space and keypad space, and on the default button Return and keypad Enter too.
    bool isActivationKey(const void* data) const override;
    void storeValue(uint8_t value) override { setState(value); }
    uint8_t storedValue() const override { return buttonState; }
    uint8_t checkedValue() const override { return StateEngaged; }

private:
    uint32_t tinted(uint32_t colour) const;
    // The end of a press that the target did not take: up again, and the command if it was down.
    void completePress(uint8_t before);
    void fillBack(VrDC& dc, uint32_t colour, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const;
    void drawSunk(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const;
    void drawRaised(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const;

    uint8_t buttonState = StateUp;
};
