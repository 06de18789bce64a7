// VrButton: drawing in its four looks, the press protocol of mouse, keys and hot key, the
// dangerous-button rule and the answers to MsgUpdate and the value commands.
#include "VrButton.h"

#include "TransString.h"
#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrKeys.h"

#include <cstdint>

// Turns mouse, key and hot-key input into one press cycle and draws its current state. The input
// handlers meet in beginPress and endPress, which keep FlagPressed for as long as a press lasts,
// while buttonState holds the look that onPaint draws. A release sends MsgCommand only if the
// button was still StateDown when it arrived, so leaving the button or losing the grab cancels the
// click. The value commands set buttonState directly and send the target nothing.
VR_MESSAGE_MAP(VrButton) = {
    VR_MAP(MsgPaint, 0, &VrButton::onPaint),
    VR_MAP(MsgUpdate, 0, &VrLabel::onUpdateFromTarget),
    VR_MAP(MsgEnter, 0, &VrButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrButton::onLeave),
    VR_MAP(MsgLeftButtonPress, 0, &VrButton::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrButton::onUngrabbed),
    VR_MAP(MsgFocusIn, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgFocusOut, 0, &VrLabel::onFocusRepaint),
    VR_MAP(MsgKeyPress, 0, &VrButton::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrButton::onKeyRelease),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrButton::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrButton::onHotKeyRelease),
    VR_MAP(MsgCommand, VrWindow::IdCheck, &VrButton::onCmdCheck),
    VR_MAP(MsgCommand, VrWindow::IdUncheck, &VrButton::onCmdUncheck),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrButton::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrButton::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrButton::onCmdGetIntValue),
};

VR_IMPLEMENT_MAP(VrButton, VrLabel)

namespace {

// Compared as a whole mask, so Shift alone or Control alone does not pass.
constexpr uint32_t BothModifiers = StateShift | StateControl;

const VrEventRecord* eventOf(const void* data)
{
    return static_cast<const VrEventRecord*>(data);
}

} // namespace

VrButton::VrButton() = default;

VrButton::VrButton(VrWindow* parent, const VrString& text, VrImage* image, VrObject* tgt, uint16_t selector,
                   uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt,
                   int32_t pb)
    : VrLabel(parent, text, image, opts, x, y, w, h, pl, pr, pt, pb)
{
    target = tgt;
    message = selector;
    if (opts & ButtonInitial) {
        setInitial(true);
        setDefault(1);
    }
    // The description is chosen from the options once, here; changing ButtonDangerous later does
    // not change it.
    description = (opts & ButtonDangerous)
        ? TransString("VrButton", "Pressing this button performs a dangerous action. Hold Ctrl + Shift when "
                                  "clicking to activate").toString()
        : TransString("VrButton", "Pressing this button performs an action").toString();
}

VrButton::~VrButton() = default;

// Adds 48 to red, stopping at 255. Red above 208 has no room for the full step, so the part above
// 208 is taken from green and blue instead, which stop at 0. For example (100, 90, 80) becomes
// (148, 90, 80), and (230, 200, 10) has an excess of 22 and becomes (255, 178, 0). Alpha is kept.
uint32_t VrButton::dangerTint(uint32_t colour)
{
    uint32_t r = colourRed(colour);
    uint32_t g = colourGreen(colour);
    uint32_t b = colourBlue(colour);
    if (r > 208) {
        uint32_t excess = r - 208;
        g = g > excess ? g - excess : 0;
        b = b > excess ? b - excess : 0;
    }
    r = r + 48 >= 255 ? 255 : r + 48;
    return makeColour(r, g, b, colourAlpha(colour));
}

uint32_t VrButton::tinted(uint32_t colour) const
{
    return (options & ButtonDangerous) ? dangerTint(colour) : colour;
}

bool VrButton::canFocus() const
{
    return true;
}

// Only a button with ButtonDefault changes its default mode along with the focus: 1 on gaining it
// here, 2 on losing it in killFocus.
void VrButton::setFocus()
{
    VrLabel::setFocus();
    if (options & ButtonDefault)
        setDefault(1);
    update();
}

void VrButton::killFocus()
{
    VrLabel::killFocus();
    if (options & ButtonDefault)
        setDefault(2);
    update();
}

