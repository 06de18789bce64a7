// VrMenuCascade: opening and closing the sub-pane beside the entry, and the pointer grab it
// holds for the sub-pane while the pointer is outside both panes.
#include "VrMenuCascade.h"

#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrMenuPane.h"
#include "VrRootWindow.h"
#include "VrStream.h"

// Shows a second pane beside a menu entry while that entry is highlighted. Entering the entry,
// pressing a button on it or choosing it by key leads to open(), and losing the highlight leads to
// close() through killFocus(). The sub-pane counts as part of the entry in contains(), and
// overMenus() tells the grab handlers whether the pointer is still over either pane.
VR_MESSAGE_MAP(VrMenuCascade) = {
    VR_MAP(MsgEnter, 0, &VrMenuCascade::onEnter),
    VR_MAP(MsgLeave, 0, &VrMenuCascade::onLeave),
    VR_MAP(MsgMotion, 0, &VrMenuCascade::onMotion),
    VR_MAP(MsgLeftButtonPress, 0, &VrMenuCascade::onButtonPress),
    VR_MAP(MsgMiddleButtonPress, 0, &VrMenuCascade::onButtonPress),
    VR_MAP(MsgRightButtonPress, 0, &VrMenuCascade::onButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrMenuCascade::onButtonRelease),
    VR_MAP(MsgMiddleButtonRelease, 0, &VrMenuCascade::onButtonRelease),
    VR_MAP(MsgRightButtonRelease, 0, &VrMenuCascade::onButtonRelease),
    VR_MAP(MsgKeyPress, 0, &VrMenuCascade::onKeyPress),
};

VR_IMPLEMENT_MAP(VrMenuCascade, VrMenuEntry)

VrMenuCascade::VrMenuCascade(VrWindow* paneWindow, const VrString& text, VrMenuPane* sub, uint32_t opts)
    : VrMenuEntry(paneWindow, text, nullptr, 0, opts)
{
    setSubPane(sub);
}

VrMenuCascade::~VrMenuCascade()
{
    close();
}

void VrMenuCascade::setSubPane(VrMenuPane* sub)
{
    // Closes the old sub-pane while getSubPane() still finds it; after the next line it would be
    // out of reach.
    close();
    subPaneWatch = sub && loop ? std::make_unique<VrEventLoop::Watch>(*loop, sub) : nullptr;
}

VrMenuPane* VrMenuCascade::getSubPane() const
{
    return subPaneWatch ? static_cast<VrMenuPane*>(subPaneWatch->get()) : nullptr;
}

void VrMenuCascade::save(VrStream& stream) const
{
    VrMenuEntry::save(stream);
    stream.saveObject(getSubPane());
}

void VrMenuCascade::load(VrStream& stream)
{
    VrMenuEntry::load(stream);
    VrMenuPane* sub = nullptr;
    stream.loadObject(sub);
    setSubPane(sub);
}

void VrMenuCascade::forgetLoadedLinks(const VrLoadCheck& check)
{
    VrMenuEntry::forgetLoadedLinks(check);
    // Only the watch goes; the loaded pane is not popped down or otherwise called.
    subPaneWatch.reset();
}

bool VrMenuCascade::isOpen() const
{
    VrMenuPane* sub = getSubPane();
    return sub && sub->isShown();
}

bool VrMenuCascade::showsArrow() const
{
    return true;
}

void VrMenuCascade::open()
{
    if (!getSubPane() || isOpen() || !isEnabled())
        return;
    // These become the entry's corner on the root. As x is its offset in the pane, rx - x is the
    // pane's left edge: an entry 120 wide at x 2, in a pane at 300, has rx 302 and opens at 422,
    // or flips against 300.
    int32_t rx = 0, ry = 0;
    translateCoordinatesTo(rx, ry, app->getRootWindow(), 0, 0);
    // To the right of the entry, or to the left of its pane when there is no room.
    getSubPane()->popupFlipping(this, rx + width, ry, rx - x, ry + height);
}

