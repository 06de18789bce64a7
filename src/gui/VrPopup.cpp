// VrPopup: stacking of the children, the border, placement in the work area, the hand-over
// of the pointer grab between the pop-up and its grab owner, and closing along the chain.
#include "VrPopup.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrRootWindow.h"
#include "platform/VrPlatform.h"

#include <algorithm>

VR_MESSAGE_MAP(VrPopup) = {
    VR_MAP(MsgPaint, 0, &VrPopup::onPaint),
    VR_MAP(MsgEnter, 0, &VrPopup::onEnter),
    VR_MAP(MsgLeave, 0, &VrPopup::onLeave),
    VR_MAP(MsgMotion, 0, &VrPopup::onMotion),
    VR_MAP(MsgMap, 0, &VrPopup::onMap),
    VR_MAP(MsgFocusNext, 0, &VrPopup::onFocusNextPrev),
    VR_MAP(MsgFocusPrev, 0, &VrPopup::onFocusNextPrev),
    VR_MAP(MsgFocusUp, 0, &VrPopup::onFocusUp),
    VR_MAP(MsgFocusDown, 0, &VrPopup::onFocusDown),
    VR_MAP(MsgFocusLeft, 0, &VrPopup::onFocusLeft),
    VR_MAP(MsgFocusRight, 0, &VrPopup::onFocusRight),
    VR_MAP(MsgLeftButtonPress, 0, &VrPopup::onButtonPress),
    VR_MAP(MsgMiddleButtonPress, 0, &VrPopup::onButtonPress),
    VR_MAP(MsgRightButtonPress, 0, &VrPopup::onButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrPopup::onButtonRelease),
    VR_MAP(MsgMiddleButtonRelease, 0, &VrPopup::onButtonRelease),
    VR_MAP(MsgRightButtonRelease, 0, &VrPopup::onButtonRelease),
    VR_MAP(MsgKeyPress, 0, &VrPopup::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrPopup::onKeyRelease),
    VR_MAP(MsgUngrabbed, 0, &VrPopup::onUngrabbed),
    VR_MAP(MsgCommand, VrWindow::IdUnpost, &VrPopup::onCmdUnpost),
    VR_MAP_RANGE(MsgCommand, VrPopup::IdFirstAccepted, VrPopup::IdLastAccepted, &VrPopup::onCmdAccept),
};

VR_IMPLEMENT_MAP(VrPopup, VrShell)

VrPopup::VrPopup(VrWindow* ownerWindow, uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h)
    : VrShell(ownerWindow, opts, xPos, yPos, w, h)
{
    state |= FlagEnabled | FlagOwnedTopLevel;
    defaultCursor = dragCursor = app->getCursor(VrApp::CursorRightArrow);
    baseColor = app->getBaseColor();
    hiliteColor = app->getHiliteColor();
    shadowColor = app->getShadowColor();
    borderColor = app->getBorderColor();
    borderWidth = vrFrameBorderWidth(opts);
}

VrPopup::~VrPopup()
{
    if (isShown()) {
        for (VrPopup* other = loop ? static_cast<VrPopup*>(loop->activePopup()) : nullptr; other;) {
            VrPopup* next = other->nextActive;
            if (other != this && opened(*other)) {
                other->popdown();
                next = static_cast<VrPopup*>(loop->activePopup());
            }
            other = next;
        }
        passKeyboardOn();
        unlinkShown();
    }
}

bool VrPopup::isPopupStyle() const
{
    return true;
}

const char* VrPopup::nativeClassName() const
{
    return "VrPopup";
}

VrWindowRole VrPopup::nativeRole() const
{
    return VrWindowRole::PopupMenu;
}

bool VrPopup::passesModalLoops() const
{
    return true;
}

VrWindow* VrPopup::getGrabOwner() const
{
    VrWindow* owning = grabOwner ? static_cast<VrWindow*>(grabOwner->get()) : nullptr;
    return owning ? owning : const_cast<VrPopup*>(this);
}

