// VrCheckButton: the tick box drawing, the press protocol with its preview while the pointer
// moves in and out, the keys, the hot key and the value commands.
#include "VrCheckButton.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrStream.h"

#include <algorithm>

// Draws a label with a tick box and turns mouse, space key and hot key into one press protocol.
// The message map sends each kind of press to a handler that ends in beginPress, which saves check
// in oldCheck and shows the toggled value at once. While FlagPressed is set, leaving and entering
// switch that preview off and on. A release goes through endPress, and the target gets MsgCommand
// only if check ended up different from oldCheck. Losing the grab puts oldCheck back without a
// command. The value commands go straight to setCheck, which repaints but does not tell the
// target.
VR_MESSAGE_MAP(VrCheckButton) = {
    VR_MAP(MsgPaint, 0, &VrCheckButton::onPaint),
    VR_MAP(MsgUpdate, 0, &VrLabel::onUpdateFromTarget),
    VR_MAP(MsgEnter, 0, &VrCheckButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrCheckButton::onLeave),
    VR_MAP(MsgLeftButtonPress, 0, &VrCheckButton::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrCheckButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrCheckButton::onUngrabbed),
    VR_MAP(MsgFocusIn, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgFocusOut, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgKeyPress, 0, &VrCheckButton::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrCheckButton::onKeyRelease),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrCheckButton::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrCheckButton::onHotKeyRelease),
    VR_MAP(MsgCommand, VrWindow::IdCheck, &VrCheckButton::onCmdCheck),
    VR_MAP(MsgCommand, VrWindow::IdUncheck, &VrCheckButton::onCmdUncheck),
    VR_MAP(MsgCommand, VrWindow::IdUnknown, &VrCheckButton::onCmdUnknown),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrCheckButton::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrCheckButton::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrCheckButton::onCmdGetIntValue),
};

VR_IMPLEMENT_MAP(VrCheckButton, VrLabel)

VrCheckButton::VrCheckButton()
{
    // The colours come from the application only if it exists, so a button can also be built while
    // app is null.
    if (app) {
        checkColor = app->getForeColor();
        boxColor = app->getBackColor();
    }
}

// Both colours are read through app with no null test, so the application object must exist before
// this constructor runs.
VrCheckButton::VrCheckButton(VrWindow* parent, const VrString& text, VrObject* tgt, uint16_t selector,
                             uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr,
                             int32_t pt, int32_t pb)
    : VrLabel(parent, text, nullptr, opts, x, y, w, h, pl, pr, pt, pb)
    , checkColor(app->getForeColor())
    , boxColor(app->getBackColor())
{
    // The VrLabel constructor is not given the target or the selector, so they are stored once it
    // has run.
    target = tgt;
    message = selector;
}

VrCheckButton::~VrCheckButton() = default;

bool VrCheckButton::canFocus() const
{
    return true;
}

int32_t VrCheckButton::getDefaultWidth()
{
    int32_t tw = textWidth(label);
    // Side by side the widths add up, and the gap counts only if there is text: a 40 pixel label
    // needs 40 + IconTextGap + BoxSize, a label of width 0 just BoxSize. In other layouts the
    // wider of the two decides.
    int32_t content = (options & (IconAfterText | IconBeforeText)) ? tw + (tw ? IconTextGap : 0) + BoxSize
                                                                   : std::max(tw, BoxSize);
    return content + insetWidth();
}

int32_t VrCheckButton::getDefaultHeight()
{
    int32_t th = textHeight(label);
    // Only the above and below layouts stack the heights, and they add no gap.
    int32_t content = (options & (IconAboveText | IconBelowText)) ? th + BoxSize : std::max(th, BoxSize);
    return content + insetHeight();
}

void VrCheckButton::setCheck(uint8_t value)
{
    // An equal value returns early, so repeated previews and commands cause no repaint. A new
    // value is stored without a range check.
    if (check == value)
        return;
    check = value;
    update();
}

