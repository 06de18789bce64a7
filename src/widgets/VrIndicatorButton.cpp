// VrIndicatorButton: the layout and paint around the indicator, the value a press previews and
// the release that tells the target, the unknown command and the colours' persistence.
#include "VrIndicatorButton.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrStream.h"

#include <algorithm>

VR_MESSAGE_MAP(VrIndicatorButton) = {
    VR_MAP(MsgPaint, 0, &VrIndicatorButton::onPaint),
    VR_MAP(MsgEnter, 0, &VrIndicatorButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrIndicatorButton::onLeave),
    VR_MAP(MsgLeftButtonRelease, 0, &VrIndicatorButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrIndicatorButton::onUngrabbed),
    VR_MAP(MsgKeyRelease, 0, &VrIndicatorButton::onKeyRelease),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrIndicatorButton::onHotKeyRelease),
    VR_MAP(MsgCommand, VrWindow::IdUnknown, &VrIndicatorButton::onCmdUnknown),
};

// Abstract, so its record has no factory and loading never makes one.
VR_IMPLEMENT_MAP(VrIndicatorButton, VrClickableLabel)

VrIndicatorButton::VrIndicatorButton()
{
    if (app) {
        checkColor = app->getForeColor();
        boxColor = app->getBackColor();
    }
}

VrIndicatorButton::VrIndicatorButton(VrWindow* parent, const VrString& text, VrObject* tgt, uint16_t selector,
                                     uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                                     int32_t pr, int32_t pt, int32_t pb)
    : VrClickableLabel(parent, text, nullptr, tgt, selector, opts, x, y, w, h, pl, pr, pt, pb)
    , checkColor(app->getForeColor())
    , boxColor(app->getBackColor())
{
}

int32_t VrIndicatorButton::getDefaultWidth()
{
    int32_t tw = textWidth(label);
    int32_t content = (options & (IconAfterText | IconBeforeText)) ? tw + (tw ? IconTextGap : 0) + BoxSize
                                                                   : std::max(tw, BoxSize);
    return content + insetWidth();
}

int32_t VrIndicatorButton::getDefaultHeight()
{
    int32_t th = textHeight(label);
    int32_t content = (options & (IconAboveText | IconBelowText)) ? th + BoxSize : std::max(th, BoxSize);
    return content + insetHeight();
}

void VrIndicatorButton::setCheck(uint8_t value)
{
    if (check == value)
        return;
    check = value;
    update();
}

void VrIndicatorButton::setCheckColor(uint32_t colour)
{
    if (checkColor != colour) {
        checkColor = colour;
        update();
    }
}

void VrIndicatorButton::setBoxColor(uint32_t colour)
{
    if (boxColor != colour) {
        boxColor = colour;
        update();
    }
}

int32_t VrIndicatorButton::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    const bool enabled = isEnabled();
    int32_t tw = textWidth(label);
    int32_t th = textHeight(label);
    Placement p = place(tw, th, BoxSize, BoxSize);
    drawIndicator(dc, p.ix, p.iy, enabled);
    drawLabelText(dc, label, hotOffset, p.tx, p.ty, tw);
    if (enabled && hasFocus())
        dc.drawFocusRectangle(p.tx - 1, p.ty - 1, tw + 2, th + 2);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

int32_t VrIndicatorButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onEnter(sender, selector, data);
    if ((state & FlagPressed) && isEnabled())
        setCheck(pressedValue(oldCheck));
    return 1;
}

int32_t VrIndicatorButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onLeave(sender, selector, data);
    if ((state & FlagPressed) && isEnabled())
        setCheck(oldCheck);
    return 1;
}

void VrIndicatorButton::pressBegins()
{
    oldCheck = check;
    setCheck(pressedValue(oldCheck));
}

void VrIndicatorButton::tellCommand()
{
    tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(commandValue())));
}

int32_t VrIndicatorButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    releaseGrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    endPress();
    const bool changed = check != oldCheck;
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    if (changed)
        tellCommand();
    return 1;
}

int32_t VrIndicatorButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onUngrabbed(sender, selector, data);
    if (state & FlagPressed)
        setCheck(oldCheck);
    endPress();
    return 1;
}

int32_t VrIndicatorButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    if (!isActivationKey(data))
        return tellTarget(MsgKeyRelease, data);
    endPress();
    const bool changed = check != oldCheck;
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    if (changed)
        tellCommand();
    return 1;
}

int32_t VrIndicatorButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 1;
    endPress();
    if (check != oldCheck)
        tellCommand();
    return 1;
}

int32_t VrIndicatorButton::onCmdUnknown(VrObject*, VrSelector, void*)
{
    setCheck(Unknown);
    return 1;
}

void VrIndicatorButton::save(VrStream& stream) const
{
    VrClickableLabel::save(stream);
    stream << checkColor << boxColor;
}

void VrIndicatorButton::load(VrStream& stream)
{
    VrClickableLabel::load(stream);
    stream >> checkColor >> boxColor;
}
