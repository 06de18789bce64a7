// VrHandedDialog: the messages of a handed top window.
#include "VrHandedDialog.h"

#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrKeys.h"

// Identifiers 55 to 58 are also the top window's; this map is searched first, so for the
// messages it names the handed meaning wins.
VR_MESSAGE_MAP(VrHandedDialog) = {
    VR_MAP(MsgKeyPress, 0, &VrHandedDialog::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrHandedDialog::onKeyRelease),
    VR_MAP(MsgClose, 0, &VrHandedDialog::onCmdCancel),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHandedCancel, &VrHandedDialog::onCmdCancel),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHandedAccept, &VrHandedDialog::onCmdAccept),
    VR_MAP(MsgApply, VrHandedInterfaceI::IdHandedAccept, &VrHandedDialog::onApply),
    VR_MAP(MsgReset, VrHandedInterfaceI::IdHandedCancel, &VrHandedDialog::onReset),
    VR_MAP(MsgEnter, VrHandedInterfaceI::IdButtonWell, &VrHandedDialog::onWellEnter),
    VR_MAP(MsgLeave, VrHandedInterfaceI::IdButtonWell, &VrHandedDialog::onWellLeave),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHideWell, &VrHandedDialog::onCmdHideWell),
    VR_MAP(MsgTimeout, VrHandedInterfaceI::IdHideWell, &VrHandedDialog::onHideWellStep),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdShowWell, &VrHandedDialog::onCmdShowWell),
    VR_MAP(MsgTimeout, VrHandedInterfaceI::IdShowWell, &VrHandedDialog::onShowWellStep),
    VR_MAP(MsgConfigure, 0, &VrHandedDialog::onConfigure),
    VR_MAP_RANGE(MsgCommand, 60, 1059, &VrHandedDialog::onCmdIgnored),
};

VR_IMPLEMENT_MAP(VrHandedDialog, VrTopWindow)

namespace {

// Missing event data counts as not Escape, so both key handlers can pass their data on unchecked.
bool isEscape(const void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    return event && uint32_t(event->code) == VrKey::Escape;
}

} // namespace

VrHandedDialog::VrHandedDialog(VrWindow* ownerWindow, const VrString& text, uint32_t opts, int32_t x, int32_t y,
                               int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs,
                               int32_t vs)
    : VrTopWindow(ownerWindow, text, nullptr, nullptr, opts, x, y, w, h, 0, 0, 0, 0, 0, 0)
{
    // The top window's own margins and spacing are all zero. The real values go to the handed
    // part, which applies them in handedLayout(). The dialog is passed twice: as the list that
    // receives apply and reset, and as the window to lay out.
    initHanded(this, this, pl, pr, pt, pb, hs, vs);
}

VrHandedDialog::VrHandedDialog(VrApp* application, const VrString& text, uint32_t opts, int32_t x, int32_t y,
                               int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs,
                               int32_t vs)
    : VrTopWindow(application, text, nullptr, nullptr, opts, x, y, w, h, 0, 0, 0, 0, 0, 0)
{
    initHanded(this, this, pl, pr, pt, pb, hs, vs);
}

VrHandedDialog::~VrHandedDialog() = default;

int32_t VrHandedDialog::getDefaultWidth()
{
    return handedDefaultWidth();
}

int32_t VrHandedDialog::getDefaultHeight()
{
    return handedDefaultHeight();
}

// Replaces the top window's packing completely; handedLayout() does not clear the dirty flag, so
// that is done here.
void VrHandedDialog::layout()
{
    handedLayout();
    state &= ~FlagDirty;
}

void VrHandedDialog::ownerGone()
{
    VrTopWindow::ownerGone();
    // Ends a modal run with 0, the same code as cancel, so that a caller waiting on the dialog is
    // not left waiting after its owner has gone.
    if (app)
        app->endModal(this, 0);
}

// The common end of both commands: code 0 for cancel and 1 for accept. The dialog is hidden, not
// deleted, so its contents can still be read afterwards.
void VrHandedDialog::finish(int code)
{
    app->endModal(this, code);
    hide();
}

int32_t VrHandedDialog::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    // The base class goes first, so Escape cancels only if nothing there used the key. The call
    // names VrTopWindow because an ordinary handle() would find this handler again.
    if (VrTopWindow::handle(sender, selector, data))
        return 1;
    if (!isEscape(data))
        return 0;
    // Sent as a message instead of a direct call, so Escape takes the same route as the cancel
    // button's command.
    handle(this, vrSelector(MsgCommand, IdHandedCancel), nullptr);
    return 1;
}

int32_t VrHandedDialog::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    // The release of Escape is claimed as well, so it matches the press, but it triggers nothing.
    // The condition groups as (handled || escape) ? 1 : 0.
    return VrTopWindow::handle(sender, selector, data) || isEscape(data) ? 1 : 0;
}

// Also serves MsgClose. It sends no reset, so the windows in the list are not told that the dialog
// was cancelled.
int32_t VrHandedDialog::onCmdCancel(VrObject*, VrSelector, void*)
{
    finish(0);
    return 1;
}

int32_t VrHandedDialog::onCmdAccept(VrObject* sender, VrSelector, void* data)
{
    // The apply is sent before finish(), so the windows in the list have taken it in before the
    // modal run ends.
    handle(sender, vrSelector(MsgApply, IdHandedAccept), data);
    finish(1);
    return 1;
}

// Also reached by an apply message on its own, which passes the values on and leaves the dialog
// open.
int32_t VrHandedDialog::onApply(VrObject* sender, VrSelector, void* data)
{
    passToList(MsgApply, sender, data);
    return 1;
}

int32_t VrHandedDialog::onReset(VrObject* sender, VrSelector, void* data)
{
    passToList(MsgReset, sender, data);
    return 1;
}

// The button well has this window as its target, so pointer enter and leave events on the well
// arrive here.
int32_t VrHandedDialog::onWellEnter(VrObject*, VrSelector, void*)
{
    peekEnter();
    return 1;
}

int32_t VrHandedDialog::onWellLeave(VrObject*, VrSelector, void*)
{
    peekLeave();
    return 1;
}

int32_t VrHandedDialog::onCmdHideWell(VrObject*, VrSelector, void*)
{
    slideOutCommand();
    return 1;
}

// Each timeout performs one step, and the step itself asks for the next timeout until the well is
// in place.
int32_t VrHandedDialog::onHideWellStep(VrObject*, VrSelector, void*)
{
    slideOutStep();
    return 1;
}

int32_t VrHandedDialog::onCmdShowWell(VrObject*, VrSelector, void*)
{
    slideInCommand();
    return 1;
}

int32_t VrHandedDialog::onShowWellStep(VrObject*, VrSelector, void*)
{
    slideInStep();
    return 1;
}

int32_t VrHandedDialog::onConfigure(VrObject* sender, VrSelector selector, void* data)
{
    // The base class deals with the new size first; handedConfigured() then decides from the
    // window's size whether the well still fits.
    VrTopWindow::handle(sender, selector, data);
    handedConfigured();
    return 1;
}

// Claims the 1000 command identifiers from 60 to 1059 without acting, so they never reach the top
// window's map.
int32_t VrHandedDialog::onCmdIgnored(VrObject*, VrSelector, void*)
{
    return 1;
}