void VrCheckButton::setCheckColor(uint32_t colour)
{
    if (checkColor != colour) {
        checkColor = colour;
        update();
    }
}

void VrCheckButton::setBoxColor(uint32_t colour)
{
    if (boxColor != colour) {
        boxColor = colour;
        update();
    }
}

int32_t VrCheckButton::onPaint(VrObject*, VrSelector, void* data)
{
    if (!xid)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    const bool enabled = isEnabled();
    // The unknown state and a disabled button share one dimmed look, with the field in baseColor
    // and the mark in shadowColor.
    const bool dim = check == Unknown || !enabled;
    int32_t tw = textWidth(label);
    int32_t th = textHeight(label);
    Placement p = place(tw, th, BoxSize, BoxSize);
    const int32_t ix = p.ix;
    const int32_t iy = p.iy;

    dc.setForeground(dim ? baseColor : boxColor);
    // The 9 by 9 field covers offsets 2 to 10, which leaves two pixels on every side for the
    // bevel.
    dc.fillRectangle(ix + 2, iy + 2, 9, 9);
    if (options & CheckPlusMinus) {
        dc.setForeground(textColor);
        dc.drawRectangle(ix + 2, iy + 2, 8, 8);
    } else {
        // The bevel is two nested rings spanning offsets 0 to 12. Dark strips at the top and left
        // and light ones at the bottom and right make the box look sunken.
        dc.setForeground(shadowColor);
        dc.fillRectangle(ix, iy, 12, 1);
        dc.fillRectangle(ix, iy, 1, 12);
        dc.setForeground(borderColor);
        dc.fillRectangle(ix + 1, iy + 1, 10, 1);
        dc.fillRectangle(ix + 1, iy + 1, 1, 10);
        dc.setForeground(hiliteColor);
        // These strips are 13 long where the shadow strips are 12, so the highlight owns the top
        // right and bottom left corners.
        dc.fillRectangle(ix, iy + 12, 13, 1);
        dc.fillRectangle(ix + 12, iy, 1, 13);
        dc.setForeground(baseColor);
        dc.fillRectangle(ix + 1, iy + 11, 11, 1);
        dc.fillRectangle(ix + 11, iy + 1, 1, 11);
    }

    dc.setForeground(dim ? shadowColor : checkColor);
    if (options & CheckPlusMinus) {
        // The bar spans x 4 to 8 at y 6, the middle of the field. The upright at x 6 is added
        // unless the state is Checked, so Checked shows a minus and the other states a plus.
        dc.fillRectangle(ix + 4, iy + 6, 5, 1);
        if (check != Checked)
            dc.fillRectangle(ix + 6, iy + 4, 1, 5);
    } else if (check != Unchecked) {
        // Moves a segment from box offsets to window coordinates: with ix = 10 and iy = 20, at(3,
        // 5, 5, 7) runs from (13, 25) to (15, 27).
        auto at = [&](int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2) {
            return VrSegment{int16_t(ix + dx1), int16_t(iy + dy1), int16_t(ix + dx2), int16_t(iy + dy2)};
        };
        // The short and the long stroke are each drawn three times, one pixel lower each time, to
        // thicken the tick. They meet at (5, 7), (5, 8) and (5, 9).
        const VrSegment tick[6] = {at(3, 5, 5, 7), at(3, 6, 5, 8), at(3, 7, 5, 9),
                                   at(5, 7, 10, 2), at(5, 8, 10, 3), at(5, 9, 10, 4)};
        dc.drawLineSegments(tick, 6);
    }

    drawLabelText(dc, label, hotOffset, p.tx, p.ty, tw);
    if (enabled && hasFocus())
        dc.drawFocusRectangle(p.tx - 1, p.ty - 1, tw + 2, th + 2);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

int32_t VrCheckButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onEnter(sender, selector, data);
    // The preview is worked out from oldCheck, not check, so going out and in again gives the same
    // value instead of toggling further.
    if ((state & FlagPressed) && isEnabled())
        setCheck(toggled(oldCheck));
    return 1;
}