void VrMenuCascade::close()
{
    if (isOpen())
        getSubPane()->popdown();
    // Tested apart from the sub-pane, since a grab can outlast it and must not be left behind.
    if (grabbed())
        ungrab();
}

void VrMenuCascade::activate()
{
    // Choosing a cascade closes no menus and tells no target, unlike the base method. It opens the
    // sub-pane and moves the focus into it.
    open();
    if (isOpen())
        getSubPane()->handle(this, vrSelector(MsgFocusDown, 0), nullptr);
}

void VrMenuCascade::killFocus()
{
    // The sub-pane goes with the highlight, so moving to another entry of the pane does not leave
    // it standing.
    close();
    VrMenuEntry::killFocus();
}

bool VrMenuCascade::contains(int32_t px, int32_t py) const
{
    if (VrWindow::contains(px, py))
        return true;
    if (!isOpen() || !parent)
        return false;
    // px and py are relative to the pane. Adding the pane's position gives root coordinates, which
    // the sub-pane is tested in: 10 in a pane at 300 is 310.
    return getSubPane()->contains(px + parent->getX(), py + parent->getY());
}

bool VrMenuCascade::overMenus(int32_t rootX, int32_t rootY) const
{
    if (isOpen() && getSubPane()->contains(rootX, rootY))
        return true;
    // The qualified call tests the pane's own rectangle and passes by whatever override of
    // contains() the pane may have.
    return parent && parent->VrWindow::contains(rootX, rootY);
}

int32_t VrMenuCascade::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrMenuEntry::onEnter(sender, selector, data);
    // Follows the base handler, which sets the highlight first. A disabled entry gets no further,
    // as open() refuses it.
    open();
    return 1;
}

int32_t VrMenuCascade::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    // Into the sub-pane the highlight stays; elsewhere in the pane another entry takes it.
    VrWindow::onLeave(sender, selector, data);
    // The call above goes to VrWindow and not to VrMenuEntry, whose onLeave() would drop the
    // highlight at once and so close the sub-pane the pointer is moving into.
    if (!isOpen() && isHighlighted())
        killFocus();
    return 1;
}

int32_t VrMenuCascade::onMotion(VrObject*, VrSelector, void* data)
{
    // Held while the pointer is outside both panes; back over one, the pointer is let go so
    // the entries under it hear of it again.
    const VrEventRecord* event = vrEventOf(data);
    if (event && grabbed() && overMenus(event->rootX, event->rootY))
        ungrab();
    return 1;
}

int32_t VrMenuCascade::onButtonPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    // Under the grab a press outside both panes means the user is done, so the grab is freed and
    // the menus are closed.
    if (grabbed() && event && !overMenus(event->rootX, event->rootY)) {
        ungrab();
        closeMenus();
        return 1;
    }
    // A press on an entry already open changes nothing; it does not toggle as the menu button
    // does.
    if (isEnabled() && !isOpen())
        open();
    return 1;
}

int32_t VrMenuCascade::onButtonRelease(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    // Needs a drag: the release of a plain click leaves the menus up. A release over the entry
    // chooses nothing, since the sub-pane is already its answer.
    if (grabbed() && event && event->moved && !overMenus(event->rootX, event->rootY)) {
        ungrab();
        closeMenus();
    }
    return 1;
}

int32_t VrMenuCascade::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    uint32_t code = event ? uint32_t(event->code) : 0;
    // These keys act on the press and never set keyHeld, so their release does not activate the
    // entry again. Other keys, Left among them, are left to the base method.
    if (isEnabled() && (code == VrKey::Right || code == VrKey::KP_Right || code == VrKey::Return ||
                        code == VrKey::KP_Enter || code == VrKey::space)) {
        activate();
        return 1;
    }
    return VrMenuEntry::onKeyPress(sender, selector, data);
}
