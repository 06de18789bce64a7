// VrWindow: the window tree, the lifecycle of native windows, geometry and the deferred layout,
// focus, grabs, cursors, shapes, data exchange and the handlers every window shares.
#include "VrWindow.h"

#include "VrAccelTable.h"
#include "VrApp.h"
#include "VrCursor.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrImage.h"
#include "VrLoadCheck.h"
#include "VrOutput.h"
#include "VrPlatformOf.h"
#include "VrRootWindow.h"
#include "VrStream.h"
#include "VrVisual.h"
#include "VrWindowException.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Keeps windows in a tree of parent and sibling links, pairs them with platform windows between
// create() or attach() and forgetNative(), and maps events to handlers, many of which forward to a
// target object. The event loop holds the state windows share: the handle table, the grabs, the
// focus window, the clipboard and selection owners and the drag source. Parent and owner must be
// created before the window itself. Geometry setters mark a window and its ancestors dirty, and
// layout() clears the mark. Requests for clipboard, selection or drag data come back through the
// loop to the window that offered them.
VR_MESSAGE_MAP(VrWindow) = {
    VR_MAP(MsgUpdate, 0, &VrWindow::onUpdate),
    VR_MAP(MsgPaint, 0, &VrWindow::onPaint),
    VR_MAP(MsgMotion, 0, &VrWindow::onInputPassOn),
    VR_MAP(MsgMouseWheel, 0, &VrWindow::onInputPassOn),
    VR_MAP(MsgKeyPress, 0, &VrWindow::onInputPassOn),
    VR_MAP(MsgKeyRelease, 0, &VrWindow::onInputPassOn),
    VR_MAP(MsgConfigure, 0, &VrWindow::onPassOn),
    VR_MAP(MsgMap, 0, &VrWindow::onPassOn),
    VR_MAP(MsgUnmap, 0, &VrWindow::onUnmap),
    VR_MAP(MsgBeginDrag, 0, &VrWindow::onPassOn),
    VR_MAP(MsgEndDrag, 0, &VrWindow::onPassOn),
    VR_MAP(MsgDragged, 0, &VrWindow::onPassOn),
    VR_MAP(MsgSelectionLost, 0, &VrWindow::onPassOn),
    VR_MAP(MsgSelectionGained, 0, &VrWindow::onPassOn),
    VR_MAP(MsgSelectionRequest, 0, &VrWindow::onPassOn),
    VR_MAP(MsgClipboardLost, 0, &VrWindow::onPassOn),
    VR_MAP(MsgClipboardGained, 0, &VrWindow::onPassOn),
    VR_MAP(MsgClipboardRequest, 0, &VrWindow::onPassOn),
    VR_MAP(MsgDndEnter, 0, &VrWindow::onPassOn),
    VR_MAP(MsgDndLeave, 0, &VrWindow::onPassOn),
    VR_MAP(MsgDndDrop, 0, &VrWindow::onPassOn),
    VR_MAP(MsgDndMotion, 0, &VrWindow::onPassOn),
    VR_MAP(MsgDndRequest, 0, &VrWindow::onPassOn),
    VR_MAP(MsgEnter, 0, &VrWindow::onEnter),
    VR_MAP(MsgLeave, 0, &VrWindow::onLeave),
    VR_MAP(MsgDestroy, 0, &VrWindow::onDestroy),
    VR_MAP(MsgFocusIn, 0, &VrWindow::onFocusIn),
    VR_MAP(MsgFocusOut, 0, &VrWindow::onFocusOut),
    VR_MAP(MsgFocusSelf, 0, &VrWindow::onFocusSelf),
    VR_MAP(MsgLeftButtonPress, 0, &VrWindow::onButtonPress),
    VR_MAP(MsgMiddleButtonPress, 0, &VrWindow::onButtonPress),
    VR_MAP(MsgRightButtonPress, 0, &VrWindow::onButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrWindow::onButtonRelease),
    VR_MAP(MsgMiddleButtonRelease, 0, &VrWindow::onButtonRelease),
    VR_MAP(MsgRightButtonRelease, 0, &VrWindow::onButtonRelease),
    VR_MAP(MsgUngrabbed, 0, &VrWindow::onUngrabbed),
    VR_MAP(MsgQueryTip, 0, &VrWindow::onQueryTip),
    VR_MAP(MsgQueryHelp, 0, &VrWindow::onQueryHelp),
    VR_MAP(MsgCommand, VrWindow::IdHide, &VrWindow::onCmdHide),
    VR_MAP(MsgTimeout, VrWindow::IdHide, &VrWindow::onCmdHide),
    VR_MAP(MsgChore, VrWindow::IdHide, &VrWindow::onCmdHide),
    VR_MAP(MsgCommand, VrWindow::IdShow, &VrWindow::onCmdShow),
    VR_MAP(MsgTimeout, VrWindow::IdShow, &VrWindow::onCmdShow),
    VR_MAP(MsgChore, VrWindow::IdShow, &VrWindow::onCmdShow),
    VR_MAP(MsgCommand, VrWindow::IdToggleShown, &VrWindow::onCmdToggleShown),
    VR_MAP(MsgUpdate, VrWindow::IdToggleShown, &VrWindow::onUpdToggleShown),
    VR_MAP(MsgCommand, VrWindow::IdRaise, &VrWindow::onCmdRaise),
    VR_MAP(MsgCommand, VrWindow::IdLower, &VrWindow::onCmdLower),
    VR_MAP(MsgCommand, VrWindow::IdEnable, &VrWindow::onCmdEnable),
    VR_MAP(MsgCommand, VrWindow::IdDisable, &VrWindow::onCmdDisable),
    VR_MAP(MsgCommand, VrWindow::IdUpdate, &VrWindow::onCmdUpdate),
    VR_MAP(MsgCommand, VrWindow::IdToggleEnabled, &VrWindow::onCmdToggleEnabled),
    VR_MAP(MsgUpdate, VrWindow::IdToggleEnabled, &VrWindow::onUpdToggleEnabled),
    VR_MAP(MsgCommand, VrWindow::IdDeleteWindow, &VrWindow::onCmdDelete),
    VR_MAP(MsgTimeout, VrWindow::IdDeleteWindow, &VrWindow::onCmdDelete),
    VR_MAP(MsgChore, VrWindow::IdDeleteWindow, &VrWindow::onCmdDelete),
    VR_MAP(MsgUpdate, VrWindow::IdDeleteWindow, &VrWindow::onUpdDelete),
};

VR_IMPLEMENT_MAP(VrWindow, VrDrawable)

namespace {

// Raised by the constructors and lowered by the destructor, so it counts window objects whether or
// not they have a native window.
int32_t liveWindows = 0;

// Copies into a malloc'ed block that the caller frees; a NUL follows the bytes so that text
// can be read in place.
uint8_t* mallocCopy(const void* bytes, size_t size)
{
    // The extra byte holds the NUL, so empty input still gives a one-byte block and a non-null
    // pointer the caller can free.
    auto* block = static_cast<uint8_t*>(std::malloc(size + 1));
    if (!block)
        throw std::bad_alloc();
    // An empty source may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size)
        std::memcpy(block, bytes, size);
    block[size] = 0;
    return block;
}

// Lets save() write null in place of a shared cursor, which load() then replaces with the arrow.
// Without an application the answer is true as well, so no cursor is written.
bool isApplicationCursor(const VrApp* app, const VrCursor* cursor)
{
    if (!app || cursor == app->getWaitCursor())
        return true;
    for (int i = 0; i < VrApp::CursorCount; i++)
        if (cursor == app->getCursor(i))
            return true;
    return false;
}

// Anything but the clipboard maps to the primary selection; getDNDData() and inquireDNDTypes()
// deal with drag data before they come here.
VrSelectionKind selectionKindOf(uint32_t kind)
{
    return kind == VrWindow::DataClipboard ? VrSelectionKind::Clipboard : VrSelectionKind::Primary;
}

} // namespace

// These four numbers are shared by all windows and stay 0 until the first create() or attach()
// registers them. beginDrag() leaves a zero deleteType out of its list.
uint16_t VrWindow::deleteType = 0;
uint16_t VrWindow::textType = 0;
uint16_t VrWindow::colorType = 0;
uint16_t VrWindow::urilistType = 0;

// Construction.

VrWindow::VrWindow()
{
    liveWindows++;
}

// Builds the root of the tree, which has no parent and whose children are the shells. It also
// works without an application, in which case the cursors stay null until createResources() fills
// them in.
VrWindow::VrWindow(VrApp* application, VrVisual* rootVisual)
    : VrDrawable(application, rootVisual, 1, 1), state(RootState), options(LayoutExplicit)
{
    liveWindows++;
    defaultCursor = dragCursor = app ? app->getCursor(VrApp::CursorArrow) : nullptr;
    backColor = app ? app->getBaseColor() : 0;
}