bool VrPopup::opened(const VrPopup& other) const
{
    // Each hop goes to a shown pop-up, so a chain longer than the shown list has looped back on
    // itself (two pop-ups opened from each other) and is not followed further.
    int32_t hops = 1;
    for (const VrPopup* shown = loop ? static_cast<VrPopup*>(loop->activePopup()) : nullptr; shown;
         shown = shown->nextActive)
        hops++;
    for (const VrPopup* p = &other; p && hops-- > 0;) {
        VrWindow* owning = p->grabOwner ? static_cast<VrWindow*>(p->grabOwner->get()) : nullptr;
        if (!owning)
            return false;
        if (owning->isChildOf(this))
            return true;
        VrWindow* shell = owning->getShell();
        p = shell != p && shell->isPopupStyle() ? static_cast<const VrPopup*>(shell) : nullptr;
    }
    return false;
}

// Sizes.

int32_t VrPopup::getDefaultWidth()
{
    int32_t widest = VrPackerCore::widestChild(*this);
    int32_t sum = 0;
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            sum += VrPackerCore::childWidth(*child, options & PackUniformWidth, widest);
    return (isHorizontal() ? sum : widest) + 2 * borderWidth;
}

int32_t VrPopup::getDefaultHeight()
{
    int32_t tallest = VrPackerCore::tallestChild(*this);
    int32_t sum = 0;
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            sum += VrPackerCore::childHeight(*child, options & PackUniformHeight, tallest);
    return (isHorizontal() ? tallest : sum) + 2 * borderWidth;
}

void VrPopup::layout()
{
    bool row = isHorizontal();
    uint32_t uniformBit = row ? PackUniformWidth : PackUniformHeight;
    uint32_t fixBit = row ? LayoutFixWidth : LayoutFixHeight;
    uint32_t fillBit = row ? LayoutFillX : LayoutFillY;
    int32_t uniform = (options & uniformBit) ? (row ? maxChildWidth() : maxChildHeight()) : 0;
    auto along = [&](VrWindow& child) {
        return row ? VrPackerCore::childWidth(child, options & uniformBit, uniform)
                   : VrPackerCore::childHeight(child, options & uniformBit, uniform);
    };
    auto stretches = [&](const VrWindow& child) {
        return (child.getLayoutHints() & fillBit) && !(child.getLayoutHints() & fixBit);
    };

    int32_t remain = (row ? width : height) - 2 * borderWidth;
    int32_t sumExpand = 0;
    int32_t numExpand = 0;
    for (VrWindow* child = firstChild; child; child = child->getNext()) {
        if (!child->isShown())
            continue;
        int32_t size = along(*child);
        if (stretches(*child)) {
            sumExpand += size;
            numExpand++;
        } else {
            remain -= size;
        }
    }

    int32_t offset = borderWidth;
    int32_t carry = 0;
    int32_t across = (row ? height : width) - 2 * borderWidth;
    for (VrWindow* child = firstChild; child; child = child->getNext()) {
        if (!child->isShown())
            continue;
        int32_t size = along(*child);
        if (stretches(*child)) {
            // A 64-bit product: a wide pop-up times a wide child overflows 32 bits.
            int64_t share = sumExpand > 0 ? int64_t(remain) * size : remain;
            int64_t divisor = sumExpand > 0 ? sumExpand : numExpand;
            size = int32_t(share / divisor);
            carry += int32_t(share % divisor);
            if (carry >= divisor) {
                size++;
                carry -= int32_t(divisor);
            }
        }
        if (row)
            child->position(offset, borderWidth, size, across);
        else
            child->position(borderWidth, offset, across, size);
        offset += size;
    }
    state &= ~FlagDirty;
}

// Showing and the list of shown pop-ups.

void VrPopup::linkShown()
{
    if (!loop)
        return;
    auto* head = static_cast<VrPopup*>(loop->activePopup());
    nextActive = head;
    prevActive = nullptr;
    if (head)
        head->prevActive = this;
    loop->setActivePopup(this);
}

