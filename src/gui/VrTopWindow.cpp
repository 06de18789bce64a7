// VrTopWindow: packing of the children, what the window manager is told (title, icons,
// decorations, size limits), placement in the monitor's work area, the window states and close.
// Positions are those of the client area, with and without a window manager.
#include "VrTopWindow.h"

#include "VrAccelTable.h"
#include "VrApp.h"
#include "VrEventLoop.h"
#include "VrImage.h"
#include "VrMainWindow.h"
#include "VrPlatformOf.h"
#include "VrRootWindow.h"
#include "VrStream.h"
#include "platform/VrPlatform.h"

#include <algorithm>

VR_MESSAGE_MAP(VrTopWindow) = {
    VR_MAP(MsgClose, 0, &VrTopWindow::onClose),
    VR_MAP(MsgCommand, VrTopWindow::IdClose, &VrTopWindow::onClose),
    VR_MAP(MsgTimeout, VrTopWindow::IdClose, &VrTopWindow::onClose),
    VR_MAP(MsgSignal, VrTopWindow::IdClose, &VrTopWindow::onClose),
    VR_MAP(MsgChore, VrTopWindow::IdClose, &VrTopWindow::onClose),
    VR_MAP(MsgCommand, VrTopWindow::IdMaximize, &VrTopWindow::onCmdMaximize),
    VR_MAP(MsgCommand, VrTopWindow::IdMinimize, &VrTopWindow::onCmdMinimize),
    VR_MAP(MsgCommand, VrTopWindow::IdRestore, &VrTopWindow::onCmdRestore),
    VR_MAP(MsgFocusUp, 0, &VrTopWindow::onFocusUp),
    VR_MAP(MsgFocusDown, 0, &VrTopWindow::onFocusDown),
    VR_MAP(MsgFocusLeft, 0, &VrTopWindow::onFocusLeft),
    VR_MAP(MsgFocusRight, 0, &VrTopWindow::onFocusRight),
    VR_MAP(MsgMap, 0, &VrTopWindow::onMap),
    VR_MAP(MsgUnmap, 0, &VrTopWindow::onUnmap),
    VR_MAP(MsgCommand, VrWindow::IdSetStringValue, &VrTopWindow::onCmdSetStringValue),
    VR_MAP(MsgCommand, VrWindow::IdGetStringValue, &VrTopWindow::onCmdGetStringValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIconValue, &VrTopWindow::onCmdSetIconValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIconValue, &VrTopWindow::onCmdGetIconValue),
};

VR_IMPLEMENT_MAP(VrTopWindow, VrShell)

namespace {

// The work area of the monitor the rectangle lies on; the root's rectangle without a display.
VrRect workAreaNear(const VrApp* app, const VrRect& reference)
{
    if (VrPlatform* platform = platformOf(app))
        return platform->workArea(reference);
    VrWindow* root = app ? app->getRootWindow() : nullptr;
    return root ? VrRect{0, 0, root->getWidth(), root->getHeight()} : VrRect{0, 0, 1, 1};
}

// Keeps the window inside the work area with a margin of 10 pixels.
void keepVisible(const VrRect& area, int32_t& x, int32_t& y, int32_t w, int32_t h)
{
    if (x < area.x)
        x = area.x + 10;
    if (y < area.y)
        y = area.y + 10;
    if (x + w > area.x + area.width)
        x = area.x + area.width - w - 10;
    if (y + h > area.y + area.height)
        y = area.y + area.height - h - 10;
}

uint32_t nativeDecorations(uint32_t options)
{
    uint32_t bits = 0;
    if (options & DecorTitle)
        bits |= DecorationTitle;
    if (options & DecorBorder)
        bits |= DecorationBorder;
    if (options & DecorResize)
        bits |= DecorationResizeHandles;
    if (options & DecorMinimize)
        bits |= DecorationMinimize | DecorationMenu;
    if (options & DecorMaximize)
        bits |= DecorationMaximize | DecorationMenu;
    if (options & DecorClose)
        bits |= DecorationClose | DecorationMenu;
    if (options & DecorMenu)
        bits |= DecorationMenu;
    return bits;
}

} // namespace

VrTopWindow::VrTopWindow()
{
    setAccelTable(new VrAccelTable);
}

