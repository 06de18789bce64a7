// VrClickableLabel: what every button of the label family shares: the start of a press by the
// mouse, a key or the hot key, the grab's release, the value commands on a one-byte state and
// the drawing of a push button's content.
#pragma once

#include "VrLabel.h"

#include <cstdint>

class VrClickableLabel : public VrLabel {
    VR_DECLARE(VrClickableLabel)

public:
    bool canFocus() const override;

    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCheck(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUncheck(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntValue(VrObject* sender, VrSelector selector, void* data);

protected:
    VrClickableLabel();
    VrClickableLabel(VrWindow* parent, const VrString& text, VrImage* icon, VrObject* target, uint16_t selector,
                     uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt,
                     int32_t pb);

    // The look or value a press shows from its start.
    virtual void pressBegins() = 0;
    // Whether a mouse press may go on once the button is enabled and not yet pressed.
    virtual bool admitsMousePress(const void* data);
    // The keys that work the focused button.
    virtual bool isActivationKey(const void* data) const;
    // The one-byte state the value commands read and write, and the value IdCheck stores.
    virtual void storeValue(uint8_t value) = 0;
    virtual uint8_t storedValue() const = 0;
    virtual uint8_t checkedValue() const = 0;

    // The press once admitted, and its end: while pressed the window's update flag is clear.
    void beginPress();
    void endPress();
    // The grab goes with the button on a release, even when the target took the press.
    void releaseGrab();
    // The text and icon placed as the label places them, one pixel right and down when drawn
    // pressed, and the focus rectangle inside the border.
    void drawButtonContent(VrDC& dc, const VrString& text, int32_t offset, VrImage* image, bool shifted) const;
};