// Builds a shell. In the tree it hangs under the application's root window; ownerWindow, which may
// be null, is a separate link and does not delete the shell when it goes.
VrWindow::VrWindow(VrApp* application, VrWindow* ownerWindow, uint32_t opts, int32_t xPos, int32_t yPos,
                   int32_t w, int32_t h)
    : VrDrawable(application, application ? application->getDefaultVisual() : nullptr, w, h),
      owner(ownerWindow), x(xPos), y(yPos), state(ShellState), options(opts)
{
    liveWindows++;
    // The initialisers have already run with a possibly null application, so they test for it
    // themselves; from here on it must exist.
    if (!app)
        fatalError("%s::%s: no application.\n", className(), className());
    VrRootWindow* root = app->getRootWindow();
    if (!root)
        fatalError("%s::%s: the application has no root window.\n", className(), className());
    linkAfterLast(root);
    defaultCursor = dragCursor = app->getCursor(VrApp::CursorArrow);
    backColor = app->getBaseColor();
}

// Builds a child window whose parent is also its owner and supplies the application and the
// visual. The null tests in the initialisers let a missing parent reach the error message in the
// body.
VrWindow::VrWindow(VrWindow* parentWindow, uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h)
    : VrDrawable(parentWindow ? parentWindow->getApp() : nullptr, parentWindow ? parentWindow->getVisual() : nullptr,
                 w, h),
      owner(parentWindow), x(xPos), y(yPos), options(opts)
{
    liveWindows++;
    if (!parentWindow)
        fatalError("%s::%s: NULL parent specified.\n", className(), className());
    linkAfterLast(parentWindow);
    defaultCursor = dragCursor = app ? app->getCursor(VrApp::CursorArrow) : nullptr;
    backColor = app ? app->getBaseColor() : 0;
}

// Takes the window down in a fixed order: owned shells are cut loose, children are deleted, the
// native window is released, and then the window leaves its parent's list. Deleting a child makes
// it unlink itself, which moves firstChild on and ends the loop.
VrWindow::~VrWindow()
{
    liveWindows--;
    releaseOwnedWindows();
    // Children a composite did not delete (a plain window may have been given some) go first.
    while (firstChild)
        delete firstChild;
    // Inside a destructor this runs the version of this class and no override, as the derived
    // parts are already gone.
    destroy();
    delete accelTable;
    accelTable = nullptr;
    // unlink() clears parent, so the former parent and the focus link are read beforehand; the
    // focus, the loop and the layout still need them below.
    VrWindow* formerParent = parent;
    bool wasFocus = parent && parent->focusChild == this;
    unlink();
    if (wasFocus)
        formerParent->changeFocus(nullptr);
    if (loop)
        loop->forgetWindow(this, formerParent);
    if (formerParent)
        formerParent->recalc();
}

// Without this, a shell that outlives its owner would follow a dangling pointer in create() and
// isOwnerOf().
void VrWindow::ownerGone()
{
    owner = nullptr;
}

// Shells are children of the root, so one pass over that list finds those that name this window as
// owner. The root has nothing to release: its destructor deletes the shells as its children.
void VrWindow::releaseOwnedWindows()
{
    VrWindow* root = loop ? loop->rootWindow() : nullptr;
    if (!root || root == this)
        return;
    for (VrWindow* top = root->firstChild; top; top = top->nextSibling)
        if (top->owner == this)
            top->ownerGone();
}

int32_t VrWindow::windowCount()
{
    return liveWindows;
}

// The tree.

void VrWindow::linkAfterLast(VrWindow* newParent)
{
    // The old links are overwritten without a look, so the window must not be in another list at
    // this point.
    parent = newParent;
    prevSibling = newParent->lastChild;
    nextSibling = nullptr;
    // Keys rise along the list: after a last child with key 2 the new window gets 3, and the first
    // child gets 1.
    key = prevSibling ? prevSibling->key + 1 : 1;
    if (prevSibling)
        prevSibling->nextSibling = this;
    else
        newParent->firstChild = this;
    newParent->lastChild = this;
}

// Puts the window in front of before, or at the end when before is null. before must be a child of
// newParent, which reparent() checks. lastChild needs no change here, since before still follows.
void VrWindow::linkBefore(VrWindow* newParent, VrWindow* before)
{
    if (!before) {
        linkAfterLast(newParent);
        return;
    }
    parent = newParent;
    nextSibling = before;
    prevSibling = before->prevSibling;
    if (prevSibling)
        prevSibling->nextSibling = this;
    else
        newParent->firstChild = this;
    before->prevSibling = this;
}

// Joins the two neighbours, or moves the parent's first or last pointer where a neighbour is
// missing. A window without a parent is left as it is, so a second call does nothing. The parent's
// focusChild is not touched; the destructor and reparent() see to it.
void VrWindow::unlink()
{
    if (!parent)
        return;
    if (prevSibling)
        prevSibling->nextSibling = nextSibling;
    else
        parent->firstChild = nextSibling;
    if (nextSibling)
        nextSibling->prevSibling = prevSibling;
    else
        parent->lastChild = prevSibling;
    parent = nullptr;
    nextSibling = prevSibling = nullptr;
}

// Climbs as long as there is a grandparent and so stops at the child of the root: for a chain of
// root, shell, panel and button it returns the shell. Called on the root it returns the root.
VrWindow* VrWindow::getShell() const
{
    const VrWindow* window = this;
    while (window->parent && window->parent->parent)
        window = window->parent;
    return const_cast<VrWindow*>(window);
}

VrWindow* VrWindow::getRoot() const
{
    const VrWindow* window = this;
    while (window->parent)
        window = window->parent;
    return const_cast<VrWindow*>(window);
}

// The walk starts at the window itself, so a window counts as its own child. reparent() needs this
// to refuse moving a window into itself.
bool VrWindow::isChildOf(const VrWindow* window) const
{
    for (const VrWindow* w = this; w; w = w->parent)
        if (w == window)
            return true;
    return false;
}

// Follows owner links instead of parents and counts the window as its own owner. A child's owner
// is its parent, so the chain from a shell runs to its owner and on through that window's
// ancestors.
bool VrWindow::isOwnerOf(const VrWindow* window) const
{
    for (const VrWindow* w = window; w; w = w->owner)
        if (w == this)
            return true;
    return false;
}

int32_t VrWindow::numChildren() const
{
    int32_t count = 0;
    for (VrWindow* child = firstChild; child; child = child->nextSibling)
        count++;
    return count;
}

// Counts direct children from 0 and gives -1 for a window that is not among them, including null.
int32_t VrWindow::indexOfChild(const VrWindow* child) const
{
    int32_t index = 0;
    for (VrWindow* c = firstChild; c; c = c->nextSibling, index++)
        if (c == child)
            return index;
    return -1;
}

// Counts from 0. With three children, index 3 runs off the end of the list and gives null, as a
// negative index does.
VrWindow* VrWindow::childAtIndex(int32_t index) const
{
    if (index < 0)
        return nullptr;
    VrWindow* child = firstChild;
    while (child && index-- > 0)
        child = child->nextSibling;
    return child;
}

// Climbs from a and returns the first window that holds b, which may be a or b itself. With one
// null argument the other is returned; windows of separate trees give null.
VrWindow* VrWindow::commonAncestor(VrWindow* a, VrWindow* b)
{
    if (!a || !b)
        return a ? a : b;
    for (VrWindow* p = a; p; p = p->parent)
        if (b->isChildOf(p))
            return p;
    return nullptr;
}

// Native windows.

void VrWindow::checkCreatable(const char* operation) const
{
    // A child's native window is placed inside its parent's, and a shell passes on the handle of
    // its owner's shell, so creation has to run from the top down.
    if (parent && !parent->nativeHandle)
        fatalError("%s::%s: trying to %s window before creating parent window.\n", className(), operation,
                   operation);
    if (owner && !owner->nativeHandle)
        fatalError("%s::%s: trying to %s window before creating owner window.\n", className(), operation,
                   operation);
    if (!visual)
        fatalError("%s::%s: trying to %s window without a visual.\n", className(), operation, operation);
}

// The visual and both cursors must exist on the platform before the window that uses them. Callers
// run checkCreatable() first, which rules out a null visual.
void VrWindow::createResources()
{
    // Windows made before the application's cursors existed take them now.
    if (!defaultCursor)
        defaultCursor = app->getCursor(VrApp::CursorArrow);
    if (!dragCursor)
        dragCursor = app->getCursor(VrApp::CursorArrow);
    visual->create();
    if (defaultCursor)
        defaultCursor->create();
    if (dragCursor)
        dragCursor->create();
}

void VrWindow::registerStandardTypes()
{
    // Numbered once per connection: a later application may number them anew.
    static const VrPlatform* numberedFor = nullptr;
    if (numberedFor == app->platform())
        return;
    numberedFor = app->platform();
    // A number the application already holds for deletion is reused; otherwise the type is
    // registered here.
    deleteType = app->deleteType() ? app->deleteType() : app->registerDragType("DELETE");
    textType = app->registerDragType("text/plain");
    colorType = app->registerDragType("application/x-color");
    urilistType = app->registerDragType("text/uri-list");
}

