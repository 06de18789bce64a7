// VrHandedPopup: the messages of a handed pop-up; it unposts where a dialog would end.
#include "VrHandedPopup.h"

#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrKeys.h"

VR_MESSAGE_MAP(VrHandedPopup) = {
    VR_MAP(MsgKeyPress, 0, &VrHandedPopup::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrHandedPopup::onKeyRelease),
    VR_MAP(MsgClose, 0, &VrHandedPopup::onCmdCancel),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHandedCancel, &VrHandedPopup::onCmdCancel),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHandedAccept, &VrHandedPopup::onCmdAccept),
    VR_MAP(MsgApply, VrHandedInterfaceI::IdHandedAccept, &VrHandedPopup::onApply),
    VR_MAP(MsgReset, VrHandedInterfaceI::IdHandedCancel, &VrHandedPopup::onReset),
    VR_MAP(MsgEnter, VrHandedInterfaceI::IdButtonWell, &VrHandedPopup::onWellEnter),
    VR_MAP(MsgLeave, VrHandedInterfaceI::IdButtonWell, &VrHandedPopup::onWellLeave),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHideWell, &VrHandedPopup::onCmdHideWell),
    VR_MAP(MsgTimeout, VrHandedInterfaceI::IdHideWell, &VrHandedPopup::onHideWellStep),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdShowWell, &VrHandedPopup::onCmdShowWell),
    VR_MAP(MsgTimeout, VrHandedInterfaceI::IdShowWell, &VrHandedPopup::onShowWellStep),
    VR_MAP(MsgConfigure, 0, &VrHandedPopup::onConfigure),
    VR_MAP_RANGE(MsgCommand, 60, 1059, &VrHandedPopup::onCmdIgnored),
};

VR_IMPLEMENT_MAP(VrHandedPopup, VrPopup)

namespace {

// Escape and the Cancel key, taken before the pop-up's own key handling.
bool isCancelKey(const void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    return event && (uint32_t(event->code) == VrKey::Escape || uint32_t(event->code) == VrKey::Cancel);
}

} // namespace

VrHandedPopup::VrHandedPopup(VrWindow* ownerWindow, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
                             int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrPopup(ownerWindow, opts, x, y, w, h)
{
    initHanded(this, this, pl, pr, pt, pb, hs, vs);
}

VrHandedPopup::~VrHandedPopup() = default;

int32_t VrHandedPopup::getDefaultWidth()
{
    return handedDefaultWidth();
}

int32_t VrHandedPopup::getDefaultHeight()
{
    return handedDefaultHeight();
}

void VrHandedPopup::layout()
{
    handedLayout();
    state &= ~FlagDirty;
}

int32_t VrHandedPopup::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    if (!isCancelKey(data))
        return VrPopup::handle(sender, selector, data);
    handle(this, vrSelector(MsgCommand, IdHandedCancel), nullptr);
    return 1;
}

int32_t VrHandedPopup::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    return isCancelKey(data) ? 1 : VrPopup::handle(sender, selector, data);
}

int32_t VrHandedPopup::onCmdCancel(VrObject*, VrSelector, void*)
{
    handle(this, vrSelector(MsgCommand, IdUnpost), nullptr);
    return 1;
}

int32_t VrHandedPopup::onCmdAccept(VrObject* sender, VrSelector, void* data)
{
    handle(sender, vrSelector(MsgApply, IdHandedAccept), data);
    handle(this, vrSelector(MsgCommand, IdUnpost), nullptr);
    return 1;
}

int32_t VrHandedPopup::onApply(VrObject* sender, VrSelector, void* data)
{
    passToList(MsgApply, sender, data);
    return 1;
}

int32_t VrHandedPopup::onReset(VrObject* sender, VrSelector, void* data)
{
    passToList(MsgReset, sender, data);
    return 1;
}

int32_t VrHandedPopup::onWellEnter(VrObject*, VrSelector, void*)
{
    peekEnter();
    return 1;
}

int32_t VrHandedPopup::onWellLeave(VrObject*, VrSelector, void*)
{
    peekLeave();
    return 1;
}

int32_t VrHandedPopup::onCmdHideWell(VrObject*, VrSelector, void*)
{
    slideOutCommand();
    return 1;
}

int32_t VrHandedPopup::onHideWellStep(VrObject*, VrSelector, void*)
{
    slideOutStep();
    return 1;
}

int32_t VrHandedPopup::onCmdShowWell(VrObject*, VrSelector, void*)
{
    slideInCommand();
    return 1;
}

int32_t VrHandedPopup::onShowWellStep(VrObject*, VrSelector, void*)
{
    slideInStep();
    return 1;
}

int32_t VrHandedPopup::onConfigure(VrObject* sender, VrSelector selector, void* data)
{
    VrPopup::handle(sender, selector, data);
    handedConfigured();
    return 1;
}

int32_t VrHandedPopup::onCmdIgnored(VrObject*, VrSelector, void*)
{
    return 1;
}
