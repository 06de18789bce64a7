// VrArrowButton: the triangle in its looks, the press protocol with the repeat and hover timers,
// and the tooltip and help texts.
#include "VrArrowButton.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrLabel.h"
#include "VrStream.h"

#include <algorithm>

VR_MESSAGE_MAP(VrArrowButton) = {
    VR_MAP(MsgPaint, 0, &VrArrowButton::onPaint),
    VR_MAP(MsgUpdate, 0, &VrArrowButton::onUpdate),
    VR_MAP(MsgEnter, 0, &VrArrowButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrArrowButton::onLeave),
    VR_MAP(MsgLeftButtonPress, 0, &VrArrowButton::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrArrowButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrArrowButton::onUngrabbed),
    VR_MAP(MsgTimeout, VrArrowButton::IdArrowRepeat, &VrArrowButton::onRepeat),
    VR_MAP(MsgTimeout, VrArrowButton::IdArrowAuto, &VrArrowButton::onAuto),
    VR_MAP(MsgKeyPress, 0, &VrArrowButton::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrArrowButton::onKeyRelease),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrArrowButton::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrArrowButton::onHotKeyRelease),
    VR_MAP(MsgQueryTip, 0, &VrArrowButton::onQueryTip),
    VR_MAP(MsgQueryHelp, 0, &VrArrowButton::onQueryHelp),
    VR_MAP(MsgCommand, VrWindow::IdSetTipString, &VrArrowButton::onCmdSetTip),
    VR_MAP(MsgCommand, VrWindow::IdGetTipString, &VrArrowButton::onCmdGetTip),
    VR_MAP(MsgCommand, VrWindow::IdSetHelpString, &VrArrowButton::onCmdSetHelp),
    VR_MAP(MsgCommand, VrWindow::IdGetHelpString, &VrArrowButton::onCmdGetHelp),
};

VR_IMPLEMENT_MAP(VrArrowButton, VrFrame)

namespace {

constexpr uint32_t DirectionBits = ArrowUp | ArrowDown | ArrowLeft | ArrowRight;

bool isSpaceKey(const void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    return event && (event->code == 0x20 || uint32_t(event->code) == VrKey::KP_Space);
}

void* fire()
{
    return reinterpret_cast<void*>(intptr_t(1));
}

} // namespace

VrArrowButton::VrArrowButton()
{
    if (app)
        arrowColor = app->getForeColor();
}

