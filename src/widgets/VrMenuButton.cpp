// VrMenuButton: the pane opened below the button, the grab held for it while the pointer is
// outside the pane, and the looks of a pressed, hovered or toolbar button.
#include "VrMenuButton.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrMenuPane.h"
#include "VrRootWindow.h"
#include "VrStream.h"

// Ties a button to a pane that drops down below it. The handlers for press, key and hot key open
// the pane through openMenu(), and closeMenu() takes back both the pane and the grab. Whether the
// menu is open is not stored: isOpen() asks the watched pane, and onPaint() reads that for the
// sunken look. The grab is a second state of its own, since onMotion() gives it up over the pane
// while the menu stays open.
VR_MESSAGE_MAP(VrMenuButton) = {
    VR_MAP(MsgPaint, 0, &VrMenuButton::onPaint),
    VR_MAP(MsgEnter, 0, &VrMenuButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrMenuButton::onLeave),
    VR_MAP(MsgMotion, 0, &VrMenuButton::onMotion),
    VR_MAP(MsgLeftButtonPress, 0, &VrMenuButton::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrMenuButton::onLeftButtonRelease),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrMenuButton::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrMenuButton::onHotKeyRelease),
    VR_MAP(MsgKeyPress, 0, &VrMenuButton::onKeyPress),
    VR_MAP(MsgCommand, VrWindow::IdUnpost, &VrMenuButton::onCmdUnpost),
    VR_MAP(MsgUpdate, 0, &VrLabel::onUpdateFromTarget),
};

VR_IMPLEMENT_MAP(VrMenuButton, VrLabel)

VrMenuButton::VrMenuButton(VrWindow* parent, const VrString& text, VrImage* image, VrMenuPane* pane, uint32_t opts,
                           int32_t xPos, int32_t yPos, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt,
                           int32_t pb)
    : VrLabel(parent, text, image, opts, xPos, yPos, w, h, pl, pr, pt, pb)
{
    setMenu(pane);
}

VrMenuButton::~VrMenuButton()
{
    // Takes the pane down and gives the grab back while the button can still do both.
    closeMenu();
}

bool VrMenuButton::canFocus() const
{
    return true;
}

void VrMenuButton::setMenu(VrMenuPane* pane)
{
    // Must come before the watch is replaced: closeMenu() finds the old pane through getMenu(),
    // which would name the new one afterwards.
    closeMenu();
    // With no pane or no event loop there is no watch, and the button behaves as one without a
    // menu.
    menuWatch = pane && loop ? std::make_unique<VrEventLoop::Watch>(*loop, pane) : nullptr;
}

VrMenuPane* VrMenuButton::getMenu() const
{
    // The cast relies on setMenu() being the place that fills the watch, and it takes a
    // VrMenuPane.
    return menuWatch ? static_cast<VrMenuPane*>(menuWatch->get()) : nullptr;
}

void VrMenuButton::save(VrStream& stream) const
{
    VrLabel::save(stream);
    stream.saveObject(getMenu());
}

void VrMenuButton::load(VrStream& stream)
{
    VrLabel::load(stream);
    VrMenuPane* pane = nullptr;
    stream.loadObject(pane);
    // Goes through setMenu() so that a loaded pane is watched like one given to the constructor.
    setMenu(pane);
}

void VrMenuButton::forgetLoadedLinks(const VrLoadCheck& check)
{
    VrLabel::forgetLoadedLinks(check);
    // Drops the link without closeMenu(), so the loaded pane itself is not called.
    menuWatch.reset();
}

bool VrMenuButton::isOpen() const
{
    VrMenuPane* pane = getMenu();
    return pane && pane->isShown();
}

void VrMenuButton::openMenu()
{
    // Returns without a word when nothing can be opened, which is why the key handlers ask
    // isOpen() again after the call.
    if (!getMenu() || isOpen() || !isEnabled())
        return;
    int32_t rx = 0, ry = 0;
    translateCoordinatesTo(rx, ry, app->getRootWindow(), 0, 0);
    // The first point is below the button's left edge, the second its top right corner, for a
    // flipped pane. A button 80 by 24 at 100,200 on the root passes 100,224 and 180,200.
    getMenu()->popupFlipping(this, rx, ry + height, rx + width, ry);
    grab();
    update();
}