void VrPopup::unlinkShown()
{
    if (!loop)
        return;
    if (loop->activePopup() == this)
        loop->setActivePopup(nextActive);
    if (prevActive)
        prevActive->nextActive = nextActive;
    if (nextActive)
        nextActive->prevActive = prevActive;
    nextActive = prevActive = nullptr;
}

void VrPopup::takeKeyboard()
{
    VrNativeWindow* native = nativeWindow();
    if (!native || !loop)
        return;
    if (VrWindow* holder = loop->keyboardGrabWindow(); holder && holder != this && holder->nativeWindow())
        holder->nativeWindow()->ungrabKeyboard();
    if (!native->grabKeyboard())
        native->grabKeyboard();
    loop->setKeyboardGrabWindow(this);
}

void VrPopup::passKeyboardOn()
{
    if (!loop || loop->keyboardGrabWindow() != this)
        return;
    if (VrNativeWindow* native = nativeWindow())
        native->ungrabKeyboard();
    loop->setKeyboardGrabWindow(nullptr);
    for (VrPopup* other = nextActive; other; other = other->nextActive)
        if (other->isShown()) {
            other->takeKeyboard();
            return;
        }
}

void VrPopup::show()
{
    if (isShown())
        return;
    VrShell::show();
    linkShown();
    takeKeyboard();
    setFocus();
}

void VrPopup::hide()
{
    if (!isShown())
        return;
    passKeyboardOn();
    VrShell::hide();
    unlinkShown();
    killFocus();
}

void VrPopup::popup(VrWindow* owning, int32_t px, int32_t py, int32_t w, int32_t h)
{
    VrRect area{px, py, std::max(w, 1), std::max(h, 1)};
    if (VrPlatform* platform = app && app->isDisplayOpen() ? app->platform() : nullptr)
        area = platform->workArea(area);
    else
        area = VrRect{0, 0, app->getRootWindow()->getWidth(), app->getRootWindow()->getHeight()};
    grabOwner = owning && loop ? std::make_unique<VrEventLoop::Watch>(*loop, owning) : nullptr;
    if (getShrinkWrap() || w <= 1)
        w = getDefaultWidth();
    if (getShrinkWrap() || h <= 1)
        h = getDefaultHeight();
    int32_t right = area.x + area.width;
    int32_t bottom = area.y + area.height;
    if (px + w > right)
        px = right - w;
    if (py + h > bottom)
        py = bottom - h;
    px = std::max(px, area.x);
    py = std::max(py, area.y);
    position(px, py, w, h);
    show();
    raise();
    setFocus();
    if (!grabOwner)
        grab();
}

void VrPopup::popdown()
{
    // The pop-ups this one opened go first, newest first, so none is left up without its opener.
    for (VrPopup* other = loop ? static_cast<VrPopup*>(loop->activePopup()) : nullptr; other;) {
        VrPopup* next = other->nextActive;
        if (other != this && opened(*other)) {
            other->popdown();
            next = static_cast<VrPopup*>(loop->activePopup());
        }
        other = next;
    }
    if (!grabOwner)
        ungrab();
    grabOwner.reset();
    killFocus();
    hide();
}

// Painting.