VrArrowButton::VrArrowButton(VrWindow* parent, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t x,
                             int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrFrame(parent, opts, x, y, w, h, pl, pr, pt, pb)
{
    target = tgt;
    message = selector;
    if (app)
        arrowColor = app->getForeColor();
}

VrArrowButton::~VrArrowButton()
{
    stopTimers();
}

void VrArrowButton::stopTimers()
{
    if (!loop)
        return;
    loop->removeTimeout(this, IdArrowRepeat);
    loop->removeTimeout(this, IdArrowAuto);
}

bool VrArrowButton::canFocus() const
{
    return true;
}

int32_t VrArrowButton::getDefaultWidth()
{
    return arrowSize + insetWidth();
}

int32_t VrArrowButton::getDefaultHeight()
{
    return arrowSize + insetHeight();
}

void VrArrowButton::setState(uint8_t newState)
{
    if (arrowState == newState)
        return;
    arrowState = newState;
    update();
}

void VrArrowButton::setArrowColor(uint32_t colour)
{
    if (arrowColor == colour)
        return;
    arrowColor = colour;
    update();
}

void VrArrowButton::setArrowSize(int32_t size)
{
    if (arrowSize == size)
        return;
    arrowSize = size;
    recalc();
    update();
}

void VrArrowButton::setArrowStyle(uint32_t style)
{
    uint32_t opts = (options & ~DirectionBits) | (style & DirectionBits);
    if (opts == options)
        return;
    options = opts;
    update();
}

uint32_t VrArrowButton::getArrowStyle() const
{
    return options & DirectionBits;
}

VrArrowButton::Triangle VrArrowButton::triangle() const
{
    Triangle t;
    const int32_t b = borderWidth;
    const int32_t wide = width - padLeft - padRight - 2 * b;
    const int32_t high = height - padTop - padBottom - 2 * b;
    int32_t ww = 0;
    int32_t hh = 0;
    if (options & (ArrowUp | ArrowDown)) {
        ww = std::min(wide | 1, 2 * high - 1);
        hh = ww / 2;
    } else if (options & (ArrowLeft | ArrowRight)) {
        hh = std::min(high | 1, 2 * wide - 1);
        ww = hh / 2;
    } else {
        return t;
    }
    int32_t x = (width - ww) / 2;
    if (options & JustifyLeft)
        x = b + padLeft;
    else if (options & JustifyRight)
        x = width - b - padRight - ww;
    int32_t y = (height - hh) / 2;
    if (options & JustifyTop)
        y = b + padTop;
    else if (options & JustifyBottom)
        y = height - b - padBottom - hh;
    if (arrowState == StateDown) {
        x++;
        y++;
    }
    auto set = [&t](int i, int32_t px, int32_t py) {
        t.x[i] = px;
        t.y[i] = py;
    };
    t.count = 3;
    if (options & ArrowUp) {
        set(0, x + ww / 2, y - 1);
        set(1, x, y + hh);
        set(2, x + ww, y + hh);
    } else if (options & ArrowDown) {
        set(0, x + 1, y);
        set(1, x + ww - 1, y);
        set(2, x + ww / 2, y + hh);
    } else if (options & ArrowLeft) {
        set(0, x + ww, y);
        set(1, x + ww, y + hh - 1);
        set(2, x, y + hh / 2);
    } else {
        set(0, x, y);
        set(1, x, y + hh - 1);
        set(2, x + ww, y + hh / 2);
    }
    return t;
}

int32_t VrArrowButton::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    const int32_t b = borderWidth;
    const bool enabled = isEnabled();
    const bool down = arrowState == StateDown;
    const uint32_t thick = options & FrameThick;
    auto fill = [&dc](uint32_t colour, int32_t fx, int32_t fy, int32_t fw, int32_t fh) {
        dc.setForeground(colour);
        dc.fillRectangle(fx, fy, fw, fh);
    };
    if (!(options & (FrameSunken | FrameRaised))) {
        fill(enabled && down ? hiliteColor : backColor, 0, 0, width, height);
    } else if (options & ArrowToolbar) {
        const bool over = enabled && loop && loop->cursorWindow() == this;
        if (over && !down) {
            fill(backColor, b, b, width - 2 * b, height - 2 * b);
            drawBorder(dc, thick ? FrameThickRaised : FrameRaised, borderColours(), 0, 0, width, height);
        } else if (enabled && down) {
            fill(hiliteColor, b, b, width - 2 * b, height - 2 * b);
            drawBorder(dc, thick ? FrameThickSunken : FrameSunken, borderColours(), 0, 0, width, height);
        } else {
            fill(backColor, 0, 0, width, height);
        }
    } else if (down && enabled) {
        fill(hiliteColor, b, b, width - 2 * b, height - 2 * b);
        drawBorder(dc, thick ? FrameThickSunken : FrameSunken, borderColours(), 0, 0, width, height);
    } else {
        fill(backColor, b, b, width - 2 * b, height - 2 * b);
        drawBorder(dc, thick ? FrameThickRaised : FrameRaised, borderColours(), 0, 0, width, height);
    }
    Triangle t = triangle();
    if (t.count == 0)
        return 1;
    VrPoint points[3];
    for (int i = 0; i < 3; i++)
        points[i] = VrPoint{int16_t(t.x[i]), int16_t(t.y[i])};
    dc.setForeground(enabled ? arrowColor : shadowColor);
    dc.fillPolygon(points, 3);
    return 1;
}

int32_t VrArrowButton::tellTarget(uint16_t type, void* data)
{
    return target ? target->handleGuarded(this, vrSelector(type, message), data) : 0;
}

int32_t VrArrowButton::onUpdate(VrObject* sender, VrSelector selector, void* data)
{
    if (VrFrame::onUpdate(sender, selector, data))
        return 1;
    if ((options & ArrowAutoHide) && isShown()) {
        hide();
        recalc();
    }
    if (options & ArrowAutoGray)
        disable();
    return 1;
}

int32_t VrArrowButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onEnter(sender, selector, data);
    if (state & FlagPressed) {
        if (isEnabled())
            setState(StateDown);
    } else if ((options & ArrowAuto) && (options & ArrowRepeat) && isEnabled() && loop) {
        loop->addTimeout(this, IdArrowAuto, app->getScrollDelay());
    }
    if (options & ArrowToolbar)
        update();
    return 1;
}