// Stores the handle and enters it in the loop's table together, so that the handle can be traced
// back to this object. forgetNative() takes the entry out again.
void VrWindow::enterHandle(Handle handle)
{
    nativeHandle = handle;
    loop->windowTable().insert(handle, this);
}

// Takes ownership of a platform window but, unlike create(), neither enters it in the loop's table
// nor sets FlagOwnsNative.
void VrWindow::adoptNative(std::unique_ptr<VrNativeWindow> window)
{
    native = std::move(window);
    nativeHandle = native->handle();
}

const VrGLConfig* VrWindow::nativeGLConfig() const
{
    return nullptr;
}

// Hook that create() calls after mapping and before MsgCreate; it does nothing here. attach() does
// not call it.
void VrWindow::nativeWindowCreated()
{
}

// Makes the native window once and returns quietly if there is a handle already or no platform.
// The handle is entered in the table before the window is mapped, and MsgCreate is sent last, so
// its handler finds a complete window.
void VrWindow::create()
{
    VrPlatform* platform = platformOf(app);
    if (nativeHandle || !platform)
        return;
    checkCreatable("create");
    createResources();

    VrNativeWindowSpec spec;
    // The size setters allow 0, but the platform is asked for at least one pixel each way: 0 by 20
    // becomes 1 by 20. The object's own width and height stay as they are.
    spec.geometry = VrRect{x, y, std::max(width, 1), std::max(height, 1)};
    spec.className = nativeClassName();
    // Window managers group and label a shell by the program it belongs to.
    const VrString instanceName = app ? app->windowInstanceName() : VrString();
    const VrString className = app ? app->windowClassName() : VrString();
    if (isShell()) {
        if (!instanceName.isEmpty()) {
            spec.instanceName = instanceName.text();
            spec.className = className.text();
        }
        spec.kind = isPopupStyle() ? VrNativeWindowKind::Popup : VrNativeWindowKind::TopLevel;
        // The owner may be a window deep inside a shell, so the handle passed on is that of the
        // shell around it.
        spec.owner = owner ? owner->getShell()->nativeHandle : 0;
        spec.role = nativeRole();
    } else {
        spec.kind = VrNativeWindowKind::Child;
        // A window that is neither a shell nor has a parent goes directly under the platform's
        // root window.
        spec.parent = parent ? parent->nativeHandle : platform->rootWindow();
    }
    spec.glConfig = nativeGLConfig();
    native = platform->createWindow(spec);
    enterHandle(native->handle());
    state |= FlagOwnsNative;
    if (isShell())
        platform->dragAndDrop().setAware(nativeHandle, true);
    registerStandardTypes();
    if (defaultCursor && defaultCursor->id())
        native->setCursor(defaultCursor->id());
    // show() before creation only sets the flag; the mapping it could not do is made up for here.
    if (isShown())
        native->map();
    nativeWindowCreated();
    // Its own record: the window may be made while another event is being handled.
    VrEventRecord created;
    created.type = MsgCreate;
    handle(this, vrSelector(MsgCreate, 0), &created);
}

// Wraps a native window that exists already. FlagOwnsNative stays clear, no MsgCreate is sent and
// the window is not mapped. Under a created parent it is moved into that parent at x and y; a zero
// handle throws.
void VrWindow::attach(Handle handle)
{
    VrPlatform* platform = platformOf(app);
    if (nativeHandle || !platform)
        return;
    checkCreatable("attach");
    if (!handle)
        vrThrow(VrWindowException("unable to attach window."));
    createResources();
    native = platform->attachWindow(handle);
    enterHandle(handle);
    registerStandardTypes();
    if (parent && parent->nativeHandle)
        native->reparent(parent->nativeHandle, x, y);
}

// Common end of detach(), destroy() and onDestroy(). Whatever refers to the handle is cleared
// while the handle is still known: the table entry, the loop's grabs and focus, a running drag and
// the three selections. A second call finds the handle at 0 and does nothing.
void VrWindow::forgetNative()
{
    if (!nativeHandle)
        return;
    if (loop) {
        if (platformOf(app))
            loop->windowTable().remove(nativeHandle);
        if (loop->mouseGrabWindow() == this)
            loop->setMouseGrabWindow(nullptr);
        if (loop->keyboardGrabWindow() == this)
            loop->setKeyboardGrabWindow(nullptr);
        // The parent takes over as the window under the pointer. The destructor therefore has to
        // unlink only after this has run.
        if (loop->cursorWindow() == this)
            loop->setCursorWindow(parent);
        if (loop->focusWindow() == this)
            loop->setFocusWindow(nullptr);
    }
    if (VrPlatform* platform = platformOf(app)) {
        // A source going away ends its drag: the target is told the drag left.
        if (loop && loop->dragSource() == this) {
            platform->dragAndDrop().end();
            loop->setDragSource(nullptr);
        }
        platform->selection().release(VrSelectionKind::Clipboard, nativeHandle);
        platform->selection().release(VrSelectionKind::Primary, nativeHandle);
        platform->selection().release(VrSelectionKind::DragAndDrop, nativeHandle);
    }
    // FlagShown is left alone, so a window that was shown is mapped again by a later create().
    state &= ~(FlagFocus | FlagOwnsNative);
    // The platform's object destroys a window we made and leaves an attached one alone.
    native.reset();
    nativeHandle = 0;
}

void VrWindow::detach()
{
    forgetNative();
}

void VrWindow::destroy()
{
    forgetNative();
}

// Geometry and layout.

void VrWindow::setX(int32_t newX)
{
    // Only the field changes here; the native window stays put. As the window is now dirty, a
    // later move() or position() goes through even when the coordinates it brings are equal to the
    // stored ones.
    x = newX;
    recalc();
}

void VrWindow::setY(int32_t newY)
{
    y = newY;
    recalc();
}

void VrWindow::setWidth(int32_t w)
{
    width = std::max(w, 0);
    recalc();
}

void VrWindow::setHeight(int32_t h)
{
    height = std::max(h, 0);
    recalc();
}

// Replaces only the bits under LayoutHintMask: other option bits survive, and bits of hints
// outside the mask are dropped. Hints that change nothing cause no layout.
void VrWindow::setLayoutHints(uint32_t hints)
{
    uint32_t newOptions = (options & ~LayoutHintMask) | (hints & LayoutHintMask);
    if (newOptions == options)
        return;
    options = newOptions;
    recalc();
}

// A pending layout is carried out even if the position stays the same. A clean window that merely
// moves needs none, since its size has not changed.
void VrWindow::move(int32_t newX, int32_t newY)
{
    if (!isDirty() && newX == x && newY == y)
        return;
    x = newX;
    y = newY;
    if (native)
        native->move(x, y);
    if (isDirty())
        layout();
}

// Sets place and size in one step, so the native window gets a single moveResize. Moving a clean
// window from 10,10 to 20,10 at the same size runs no layout; a new size or a dirty mark does.
// Negative sizes become 0.
void VrWindow::position(int32_t newX, int32_t newY, int32_t w, int32_t h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    bool sized = w != width || h != height;
    if (!isDirty() && !sized && newX == x && newY == y)
        return;
    x = newX;
    y = newY;
    width = w;
    height = h;
    if (native)
        native->moveResize(VrRect{x, y, width, height});
    if (isDirty() || sized)
        layout();
}

// Before creation the new size is just stored and a dirty mark stays; with a native window the
// layout follows at once.
void VrWindow::resize(int32_t w, int32_t h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (!isDirty() && w == width && h == height)
        return;
    width = w;
    height = h;
    if (native) {
        native->resize(width, height);
        layout();
    }
}

// Marks this window and its ancestors, since a change here may alter the room they need. Nothing
// is laid out yet, so several changes in a row only set the same bits again.
void VrWindow::recalc()
{
    state |= FlagDirty;
    if (parent)
        parent->recalc();
}

// A plain window does not place its children, so clearing the mark is all there is to do. An
// override has to clear it too, or the window stays dirty and move() and position() never return
// early.
void VrWindow::layout()
{
    state &= ~FlagDirty;
}

// The point is in the parent's coordinates, like x and y. The left and top edges are inside, the
// right and bottom ones are not: x 10 with width 5 covers 10 to 14. The 64-bit sum cannot overflow
// near the end of the coordinate range.
bool VrWindow::contains(int32_t px, int32_t py) const
{
    return x <= px && px < int64_t(x) + width && y <= py && py < int64_t(y) + height;
}

int32_t VrWindow::getDefaultWidth()
{
    return 1;
}

int32_t VrWindow::getDefaultHeight()
{
    return 1;
}

int32_t VrWindow::getWidthForHeight(int32_t)
{
    return getDefaultWidth();
}

int32_t VrWindow::getHeightForWidth(int32_t)
{
    return getDefaultHeight();
}

bool VrWindow::isPopupStyle() const
{
    return false;
}

const char* VrWindow::nativeClassName() const
{
    return "VrWindow";
}

