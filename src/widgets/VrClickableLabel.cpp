// VrClickableLabel: the press admitted the same way by every button, the value commands and the
// content of push-style buttons.
#include "VrClickableLabel.h"

#include "VrDC.h"

VR_MESSAGE_MAP(VrClickableLabel) = {
    VR_MAP(MsgUpdate, 0, &VrLabel::onUpdateFromTarget),
    VR_MAP(MsgLeftButtonPress, 0, &VrClickableLabel::onLeftButtonPress),
    VR_MAP(MsgFocusIn, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgFocusOut, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgKeyPress, 0, &VrClickableLabel::onKeyPress),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrClickableLabel::onHotKeyPress),
    VR_MAP(MsgCommand, VrWindow::IdCheck, &VrClickableLabel::onCmdCheck),
    VR_MAP(MsgCommand, VrWindow::IdUncheck, &VrClickableLabel::onCmdUncheck),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrClickableLabel::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrClickableLabel::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrClickableLabel::onCmdGetIntValue),
};

// Abstract, so its record has no factory and loading never makes one.
VR_IMPLEMENT_MAP(VrClickableLabel, VrLabel)

VrClickableLabel::VrClickableLabel() = default;

VrClickableLabel::VrClickableLabel(VrWindow* parent, const VrString& text, VrImage* image, VrObject* tgt,
                                   uint16_t selector, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrLabel(parent, text, image, opts, x, y, w, h, pl, pr, pt, pb)
{
    target = tgt;
    message = selector;
}

bool VrClickableLabel::canFocus() const
{
    return true;
}

bool VrClickableLabel::admitsMousePress(const void*)
{
    return true;
}

bool VrClickableLabel::isActivationKey(const void* data) const
{
    return isSpaceKey(data);
}

void VrClickableLabel::beginPress()
{
    pressBegins();
    state |= FlagPressed;
    state &= ~FlagUpdate;
}

void VrClickableLabel::endPress()
{
    state &= ~FlagPressed;
    state |= FlagUpdate;
}

void VrClickableLabel::releaseGrab()
{
    if (grabbed())
        ungrab();
}

void VrClickableLabel::drawButtonContent(VrDC& dc, const VrString& text, int32_t offset, VrImage* image,
                                         bool shifted) const
{
    const int32_t b = borderWidth;
    int32_t tw = textWidth(text);
    Placement p = place(tw, textHeight(text), iconWidth(image), iconHeight(image));
    if (shifted) {
        p.tx++;
        p.ty++;
        p.ix++;
        p.iy++;
    }
    drawLabelIcon(dc, image, p.ix, p.iy);
    drawLabelText(dc, text, offset, p.tx, p.ty, tw);
    if (isEnabled() && hasFocus())
        dc.drawFocusRectangle(b + 1, b + 1, width - 2 * b - 2, height - 2 * b - 2);
}

int32_t VrClickableLabel::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    if (!admitsMousePress(data))
        return 0;
    grab();
    if (tellTarget(MsgLeftButtonPress, data))
        return 1;
    beginPress();
    return 1;
}

int32_t VrClickableLabel::onKeyPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    if (tellTarget(MsgKeyPress, data))
        return 1;
    if (!isActivationKey(data))
        return 0;
    beginPress();
    return 1;
}

int32_t VrClickableLabel::onHotKeyPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (isEnabled() && !(state & FlagPressed))
        beginPress();
    return 1;
}

int32_t VrClickableLabel::onCmdCheck(VrObject*, VrSelector, void*)
{
    storeValue(checkedValue());
    return 1;
}

int32_t VrClickableLabel::onCmdUncheck(VrObject*, VrSelector, void*)
{
    storeValue(0);
    return 1;
}

int32_t VrClickableLabel::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    // The low byte of the value the data pointer carries.
    storeValue(uint8_t(reinterpret_cast<uintptr_t>(data)));
    return 1;
}

int32_t VrClickableLabel::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        storeValue(uint8_t(*static_cast<const int32_t*>(data)));
    return 1;
}

int32_t VrClickableLabel::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    // The whole 32-bit integer, so that a caller's value holds the state and nothing else.
    if (data)
        *static_cast<int32_t*>(data) = storedValue();
    return 1;
}
