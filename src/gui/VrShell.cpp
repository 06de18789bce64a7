// VrShell: deferred layout, own size, the default window and wrapping focus moves.
#include "VrShell.h"

#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrKeys.h"
#include "platform/VrPlatformTypes.h"

VR_MESSAGE_MAP(VrShell) = {
    VR_MAP(MsgConfigure, 0, &VrShell::onConfigure),
    VR_MAP(MsgKeyPress, 0, &VrShell::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrShell::onKeyRelease),
    VR_MAP(MsgFocusNext, 0, &VrShell::onFocusNext),
    VR_MAP(MsgFocusPrev, 0, &VrShell::onFocusPrev),
    VR_MAP(MsgChore, VrShell::IdLayout, &VrShell::onLayout),
};

VR_IMPLEMENT_MAP(VrShell, VrComposite)

VrShell::VrShell(VrApp* application, uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h)
    : VrComposite(application, nullptr, opts, xPos, yPos, w, h)
{
}

VrShell::VrShell(VrWindow* ownerWindow, uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h)
    : VrComposite(ownerWindow ? ownerWindow->getApp() : nullptr, ownerWindow, opts, xPos, yPos, w, h)
{
}

VrShell::~VrShell()
{
    if (app)
        app->removeChore(this, IdLayout);
}

void VrShell::create()
{
    VrComposite::create();
    int32_t w = width <= 1 ? getDefaultWidth() : width;
    int32_t h = height <= 1 ? getDefaultHeight() : height;
    resize(w, h);
}

void VrShell::recalc()
{
    if (app) {
        app->removeChore(this, IdLayout);
        app->addChore(this, IdLayout);
    }
    state |= FlagDirty;
}

VrWindowRole VrShell::nativeRole() const
{
    return VrWindowRole::Dialog;
}

int32_t VrShell::onConfigure(VrObject*, VrSelector selector, void* data)
{
    passOn(selector, data);
    const auto* event = static_cast<const VrEventRecord*>(data);
    if (!event)
        return 1;
    x = event->rect.x;
    y = event->rect.y;
    if (event->rect.w != width || event->rect.h != height) {
        width = event->rect.w;
        height = event->rect.h;
        recalc();
    }
    return 1;
}

int32_t VrShell::offerToDefault(VrObject* sender, VrSelector selector, void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    if (!event || (uint32_t(event->code) != VrKey::Return && uint32_t(event->code) != VrKey::KP_Enter))
        return 0;
    VrWindow* defaultWindow = findDefault();
    return defaultWindow && defaultWindow != this ? defaultWindow->handle(sender, selector, data) : 0;
}

int32_t VrShell::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    if (VrComposite::onKeyPress(sender, selector, data))
        return 1;
    return offerToDefault(sender, selector, data);
}

int32_t VrShell::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    if (VrComposite::onKeyRelease(sender, selector, data))
        return 1;
    return offerToDefault(sender, selector, data);
}

int32_t VrShell::wrapFocus(bool forward, VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow* current = focusChild) {
        if (moveFocus(forward ? current->getNext() : current->getPrev(), forward, sender, selector, data))
            return 1;
        // The window may have gone inside a handler: the focus child is read again.
        if (focusChild)
            focusChild->killFocus();
    }
    return moveFocus(forward ? firstChild : lastChild, forward, sender, selector, data);
}

int32_t VrShell::onFocusNext(VrObject* sender, VrSelector selector, void* data)
{
    return wrapFocus(true, sender, selector, data);
}

int32_t VrShell::onFocusPrev(VrObject* sender, VrSelector selector, void* data)
{
    return wrapFocus(false, sender, selector, data);
}

int32_t VrShell::onLayout(VrObject*, VrSelector, void*)
{
    layout();
    return 0;
}