VrWindowRole VrWindow::nativeRole() const
{
    return VrWindowRole::Normal;
}

bool VrWindow::isComposite() const
{
    return false;
}

bool VrWindow::passesModalLoops() const
{
    return false;
}

// Showing, enabling and stacking.

void VrWindow::show()
{
    if (isShown())
        return;
    // Without a native window the flag is all that changes; create() reads it and maps the window
    // then.
    state |= FlagShown;
    if (native)
        native->map();
}

void VrWindow::hide()
{
    if (!isShown())
        return;
    // Focus is given up before the flag is cleared, so focus handlers run while the window still
    // counts as shown.
    killFocus();
    state &= ~FlagShown;
    if (native) {
        native->unmap();
        releaseGrabOnHide();
    }
}

void VrWindow::enable()
{
    state |= FlagEnabled;
}

// A disabled window gives up the focus and its grabs but stays mapped. enable() only sets the flag
// again and gives neither of them back.
void VrWindow::disable()
{
    killFocus();
    state &= ~FlagEnabled;
    if (native)
        releaseGrabOnHide();
}

// Last of its caller's steps: the window's own handler may delete it.
void VrWindow::releaseGrabOnHide()
{
    if (loop->keyboardGrabWindow() == this)
        loop->setKeyboardGrabWindow(nullptr);
    // MsgUngrabbed concerns the pointer only: a window that held just the keyboard is done here
    // and gets no message.
    if (loop->mouseGrabWindow() != this)
        return;
    native->ungrabPointer();
    if (defaultCursor && defaultCursor->id())
        native->setCursor(defaultCursor->id());
    // Cleared before the message goes out, so a handler that asks grabbed() already gets false.
    loop->setMouseGrabWindow(nullptr);
    handle(this, vrSelector(MsgUngrabbed, 0), &loop->eventRecord());
}

void VrWindow::raise()
{
    if (native)
        native->raise();
}

void VrWindow::lower()
{
    if (native)
        native->lower();
}

// onPaint() fills the window with this colour, so a change needs a repaint but no layout.
void VrWindow::setBackColor(uint32_t colour)
{
    if (colour == backColor)
        return;
    backColor = colour;
    update();
}

// Moves a window with its subtree to another parent, or to another place among its siblings. The
// root and the shells cannot be moved and the root cannot be the new parent. Window and new parent
// must both be created or both not, as the native tree has to match this one.
void VrWindow::reparent(VrWindow* newParent, VrWindow* before)
{
    if (!newParent)
        fatalError("%s::reparent: NULL parent specified.\n", className());
    if (!parent)
        fatalError("%s::reparent: cannot reparent root window.\n", className());
    if (!parent->parent || !newParent->parent)
        fatalError("%s::reparent: cannot reparent toplevel window.\n", className());
    if (before && before->parent != newParent)
        fatalError("%s::reparent: other window has different parent.\n", className());
    if (newParent->isChildOf(this))
        fatalError("%s::reparent: new parent is child of window.\n", className());
    if (nativeHandle && !newParent->nativeHandle)
        fatalError("%s::reparent: new parent not created yet.\n", className());
    if (newParent->nativeHandle && !nativeHandle)
        fatalError("%s::reparent: window not created yet.\n", className());
    // Placed in front of itself the window is already where it should be; linkBefore() would make
    // it its own neighbour.
    if (this == before)
        return;

    // Focus is dropped while the old chain of parents is still linked, and taken again once the
    // window is in its new place.
    bool wasFocus = parent->focusChild == this;
    if (wasFocus)
        killFocus();
    // Marks the old ancestors, which unlink() is about to cut off. The second recalc() at the end
    // marks the new ones.
    recalc();
    bool newHome = newParent != parent;
    unlink();
    linkBefore(newParent, before);
    // A move among the same siblings changes only the order in the list; owner and native parent
    // stay as they are.
    if (newHome) {
        owner = newParent;
        if (native && newParent->native)
            native->reparent(newParent->nativeHandle, x, y);
        if (native && loop)
            reownTopLevels(getRoot());
    }
    if (wasFocus)
        setFocus();
    recalc();
}

// After a move to another shell, top-level windows owned from within this subtree still name the
// old shell on the platform. Those that carry FlagOwnedTopLevel and exist natively are given the
// shell this window now sits in.
void VrWindow::reownTopLevels(VrWindow* root)
{
    Handle shellHandle = getShell()->nativeHandle;
    for (VrWindow* top = root->firstChild; top; top = top->nextSibling)
        if ((top->state & FlagOwnedTopLevel) && top->native && isOwnerOf(top))
            top->native->setOwner(shellHandle);
}

// Focus, default and initial windows.

bool VrWindow::canFocus() const
{
    return false;
}

// Makes this window its parent's focus child. A focused sibling gives way first; if there is none,
// the parent takes focus itself, which climbs to the shell and links the path on the way back.
// MsgFocusIn is sent only if the parent has the focus now. Otherwise just the path is kept, and
// onFocusIn() follows it down later.
void VrWindow::setFocus()
{
    if (!parent || !parent->parent) {
        state |= FlagHelp;
        return;
    }
    if (parent->focusChild != this) {
        if (parent->focusChild)
            parent->focusChild->killFocus();
        else
            parent->setFocus();
    }
    parent->changeFocus(this);
    state |= FlagHelp;
    if (parent->hasFocus())
        handle(this, vrSelector(MsgFocusIn, 0), loop ? &loop->eventRecord() : nullptr);
}

// Takes the chain apart from the innermost window outwards: the focus child first, then
// MsgFocusOut to this window if it has the focus, then the parent's link. A window that is not its
// parent's focus child only loses FlagHelp.
void VrWindow::killFocus()
{
    if (!parent || !parent->parent) {
        // The root and the shells have no link above them to clear. FlagUpdate is set so that
        // onUpdate() asks the target again.
        if (focusChild)
            focusChild->killFocus();
        state &= ~FlagHelp;
        state |= FlagUpdate;
        return;
    }
    if (parent->focusChild == this) {
        if (focusChild)
            focusChild->killFocus();
        if (hasFocus())
            handle(this, vrSelector(MsgFocusOut, 0), loop ? &loop->eventRecord() : nullptr);
        parent->changeFocus(nullptr);
    }
    state &= ~FlagHelp;
}

void VrWindow::changeFocus(VrWindow* child)
{
    focusChild = child;
}

// Searches depth first, this window before its children, and wants all the given bits set. The
// first match in tree order wins; null means there is none.
VrWindow* VrWindow::findWithState(uint32_t bits)
{
    if ((state & bits) == bits)
        return this;
    for (VrWindow* child = firstChild; child; child = child->nextSibling)
        if (VrWindow* found = child->findWithState(bits))
            return found;
    return nullptr;
}

VrWindow* VrWindow::findDefault()
{
    return findWithState(FlagDefault);
}

VrWindow* VrWindow::findInitial()
{
    return findWithState(FlagInitial);
}

// Mode 1 takes the default mark from its holder in the shell and sets it here, so setting it this
// way leaves one default. Mode 0 clears the mark. Mode 2 clears it and gives it to the shell's
// initial window: if A is initial and B is default, B's call makes A the default. An initial
// window that calls mode 2 on itself gets the mark back.
void VrWindow::setDefault(int mode)
{
    switch (mode) {
    case 0:
        state &= ~FlagDefault;
        break;
    case 1:
        if (!isDefault()) {
            if (VrWindow* current = getShell()->findDefault())
                current->setDefault(0);
            state |= FlagDefault;
        }
        break;
    case 2:
        if (isDefault()) {
            state &= ~FlagDefault;
            if (VrWindow* initial = getShell()->findInitial())
                initial->setDefault(1);
        }
        break;
    default:
        break;
    }
}

// The shell's present holder loses the flag first, so findInitial() goes on to find this window.
// The default mark is not moved along.
void VrWindow::setInitial(bool enable)
{
    if (enable) {
        VrWindow* current = getShell()->findInitial();
        if (current && current != this)
            current->state &= ~FlagInitial;
        state |= FlagInitial;
    } else {
        state &= ~FlagInitial;
    }
}

// Cursors and grabs.

void VrWindow::setDefaultCursor(VrCursor* cursor)
{
    if (cursor == defaultCursor)
        return;
    if (!cursor)
        fatalError("%s::setDefaultCursor: NULL cursor argument.\n", className());
    if (native && !cursor->id())
        fatalError("%s::setDefaultCursor: Cursor has not been created yet.\n", className());
    defaultCursor = cursor;
    // While the pointer is grabbed the drag cursor shows; the new default cursor then waits until
    // ungrab() sets it.
    if (native && !grabbed())
        native->setCursor(cursor->id());
}

void VrWindow::setDragCursor(VrCursor* cursor)
{
    if (cursor == dragCursor)
        return;
    if (!cursor)
        fatalError("%s::setDragCursor: NULL cursor argument.\n", className());
    if (native && !cursor->id())
        fatalError("%s::setDragCursor: Cursor has not been created yet.\n", className());
    dragCursor = cursor;
    // The reverse of setDefaultCursor(): this cursor shows only during a grab, so outside one the
    // next grab() picks it up.
    if (native && grabbed())
        native->changeGrabCursor(cursor->id());
}