int32_t VrArrowButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onLeave(sender, selector, data);
    if (state & FlagPressed) {
        setState(StateUp);
    } else if (options & ArrowAuto) {
        setState(StateUp);
        // The hover started the repeat timer too; it goes with the pointer.
        stopTimers();
        state |= FlagUpdate;
        fired = 0;
    }
    if (options & ArrowToolbar)
        update();
    return 1;
}

void VrArrowButton::beginPress()
{
    setState(StateDown);
    if (loop) {
        loop->removeTimeout(this, IdArrowAuto);
        if (options & ArrowRepeat)
            loop->addTimeout(this, IdArrowRepeat, app->getScrollDelay());
    }
    fired = 0;
    state |= FlagPressed;
    state &= ~FlagUpdate;
}

void VrArrowButton::endPress()
{
    fired = 0;
    state &= ~FlagPressed;
    state |= FlagUpdate;
    if (loop)
        loop->removeTimeout(this, IdArrowRepeat);
}

int32_t VrArrowButton::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    grab();
    if (tellTarget(MsgLeftButtonPress, data))
        return 1;
    beginPress();
    return 1;
}

int32_t VrArrowButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    const bool due = !fired && arrowState == StateDown;
    // The grab goes with the release even when the target took the press.
    if (grabbed())
        ungrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    endPress();
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    setState(StateUp);
    if (due)
        tellTarget(MsgCommand, fire());
    return 1;
}

int32_t VrArrowButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onUngrabbed(sender, selector, data);
    setState(StateUp);
    endPress();
    return 1;
}

int32_t VrArrowButton::onRepeat(VrObject*, VrSelector, void*)
{
    loop->addTimeout(this, IdArrowRepeat, app->getScrollSpeed());
    // Set before the command: its handler may delete the button.
    fired = 1;
    if (arrowState == StateDown)
        tellTarget(MsgCommand, fire());
    return 1;
}

int32_t VrArrowButton::onAuto(VrObject*, VrSelector, void*)
{
    setState(StateDown);
    loop->addTimeout(this, IdArrowRepeat, app->getScrollSpeed());
    state &= ~FlagUpdate;
    fired = 0;
    return 1;
}

int32_t VrArrowButton::onKeyPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    if (!isEnabled() || (state & FlagPressed))
        return 0;
    if (tellTarget(MsgKeyPress, data))
        return 1;
    if (!isSpaceKey(data))
        return 0;
    beginPress();
    return 1;
}

int32_t VrArrowButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    if (!isSpaceKey(data))
        return tellTarget(MsgKeyRelease, data);
    const bool due = !fired && arrowState == StateDown;
    endPress();
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    setState(StateUp);
    if (due)
        tellTarget(MsgCommand, fire());
    return 1;
}

int32_t VrArrowButton::onHotKeyPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (isEnabled() && !(state & FlagPressed))
        beginPress();
    return 1;
}

int32_t VrArrowButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 1;
    const bool due = !fired && arrowState == StateDown;
    endPress();
    setState(StateUp);
    if (due)
        tellTarget(MsgCommand, fire());
    return 1;
}

int32_t VrArrowButton::onQueryTip(VrObject* sender, VrSelector selector, void* data)
{
    return answerTextQuery(sender, selector, data, FlagTip, tip);
}

int32_t VrArrowButton::onQueryHelp(VrObject* sender, VrSelector selector, void* data)
{
    return answerTextQuery(sender, selector, data, FlagHelp, help);
}

int32_t VrArrowButton::onCmdSetTip(VrObject*, VrSelector, void* data)
{
    if (data)
        tip = *static_cast<const VrString*>(data);
    return 1;
}

int32_t VrArrowButton::onCmdGetTip(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = tip;
    return 1;
}

int32_t VrArrowButton::onCmdSetHelp(VrObject*, VrSelector, void* data)
{
    if (data)
        help = *static_cast<const VrString*>(data);
    return 1;
}

int32_t VrArrowButton::onCmdGetHelp(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = help;
    return 1;
}

void VrArrowButton::save(VrStream& stream) const
{
    VrFrame::save(stream);
    stream << arrowColor << arrowSize;
}

void VrArrowButton::load(VrStream& stream)
{
    VrFrame::load(stream);
    stream >> arrowColor >> arrowSize;
}