void VrMenuButton::closeMenu()
{
    // Pane and grab are tested apart, because the menu may be open after onMotion() has already
    // let the grab go.
    if (isOpen())
        getMenu()->popdown();
    if (grabbed())
        ungrab();
    update();
}

int32_t VrMenuButton::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    const bool open = isOpen();
    const bool over = isEnabled() && loop && loop->cursorWindow() == this;
    uint32_t frame = options & FrameStyleMask;
    // Open wins over hover: the frame is then sunken, thick if the button's own is. A closed
    // toolbar button has a frame only while it is enabled and under the pointer.
    if (open)
        frame = (options & FrameThick) ? FrameThickSunken : FrameSunken;
    else if ((options & MenuButtonToolbar) && !over)
        frame = 0;
    if (frame)
        drawBorder(dc, frame, borderColours(), 0, 0, width, height);
    int32_t tw = textWidth(label);
    Placement p = place(tw, textHeight(label), iconWidth(icon), iconHeight(icon));
    // The contents move one pixel right and down with the sunken frame, so the button looks pushed
    // in.
    int32_t shift = open ? 1 : 0;
    drawLabelIcon(dc, icon, p.ix + shift, p.iy + shift);
    drawLabelText(dc, label, hotOffset, p.tx + shift, p.ty + shift, tw);
    if (isEnabled() && hasFocus())
        dc.drawFocusRectangle(borderWidth + 1, borderWidth + 1, width - 2 * borderWidth - 2,
                              height - 2 * borderWidth - 2);
    return 1;
}

int32_t VrMenuButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onEnter(sender, selector, data);
    // Only the toolbar look depends on the pointer, so other buttons need no repaint here.
    if (options & MenuButtonToolbar)
        update();
    return 1;
}

int32_t VrMenuButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrLabel::onLeave(sender, selector, data);
    if (options & MenuButtonToolbar)
        update();
    return 1;
}

int32_t VrMenuButton::onMotion(VrObject*, VrSelector, void* data)
{
    // Over the pane the grab goes, so its entries see the pointer and the release.
    const VrEventRecord* event = vrEventOf(data);
    if (event && isOpen() && grabbed() && getMenu()->contains(event->rootX, event->rootY))
        ungrab();
    return 1;
}

int32_t VrMenuButton::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled())
        return 0;
    // A press toggles the menu. While the grab is held, a press outside the pane arrives here too
    // and closes it.
    if (isOpen())
        closeMenu();
    else
        openMenu();
    return 1;
}

int32_t VrMenuButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    // A drag that ends neither on the button nor in the pane closes it.
    const VrEventRecord* event = vrEventOf(data);
    // A plain click has not moved, so its release leaves the menu up to be used with further
    // clicks.
    if (!event || !isOpen() || !event->moved)
        return 1;
    // The button is tested in its parent's coordinates and the pane in root ones: with x at 50, a
    // winX of 10 is tested as 60.
    if (!contains(event->winX + x, event->winY + y) && !getMenu()->contains(event->rootX, event->rootY))
        closeMenu();
    return 1;
}

int32_t VrMenuButton::onKeyPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    uint32_t code = event ? uint32_t(event->code) : 0;
    if (isEnabled() && (code == VrKey::space || code == VrKey::KP_Space || code == VrKey::Down ||
                        code == VrKey::Return || code == VrKey::KP_Enter)) {
        openMenu();
        if (isOpen()) {
            // openMenu() has just taken the grab for the pointer. Keyboard use gives it up and
            // sends the focus into the pane instead.
            if (grabbed())
                ungrab();
            getMenu()->handle(this, vrSelector(MsgFocusDown, 0), nullptr);
        }
        return 1;
    }
    return 0;
}

int32_t VrMenuButton::onHotKeyPress(VrObject*, VrSelector, void*)
{
    // The press is claimed but does nothing, as the menu opens on the release.
    return 1;
}

int32_t VrMenuButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    if (isEnabled() && !isOpen()) {
        openMenu();
        if (isOpen())
            getMenu()->handle(this, vrSelector(MsgFocusDown, 0), nullptr);
    }
    return 1;
}

int32_t VrMenuButton::onCmdUnpost(VrObject*, VrSelector, void*)
{
    closeMenu();
    return 1;
}
