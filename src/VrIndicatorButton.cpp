// VrIndicatorButton: the layout and paint around the indicator, the press protocol of mouse,
// space key and hot key, the value commands and the colours' persistence.
#include "VrIndicatorButton.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrStream.h"

#include <algorithm>

// Runs the press protocol and layout of a label with an indicator, while leaving the indicator's
// look and values to three calls. onPaint uses drawIndicator for the mark, beginPress and onEnter
// ask pressedValue what a press would give, and tellCommand sends what commandValue returns.
// Mouse, space key and hot key share check, oldCheck and FlagPressed, so only one press can be
// live at a time. beginPress must come before endPress, which reports whether the value changed
// and so whether the target hears of it.
VR_MESSAGE_MAP(VrIndicatorButton) = {
    VR_MAP(MsgPaint, 0, &VrIndicatorButton::onPaint),
    VR_MAP(MsgUpdate, 0, &VrLabel::onUpdateFromTarget),
    VR_MAP(MsgEnter, 0, &VrIndicatorButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrIndicatorButton::onLeave),
    VR_MAP(MsgLeftButtonPress, 0, &VrIndicatorButton::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrIndicatorButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrIndicatorButton::onUngrabbed),
    VR_MAP(MsgFocusIn, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgFocusOut, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgKeyPress, 0, &VrIndicatorButton::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrIndicatorButton::onKeyRelease),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrIndicatorButton::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrIndicatorButton::onHotKeyRelease),
    VR_MAP(MsgCommand, VrWindow::IdCheck, &VrIndicatorButton::onCmdCheck),
    VR_MAP(MsgCommand, VrWindow::IdUncheck, &VrIndicatorButton::onCmdUncheck),
    VR_MAP(MsgCommand, VrWindow::IdUnknown, &VrIndicatorButton::onCmdUnknown),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrIndicatorButton::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrIndicatorButton::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrIndicatorButton::onCmdGetIntValue),
};

// Abstract, so its record has no factory and loading never makes one.
VR_IMPLEMENT_MAP(VrIndicatorButton, VrLabel)

VrIndicatorButton::VrIndicatorButton()
{
    // With no application object the colours are not set here, so construction works while app is
    // null.
    if (app) {
        checkColor = app->getForeColor();
        boxColor = app->getBackColor();
    }
}

// Needs a live application object, because the initialisers read both colours through app.
VrIndicatorButton::VrIndicatorButton(VrWindow* parent, const VrString& text, VrObject* tgt, uint16_t selector,
                                     uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                                     int32_t pr, int32_t pt, int32_t pb)
    : VrLabel(parent, text, nullptr, opts, x, y, w, h, pl, pr, pt, pb)
    , checkColor(app->getForeColor())
    , boxColor(app->getBackColor())
{
    target = tgt;
    message = selector;
}

bool VrIndicatorButton::canFocus() const
{
    return true;
}

int32_t VrIndicatorButton::getDefaultWidth()
{
    int32_t tw = textWidth(label);
    // The indicator and a non-empty text placed side by side need both widths plus the gap.
    // Otherwise the wider one is enough: a 5 pixel text under a wider indicator still gets
    // BoxSize.
    int32_t content = (options & (IconAfterText | IconBeforeText)) ? tw + (tw ? IconTextGap : 0) + BoxSize
                                                                   : std::max(tw, BoxSize);
    return content + insetWidth();
}

int32_t VrIndicatorButton::getDefaultHeight()
{
    int32_t th = textHeight(label);
    // Stacking adds text height and BoxSize directly, while every other layout takes the larger of
    // the two.
    int32_t content = (options & (IconAboveText | IconBelowText)) ? th + BoxSize : std::max(th, BoxSize);
    return content + insetHeight();
}

void VrIndicatorButton::setCheck(uint8_t value)
{
    // Skipping equal values saves a repaint when a preview or command changes nothing. Callers
    // that want the target told must do so themselves.
    if (check == value)
        return;
    check = value;
    update();
}

void VrIndicatorButton::setCheckColor(uint32_t colour)
{
    // The repaint is asked for only when the colour really changes.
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
    // Without a window id there is nothing to draw on, and the message is answered with 0.
    if (!xid)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    dc.setForeground(backColor);
    // The background is cleared first because everything after it is drawn on top.
    dc.fillRectangle(0, 0, width, height);
    const bool enabled = isEnabled();
    int32_t tw = textWidth(label);
    int32_t th = textHeight(label);
    // One placement gives both the indicator and the text position, so the two stay aligned with
    // the sizes measured just above.
    Placement p = place(tw, th, BoxSize, BoxSize);
    drawIndicator(dc, p.ix, p.iy, enabled);
    drawLabelText(dc, label, hotOffset, p.tx, p.ty, tw);
    // The rectangle sits one pixel outside the text on each side: a 40 by 12 text at (20, 5) gets
    // one of 42 by 14 at (19, 4).
    if (enabled && hasFocus())
        dc.drawFocusRectangle(p.tx - 1, p.ty - 1, tw + 2, th + 2);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

int32_t VrIndicatorButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onEnter(sender, selector, data);
    // Asking pressedValue with oldCheck makes each return of the pointer show the same preview,
    // however often it leaves.
    if ((state & FlagPressed) && isEnabled())
        setCheck(pressedValue(oldCheck));
    return 1;
}