int32_t VrCheckButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onLeave(sender, selector, data);
    if ((state & FlagPressed) && isEnabled())
        setCheck(oldCheck);
    return 1;
}

// Callers first make sure FlagPressed is clear. A second call within one press would save the
// preview as oldCheck and lose the value to return to.
void VrCheckButton::beginPress()
{
    oldCheck = check;
    setCheck(toggled(oldCheck));
    state |= FlagPressed;
    state &= ~FlagUpdate;
}

bool VrCheckButton::endPress()
{
    state &= ~FlagPressed;
    state |= FlagUpdate;
    // False after a release outside the button, because onLeave has already put oldCheck back.
    return check != oldCheck;
}

int32_t VrCheckButton::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    // The grab comes before the target is asked. If the target takes the press, FlagPressed stays
    // clear and the release only gives up the grab.
    grab();
    if (tellTarget(MsgLeftButtonPress, data))
        return 1;
    beginPress();
    return 1;
}

int32_t VrCheckButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    // The grab goes with the button even when the target took the press.
    if (grabbed())
        ungrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    // The press is closed before the target hears of the release, so the target sees the final
    // value. A target that takes the release suppresses the command.
    bool changed = endPress();
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    if (changed)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(check)));
    return 1;
}

int32_t VrCheckButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onUngrabbed(sender, selector, data);
    // A press cut short by losing the grab is rolled back, not completed.
    if (state & FlagPressed)
        setCheck(oldCheck);
    state &= ~FlagPressed;
    state |= FlagUpdate;
    return 1;
}

int32_t VrCheckButton::onKeyPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    // The target is offered every key before the space test, so it can also claim the space key.
    if (tellTarget(MsgKeyPress, data))
        return 1;
    if (!isSpaceKey(data))
        return 0;
    beginPress();
    return 1;
}

int32_t VrCheckButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    if (!isSpaceKey(data))
        return tellTarget(MsgKeyRelease, data);
    bool changed = endPress();
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    if (changed)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(check)));
    return 1;
}

int32_t VrCheckButton::onHotKeyPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (isEnabled() && !(state & FlagPressed))
        beginPress();
    return 1;
}

int32_t VrCheckButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    // endPress changes the flags, so it must stay last in the condition and run only for a live
    // press.
    if (isEnabled() && (state & FlagPressed) && endPress())
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(check)));
    return 1;
}

int32_t VrCheckButton::onCmdCheck(VrObject*, VrSelector, void*)
{
    setCheck(Checked);
    return 1;
}

int32_t VrCheckButton::onCmdUncheck(VrObject*, VrSelector, void*)
{
    setCheck(Unchecked);
    return 1;
}

int32_t VrCheckButton::onCmdUnknown(VrObject*, VrSelector, void*)
{
    setCheck(Unknown);
    return 1;
}

int32_t VrCheckButton::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    // The state travels in the pointer value itself and is cut to 8 bits, so 257 arrives as 1.
    setCheck(uint8_t(reinterpret_cast<uintptr_t>(data)));
    return 1;
}

int32_t VrCheckButton::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setCheck(uint8_t(*static_cast<const int32_t*>(data)));
    return 1;
}

int32_t VrCheckButton::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    // The whole 32-bit integer, so that a caller's value holds the state and nothing else.
    if (data)
        *static_cast<int32_t*>(data) = check;
    return 1;
}

void VrCheckButton::save(VrStream& stream) const
{
    VrLabel::save(stream);
    // load must read in this same order, base class first. The check state is not among the values
    // written here.
    stream << checkColor << boxColor;
}

void VrCheckButton::load(VrStream& stream)
{
    VrLabel::load(stream);
    stream >> checkColor >> boxColor;
}
