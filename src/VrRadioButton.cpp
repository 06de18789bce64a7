// VrRadioButton: the round indicator, the press protocol that only ever checks, the keys, the
// hot key and the value commands.
#include "VrRadioButton.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrStream.h"

#include <algorithm>
#include <initializer_list>

// Draws a label with a round indicator whose presses can only move it to Checked, never back. A
// press by mouse, space key or hot key saves check in oldCheck and shows Checked. Leaving during
// the press restores oldCheck, and entering shows Checked again. On release the target gets
// MsgCommand with the value 1 if the state changed, so pressing a button that is already checked
// sends nothing. Unchecking comes from outside, through the value commands or setCheck, and no
// handler here touches other radio buttons.
VR_MESSAGE_MAP(VrRadioButton) = {
    VR_MAP(MsgPaint, 0, &VrRadioButton::onPaint),
    VR_MAP(MsgUpdate, 0, &VrLabel::onUpdateFromTarget),
    VR_MAP(MsgEnter, 0, &VrRadioButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrRadioButton::onLeave),
    VR_MAP(MsgLeftButtonPress, 0, &VrRadioButton::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrRadioButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrRadioButton::onUngrabbed),
    VR_MAP(MsgFocusIn, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgFocusOut, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgKeyPress, 0, &VrRadioButton::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrRadioButton::onKeyRelease),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrRadioButton::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrRadioButton::onHotKeyRelease),
    VR_MAP(MsgCommand, VrWindow::IdCheck, &VrRadioButton::onCmdCheck),
    VR_MAP(MsgCommand, VrWindow::IdUncheck, &VrRadioButton::onCmdUncheck),
    VR_MAP(MsgCommand, VrWindow::IdUnknown, &VrRadioButton::onCmdUnknown),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrRadioButton::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrRadioButton::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrRadioButton::onCmdGetIntValue),
};

VR_IMPLEMENT_MAP(VrRadioButton, VrLabel)

VrRadioButton::VrRadioButton()
{
    // The null test lets this constructor run before there is an application object to ask for
    // colours.
    if (app) {
        checkColor = app->getForeColor();
        boxColor = app->getBackColor();
    }
}

// Unlike the default constructor, this one relies on app being set, since the colours are fetched
// in the initialiser list.
VrRadioButton::VrRadioButton(VrWindow* parent, const VrString& text, VrObject* tgt, uint16_t selector,
                             uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr,
                             int32_t pt, int32_t pb)
    : VrLabel(parent, text, nullptr, opts, x, y, w, h, pl, pr, pt, pb)
    , checkColor(app->getForeColor())
    , boxColor(app->getBackColor())
{
    target = tgt;
    message = selector;
}

VrRadioButton::~VrRadioButton() = default;

bool VrRadioButton::canFocus() const
{
    return true;
}

int32_t VrRadioButton::getDefaultWidth()
{
    int32_t tw = textWidth(label);
    // An empty label adds no gap, so the default width is then BoxSize plus the insets. With text
    // beside the indicator, the text width and IconTextGap are added.
    int32_t content = (options & (IconAfterText | IconBeforeText)) ? tw + (tw ? IconTextGap : 0) + BoxSize
                                                                   : std::max(tw, BoxSize);
    return content + insetWidth();
}

int32_t VrRadioButton::getDefaultHeight()
{
    int32_t th = textHeight(label);
    // Text beside the indicator does not add to the height unless it is the taller of the two.
    int32_t content = (options & (IconAboveText | IconBelowText)) ? th + BoxSize : std::max(th, BoxSize);
    return content + insetHeight();
}

void VrRadioButton::setCheck(uint8_t value)
{
    // Checking a button that is already checked ends here, with no repaint.
    if (check == value)
        return;
    check = value;
    update();
}

void VrRadioButton::setCheckColor(uint32_t colour)
{
    if (checkColor != colour) {
        checkColor = colour;
        update();
    }
}

void VrRadioButton::setBoxColor(uint32_t colour)
{
    if (boxColor != colour) {
        boxColor = colour;
        update();
    }
}

int32_t VrRadioButton::onPaint(VrObject*, VrSelector, void* data)
{
    if (!xid)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    const bool enabled = isEnabled();
    int32_t tw = textWidth(label);
    int32_t th = textHeight(label);
    Placement p = place(tw, th, BoxSize, BoxSize);
    const int32_t ix = p.ix;
    const int32_t iy = p.iy;

    // Moves rectangles given relative to the indicator's corner to window positions and fills them
    // in one call. The local array holds six, so no list passed in may be longer. With ix = 10 and
    // iy = 20, {4, 2, 4, 1} becomes {14, 22, 4, 1}.
    auto fill = [&](uint32_t colour, std::initializer_list<VrRectangle> parts) {
        VrRectangle moved[6];
        uint32_t n = 0;
        for (const VrRectangle& r : parts)
            moved[n++] = VrRectangle{int16_t(ix + r.x), int16_t(iy + r.y), r.w, r.h};
        dc.setForeground(colour);
        dc.fillRectangles(moved, n);
    };
    // The field is a rough disc 8 pixels across: its rows are 4, 6, 8, 6 and 4 wide, and the 8
    // wide part is four rows high.
    fill(enabled ? boxColor : baseColor, {{4, 2, 4, 1}, {3, 3, 6, 1}, {2, 4, 8, 4}, {3, 8, 6, 1}, {4, 9, 4, 1}});
    // The outer ring covers offsets 0 to 11. shadowColor draws its upper left half here, and
    // hiliteColor draws the lower right half below.
    fill(shadowColor, {{4, 0, 4, 1}, {2, 1, 2, 1}, {8, 1, 2, 1}, {1, 2, 1, 2}, {0, 4, 1, 4}, {1, 8, 1, 2}});
    // borderColor and, two calls later, baseColor form the inner ring, one pixel closer to the
    // field.
    fill(borderColor, {{4, 1, 4, 1}, {2, 2, 2, 1}, {8, 2, 2, 1}, {2, 3, 1, 1}, {1, 4, 1, 4}, {2, 8, 1, 2}});
    fill(hiliteColor, {{10, 2, 1, 2}, {11, 4, 1, 4}, {10, 8, 1, 2}, {8, 10, 2, 1}, {2, 10, 2, 1}, {4, 11, 4, 1}});
    fill(baseColor, {{9, 3, 1, 1}, {10, 4, 1, 4}, {9, 8, 1, 1}, {8, 9, 2, 1}, {3, 9, 1, 1}, {4, 10, 4, 1}});
    // Unknown shows the same dot as Checked. The dot spans offsets 4 to 7, the centre of the field
    // at 2 to 9, and loses checkColor only when the button is disabled.
    if (check != Unchecked)
        fill(enabled ? checkColor : shadowColor, {{5, 4, 2, 1}, {4, 5, 4, 2}, {5, 7, 2, 1}});

    drawLabelText(dc, label, hotOffset, p.tx, p.ty, tw);
    // The focus mark surrounds the text, not the indicator, and is left out while the button is
    // disabled.
    if (enabled && hasFocus())
        dc.drawFocusRectangle(p.tx - 1, p.ty - 1, tw + 2, th + 2);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

int32_t VrRadioButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onEnter(sender, selector, data);
    // Only a press that is still live brings the preview back; plain pointer movement leaves check
    // alone.
    if ((state & FlagPressed) && isEnabled())
        setCheck(Checked);
    return 1;
}

