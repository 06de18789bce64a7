// VrComposite: children made, forgotten and freed with the window, sizes taken from them, keys
// routed to the focus child, the target and the accelerator table, focus moved among children.
#include "VrComposite.h"

#include "VrAccelTable.h"
#include "VrEventRecord.h"
#include "VrKeys.h"

#include <algorithm>

// Extends a window's operations to the children linked from firstChild to lastChild, and decides
// who gets a key. A key press goes along a chain of takers; when none wants it, focusMessageForKey
// may turn it into a focus message, which re-enters handle() and comes back through this map to
// onFocusNext or onFocusPrev. Those two only pick a starting child and a direction for moveFocus.
// Next, down and right share one handler, as do their opposites, because the child list has a
// single order and knows no rows or columns.
VR_MESSAGE_MAP(VrComposite) = {
    VR_MAP(MsgKeyPress, 0, &VrComposite::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrComposite::onKeyRelease),
    VR_MAP(MsgFocusNext, 0, &VrComposite::onFocusNext),
    VR_MAP(MsgFocusDown, 0, &VrComposite::onFocusNext),
    VR_MAP(MsgFocusRight, 0, &VrComposite::onFocusNext),
    VR_MAP(MsgFocusPrev, 0, &VrComposite::onFocusPrev),
    VR_MAP(MsgFocusUp, 0, &VrComposite::onFocusPrev),
    VR_MAP(MsgFocusLeft, 0, &VrComposite::onFocusPrev),
    VR_MAP(MsgCommand, VrWindow::IdUpdate, &VrComposite::onCmdUpdate),
};

VR_IMPLEMENT_MAP(VrComposite, VrWindow)

VrComposite::VrComposite(VrApp* application, VrWindow* ownerWindow, uint32_t opts, int32_t xPos, int32_t yPos,
                         int32_t w, int32_t h)
    : VrWindow(application, ownerWindow, opts, xPos, yPos, w, h)
{
}

VrComposite::VrComposite(VrWindow* parentWindow, uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h)
    : VrWindow(parentWindow, opts, xPos, yPos, w, h)
{
}

VrComposite::VrComposite(VrApp* application, VrVisual* rootVisual) : VrWindow(application, rootVisual) {}

VrComposite::~VrComposite()
{
    // Ends only because deleting a child unlinks it and so moves firstChild on; a child that
    // stayed in the list would be deleted twice.
    while (firstChild)
        delete firstChild;
}

bool VrComposite::isComposite() const
{
    return true;
}

void VrComposite::create()
{
    // The window itself goes first, so the children find their parent already created.
    VrWindow::create();
    for (VrWindow* child = firstChild; child; child = child->getNext())
        child->create();
}

void VrComposite::detach()
{
    for (VrWindow* child = firstChild; child; child = child->getNext())
        child->detach();
    VrWindow::detach();
}

void VrComposite::destroy()
{
    // Reverse of create(): the children let go of their native windows while the parent's still
    // exists.
    for (VrWindow* child = firstChild; child; child = child->getNext())
        child->destroy();
    VrWindow::destroy();
}

// Right edge of the shown child that reaches furthest: one at x 10 with width 50 gives 60. Without
// shown children it is 0.
int32_t VrComposite::getDefaultWidth()
{
    int32_t extent = 0;
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            extent = std::max(extent, child->getX() + child->getWidth());
    return extent;
}

int32_t VrComposite::getDefaultHeight()
{
    int32_t extent = 0;
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            extent = std::max(extent, child->getY() + child->getHeight());
    return extent;
}

// Compares widths alone, ignoring positions. A child with LayoutFixWidth counts with the width it
// has now, the others with the width they ask for.
int32_t VrComposite::maxChildWidth()
{
    int32_t widest = 0;
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            widest = std::max(widest, (child->getLayoutHints() & LayoutFixWidth) ? child->getWidth()
                                                                                   : child->getDefaultWidth());
    return widest;
}

int32_t VrComposite::maxChildHeight()
{
    int32_t tallest = 0;
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            tallest = std::max(tallest, (child->getLayoutHints() & LayoutFixHeight) ? child->getHeight()
                                                                                    : child->getDefaultHeight());
    return tallest;
}