// The repaint is needed because onPaint gives a framed default button an extra outline and a
// smaller border.
void VrButton::setDefault(int mode)
{
    VrLabel::setDefault(mode);
    update();
}

// Storing the state it already has causes no repaint. Any byte is accepted, since the value
// commands pass theirs straight through.
void VrButton::setState(uint8_t newState)
{
    if (buttonState == newState)
        return;
    buttonState = newState;
    update();
}

// Backgrounds go through here so that a dangerous button is tinted in every look; borders, text
// and icon keep their own colours.
void VrButton::fillBack(VrDC& dc, uint32_t colour, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const
{
    dc.setForeground(tinted(colour));
    dc.fillRectangle(fx, fy, fw, fh);
}

void VrButton::drawSunk(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const
{
    drawBorder(dc, (options & FrameThick) ? FrameThickSunken : FrameSunken, borderColours(), fx, fy, fw, fh);
}

void VrButton::drawRaised(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const
{
    drawBorder(dc, (options & FrameThick) ? FrameThickRaised : FrameRaised, borderColours(), fx, fy, fw, fh);
}

int32_t VrButton::onPaint(VrObject*, VrSelector, void* data)
{
    if (!xid)
        return 0;
    VrDCWindow dc(this, eventOf(data));
    const int32_t b = borderWidth;
    const int32_t W = width;
    const int32_t H = height;
    const bool enabled = isEnabled();
    const bool framed = options & (FrameSunken | FrameRaised);
    const bool engaged = buttonState == StateEngaged;
    if (!framed) {
        fillBack(dc, enabled && engaged ? hiliteColor : backColor, 0, 0, W, H);
    } else if (options & ButtonToolbar) {
        // A toolbar button is flat unless the pointer is over it, but an enabled engaged one stays
        // sunken wherever the pointer is. Without an event loop the pointer counts as elsewhere.
        const bool over = enabled && loop && loop->cursorWindow() == this;
        if (over && buttonState == StateUp) {
            fillBack(dc, backColor, b, b, W - 2 * b, H - 2 * b);
            drawRaised(dc, 0, 0, W, H);
        } else if ((over && buttonState == StateDown) || (enabled && engaged)) {
            fillBack(dc, engaged ? hiliteColor : backColor, b, b, W - 2 * b, H - 2 * b);
            drawSunk(dc, 0, 0, W, H);
        } else {
            fillBack(dc, backColor, 0, 0, W, H);
        }
    } else if (isDefault()) {
        // The outline takes a pixel, so the border is drawn one pixel smaller each way: from (0,
        // 0) when sunken, from (1, 1) when raised. With a width of 80 and a border of 2, the
        // raised fill starts at 3 and is 75 wide, up to the right border at 78.
        if (enabled && buttonState != StateUp) {
            fillBack(dc, engaged ? hiliteColor : backColor, b, b, W - 2 * b - 1, H - 2 * b - 1);
            drawSunk(dc, 0, 0, W - 1, H - 1);
        } else {
            fillBack(dc, backColor, b + 1, b + 1, W - 2 * b - 1, H - 2 * b - 1);
            drawRaised(dc, 1, 1, W - 1, H - 1);
        }
        dc.setForeground(borderColor);
        dc.drawRectangle(0, 0, W - 1, H - 1);
    } else if (enabled && buttonState != StateUp) {
        fillBack(dc, engaged ? hiliteColor : backColor, b, b, W - 2 * b, H - 2 * b);
        drawSunk(dc, 0, 0, W, H);
    } else {
        fillBack(dc, backColor, b, b, W - 2 * b, H - 2 * b);
        drawRaised(dc, 0, 0, W, H);
    }

    int32_t tw = textWidth(label);
    Placement p = place(tw, textHeight(label), iconWidth(icon), iconHeight(icon));
    // Text and icon move one pixel right and down with the sunken look; a button without a frame
    // keeps them in place.
    if (buttonState != StateUp && framed) {
        p.tx++;
        p.ty++;
        p.ix++;
        p.iy++;
    }
    drawLabelIcon(dc, icon, p.ix, p.iy);
    drawLabelText(dc, label, hotOffset, p.tx, p.ty, tw);
    if (enabled && hasFocus())
        dc.drawFocusRectangle(b + 1, b + 1, W - 2 * b - 2, H - 2 * b - 2);
    return 1;
}

int32_t VrButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onEnter(sender, selector, data);
    // A press still held when the pointer comes back goes down again, so releasing it then counts
    // as a click.
    if ((state & FlagPressed) && isEnabled() && buttonState == StateUp)
        setState(StateDown);
    if (options & ButtonToolbar)
        update();
    return 1;
}

int32_t VrButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onLeave(sender, selector, data);
    // FlagPressed stays set while the button goes up, which lets onEnter resume the press and
    // makes a release outside send no command.
    if ((state & FlagPressed) && isEnabled() && buttonState == StateDown)
        setState(StateUp);
    if (options & ButtonToolbar)
        update();
    return 1;
}

// An engaged button keeps its state through the press, and as it is then not StateDown, its
// release sends no command. FlagUpdate stays clear until endPress.
void VrButton::beginPress()
{
    if (buttonState == StateUp)
        setState(StateDown);
    state |= FlagPressed;
    state &= ~FlagUpdate;
}

void VrButton::endPress()
{
    state &= ~FlagPressed;
    state |= FlagUpdate;
}

// Focus is requested before any check, so a refused press asks for it too. The grab comes before
// the target is told; if the target takes the press, FlagPressed is never set and the release only
// gives the grab back.
int32_t VrButton::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    if (options & ButtonDangerous) {
        const VrEventRecord* event = eventOf(data);
        if (!event || (event->state & BothModifiers) != BothModifiers) {
            app->beep();
            return 0;
        }
    }
    grab();
    if (tellTarget(MsgLeftButtonPress, data))
        return 1;
    beginPress();
    return 1;
}