int32_t VrRadioButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onLeave(sender, selector, data);
    // This undoes the preview, so letting go of the mouse outside cancels the press.
    if ((state & FlagPressed) && isEnabled())
        setCheck(oldCheck);
    return 1;
}

void VrRadioButton::beginPress()
{
    // Saving the old value first lets endPress tell a real change from a press on a button that
    // was already Checked.
    oldCheck = check;
    setCheck(Checked);
    state |= FlagPressed;
    state &= ~FlagUpdate;
}

bool VrRadioButton::endPress()
{
    state &= ~FlagPressed;
    state |= FlagUpdate;
    // From Unchecked or Unknown a completed press gives true. From Checked it gives false, because
    // the preview equals the old value.
    return check != oldCheck;
}

int32_t VrRadioButton::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    // A second press during a live one is refused, for example a click while the space key is
    // held, so oldCheck is not overwritten.
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    // The grab is taken even if the target then claims the press, so onLeftButtonRelease gives it
    // up before any other test.
    grab();
    if (tellTarget(MsgLeftButtonPress, data))
        return 1;
    beginPress();
    return 1;
}

int32_t VrRadioButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    // The grab goes with the button even when the target took the press.
    if (grabbed())
        ungrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    bool changed = endPress();
    // The target hears of the release after the state has settled, and by returning non-zero it
    // stops the command below.
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    if (changed)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

int32_t VrRadioButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onUngrabbed(sender, selector, data);
    // Without this, a press that lost the grab would leave the button showing Checked with the
    // target never told.
    if (state & FlagPressed)
        setCheck(oldCheck);
    state &= ~FlagPressed;
    state |= FlagUpdate;
    return 1;
}

int32_t VrRadioButton::onKeyPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    if (tellTarget(MsgKeyPress, data))
        return 1;
    // Keys other than space return 0 here, after the target has had its chance at them.
    if (!isSpaceKey(data))
        return 0;
    beginPress();
    return 1;
}

int32_t VrRadioButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    // Only the space key ends the press; the release of another key goes to the target with
    // FlagPressed still set.
    if (!isSpaceKey(data))
        return tellTarget(MsgKeyRelease, data);
    bool changed = endPress();
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    if (changed)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

int32_t VrRadioButton::onHotKeyPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    // While the hot key is held, further presses change nothing but still count as handled.
    if (isEnabled() && !(state & FlagPressed))
        beginPress();
    return 1;
}

int32_t VrRadioButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    // Short-circuit evaluation keeps endPress from running without a live press. The release
    // itself is not passed to the target, only the command.
    if (isEnabled() && (state & FlagPressed) && endPress())
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

int32_t VrRadioButton::onCmdCheck(VrObject*, VrSelector, void*)
{
    setCheck(Checked);
    return 1;
}

int32_t VrRadioButton::onCmdUncheck(VrObject*, VrSelector, void*)
{
    setCheck(Unchecked);
    return 1;
}

int32_t VrRadioButton::onCmdUnknown(VrObject*, VrSelector, void*)
{
    setCheck(Unknown);
    return 1;
}

int32_t VrRadioButton::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    // The cast keeps the low 8 bits of the pointer value, so 256 arrives as 0.
    setCheck(uint8_t(reinterpret_cast<uintptr_t>(data)));
    return 1;
}

int32_t VrRadioButton::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    // Here data points to a 32-bit integer, unlike in onCmdSetValue, and null means no change.
    if (data)
        setCheck(uint8_t(*static_cast<const int32_t*>(data)));
    return 1;
}

int32_t VrRadioButton::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    // The whole 32-bit integer, so that a caller's value holds the state and nothing else.
    if (data)
        *static_cast<int32_t*>(data) = check;
    return 1;
}

void VrRadioButton::save(VrStream& stream) const
{
    VrLabel::save(stream);
    // The order of the two colours is part of the stream format, so a change here needs the same
    // change in load.
    stream << checkColor << boxColor;
}

void VrRadioButton::load(VrStream& stream)
{
    VrLabel::load(stream);
    stream >> checkColor >> boxColor;
}