void VrWindow::grab()
{
    if (!native)
        return;
    // The grab shows the drag cursor and needs its platform id. createResources() creates the
    // cursor the window has at that time; setDragCursor() insists on a created one afterwards.
    if (!dragCursor || !dragCursor->id())
        fatalError("%s::grab: Cursor has not been created yet.\n", className());
    if (!isShown())
        printWarning("%s::grab: Window is not visible.\n", className());
    // A refused grab (the window is not viewable yet) is tried once more; the library's
    // grab holds either way, so input keeps coming here.
    if (!native->grabPointer(dragCursor->id(), false))
        native->grabPointer(dragCursor->id(), false);
    loop->setMouseGrabWindow(this);
}

// Clears the loop's record only if it names this window, but releases the pointer and puts the
// normal cursor back in either case. No MsgUngrabbed is sent, unlike when a window is hidden or
// disabled during a grab.
void VrWindow::ungrab()
{
    if (!native)
        return;
    if (loop->mouseGrabWindow() == this)
        loop->setMouseGrabWindow(nullptr);
    native->ungrabPointer();
    if (defaultCursor && defaultCursor->id())
        native->setCursor(defaultCursor->id());
}

bool VrWindow::grabbed() const
{
    return loop && loop->mouseGrabWindow() == this;
}

// Takes ownership of the table: the one it replaces is deleted, and the destructor deletes the
// last. The test for the same table matters, as the window would otherwise delete the table it
// goes on using.
void VrWindow::setAccelTable(VrAccelTable* table)
{
    if (table == accelTable)
        return;
    delete accelTable;
    accelTable = table;
}

// Shapes.

void VrWindow::setShape(VrImage* bitmap)
{
    if (!bitmap || !bitmap->id())
        fatalError("%s::setShape: illegal bitmap specified.\n", className());
    // The server's pixels are read back when the image no longer keeps its own.
    if (!bitmap->hasData())
        bitmap->restore();
    setShape(bitmap->getData(), bitmap->getWidth(), bitmap->getHeight());
}

// Describes the bitmap as runs one pixel high. The top byte is masked off, so 0xFFFFFF counts as
// white whatever that byte holds. White, black, black, white in row 3 gives the rectangle 1, 3, 2,
// 1.
void VrWindow::setShape(const uint32_t* pixels, int32_t w, int32_t h)
{
    if (!pixels || w <= 0 || h <= 0)
        fatalError("%s::setShape: illegal bitmap specified.\n", className());
    // Runs of pixels that are not white, row by row.
    std::vector<int32_t> rectangles;
    for (int32_t row = 0; row < h; row++) {
        // Multiplied as size_t, so a large bitmap does not overflow the 32-bit product.
        const uint32_t* line = pixels + size_t(row) * size_t(w);
        int32_t column = 0;
        while (column < w) {
            while (column < w && (line[column] & 0xFFFFFFu) == 0xFFFFFFu)
                column++;
            int32_t start = column;
            while (column < w && (line[column] & 0xFFFFFFu) != 0xFFFFFFu)
                column++;
            if (column > start)
                rectangles.insert(rectangles.end(), {start, row, column - start, 1});
        }
    }
    setShape(rectangles);
}

// Takes x, y, width and height in groups of four and ignores an incomplete group at the end: ten
// numbers make two rectangles. Without a native window the shape is dropped, not kept for a later
// create().
void VrWindow::setShape(const std::vector<int32_t>& rectangles)
{
    if (!native)
        return;
    std::vector<VrRect> region;
    for (size_t i = 0; i + 3 < rectangles.size(); i += 4)
        region.push_back(VrRect{rectangles[i], rectangles[i + 1], rectangles[i + 2], rectangles[i + 3]});
    native->setShape(region);
}

void VrWindow::clearShape()
{
    if (native)
        native->clearShape();
}

// Drawing requests and coordinates.

void VrWindow::update()
{
    // A window without area has nothing to paint, so no request is queued for it.
    if (native && width > 0 && height > 0)
        loop->invalidate(this, 0, 0, width, height);
}

// Clips the rectangle to the window: x -10 with width 30 becomes x 0 with width 20 in a window 100
// wide. A rectangle that lies outside, or has no positive size, ends with right not above left, or
// bottom not above top, and is dropped.
void VrWindow::update(int32_t rx, int32_t ry, int32_t rw, int32_t rh)
{
    if (!native)
        return;
    // Wide arithmetic: a rectangle reaching past the coordinate range is clipped, not wrapped.
    int64_t left = std::max<int64_t>(rx, 0);
    int64_t top = std::max<int64_t>(ry, 0);
    int64_t right = std::min<int64_t>(int64_t(rx) + rw, width);
    int64_t bottom = std::min<int64_t>(int64_t(ry) + rh, height);
    if (right > left && bottom > top)
        loop->invalidate(this, int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top));
}

void VrWindow::repaint()
{
    if (native)
        loop->flushPaints();
}

// dx and dy only decide whether there is anything to do. Since the area is painted afresh, the
// caller's own scroll position must be up to date by the time the paint arrives.
void VrWindow::scroll(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy)
{
    if (!native || sw <= 0 || sh <= 0 || (dx == 0 && dy == 0))
        return;
    // The window system keeps no copy of covered pixels, so the whole rectangle is painted
    // again: the result is the same as moving the pixels and painting the strip they left.
    update(sx, sy, sw, sh);
}

// The outputs start as copies of the input, so the coordinates come back unchanged if either
// window has no handle or the platform cannot translate.
void VrWindow::translateCoordinatesFrom(int32_t& toX, int32_t& toY, const VrWindow* fromWindow, int32_t fromX,
                                        int32_t fromY) const
{
    if (!fromWindow)
        fatalError("%s::translateCoordinatesFrom: from-window is NULL.\n", className());
    toX = fromX;
    toY = fromY;
    VrPlatform* platform = platformOf(app);
    if (!platform || !nativeHandle || !fromWindow->nativeHandle)
        return;
    int outX = 0, outY = 0;
    if (platform->translate(fromWindow->nativeHandle, nativeHandle, fromX, fromY, outX, outY)) {
        toX = outX;
        toY = outY;
    }
}

// Mirror image of translateCoordinatesFrom(): this window is the source and toWindow the
// destination, with the same fallback to unchanged coordinates.
void VrWindow::translateCoordinatesTo(int32_t& toX, int32_t& toY, const VrWindow* toWindow, int32_t fromX,
                                      int32_t fromY) const
{
    if (!toWindow)
        fatalError("%s::translateCoordinatesTo: to-window is NULL.\n", className());
    toX = fromX;
    toY = fromY;
    VrPlatform* platform = platformOf(app);
    if (!platform || !nativeHandle || !toWindow->nativeHandle)
        return;
    int outX = 0, outY = 0;
    if (platform->translate(nativeHandle, toWindow->nativeHandle, fromX, fromY, outX, outY)) {
        toX = outX;
        toY = outY;
    }
}

// Returns 1 with the position relative to this window and the button bits. On 0 the three outputs
// keep their old values, so callers must test the result.
int VrWindow::getCursorPosition(int32_t& px, int32_t& py, uint32_t& buttons) const
{
    if (!native)
        return 0;
    int winX = 0, winY = 0, rootX = 0, rootY = 0;
    uint32_t bits = 0;
    if (!native->queryPointer(winX, winY, rootX, rootY, bits))
        return 0;
    px = winX;
    py = winY;
    buttons = bits;
    return 1;
}

// Data exchange.

bool VrWindow::acquireClipboard(const uint16_t* types, uint32_t count)
{
    if (!types || count == 0)
        fatalError("%s::acquireClipboard: should have at least one type to select.\n", className());
    // The old owner is removed from the loop before it is told, so its handler finds the clipboard
    // without an owner. It may be this very window, offering a new set of types.
    if (VrWindow* previous = loop->clipboardOwner()) {
        loop->setClipboardOwner(nullptr);
        previous->handle(app, vrSelector(MsgClipboardLost, 0), &loop->eventRecord());
    }
    std::vector<uint16_t> offered(types, types + count);
    if (native) {
        VrEventLoop* ownLoop = loop;
        // The platform calls this back when the data is wanted, and the loop then asks this window
        // for it. The callback keeps a pointer to the window, so forgetNative() has to release the
        // clipboard before the window goes.
        bool owned = platformOf(app)->selection().own(
            VrSelectionKind::Clipboard, nativeHandle, offered, [this, ownLoop](VrDataType type, std::string& data) {
                return ownLoop->requestData(this, true, type, data);
            });
        if (!owned)
            return false;
    }
    // The handler of the loss message may have set a new owner meanwhile, which is then left in
    // place.
    if (!loop->clipboardOwner()) {
        clipboardTypes = offered;
        loop->setClipboardOwner(this);
        handle(app, vrSelector(MsgClipboardGained, 0), &loop->eventRecord());
    }
    return true;
}

