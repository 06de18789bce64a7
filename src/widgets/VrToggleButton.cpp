// VrToggleButton: the two states' contents and the release that flips the state after a
// completed click, space key or hot key.
#include "VrToggleButton.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrImage.h"
#include "VrStream.h"

#include <algorithm>

// Keeps a second label, icon, hot key, tip and help beside the inherited ones, and lets toggled
// choose between them. A press is recorded as FlagPressed in state, and the release handlers here
// finish it: they end the press, clear down and call flip(), which changes toggled and then sends
// MsgCommand. down holds the look of the press in progress; for the mouse it also tells whether
// the pointer was still inside at release. Tip and help queries and painting read toggled afresh,
// so a change needs only a repaint.
VR_MESSAGE_MAP(VrToggleButton) = {
    VR_MAP(MsgPaint, 0, &VrToggleButton::onPaint),
    VR_MAP(MsgEnter, 0, &VrToggleButton::onEnter),
    VR_MAP(MsgLeave, 0, &VrToggleButton::onLeave),
    VR_MAP(MsgLeftButtonRelease, 0, &VrToggleButton::onLeftButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrToggleButton::onUngrabbed),
    VR_MAP(MsgKeyRelease, 0, &VrToggleButton::onKeyRelease),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrToggleButton::onHotKeyRelease),
    VR_MAP(MsgQueryTip, 0, &VrToggleButton::onQueryTip),
    VR_MAP(MsgQueryHelp, 0, &VrToggleButton::onQueryHelp),
};

VR_IMPLEMENT_MAP(VrToggleButton, VrClickableLabel)

VrToggleButton::VrToggleButton() = default;

VrToggleButton::VrToggleButton(VrWindow* parent, const VrString& text, const VrString& altText, VrImage* image,
                               VrImage* altImage, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t x,
                               int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrClickableLabel(parent, text, image, tgt, selector, opts, x, y, w, h, pl, pr, pt, pb)
    , altIcon(altImage)
{
    // altText carries three parts divided by tabs: "On\tSwitch off\tMore" gives the label "On",
    // the tip "Switch off" and the help "More". Only the first part is parsed for a hot key.
    VrHotKeyText parsed = parseHotKey(altText.section('\t', 0));
    altLabel = parsed.shown;
    altHotKey = parsed.hotKey;
    altHotOffset = parsed.hotOffset;
    altTip = altText.section('\t', 1);
    altHelp = altText.section('\t', 2);
    // Either state's shortcut works in both states.
    addHotKey(altHotKey);
}

VrToggleButton::~VrToggleButton()
{
    // Pairs with the latest addHotKey(altHotKey), whether from the constructor, reparent() or
    // setAltText().
    removeHotKey(altHotKey);
}

void VrToggleButton::create()
{
    VrClickableLabel::create();
    if (altIcon)
        altIcon->create();
}

void VrToggleButton::detach()
{
    VrClickableLabel::detach();
    if (altIcon)
        altIcon->detach();
}

void VrToggleButton::reparent(VrWindow* newParent, VrWindow* before)
{
    // The key is taken off while the old parent is still in place and put back once the new one
    // is, so each call sees the window tree it belongs to.
    removeHotKey(altHotKey);
    VrClickableLabel::reparent(newParent, before);
    addHotKey(altHotKey);
}

// Measures both states and takes the larger, so a flip never needs a new layout. A missing part
// borrows the other state's size: with a label 40 wide, an icon 16 wide, no altLabel and an
// altIcon 24 wide, the pairs compared are (40, 16) and (40, 24).
int32_t VrToggleButton::getDefaultWidth()
{
    int32_t t = textWidth(label);
    int32_t i = iconWidth(icon);
    int32_t altT = altLabel.isEmpty() ? t : textWidth(altLabel);
    int32_t altI = altIcon ? iconWidth(altIcon) : i;
    return std::max(contentWidth(t, i), contentWidth(altT, altI)) + insetWidth();
}

int32_t VrToggleButton::getDefaultHeight()
{
    int32_t t = textHeight(label);
    int32_t i = iconHeight(icon);
    int32_t altT = altLabel.isEmpty() ? t : textHeight(altLabel);
    int32_t altI = altIcon ? iconHeight(altIcon) : i;
    return std::max(contentHeight(t, i), contentHeight(altT, altI)) + insetHeight();
}

// Changes and repaints only; the target hears nothing, since MsgCommand is sent by flip().
void VrToggleButton::setToggled(uint8_t value)
{
    if (toggled == value)
        return;
    toggled = value;
    update();
}

void VrToggleButton::setDown(uint8_t value)
{
    if (down == value)
        return;
    down = value;
    update();
}

// Takes the label part alone: the string is not split at tabs, and altTip and altHelp stay as they
// were.
void VrToggleButton::setAltText(const VrString& text)
{
    VrHotKeyText parsed = parseHotKey(text);
    // The hot key and its offset are compared too, because the same shown text can come with
    // another shortcut.
    if (parsed.shown == altLabel && parsed.hotKey == altHotKey && parsed.hotOffset == altHotOffset)
        return;
    // Must come before altHotKey is overwritten, or the old key could no longer be named for
    // removal.
    removeHotKey(altHotKey);
    altHotKey = parsed.hotKey;
    altHotOffset = parsed.hotOffset;
    addHotKey(altHotKey);
    altLabel = parsed.shown;
    recalc();
    update();
}

// Only the pointer is exchanged: neither the old image nor the new one is created, detached or
// freed here.
void VrToggleButton::setAltIcon(VrImage* image)
{
    if (altIcon == image)
        return;
    altIcon = image;
    recalc();
    update();
}

bool VrToggleButton::pressedLook() const
{
    // With ToggleStaysDown the button looks pressed for as long as it is toggled, not just while
    // it is held.
    return down || ((options & ToggleStaysDown) && toggled);
}

int32_t VrToggleButton::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    const int32_t b = borderWidth;
    const int32_t W = width;
    const int32_t H = height;
    const bool enabled = isEnabled();
    const bool framed = options & (FrameSunken | FrameRaised);
    const bool pressed = pressedLook();
    const uint32_t sunk = (options & FrameThick) ? FrameThickSunken : FrameSunken;
    const uint32_t raised = (options & FrameThick) ? FrameThickRaised : FrameRaised;
    // Without a frame there is no border to draw, so the background covers everything. With W = 80
    // and b = 2, the framed cases fill 76 pixels from x = 2 and leave the rest to drawBorder().
    if (!framed) {
        dc.setForeground(backColor);
        dc.fillRectangle(0, 0, W, H);
    } else if (pressed) {
        dc.setForeground(hiliteColor);
        dc.fillRectangle(b, b, W - 2 * b, H - 2 * b);
        drawBorder(dc, sunk, borderColours(), 0, 0, W, H);
    } else if (!(options & ToggleToolbar) || (enabled && loop && loop->cursorWindow() == this)) {
        dc.setForeground(backColor);
        dc.fillRectangle(b, b, W - 2 * b, H - 2 * b);
        drawBorder(dc, raised, borderColours(), 0, 0, W, H);
    } else {
        // An idle toolbar button lies flat until the pointer is over it; filling the full area
        // also wipes out the raised border of an earlier paint.
        dc.setForeground(backColor);
        dc.fillRectangle(0, 0, W, H);
    }

    const VrString& text = showsAlt() ? altLabel : label;
    // Chosen by the same test as the text, since an offset is valid only in the string it was
    // parsed from.
    const int32_t offset = showsAlt() ? altHotOffset : hotOffset;
    // The icon is chosen apart from the text, so a button may change its picture while keeping one
    // label.
    VrImage* image = (toggled && altIcon) ? altIcon : icon;
    drawButtonContent(dc, text, offset, image, pressed && framed);
    return 1;
}