int32_t VrIndicatorButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onLeave(sender, selector, data);
    // With the old value back, a release outside the button counts as no change.
    if ((state & FlagPressed) && isEnabled())
        setCheck(oldCheck);
    return 1;
}

void VrIndicatorButton::beginPress()
{
    // oldCheck must be saved before setCheck overwrites check, as it is the value that a leave or
    // a lost grab restores.
    oldCheck = check;
    setCheck(pressedValue(oldCheck));
    state |= FlagPressed;
    // FlagUpdate is off for as long as the press lasts, and both ways out, endPress and
    // onUngrabbed, set it again.
    state &= ~FlagUpdate;
}

bool VrIndicatorButton::endPress()
{
    state &= ~FlagPressed;
    state |= FlagUpdate;
    return check != oldCheck;
}

// The number is passed in the pointer argument itself, so the receiver must convert it back and
// not dereference it. It comes from commandValue, which need not equal check.
void VrIndicatorButton::tellCommand()
{
    tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(commandValue())));
}

int32_t VrIndicatorButton::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    // Focus is requested before the enabled test, so this step also runs for a disabled button.
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    grab();
    // A non-zero answer means the target took the press, so no preview starts and the matching
    // release sends no command.
    if (tellTarget(MsgLeftButtonPress, data))
        return 1;
    beginPress();
    return 1;
}

int32_t VrIndicatorButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    // The grab goes with the button even when the target took the press.
    if (grabbed())
        ungrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    // The result is kept because the target may act on the release message before the command is
    // considered.
    bool changed = endPress();
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    if (changed)
        tellCommand();
    return 1;
}

int32_t VrIndicatorButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onUngrabbed(sender, selector, data);
    // Restoring the value here means that an interrupted press leaves no trace and sends no
    // command.
    if (state & FlagPressed)
        setCheck(oldCheck);
    state &= ~FlagPressed;
    state |= FlagUpdate;
    return 1;
}

int32_t VrIndicatorButton::onKeyPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    // Repeated key presses while the key is held stop here, so oldCheck keeps the value from
    // before the first one.
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    if (tellTarget(MsgKeyPress, data))
        return 1;
    if (!isSpaceKey(data))
        return 0;
    beginPress();
    return 1;
}

int32_t VrIndicatorButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    // Another key released during a press is passed to the target and leaves the press running.
    if (!isSpaceKey(data))
        return tellTarget(MsgKeyRelease, data);
    bool changed = endPress();
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    if (changed)
        tellCommand();
    return 1;
}

int32_t VrIndicatorButton::onHotKeyPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    // Unlike the mouse and the space key, the hot key does not offer its press to the target
    // first. The message counts as handled even when the button is disabled.
    if (isEnabled() && !(state & FlagPressed))
        beginPress();
    return 1;
}

int32_t VrIndicatorButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    // The order matters: endPress clears FlagPressed, so that flag must be tested before it.
    if (isEnabled() && (state & FlagPressed) && endPress())
        tellCommand();
    return 1;
}

int32_t VrIndicatorButton::onCmdCheck(VrObject*, VrSelector, void*)
{
    setCheck(Checked);
    return 1;
}

int32_t VrIndicatorButton::onCmdUncheck(VrObject*, VrSelector, void*)
{
    setCheck(Unchecked);
    return 1;
}

int32_t VrIndicatorButton::onCmdUnknown(VrObject*, VrSelector, void*)
{
    setCheck(Unknown);
    return 1;
}

int32_t VrIndicatorButton::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    // The value is packed into the pointer, not pointed to, and only its low 8 bits are kept.
    setCheck(uint8_t(reinterpret_cast<uintptr_t>(data)));
    return 1;
}

int32_t VrIndicatorButton::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    // A null pointer leaves the state alone, yet the command still counts as handled.
    if (data)
        setCheck(uint8_t(*static_cast<const int32_t*>(data)));
    return 1;
}

int32_t VrIndicatorButton::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    // The whole 32-bit integer, so that a caller's value holds the state and nothing else.
    if (data)
        *static_cast<int32_t*>(data) = check;
    return 1;
}

void VrIndicatorButton::save(VrStream& stream) const
{
    VrLabel::save(stream);
    stream << checkColor << boxColor;
}

void VrIndicatorButton::load(VrStream& stream)
{
    VrLabel::load(stream);
    // The colours are read in the order save wrote them, after the base class has taken its own
    // data.
    stream >> checkColor >> boxColor;
}