VrTopWindow::VrTopWindow(VrApp* application, const VrString& text, VrImage* bigIcon, VrImage* smallIcon,
                         uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h, int32_t pl, int32_t pr,
                         int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrShell(application, opts, xPos, yPos, w, h)
{
    initialise(text, bigIcon, smallIcon, pl, pr, pt, pb, hs, vs);
}

VrTopWindow::VrTopWindow(VrWindow* ownerWindow, const VrString& text, VrImage* bigIcon, VrImage* smallIcon,
                         uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h, int32_t pl, int32_t pr,
                         int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrShell(ownerWindow, opts, xPos, yPos, w, h)
{
    initialise(text, bigIcon, smallIcon, pl, pr, pt, pb, hs, vs);
}

void VrTopWindow::initialise(const VrString& text, VrImage* bigIcon, VrImage* smallIcon, int32_t pl, int32_t pr,
                             int32_t pt, int32_t pb, int32_t hs, int32_t vs)
{
    title = text;
    icon = bigIcon;
    miniIcon = smallIcon;
    padLeft = pl;
    padRight = pr;
    padTop = pt;
    padBottom = pb;
    hSpacing = hs;
    vSpacing = vs;
    setAccelTable(new VrAccelTable);
}

// The window manager's copies of the icons go with the native window.
VrTopWindow::~VrTopWindow() = default;

const char* VrTopWindow::nativeClassName() const
{
    return "VrTopWindow";
}

VrWindowRole VrTopWindow::nativeRole() const
{
    return VrWindowRole::Normal;
}

// Native window.

void VrTopWindow::create()
{
    VrShell::create();
    if (icon)
        icon->create();
    if (miniIcon)
        miniIcon->create();
    VrNativeWindow* native = nativeWindow();
    if (!native || !platformOf(app))
        return;
    if (!title.isEmpty())
        native->setTitle(title.text());
    applyDecorations();
    applyIcons();
    native->moveResize(VrRect{x, y, std::max(width, 1), std::max(height, 1)});
}

void VrTopWindow::applyDecorations()
{
    if (VrNativeWindow* native = nativeWindow()) {
        native->setDecorations(nativeDecorations(options));
        applySizeLimits();
    }
}

// The limits follow the default size on the sides the decorations do not let the user move,
// but never exclude the size the program gave the window: the window manager would change it.
void VrTopWindow::applySizeLimits()
{
    VrNativeWindow* native = nativeWindow();
    if (!native)
        return;
    int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    if (!(options & DecorShrinkable)) {
        minWidth = std::max(std::min(getDefaultWidth(), width), 1);
        minHeight = std::max(std::min(getDefaultHeight(), height), 1);
    }
    if (!(options & DecorStretchable)) {
        maxWidth = std::max(std::max(getDefaultWidth(), width), 1);
        maxHeight = std::max(std::max(getDefaultHeight(), height), 1);
    }
    native->setSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
}

void VrTopWindow::applyIcons()
{
    VrPlatform* platform = platformOf(app);
    VrNativeWindow* native = nativeWindow();
    if (!platform || !native)
        return;
    std::vector<VrIconPixels> pictures;
    for (VrImage* image : {icon, miniIcon})
        if (image && image->hasData())
            pictures.push_back(VrIconPixels{image->getData(), image->getWidth(), image->getHeight()});
    platform->setWindowIcons(native->handle(), pictures);
}

// Packing.

VrPackerCore VrTopWindow::packer() const
{
    VrPackerCore core;
    core.padTop = padTop;
    core.padBottom = padBottom;
    core.padLeft = padLeft;
    core.padRight = padRight;
    core.hSpacing = hSpacing;
    core.vSpacing = vSpacing;
    core.packing = options & (PackUniformWidth | PackUniformHeight);
    core.sizeAcrossAxis = true;
    return core;
}

int32_t VrTopWindow::getDefaultWidth()
{
    return packer().defaultWidth(*this);
}

int32_t VrTopWindow::getDefaultHeight()
{
    return packer().defaultHeight(*this);
}

void VrTopWindow::layout()
{
    packer().layout(*this);
    state &= ~FlagDirty;
    applySizeLimits();
}

// Geometry, showing and focus.

void VrTopWindow::move(int32_t newX, int32_t newY)
{
    if (newX == x && newY == y)
        return;
    x = newX;
    y = newY;
    if (VrNativeWindow* native = nativeWindow())
        native->move(x, y);
}

void VrTopWindow::resize(int32_t w, int32_t h)
{
    position(x, y, w, h);
}

void VrTopWindow::position(int32_t newX, int32_t newY, int32_t w, int32_t h)
{
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!isDirty() && newX == x && newY == y && w == width && h == height)
        return;
    x = newX;
    y = newY;
    width = w;
    height = h;
    if (VrNativeWindow* native = nativeWindow()) {
        // Limits first: a window manager would hold the new size to the old ones.
        native->setSizeLimits(0, 0, 0, 0);
        native->moveResize(VrRect{x, y, width, height});
        layout();
    }
}

void VrTopWindow::show(uint32_t placement)
{
    place(placement);
    show();
    raise();
}

void VrTopWindow::raise()
{
    VrNativeWindow* native = nativeWindow();
    if (!native)
        return;
    native->raise();
    if (isShown())
        native->setFocus();
}

void VrTopWindow::setFocus()
{
    VrShell::setFocus();
    if (VrNativeWindow* native = nativeWindow(); native && isShown())
        native->setFocus();
}

void VrTopWindow::killFocus()
{
    VrShell::killFocus();
    if (!loop || loop->focusWindow() != this || !owner)
        return;
    if (VrNativeWindow* ownerNative = owner->getShell()->nativeWindow(); ownerNative && owner->getShell()->isShown())
        ownerNative->setFocus();
}

// Placement.

void VrTopWindow::place(uint32_t placement)
{
    int32_t px = x, py = y, pw = width, ph = height;
    VrWindow* root = static_cast<VrWindow*>(app->getRootWindow());
    VrWindow* reference = owner ? owner : root;
    int32_t ownerX = 0, ownerY = 0;
    if (reference && reference != root)
        reference->translateCoordinatesTo(ownerX, ownerY, root, 0, 0);
    else if (reference)
        ownerX = reference->getX(), ownerY = reference->getY();
    VrRect ownerRect{ownerX, ownerY, reference ? reference->getWidth() : 1, reference ? reference->getHeight() : 1};

    int cursorX = 0, cursorY = 0;
    uint32_t buttons = 0;
    VrPlatform* platform = platformOf(app);
    bool haveCursor = placement == PlacementCursor && platform && platform->queryPointer(cursorX, cursorY, buttons);
    VrRect area = workAreaNear(app, haveCursor ? VrRect{cursorX, cursorY, 1, 1} : ownerRect);

    switch (placement) {
    case PlacementVisible:
        keepVisible(area, px, py, pw, ph);
        break;
    case PlacementCursor:
        if (!(isShown() && haveCursor && px <= cursorX && cursorX < px + pw && py <= cursorY && cursorY < py + ph)) {
            px = ownerRect.x + (ownerRect.width - pw) / 2;
            py = ownerRect.y + (ownerRect.height - ph) / 2;
            if (haveCursor) {
                if (cursorX < px)
                    px = cursorX - 20;
                else if (cursorX >= px + pw)
                    px = cursorX - pw + 20;
                if (cursorY < py)
                    py = cursorY - 20;
                else if (cursorY >= py + ph)
                    py = cursorY - ph + 20;
            }
        }
        keepVisible(area, px, py, pw, ph);
        break;
    case PlacementOwner:
        px = ownerRect.x + (ownerRect.width - pw) / 2;
        py = ownerRect.y + (ownerRect.height - ph) / 2;
        keepVisible(area, px, py, pw, ph);
        break;
    case PlacementScreen:
        px = area.x + (area.width - pw) / 2;
        py = area.y + (area.height - ph) / 2;
        break;
    case PlacementMaximized:
        px = area.x;
        py = area.y;
        pw = area.width;
        ph = area.height;
        break;
    default:
        break;
    }
    position(px, py, pw, ph);
}

// Window states. Without a window manager nothing would happen natively, so the library
// does what one would: maximising fills the work area, minimising takes the window off the screen.

bool VrTopWindow::maximize(bool notify)
{
    if (maximized)
        return false;
    if (minimized)
        restore(false);
    restoreX = x;
    restoreY = y;
    restoreWidth = width;
    restoreHeight = height;
    maximized = true;
    VrPlatform* platform = platformOf(app);
    if (VrNativeWindow* native = nativeWindow(); native && platform) {
        if (platform->windowManagerRunning())
            native->setMaximized(true);
        else
            place(PlacementMaximized);
    }
    if (notify && target)
        target->handleGuarded(this, vrSelector(MsgMaximize, message), nullptr);
    return true;
}

bool VrTopWindow::minimize(bool notify)
{
    if (minimized)
        return false;
    minimized = true;
    VrPlatform* platform = platformOf(app);
    if (VrNativeWindow* native = nativeWindow(); native && platform && isShown()) {
        if (platform->windowManagerRunning())
            native->iconify();
        else
            native->unmap();
    }
    if (notify && target)
        target->handleGuarded(this, vrSelector(MsgMinimize, message), nullptr);
    return true;
}

bool VrTopWindow::restore(bool notify)
{
    if (!minimized && !maximized)
        return false;
    VrPlatform* platform = platformOf(app);
    VrNativeWindow* native = nativeWindow();
    if (minimized) {
        minimized = false;
        if (native && isShown())
            native->map();
    } else {
        maximized = false;
        if (native && platform && platform->windowManagerRunning())
            native->setMaximized(false);
        else
            position(restoreX, restoreY, restoreWidth, restoreHeight);
    }
    if (notify && target)
        target->handleGuarded(this, vrSelector(MsgRestore, message), nullptr);
    return true;
}

bool VrTopWindow::close(bool notify)
{
    if (notify && target && target->handleGuarded(this, vrSelector(MsgClose, message), nullptr))
        return false;
    target = nullptr;
    message = 0;
    bool otherMainWindow = false;
    if (parent)
        for (VrWindow* top = parent->getFirst(); top; top = top->getNext())
            if (top != this && top->inheritsFrom(&VrMainWindow::metaClass))
                otherMainWindow = true;
    VrApp* application = app;
    if (!otherMainWindow && application)
        application->handle(this, vrSelector(MsgCommand, VrApp::IdQuit), nullptr);
    // Nothing of the window is touched after this; the loop forgets it as it goes.
    delete this;
    return true;
}

// Title, icons, decorations, margins.

void VrTopWindow::setTitle(const VrString& text)
{
    if (text == title)
        return;
    title = text;
    if (VrNativeWindow* native = nativeWindow())
        native->setTitle(title.text());
}

void VrTopWindow::setIcon(VrImage* image)
{
    if (image == icon)
        return;
    icon = image;
    if (icon && nativeWindow())
        icon->create();
    applyIcons();
}

void VrTopWindow::setMiniIcon(VrImage* image)
{
    if (image == miniIcon)
        return;
    miniIcon = image;
    if (miniIcon && nativeWindow())
        miniIcon->create();
    applyIcons();
}

void VrTopWindow::setDecorations(uint32_t decorations)
{
    uint32_t newOptions = (options & ~uint32_t(DecorAll)) | (decorations & DecorAll);
    if (newOptions == options)
        return;
    options = newOptions;
    applyDecorations();
}

void VrTopWindow::setPadTop(int32_t pad)
{
    if (pad != padTop) {
        padTop = pad;
        recalc();
    }
}

void VrTopWindow::setPadBottom(int32_t pad)
{
    if (pad != padBottom) {
        padBottom = pad;
        recalc();
    }
}

void VrTopWindow::setPadLeft(int32_t pad)
{
    if (pad != padLeft) {
        padLeft = pad;
        recalc();
    }
}

void VrTopWindow::setPadRight(int32_t pad)
{
    if (pad != padRight) {
        padRight = pad;
        recalc();
    }
}

void VrTopWindow::setHSpacing(int32_t spacing)
{
    if (spacing != hSpacing) {
        hSpacing = spacing;
        recalc();
    }
}

void VrTopWindow::setVSpacing(int32_t spacing)
{
    if (spacing != vSpacing) {
        vSpacing = spacing;
        recalc();
    }
}

// Persistence.

void VrTopWindow::save(VrStream& stream) const
{
    VrShell::save(stream);
    stream << title;
    stream.saveObject(icon);
    stream.saveObject(miniIcon);
    stream << padTop << padBottom << padLeft << padRight << hSpacing << vSpacing;
}

void VrTopWindow::load(VrStream& stream)
{
    VrShell::load(stream);
    stream >> title;
    stream.loadObject(icon);
    stream.loadObject(miniIcon);
    stream >> padTop >> padBottom >> padLeft >> padRight >> hSpacing >> vSpacing;
}

// Focus by position.

int32_t VrTopWindow::moveFocusGeometric(VrWindow& container, bool vertical, bool backward, VrObject* sender,
                                        VrSelector selector, void* data)
{
    VrSelector focusSelf = vrSelector(MsgFocusSelf, 0);
    VrWindow* current = container.getFocus();
    if (!current) {
        for (VrWindow* child = backward ? container.getLast() : container.getFirst(); child;
             child = backward ? child->getPrev() : child->getNext()) {
            if (!child->isShown())
                continue;
            if (child->handle(&container, focusSelf, data) || child->handle(sender, selector, data))
                return 1;
        }
        return 0;
    }
    auto coordinate = [vertical](const VrWindow* w) { return vertical ? w->getY() : w->getX(); };
    int32_t a = coordinate(current);
    for (;;) {
        VrWindow* best = nullptr;
        int32_t bestCoordinate = backward ? -10000000 : 10000000;
        for (VrWindow* child = container.getFirst(); child; child = child->getNext()) {
            if (!child->isShown())
                continue;
            int32_t c = coordinate(child);
            if (backward ? (c < a && c > bestCoordinate) : (c > a && c < bestCoordinate)) {
                best = child;
                bestCoordinate = c;
            }
        }
        if (!best)
            return 0;
        if (best->handle(&container, focusSelf, data) || best->handle(sender, selector, data))
            return 1;
        a = bestCoordinate;
    }
}

// Handlers.

int32_t VrTopWindow::onClose(VrObject*, VrSelector, void*)
{
    close(true);
    return 1;
}

int32_t VrTopWindow::onCmdMaximize(VrObject*, VrSelector, void*)
{
    maximize(true);
    return 1;
}

int32_t VrTopWindow::onCmdMinimize(VrObject*, VrSelector, void*)
{
    minimize(true);
    return 1;
}

int32_t VrTopWindow::onCmdRestore(VrObject*, VrSelector, void*)
{
    restore(true);
    return 1;
}

int32_t VrTopWindow::onFocusUp(VrObject* sender, VrSelector selector, void* data)
{
    return moveFocusGeometric(*this, true, true, sender, selector, data);
}

int32_t VrTopWindow::onFocusDown(VrObject* sender, VrSelector selector, void* data)
{
    return moveFocusGeometric(*this, true, false, sender, selector, data);
}

int32_t VrTopWindow::onFocusLeft(VrObject* sender, VrSelector selector, void* data)
{
    return moveFocusGeometric(*this, false, true, sender, selector, data);
}

int32_t VrTopWindow::onFocusRight(VrObject* sender, VrSelector selector, void* data)
{
    return moveFocusGeometric(*this, false, false, sender, selector, data);
}

// A window manager minimises by unmapping; the window's own hide has cleared the shown bit first.
int32_t VrTopWindow::onMap(VrObject* sender, VrSelector selector, void* data)
{
    minimized = false;
    return VrShell::handle(sender, selector, data);
}

int32_t VrTopWindow::onUnmap(VrObject* sender, VrSelector selector, void* data)
{
    if (isShown())
        minimized = true;
    return VrShell::handle(sender, selector, data);
}

int32_t VrTopWindow::onCmdSetStringValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setTitle(*static_cast<const VrString*>(data));
    return 1;
}

int32_t VrTopWindow::onCmdGetStringValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = title;
    return 1;
}

int32_t VrTopWindow::onCmdSetIconValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setMiniIcon(*static_cast<VrImage**>(data));
    return 1;
}

int32_t VrTopWindow::onCmdGetIconValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrImage**>(data) = miniIcon;
    return 1;
}
