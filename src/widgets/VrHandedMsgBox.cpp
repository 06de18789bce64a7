// VrHandedMsgBox: its ending commands and the two icons every handed box shares.
#include "VrHandedMsgBox.h"

#include "VrApp.h"
#include "VrDialogIcons.h"
#include "VrImage.h"

VR_MESSAGE_MAP(VrHandedMsgBox) = {
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHandedCancel, &VrHandedMsgBox::onCmdEnd),
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHandedAccept, &VrHandedMsgBox::onCmdEnd),
    VR_MAP(MsgCommand, VrHandedMsgBox::IdSecondAnswer, &VrHandedMsgBox::onCmdEnd),
};

VR_IMPLEMENT_MAP(VrHandedMsgBox, VrHandedDialog)

namespace {

constexpr int32_t IconWidth = 42;
constexpr int32_t IconHeight = 40;

// One shared icon per kind while its application lives; a later application makes its own.
struct SharedIcon {
    VrApp* application = nullptr;
    VrImage* image = nullptr;
};

SharedIcon sharedError;
SharedIcon sharedWarning;

void forgetIcon(void* argument)
{
    auto* shared = static_cast<SharedIcon*>(argument);
    delete shared->image;
    *shared = SharedIcon();
}

VrImage* sharedIcon(SharedIcon& shared, VrApp* application, VrDialogIcons::Kind kind)
{
    if (shared.image && shared.application == application)
        return shared.image;
    shared.image = VrDialogIcons::make(application, kind, IconWidth, IconHeight, application->getBaseColor());
    shared.application = application;
    application->addCleanup(&forgetIcon, &shared);
    shared.image->create();
    return shared.image;
}

} // namespace

VrHandedMsgBox::VrHandedMsgBox(VrWindow* ownerWindow, const VrString& text, uint32_t opts, int32_t x, int32_t y,
                               int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs,
                               int32_t vs)
    : VrHandedDialog(ownerWindow, text, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

VrHandedMsgBox::~VrHandedMsgBox() = default;

int VrHandedMsgBox::execute(uint32_t placement)
{
    create();
    show(placement);
    const int code = app->runModal(this);
    if (code == IdHandedAccept)
        return 1;
    return code == IdSecondAnswer ? 2 : 0;
}

VrImage* VrHandedMsgBox::errorIcon(VrApp* application)
{
    return sharedIcon(sharedError, application, VrDialogIcons::Error);
}

VrImage* VrHandedMsgBox::warningIcon(VrApp* application)
{
    return sharedIcon(sharedWarning, application, VrDialogIcons::Warning);
}

int32_t VrHandedMsgBox::onCmdEnd(VrObject*, VrSelector selector, void*)
{
    finish(vrSelectorId(selector));
    return 1;
}