int32_t VrButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    // Read on entry, because the button is put back up before the command is decided.
    const uint8_t before = buttonState;
    // The grab goes with the button even when the target took the press and nothing else
    // happens here.
    if (grabbed())
        ungrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    endPress();
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    if (buttonState == StateDown)
        setState(StateUp);
    if (before == StateDown)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

// Losing the grab ends the press without a command.
int32_t VrButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onUngrabbed(sender, selector, data);
    if (buttonState == StateDown)
        setState(StateUp);
    endPress();
    return 1;
}

// Space works on any button, Return and Enter only on the default one. A missing event activates
// nothing.
bool VrButton::activationKey(const void* data) const
{
    const VrEventRecord* event = eventOf(data);
    if (!event)
        return false;
    uint32_t code = uint32_t(event->code);
    if (code == 0x20 || code == VrKey::KP_Space)
        return true;
    return isDefault() && (code == VrKey::Return || code == VrKey::KP_Enter);
}

int32_t VrButton::onKeyPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    // The target is offered every key before the button looks at it, and a key it takes starts no
    // press.
    if (tellTarget(MsgKeyPress, data))
        return 1;
    if (!activationKey(data))
        return 0;
    beginPress();
    return 1;
}

int32_t VrButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    const uint8_t before = buttonState;
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    // Releasing some other key goes to the target and leaves the press running.
    if (!activationKey(data))
        return tellTarget(MsgKeyRelease, data);
    endPress();
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    if (buttonState == StateDown)
        setState(StateUp);
    if (before == StateDown)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

// Unlike the mouse and plain keys, a hot key does not offer its press or release to the target,
// which hears only the final MsgCommand. Both handlers answer 1 even when the button is disabled.
int32_t VrButton::onHotKeyPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (isEnabled() && !(state & FlagPressed))
        beginPress();
    return 1;
}

int32_t VrButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 1;
    const uint8_t before = buttonState;
    endPress();
    if (buttonState == StateDown)
        setState(StateUp);
    if (before == StateDown)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

int32_t VrButton::onCmdCheck(VrObject*, VrSelector, void*)
{
    setState(StateEngaged);
    return 1;
}

int32_t VrButton::onCmdUncheck(VrObject*, VrSelector, void*)
{
    setState(StateUp);
    return 1;
}

int32_t VrButton::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    // The value travels in the pointer itself and is cut to its low byte, so 257 stores 1.
    setState(uint8_t(reinterpret_cast<intptr_t>(data)));
    return 1;
}

// Here the data points to a 32-bit integer, also cut to a byte; null leaves the state alone.
int32_t VrButton::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setState(uint8_t(*static_cast<const int32_t*>(data)));
    return 1;
}

int32_t VrButton::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<int32_t*>(data) = buttonState;
    return 1;
}