// Only the present owner can let go; any other window gets false and nothing changes. The loop and
// the type list are cleared before MsgClipboardLost, so the handler sees the final state.
bool VrWindow::releaseClipboard()
{
    if (loop->clipboardOwner() != this)
        return false;
    if (VrPlatform* platform = platformOf(app); platform && nativeHandle)
        platform->selection().release(VrSelectionKind::Clipboard, nativeHandle);
    loop->setClipboardOwner(nullptr);
    clipboardTypes.clear();
    handle(app, vrSelector(MsgClipboardLost, 0), &loop->eventRecord());
    return true;
}

// Follows the steps of acquireClipboard(), except that the platform's answer is not tested: the
// selection works between the windows of this process even if the platform refuses it.
bool VrWindow::acquireSelection(const uint16_t* types, uint32_t count)
{
    if (!types || count == 0)
        fatalError("%s::acquireSelection: should have at least one type to select.\n", className());
    if (VrWindow* previous = loop->selectionOwner()) {
        loop->setSelectionOwner(nullptr);
        previous->selectionTypes.clear();
        previous->handle(app, vrSelector(MsgSelectionLost, 0), &loop->eventRecord());
    }
    std::vector<uint16_t> offered(types, types + count);
    // The selection is also offered to other clients as the primary selection; the window
    // owns it inside the process even when another client takes the primary selection.
    if (native) {
        VrEventLoop* ownLoop = loop;
        platformOf(app)->selection().own(VrSelectionKind::Primary, nativeHandle, offered,
                                         [this, ownLoop](VrDataType type, std::string& data) {
                                             return ownLoop->requestData(this, false, type, data);
                                         });
    }
    if (!loop->selectionOwner()) {
        selectionTypes = offered;
        loop->setSelectionOwner(this);
        handle(app, vrSelector(MsgSelectionGained, 0), &loop->eventRecord());
    }
    return true;
}

bool VrWindow::releaseSelection()
{
    if (loop->selectionOwner() != this)
        return false;
    if (VrPlatform* platform = platformOf(app); platform && nativeHandle)
        platform->selection().release(VrSelectionKind::Primary, nativeHandle);
    loop->setSelectionOwner(nullptr);
    selectionTypes.clear();
    handle(app, vrSelector(MsgSelectionLost, 0), &loop->eventRecord());
    return true;
}

// Fetches data of one type into a malloc'ed block that the caller must free; on false bytes is
// null and size 0. When a window of this process holds the clipboard or the selection, the loop
// asks that window's handler directly. Otherwise the platform reads it from the other client, with
// DataTimeoutMs as the limit.
bool VrWindow::getDNDData(uint32_t kind, uint16_t type, uint8_t*& bytes, uint32_t& size) const
{
    if (!native)
        fatalError("%s::getDNDData: window has not yet been created.\n", className());
    bytes = nullptr;
    size = 0;
    std::string data;
    if (kind == DataDragDrop) {
        // Our own drags are served by the source's handler without a round trip.
        if (!platformOf(app)->selection().read(VrSelectionKind::DragAndDrop, nativeHandle, type, data, DataTimeoutMs))
            return false;
        bytes = mallocCopy(data.data(), data.size());
        size = uint32_t(data.size());
        return true;
    }
    if (kind != DataSelection && kind != DataClipboard)
        return false;
    VrWindow* holder = kind == DataClipboard ? loop->clipboardOwner() : loop->selectionOwner();
    bool got = holder ? loop->requestData(holder, kind == DataClipboard, type, data)
                      : platformOf(app)->selection().read(selectionKindOf(kind), nativeHandle, type, data, DataTimeoutMs);
    if (!got)
        return false;
    bytes = mallocCopy(data.data(), data.size());
    size = uint32_t(data.size());
    return true;
}

// Answers a data request. The block must come from malloc and is freed here even when the kind is
// unknown, so the caller must not use it again, and supplyData() must be done with the bytes when
// it returns.
bool VrWindow::setDNDData(uint32_t kind, uint16_t, uint8_t* bytes, uint32_t size) const
{
    if (!native)
        fatalError("%s::setDNDData: window has not yet been created.\n", className());
    bool taken = kind == DataSelection || kind == DataClipboard || kind == DataDragDrop;
    if (taken)
        loop->supplyData(bytes, size);
    std::free(bytes);
    return taken;
}

// Lists the types on offer in a malloc'ed array that the caller frees; if there are none it
// returns false with null and 0. A holder in this process is read from its stored list, and only a
// foreign one costs a question to the platform.
bool VrWindow::inquireDNDTypes(uint32_t kind, uint16_t*& types, uint32_t& count) const
{
    if (!native)
        fatalError("%s::inquireDNDTypes: window has not yet been created.\n", className());
    types = nullptr;
    count = 0;
    if (kind != DataSelection && kind != DataClipboard && kind != DataDragDrop)
        return false;
    VrWindow* holder = kind == DataClipboard ? loop->clipboardOwner() : loop->selectionOwner();
    std::vector<uint16_t> offered;
    if (kind == DataDragDrop)
        offered = platformOf(app)->dragAndDrop().offeredTypes();
    else if (holder)
        offered = kind == DataClipboard ? holder->clipboardTypes : holder->selectionTypes;
    else
        offered = platformOf(app)->selection().offeredTypes(selectionKindOf(kind), nativeHandle, DataTimeoutMs);
    if (offered.empty())
        return false;
    // Three types give a block of seven bytes, six of data and the NUL from mallocCopy(), while
    // count is 3.
    types = reinterpret_cast<uint16_t*>(mallocCopy(offered.data(), offered.size() * sizeof(uint16_t)));
    count = uint32_t(offered.size());
    return true;
}

// Asks for the whole list on each call and frees it again. With a foreign holder each call can
// wait for the other client, so for several types one inquireDNDTypes() is cheaper.
bool VrWindow::offeredDNDType(uint32_t kind, uint16_t type) const
{
    if (!native)
        fatalError("%s::offeredDNDType: window has not yet been created.\n", className());
    uint16_t* types = nullptr;
    uint32_t count = 0;
    if (!inquireDNDTypes(kind, types, count))
        return false;
    bool found = std::find(types, types + count, type) != types + count;
    std::free(types);
    return found;
}

// The bytes are passed with their length, so the end of the text does not depend on a NUL. On
// false text keeps its old value.
bool VrWindow::getDNDText(uint32_t kind, VrString& text) const
{
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!getDNDData(kind, textType, bytes, size))
        return false;
    text = VrString(reinterpret_cast<const char*>(bytes), int32_t(size));
    std::free(bytes);
    return true;
}

// Drag and drop.

bool VrWindow::beginDrag(const uint16_t* types, uint32_t count)
{
    if (!native)
        fatalError("%s::beginDrag: window has not yet been created.\n", className());
    if (!types || count == 0)
        fatalError("%s::beginDrag: should have at least one type to drag.\n", className());
    // A drag already running from this window goes on undisturbed, and false tells the caller that
    // no new one began.
    if (loop->dragSource() == this)
        return false;
    // The window system follows one drag of the process at a time.
    if (VrWindow* other = loop->dragSource())
        other->endDrag(false);
    VrPlatform* platform = platformOf(app);
    std::vector<uint16_t> offered(types, types + count);
    std::vector<uint16_t> served = offered;
    // The target is shown only the types in offered; DELETE is answered on request but not
    // advertised. With types 5 and 7 and a deleteType of 9, offered is 5, 7 and served is 5, 7, 9.
    if (deleteType && std::find(served.begin(), served.end(), deleteType) == served.end())
        served.push_back(deleteType);
    VrEventLoop* ownLoop = loop;
    platform->selection().own(VrSelectionKind::DragAndDrop, nativeHandle, served,
                              [this, ownLoop](VrDataType type, std::string& data) {
                                  // The handler runs for DELETE as well, which gives the source
                                  // its chance to remove the data that was moved; only its result
                                  // is replaced.
                                  bool given = ownLoop->requestDragData(this, type, data);
                                  // "DELETE" is answered with nothing, whatever the handler did.
                                  if (type != deleteType)
                                      return given;
                                  data.clear();
                                  return true;
                              });
    // The selection is owned before the drag begins, so a target that asks for data at once gets
    // an answer.
    platform->dragAndDrop().begin(nativeHandle, offered);
    loop->setDragSource(this);
    return true;
}

// Reports a pointer position in root coordinates to the window system and then refreshes the
// cursor, since the move may have changed the target. A window that is not the drag source gets
// false.
bool VrWindow::handleDrag(int32_t rootX, int32_t rootY, uint32_t action)
{
    if (!native)
        fatalError("%s::handleDrag: window has not yet been created.\n", className());
    if (action < DragCopy || action > DragPrivate)
        fatalError("%s::handleDrag: illegal drag action.\n", className());
    if (loop->dragSource() != this)
        return false;
    platformOf(app)->dragAndDrop().move(rootX, rootY, int(action));
    showDragFeedback();
    return true;
}

