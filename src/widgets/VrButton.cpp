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

VR_MESSAGE_MAP(VrButton) = {
    VR_MAP(MsgPaint, 0, &VrButton::onPaint),
    VR_MAP(MsgEnter, 0, &VrButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrButton::onLeave),
    VR_MAP(MsgLeftButtonRelease, 0, &VrButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrButton::onUngrabbed),
    VR_MAP(MsgKeyRelease, 0, &VrButton::onKeyRelease),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrButton::onHotKeyRelease),
};

VR_IMPLEMENT_MAP(VrButton, VrClickableLabel)

namespace {

constexpr uint32_t BothModifiers = StateShift | StateControl;

} // namespace

VrButton::VrButton() = default;

VrButton::VrButton(VrWindow* parent, const VrString& text, VrImage* image, VrObject* tgt, uint16_t selector,
                   uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt,
                   int32_t pb)
    : VrClickableLabel(parent, text, image, tgt, selector, opts, x, y, w, h, pl, pr, pt, pb)
{
    if (opts & ButtonInitial) {
        setInitial(true);
        setDefault(1);
    }
    description = (opts & ButtonDangerous)
        ? TransString("VrButton", "Pressing this button performs a dangerous action. Hold Ctrl + Shift when "
                                  "clicking to activate").toString()
        : TransString("VrButton", "Pressing this button performs an action").toString();
}

VrButton::~VrButton() = default;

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

void VrButton::setFocus()
{
    VrClickableLabel::setFocus();
    if (options & ButtonDefault)
        setDefault(1);
    update();
}

void VrButton::killFocus()
{
    VrClickableLabel::killFocus();
    if (options & ButtonDefault)
        setDefault(2);
    update();
}

void VrButton::setDefault(int mode)
{
    VrClickableLabel::setDefault(mode);
    update();
}

void VrButton::setState(uint8_t newState)
{
    if (buttonState == newState)
        return;
    buttonState = newState;
    update();
}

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
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    const int32_t b = borderWidth;
    const int32_t W = width;
    const int32_t H = height;
    const bool enabled = isEnabled();
    const bool framed = options & (FrameSunken | FrameRaised);
    const bool engaged = buttonState == StateEngaged;
    if (!framed) {
        fillBack(dc, enabled && engaged ? hiliteColor : backColor, 0, 0, W, H);
    } else if (options & ButtonToolbar) {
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

    drawButtonContent(dc, label, hotOffset, icon, buttonState != StateUp && framed);
    return 1;
}

int32_t VrButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onEnter(sender, selector, data);
    if ((state & FlagPressed) && isEnabled() && buttonState == StateUp)
        setState(StateDown);
    if (options & ButtonToolbar)
        update();
    return 1;
}

int32_t VrButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onLeave(sender, selector, data);
    if ((state & FlagPressed) && isEnabled() && buttonState == StateDown)
        setState(StateUp);
    if (options & ButtonToolbar)
        update();
    return 1;
}

void VrButton::pressBegins()
{
    if (buttonState == StateUp)
        setState(StateDown);
}

void VrButton::completePress(uint8_t before)
{
    if (buttonState == StateDown)
        setState(StateUp);
    // Only a press still down at its end is a click; an engaged button stays as it is.
    if (before == StateDown)
        tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(1)));
}

bool VrButton::admitsMousePress(const void* data)
{
    if (!(options & ButtonDangerous))
        return true;
    const VrEventRecord* event = vrEventOf(data);
    if (event && (event->state & BothModifiers) == BothModifiers)
        return true;
    app->beep();
    return false;
}

int32_t VrButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    const uint8_t before = buttonState;
    releaseGrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    endPress();
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    completePress(before);
    return 1;
}

int32_t VrButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onUngrabbed(sender, selector, data);
    if (buttonState == StateDown)
        setState(StateUp);
    endPress();
    return 1;
}

bool VrButton::isActivationKey(const void* data) const
{
    if (isSpaceKey(data))
        return true;
    const VrEventRecord* event = vrEventOf(data);
    const uint32_t code = event ? uint32_t(event->code) : 0;
    return isDefault() && (code == VrKey::Return || code == VrKey::KP_Enter);
}

int32_t VrButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    const uint8_t before = buttonState;
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    if (!isActivationKey(data))
        return tellTarget(MsgKeyRelease, data);
    endPress();
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    completePress(before);
    return 1;
}

int32_t VrButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 1;
    const uint8_t before = buttonState;
    endPress();
    completePress(before);
    return 1;
}