int32_t VrToggleButton::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onEnter(sender, selector, data);
    if (isEnabled()) {
        // Coming back with the press still held pushes the button in again, undoing what onLeave()
        // did.
        if (state & FlagPressed)
            setDown(1);
        // The raised border depends on the pointer's window, and setDown() repaints nothing when
        // down is unchanged.
        if (options & ToggleToolbar)
            update();
    }
    return 1;
}

int32_t VrToggleButton::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onLeave(sender, selector, data);
    if (isEnabled()) {
        // Once the pointer is out, down is 0, so a release there ends the press without a flip.
        if (state & FlagPressed)
            setDown(0);
        if (options & ToggleToolbar)
            update();
    }
    return 1;
}

void VrToggleButton::flip()
{
    // Any non-zero byte counts as on, so the target always hears 0 or 1.
    setToggled(toggled ? 0 : 1);
    // The new state travels as the pointer's own value, not as an address. The handlers that call
    // flip() touch no member after it.
    tellTarget(MsgCommand, reinterpret_cast<void*>(intptr_t(toggled)));
}

int32_t VrToggleButton::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    // Read first, because down is cleared before the decision to flip is made.
    const uint8_t wasDown = down;
    releaseGrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    endPress();
    // A target that takes the release keeps the button from flipping, and no MsgCommand follows.
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    setDown(0);
    if (wasDown)
        flip();
    return 1;
}

// Losing the grab abandons the press: the button comes up and the state stays.
int32_t VrToggleButton::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrClickableLabel::onUngrabbed(sender, selector, data);
    setDown(0);
    endPress();
    return 1;
}

int32_t VrToggleButton::onKeyRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    // The release of another key leaves FlagPressed and down alone, so the press goes on until the
    // activation key is let go.
    if (!isActivationKey(data))
        return 0;
    setDown(0);
    endPress();
    flip();
    return 1;
}

// Unlike the other releases, this one is not offered to the target first, and it returns 1 even
// when nothing was pressed.
int32_t VrToggleButton::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    if (isEnabled() && (state & FlagPressed)) {
        endPress();
        setDown(0);
        flip();
    }
    return 1;
}

int32_t VrToggleButton::onQueryTip(VrObject* sender, VrSelector selector, void* data)
{
    // An empty altTip falls back to the ordinary tip, so one text can serve both states.
    const VrString& text = (toggled && !altTip.isEmpty()) ? altTip : tip;
    return answerTextQuery(sender, selector, data, FlagTip, text);
}

int32_t VrToggleButton::onQueryHelp(VrObject* sender, VrSelector selector, void* data)
{
    const VrString& text = (toggled && !altHelp.isEmpty()) ? altHelp : help;
    return answerTextQuery(sender, selector, data, FlagHelp, text);
}

// The order of the fields is the format: load() reads them back in this sequence, base class
// first, so a change here needs the same change there.
void VrToggleButton::save(VrStream& stream) const
{
    VrClickableLabel::save(stream);
    stream << altLabel;
    stream.saveObject(altIcon);
    stream << altHotKey << altHotOffset << altTip << altHelp;
}

void VrToggleButton::load(VrStream& stream)
{
    VrClickableLabel::load(stream);
    stream >> altLabel;
    stream.loadObject(altIcon);
    stream >> altHotKey >> altHotOffset >> altTip >> altHelp;
}