// Ends this window's drag and returns the action the target performed. With drop set it may wait
// twice, for the target's answer and for the end of the drop, each up to DragAnswerTimeoutMs.
// DragRefuse comes back if there is no target, the target refuses or a wait runs out.
uint32_t VrWindow::endDrag(bool drop)
{
    if (!native)
        fatalError("%s::endDrag: window has not yet been created.\n", className());
    if (loop->dragSource() != this)
        return DragRefuse;
    VrPlatform* platform = platformOf(app);
    VrDragAndDrop& dragAndDrop = platform->dragAndDrop();
    // The loop pointer is a member, so a local copy is needed: the second wait and the watch must
    // not read it through a window deleted during the first.
    VrEventLoop* ownLoop = loop;
    // The waits handle events: this window may be deleted meanwhile, which ends the drag.
    VrEventLoop::Watch self(*loop, this);
    uint32_t performed = DragRefuse;
    if (drop && dragAndDrop.hasTarget()) {
        // The last answer may belong to an earlier position. The drop waits until no status is
        // outstanding, so that it acts on what the target says now.
        ownLoop->pumpUntil([&] { return !self.alive() || !dragAndDrop.awaitingStatus(); }, DragAnswerTimeoutMs);
        if (self.alive() && !dragAndDrop.awaitingStatus() && dragAndDrop.acceptedBySource() != DragActionRefuse) {
            dragAndDrop.drop();
            ownLoop->pumpUntil([&] { return !self.alive() || dragAndDrop.dropFinished(); }, DragAnswerTimeoutMs);
            if (dragAndDrop.dropFinished())
                performed = uint32_t(dragAndDrop.performedAction());
        }
    }
    // For a deleted window forgetNative() has ended the drag and released its selection already,
    // and none of its members may be touched.
    if (!self.alive())
        return performed;
    dragAndDrop.end();
    platform->selection().release(VrSelectionKind::DragAndDrop, nativeHandle);
    loop->setDragSource(nullptr);
    // A grab that outlives the drag shows the window's own drag cursor again.
    if (grabbed() && dragCursor && dragCursor->id())
        native->changeGrabCursor(dragCursor->id());
    return performed;
}

// Shows the cursor for the action the target accepts, or the refusing one when there is no target.
// It changes the cursor of the grab, so it needs a grab as well as a drag.
void VrWindow::showDragFeedback()
{
    if (!native || !isDragging() || !grabbed())
        return;
    VrDragAndDrop& dragAndDrop = platformOf(app)->dragAndDrop();
    uint32_t action = dragAndDrop.hasTarget() ? uint32_t(dragAndDrop.acceptedBySource()) : DragRefuse;
    if (VrCursor* cursor = app->getDragFeedbackCursor(action); cursor && cursor->id())
        native->changeGrabCursor(cursor->id());
}

bool VrWindow::isDragging() const
{
    return loop && loop->dragSource() == this;
}

// Values above DragPrivate are turned into a refusal here, while handleDrag() treats them as a
// fatal error.
void VrWindow::acceptDrop(uint32_t action)
{
    if (VrPlatform* platform = platformOf(app))
        platform->dragAndDrop().accept(action <= DragPrivate ? int(action) : DragActionRefuse);
}

uint32_t VrWindow::didAccept() const
{
    VrPlatform* platform = platformOf(app);
    return platform ? uint32_t(platform->dragAndDrop().accepted()) : DragRefuse;
}

bool VrWindow::scrollForDrag(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

uint32_t VrWindow::inquireDragAction() const
{
    VrPlatform* platform = platformOf(app);
    return platform ? uint32_t(platform->dragAndDrop().proposedAction()) : DragRefuse;
}

// Persistence.

void VrWindow::save(VrStream& stream) const
{
    // The order of these writes is the stream's format: load() reads in the same order, so a
    // change here needs the same change there.
    VrDrawable::save(stream);
    // A shell's parent and siblings are the desktop's business: a shell is loaded under the
    // running root window, so the root and the other shells are not written with it.
    bool shell = parent && !parent->parent;
    stream.saveObject(shell ? nullptr : parent);
    stream.saveObject(owner);
    stream.saveObject(firstChild);
    stream.saveObject(lastChild);
    stream.saveObject(shell ? nullptr : nextSibling);
    stream.saveObject(shell ? nullptr : prevSibling);
    stream.saveObject(focusChild);
    // The application's cursors are shared and not written; a loaded window takes its arrow.
    stream.saveObject(isApplicationCursor(app, defaultCursor) ? nullptr : defaultCursor);
    stream.saveObject(isApplicationCursor(app, dragCursor) ? nullptr : dragCursor);
    stream.saveObject(accelTable);
    stream.saveObject(target == app ? nullptr : target);
    stream << uint32_t(message) << x << y << backColor;
    stream << description;
    stream << options << key;
}

// Reads what save() wrote, in the same order. The links are taken as they come; claimLoaded() and
// checkLoaded() hold the tests on whether they fit together.
void VrWindow::load(VrStream& stream)
{
    VrDrawable::load(stream);
    stream.loadObject(parent);
    stream.loadObject(owner);
    stream.loadObject(firstChild);
    stream.loadObject(lastChild);
    stream.loadObject(nextSibling);
    stream.loadObject(prevSibling);
    stream.loadObject(focusChild);
    stream.loadObject(defaultCursor);
    stream.loadObject(dragCursor);
    // Read into a local and handed to setAccelTable(), so that a table the window already had is
    // deleted and not lost.
    VrAccelTable* table = nullptr;
    stream.loadObject(table);
    setAccelTable(table);
    stream.loadObject(target);
    uint32_t id = 0;
    stream >> id >> x >> y >> backColor;
    // save() writes the message as 32 bits, and here it goes back to the 16 bits of the field.
    message = uint16_t(id);
    stream >> description;
    stream >> options >> key;
    width = std::max(width, 1);
    height = std::max(height, 1);
    VrCursor* arrow = app ? app->getCursor(VrApp::CursorArrow) : nullptr;
    if (!defaultCursor)
        defaultCursor = arrow;
    if (!dragCursor)
        dragCursor = arrow;
    // A shell was written without parent and siblings, so it is appended to the running root,
    // which also replaces the key just read. The state flags are not in the stream; a shell starts
    // with ShellState.
    if (!parent && app && app->getRootWindow() && this != app->getRootWindow()) {
        linkAfterLast(app->getRootWindow());
        state = ShellState;
    }
}

// A loaded window owns its children, in a list whose links agree, and its accelerator table.
void VrWindow::claimLoaded(VrLoadCheck& check) const
{
    // A damaged stream can link siblings in a ring. Counting steps against longestChain() ends the
    // walk, which would otherwise go on for ever.
    size_t steps = 0;
    for (const VrWindow* child = firstChild; child; child = child->nextSibling) {
        if (++steps > check.longestChain())
            VrLoadCheck::refuse(__FILE__, __LINE__, className());
        check.claim(child, this);
    }
    check.claim(accelTable, this);
}

// Tests that each child names this window as parent and the child before it as previous sibling,
// and that lastChild is the last one reached, or null for an empty list. The walk has no step
// limit of its own, so claimLoaded() has to come first.
void VrWindow::checkLoaded(const VrLoadCheck& check) const
{
    const VrWindow* previous = nullptr;
    for (const VrWindow* child = firstChild; child; child = child->nextSibling) {
        if (child->parent != this || child->prevSibling != previous)
            VrLoadCheck::refuse(__FILE__, __LINE__, className());
        previous = child;
    }
    if (lastChild != previous)
        VrLoadCheck::refuse(__FILE__, __LINE__, className());
    if (focusChild && focusChild->parent != this)
        VrLoadCheck::refuse(__FILE__, __LINE__, className());
    // A window names as parent the made window that lists it, or the running root it joined.
    const VrObject* claimedBy = check.ownerOf(this);
    // A parent made by this load must be the one that claimed the window. A parent that was not
    // made by it, such as the running root, passes. Without a parent there must be neither a claim
    // nor any sibling.
    if (parent ? check.isMade(parent) && claimedBy != parent : claimedBy || nextSibling || prevSibling)
        VrLoadCheck::refuse(__FILE__, __LINE__, className());
}

// Cuts the links so that deleting this window touches no other loaded object: its destructor would
// otherwise delete its children and its accelerator table. Tables and cursors that the load did
// not make are kept.
void VrWindow::forgetLoadedLinks(const VrLoadCheck& check)
{
    // The running root a parentless window joined keeps a sound list: the window leaves it.
    if (parent && !check.isMade(parent))
        unlink();
    parent = firstChild = lastChild = nextSibling = prevSibling = focusChild = nullptr;
    owner = nullptr;
    target = nullptr;
    if (check.isMade(accelTable))
        accelTable = nullptr;
    if (check.isMade(defaultCursor))
        defaultCursor = nullptr;
    if (check.isMade(dragCursor))
        dragCursor = nullptr;
}

// Handlers.

int32_t VrWindow::passOn(VrSelector selector, void* data)
{
    if (!target)
        return 0;
    // The type stays and the id becomes this window's message, which lets the target tell its
    // senders apart: MsgKeyPress with id 0 arrives as MsgKeyPress with message. The target's
    // result is handed back, and 0 stands for no target.
    return target->handleGuarded(this, vrSelector(vrSelectorType(selector), message), data);
}

// With a target but FlagUpdate clear the result is 1 without the target being asked; killFocus()
// on a shell is one place that sets the flag again.
int32_t VrWindow::onUpdate(VrObject*, VrSelector selector, void* data)
{
    if (!target)
        return 0;
    if (state & FlagUpdate)
        return passOn(selector, data);
    return 1;
}

int32_t VrWindow::onPaint(VrObject*, VrSelector, void* data)
{
    // A paint queued before the native window went has nothing left to paint on.
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    return 1;
}

// Motion, wheel and key events reach the target only while the window is enabled. Messages mapped
// to onPassOn(), such as configure or selection changes, go through in either state.
int32_t VrWindow::onInputPassOn(VrObject*, VrSelector selector, void* data)
{
    return isEnabled() ? passOn(selector, data) : 0;
}

int32_t VrWindow::onPassOn(VrObject*, VrSelector selector, void* data)
{
    return passOn(selector, data);
}

// Only the loop's records are cleared here, before the target is told, so the target no longer
// sees the window as grabbing.
int32_t VrWindow::onUnmap(VrObject*, VrSelector selector, void* data)
{
    if (loop->mouseGrabWindow() == this)
        loop->setMouseGrabWindow(nullptr);
    if (loop->keyboardGrabWindow() == this)
        loop->setKeyboardGrabWindow(nullptr);
    return passOn(selector, data);
}

int32_t VrWindow::onEnter(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || event->code != 1) {
        // Scroll Lock (whose bits hold 0x40) is a lock state and leaves tooltips allowed.
        uint32_t held = event ? event->state : 0;
        // A tip is allowed only if no button, Shift or Control is held as the pointer comes in;
        // help is allowed either way. Without an event record nothing counts as held.
        if (!(held & (StateLeftButton | StateMiddleButton | StateRightButton | StateShift | StateControl)))
            state |= FlagTip;
        state |= FlagHelp;
    }
    if (isEnabled())
        passOn(selector, data);
    return 1;
}