void VrPopup::drawBorder(VrDC& dc, int32_t bx, int32_t by, int32_t w, int32_t h) const
{
    auto row = [&dc](int32_t a, int32_t c, int32_t n) { dc.fillRectangle(a, c, n, 1); };
    auto column = [&dc](int32_t a, int32_t c, int32_t n) { dc.fillRectangle(a, c, 1, n); };
    switch (options & FrameStyleMask) {
    case FrameSunken:
        dc.setForeground(shadowColor);
        row(bx, by, w);
        column(bx, by, h);
        dc.setForeground(hiliteColor);
        row(bx, by + h - 1, w);
        column(bx + w - 1, by, h);
        break;
    case FrameRaised:
        dc.setForeground(shadowColor);
        row(bx, by + h - 1, w);
        column(bx + w - 1, by, h);
        dc.setForeground(hiliteColor);
        row(bx, by, w);
        column(bx, by, h);
        break;
    case FrameLine:
        dc.setForeground(borderColor);
        dc.drawRectangle(bx, by, w - 1, h - 1);
        break;
    case FrameGroove:
        dc.setForeground(shadowColor);
        row(bx, by, w);
        column(bx, by, h);
        row(bx + 1, by + h - 2, w - 2);
        column(bx + w - 2, by + 1, h - 2);
        dc.setForeground(hiliteColor);
        row(bx + 1, by + 1, w - 2);
        column(bx + 1, by + 1, h - 2);
        row(bx + 1, by + h - 1, w);
        column(bx + w - 1, by + 1, h);
        break;
    case FrameThickSunken:
        dc.setForeground(shadowColor);
        row(bx, by, w - 1);
        column(bx, by, h - 1);
        dc.setForeground(borderColor);
        row(bx + 1, by + 1, w - 3);
        column(bx + 1, by + 1, h - 3);
        dc.setForeground(hiliteColor);
        row(bx, by + h - 1, w);
        column(bx + w - 1, by, h);
        dc.setForeground(baseColor);
        row(bx + 1, by + h - 2, w - 2);
        column(bx + w - 2, by + 1, h - 2);
        break;
    case FrameThickRaised:
        dc.setForeground(baseColor);
        row(bx, by, w - 1);
        column(bx, by, h - 1);
        dc.setForeground(hiliteColor);
        row(bx + 1, by + 1, w - 2);
        column(bx + 1, by + 1, h - 2);
        dc.setForeground(shadowColor);
        row(bx + 1, by + h - 2, w - 2);
        column(bx + w - 2, by + 1, h - 1);
        dc.setForeground(borderColor);
        row(bx, by + h - 1, w);
        column(bx + w - 1, by, h);
        break;
    case FrameRidge:
        dc.setForeground(hiliteColor);
        row(bx, by, w);
        column(bx, by, h);
        row(bx + 1, by + h - 2, w - 2);
        column(bx + w - 2, by + 1, h - 2);
        dc.setForeground(shadowColor);
        row(bx + 1, by + 1, w - 3);
        column(bx + 1, by + 1, h - 3);
        row(bx, by + h - 1, w);
        column(bx + w - 1, by, h);
        break;
    default:
        break;
    }
}

int32_t VrPopup::onPaint(VrObject*, VrSelector, void* data)
{
    VrDCWindow dc(this, vrEventOf(data));
    dc.setForeground(backColor);
    dc.fillRectangle(borderWidth, borderWidth, width - 2 * borderWidth, height - 2 * borderWidth);
    drawBorder(dc, 0, 0, width, height);
    return 1;
}

// The pointer grab: the grab owner holds it while the pointer is outside the pop-up, so that a
// press anywhere else reaches the pop-up and closes it.

int32_t VrPopup::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onEnter(sender, selector, data);
    const VrEventRecord* event = vrEventOf(data);
    VrWindow* owning = getGrabOwner();
    if (event && contains(event->rootX, event->rootY) && owning->grabbed())
        owning->ungrab();
    return 1;
}

int32_t VrPopup::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onLeave(sender, selector, data);
    const VrEventRecord* event = vrEventOf(data);
    VrWindow* owning = getGrabOwner();
    if (event && !contains(event->rootX, event->rootY) && isShown() && !owning->grabbed() && owning->isShown())
        owning->grab();
    return 1;
}

int32_t VrPopup::onMotion(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 1;
    VrWindow* owning = getGrabOwner();
    if (contains(event->rootX, event->rootY)) {
        if (owning->grabbed())
            owning->ungrab();
        return 1;
    }
    int32_t px = event->rootX, py = event->rootY;
    VrWindow* root = app->getRootWindow();
    if (VrWindow* ownerParent = owning->getParent(); ownerParent && ownerParent != root)
        ownerParent->translateCoordinatesFrom(px, py, root, event->rootX, event->rootY);
    if (!owning->contains(px, py) && !owning->grabbed() && owning->isShown())
        owning->grab();
    return 1;
}