// Gives the shown children the place they already have, so positions set by hand survive; clearing
// FlagDirty marks the layout as done.
void VrComposite::layout()
{
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            child->position(child->getX(), child->getY(), child->getWidth(), child->getHeight());
    state &= ~FlagDirty;
}

// Returns 0 for a key that moves no focus. Shift+Tab gives MsgFocusPrev, Control+Tab gives 0.
uint16_t VrComposite::focusMessageForKey(uint32_t state, int32_t code)
{
    // Lock states never make a key something else: the 0x40 bit only ever comes as part of
    // Scroll Lock, and with it counted, Scroll Lock would switch keyboard navigation off.
    uint32_t modifiers = state & (StateShift | StateControl | StateAlt);
    if (code == int32_t(VrKey::Tab) || code == int32_t(VrKey::ISO_Left_Tab)) {
        if (modifiers & ~uint32_t(StateShift))
            return 0;
        return code == int32_t(VrKey::ISO_Left_Tab) || (modifiers & StateShift) ? MsgFocusPrev : MsgFocusNext;
    }
    // Unlike with Tab, Shift counts here too, so Shift+Left stays free for other uses.
    if (modifiers)
        return 0;
    switch (uint32_t(code)) {
    case VrKey::Prior:
        return MsgFocusPrev;
    case VrKey::Next:
        return MsgFocusNext;
    case VrKey::Left:
    case VrKey::KP_Left:
        return MsgFocusLeft;
    case VrKey::Up:
    case VrKey::KP_Up:
        return MsgFocusUp;
    case VrKey::Right:
    case VrKey::KP_Right:
        return MsgFocusRight;
    case VrKey::Down:
    case VrKey::KP_Down:
        return MsgFocusDown;
    default:
        return 0;
    }
}

// Each step answers at once when taken: the window may be gone after a handler.
int32_t VrComposite::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    if (focusChild && focusChild->handle(sender, selector, data))
        return 1;
    // Only this step depends on the composite being enabled; the focus child and the accelerator
    // table are asked regardless.
    if (isEnabled() && passOn(selector, data))
        return 1;
    if (accelTable && accelTable->handle(sender, selector, data))
        return 1;
    const auto* event = static_cast<const VrEventRecord*>(data);
    if (uint16_t focusMessage = event ? focusMessageForKey(event->state, event->code) : 0)
        return handle(sender, vrSelector(focusMessage, 0), data);
    return 0;
}

// Same order as onKeyPress but without the focus step, since one keystroke would otherwise move
// the focus twice.
int32_t VrComposite::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    if (focusChild && focusChild->handle(sender, selector, data))
        return 1;
    if (isEnabled() && passOn(selector, data))
        return 1;
    if (accelTable && accelTable->handle(sender, selector, data))
        return 1;
    return 0;
}

// Offers each shown child MsgFocusSelf first, then the original message, which lets a nested
// composite search its own children. The search stops at the end of the list without wrapping and
// returns 0.
int32_t VrComposite::moveFocus(VrWindow* start, bool forward, VrObject* sender, VrSelector selector, void* data)
{
    for (VrWindow* child = start; child; child = forward ? child->getNext() : child->getPrev()) {
        if (!child->isShown())
            continue;
        if (child->handle(this, vrSelector(MsgFocusSelf, 0), data) || child->handle(sender, selector, data))
            return 1;
    }
    return 0;
}

int32_t VrComposite::onFocusNext(VrObject* sender, VrSelector selector, void* data)
{
    // With the last child focused, getNext() is null and the answer is 0.
    return moveFocus(focusChild ? focusChild->getNext() : firstChild, true, sender, selector, data);
}

int32_t VrComposite::onFocusPrev(VrObject* sender, VrSelector selector, void* data)
{
    return moveFocus(focusChild ? focusChild->getPrev() : lastChild, false, sender, selector, data);
}

int32_t VrComposite::onCmdUpdate(VrObject* sender, VrSelector selector, void* data)
{
    update();
    for (VrWindow* child = firstChild; child; child = child->getNext())
        if (child->isShown())
            child->handle(sender, selector, data);
    return 1;
}