// Takes back what onEnter() allowed, also in a disabled window; only the message to the target
// depends on being enabled. An event with code 2 leaves both flags as they are.
int32_t VrWindow::onLeave(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || event->code != 2)
        state &= ~(FlagTip | FlagHelp);
    if (isEnabled())
        passOn(selector, data);
    return 1;
}

int32_t VrWindow::onDestroy(VrObject*, VrSelector, void*)
{
    // The native window went away from outside the library.
    forgetNative();
    return 1;
}

// The window's own flag is set before the message goes down the chain, so a focus child that looks
// at its parent finds it focused. The target hears of it after the children.
int32_t VrWindow::onFocusIn(VrObject* sender, VrSelector selector, void* data)
{
    state |= FlagFocus;
    if (focusChild)
        focusChild->handle(sender, selector, data);
    passOn(selector, data);
    return 1;
}

// Same order as onFocusIn(): the flag first, then the focus child, then the target.
int32_t VrWindow::onFocusOut(VrObject* sender, VrSelector selector, void* data)
{
    state &= ~FlagFocus;
    if (focusChild)
        focusChild->handle(sender, selector, data);
    passOn(selector, data);
    return 1;
}

// Returns 1 only when the window took the focus. canFocus() is false for a plain window, so it
// refuses.
int32_t VrWindow::onFocusSelf(VrObject*, VrSelector, void*)
{
    if (isEnabled() && canFocus()) {
        setFocus();
        return 1;
    }
    return 0;
}

int32_t VrWindow::onButtonPress(VrObject*, VrSelector selector, void* data)
{
    state &= ~FlagTip;
    // Sent as a message, so a class with its own map entry can answer the click differently. It
    // also goes out in a disabled window, where onFocusSelf() does nothing.
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled())
        return 0;
    // Grabbed so that the matching release arrives here even if the pointer has left the window by
    // then.
    grab();
    return passOn(selector, data);
}

int32_t VrWindow::onButtonRelease(VrObject*, VrSelector selector, void* data)
{
    if (!isEnabled())
        return 0;
    // The pointer is freed before the target acts, so the target may start a grab of its own.
    ungrab();
    return passOn(selector, data);
}

int32_t VrWindow::onUngrabbed(VrObject*, VrSelector selector, void* data)
{
    passOn(selector, data);
    return 1;
}

// FlagTip is set on entering and cleared by a button press or on leaving, so after a click no tip
// shows until the pointer enters again.
int32_t VrWindow::onQueryTip(VrObject*, VrSelector selector, void* data)
{
    return (state & FlagTip) ? passOn(selector, data) : 0;
}

// Unlike the tip, help stays available after a click, and setFocus() allows it even when the
// pointer is elsewhere.
int32_t VrWindow::onQueryHelp(VrObject*, VrSelector selector, void* data)
{
    return (state & FlagHelp) ? passOn(selector, data) : 0;
}

int32_t VrWindow::onCmdHide(VrObject*, VrSelector, void*)
{
    hide();
    // hide() changes only the flag and the native window. The command also marks the layout dirty,
    // so that the ancestors can be arranged anew.
    recalc();
    return 1;
}

int32_t VrWindow::onCmdShow(VrObject*, VrSelector, void*)
{
    show();
    recalc();
    return 1;
}

int32_t VrWindow::onCmdToggleShown(VrObject*, VrSelector, void*)
{
    if (isShown())
        hide();
    else
        show();
    recalc();
    return 1;
}

// Answers the sender that asks about this toggle by enabling and showing it and then setting its
// value. The value 1 or 0 travels in the pointer argument itself, so the receiver must not
// dereference it.
int32_t VrWindow::onUpdToggleShown(VrObject* sender, VrSelector, void*)
{
    if (!sender)
        return 0;
    sender->handle(this, vrSelector(MsgCommand, IdEnable), nullptr);
    sender->handle(this, vrSelector(MsgCommand, IdShow), nullptr);
    sender->handle(this, vrSelector(MsgCommand, IdSetValue), reinterpret_cast<void*>(intptr_t(isShown() ? 1 : 0)));
    return 1;
}

int32_t VrWindow::onCmdRaise(VrObject*, VrSelector, void*)
{
    raise();
    return 1;
}

int32_t VrWindow::onCmdLower(VrObject*, VrSelector, void*)
{
    lower();
    return 1;
}

int32_t VrWindow::onCmdEnable(VrObject*, VrSelector, void*)
{
    enable();
    return 1;
}

int32_t VrWindow::onCmdDisable(VrObject*, VrSelector, void*)
{
    disable();
    return 1;
}

int32_t VrWindow::onCmdUpdate(VrObject*, VrSelector, void*)
{
    update();
    return 1;
}

int32_t VrWindow::onCmdToggleEnabled(VrObject*, VrSelector, void*)
{
    if (isEnabled())
        disable();
    else
        enable();
    return 1;
}

// The commands go to the sender and not to this window, so the toggle stays usable while this
// window is disabled and can enable it again.
int32_t VrWindow::onUpdToggleEnabled(VrObject* sender, VrSelector, void*)
{
    if (!sender)
        return 0;
    sender->handle(this, vrSelector(MsgCommand, IdEnable), nullptr);
    sender->handle(this, vrSelector(MsgCommand, IdShow), nullptr);
    sender->handle(this, vrSelector(MsgCommand, IdSetValue), reinterpret_cast<void*>(intptr_t(isEnabled() ? 1 : 0)));
    return 1;
}

int32_t VrWindow::onCmdDelete(VrObject*, VrSelector, void*)
{
    // Nothing of the window is touched after this: the loop and the translation keep no
    // pointer to it once it is gone.
    delete this;
    return 1;
}

// As long as the window exists it can be deleted, so the sender is enabled and shown without any
// condition.
int32_t VrWindow::onUpdDelete(VrObject* sender, VrSelector, void*)
{
    if (!sender)
        return 0;
    sender->handle(this, vrSelector(MsgCommand, IdEnable), nullptr);
    sender->handle(this, vrSelector(MsgCommand, IdShow), nullptr);
    return 1;
}

// Shared setter for members that affect the window's size or arrangement: a change asks for both a
// layout and a repaint, and an equal value for neither.
void VrWindow::setLayoutField(int32_t& field, int32_t value)
{
    if (field == value)
        return;
    field = value;
    recalc();
    update();
}

// For members that change only how the window looks: it is painted again, but the layout stays as
// it is.
void VrWindow::setPaintField(uint32_t& field, uint32_t value)
{
    if (field == value)
        return;
    field = value;
    update();
}