int32_t VrPopup::onMap(VrObject*, VrSelector selector, void* data)
{
    passOn(selector, data);
    int32_t px = 0, py = 0;
    uint32_t buttons = 0;
    VrWindow* owning = getGrabOwner();
    if (getCursorPosition(px, py, buttons) && px >= 0 && py >= 0 && px < width && py < height && owning->grabbed())
        owning->ungrab();
    return 1;
}

// Focus: up and down in a column, left and right in a row, round the children.

int32_t VrPopup::moveFocusAround(bool forward, void* data)
{
    VrSelector focusSelf = vrSelector(MsgFocusSelf, 0);
    if (focusChild)
        for (VrWindow* child = forward ? focusChild->getNext() : focusChild->getPrev(); child;
             child = forward ? child->getNext() : child->getPrev())
            if (child->isShown() && child->handle(this, focusSelf, data))
                return 1;
    for (VrWindow* child = forward ? firstChild : lastChild; child; child = forward ? child->getNext() : child->getPrev())
        if (child->isShown() && child->handle(this, focusSelf, data))
            return 1;
    return 0;
}

int32_t VrPopup::onFocusNextPrev(VrObject* sender, VrSelector selector, void* data)
{
    handleDefault(sender, selector, data);
    return 0;
}

int32_t VrPopup::onFocusUp(VrObject*, VrSelector, void* data)
{
    return isHorizontal() ? 0 : moveFocusAround(false, data);
}

int32_t VrPopup::onFocusDown(VrObject*, VrSelector, void* data)
{
    return isHorizontal() ? 0 : moveFocusAround(true, data);
}

int32_t VrPopup::onFocusLeft(VrObject*, VrSelector, void* data)
{
    return isHorizontal() ? moveFocusAround(false, data) : 0;
}

int32_t VrPopup::onFocusRight(VrObject*, VrSelector, void* data)
{
    return isHorizontal() ? moveFocusAround(true, data) : 0;
}

// Closing.

int32_t VrPopup::unpost()
{
    handle(this, vrSelector(MsgCommand, IdUnpost), nullptr);
    return 1;
}

int32_t VrPopup::onButtonPress(VrObject*, VrSelector, void*)
{
    return unpost();
}

int32_t VrPopup::onButtonRelease(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (event && event->moved)
        return unpost();
    return 1;
}

int32_t VrPopup::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    uint32_t code = event ? uint32_t(event->code) : 0;
    if (code == VrKey::Escape || code == VrKey::Cancel || code == VrKey::Alt_L || code == VrKey::Alt_R)
        return unpost();
    return VrShell::onKeyPress(sender, selector, data);
}

int32_t VrPopup::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    uint32_t code = event ? uint32_t(event->code) : 0;
    if (code == VrKey::Escape || code == VrKey::Cancel)
        return unpost();
    return VrShell::onKeyRelease(sender, selector, data);
}

// Hiding a grabbing pop-up reports the grab as lost; a pop-up already down has nothing to close.
int32_t VrPopup::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onUngrabbed(sender, selector, data);
    if (isShown())
        unpost();
    return 1;
}

int32_t VrPopup::onCmdUnpost(VrObject*, VrSelector selector, void* data)
{
    VrWindow* owning = grabOwner ? static_cast<VrWindow*>(grabOwner->get()) : nullptr;
    if (owning) {
        // An opener that does not close chains itself (an item of the pop-up below) leaves the
        // request to its own pop-up, so the chain always closes up to its head.
        if (owning->handle(this, selector, data))
            return 1;
        VrWindow* shell = owning->getShell();
        if (shell != this && shell->isPopupStyle() && shell->isShown()) {
            shell->handle(this, selector, data);
            return 1;
        }
    }
    popdown();
    if (grabbed())
        ungrab();
    return 1;
}

int32_t VrPopup::onCmdAccept(VrObject*, VrSelector, void*)
{
    return 1;
}
