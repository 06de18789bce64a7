// VrPrimaryButton: the handed placement, the kind's colour and description, and alt-select.
#include "VrPrimaryButton.h"

#include "TransString.h"
#include "VrProcess.h"
#include "VrStream.h"

VR_MESSAGE_MAP(VrPrimaryButton) = {
    VR_MAP(MsgMiddleButtonPress, 0, &VrPrimaryButton::onMiddleButtonPress),
    VR_MAP(MsgMiddleButtonRelease, 0, &VrPrimaryButton::onMiddleButtonRelease),
};

VR_IMPLEMENT_MAP(VrPrimaryButton, VrButton)

namespace {

constexpr int RightHanded = 2;

} // namespace

uint32_t VrPrimaryButton::handedOptions(uint32_t opts)
{
    if (opts & (PrimaryKeepPlacement | LayoutCenterX))
        return opts;
    opts &= ~uint32_t(LayoutRight);
    if (VrProcess::userHandedness() == RightHanded)
        opts |= LayoutRight;
    return opts;
}

VrPrimaryButton::VrPrimaryButton(VrWindow* parent, const VrString& text, VrImage* image, VrObject* tgt,
                                 uint16_t selector, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
                                 int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrButton(parent, text, image, tgt, selector, handedOptions(opts), x, y, w, h, pl, pr, pt, pb)
{
    const uint32_t kind = opts & (PrimaryCommit | PrimaryCancel);
    if (kind == (PrimaryCommit | PrimaryCancel)) {
        colour = 0xFF51C8FF;
    } else if (kind == PrimaryCommit) {
        colour = 0xFF87FF87;
        description = TransString("VrPrimaryButton", "Select this to commit to the action. Alt-select merely "
                                                     "applies the effects of committing but does not close the "
                                                     "dialog").toString();
    } else if (kind == PrimaryCancel) {
        colour = 0xFF8787FF;
        description = TransString("VrPrimaryButton", "Select this to cancel the action. Alt-select merely "
                                                     "resets the dialog to its initial state").toString();
    }
}

VrPrimaryButton::~VrPrimaryButton() = default;

int32_t VrPrimaryButton::onMiddleButtonPress(VrObject* sender, VrSelector selector, void* data)
{
    return VrClickableLabel::onLeftButtonPress(sender, selector, data);
}

int32_t VrPrimaryButton::onMiddleButtonRelease(VrObject*, VrSelector, void* data)
{
    const bool wasDown = getButtonState() == StateDown;
    // The grab goes even when the press was not ours to finish, so that none is left behind.
    releaseGrab();
    if (!isEnabled() || !(state & FlagPressed))
        return 0;
    if (tellTarget(MsgMiddleButtonRelease, data))
        return 1;
    endPress();
    if (wasDown)
        setState(StateUp);
    if (wasDown && target)
        target->handle(this, vrSelector((options & PrimaryCancel) ? MsgReset : MsgApply, message),
                       reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

void VrPrimaryButton::save(VrStream& stream) const
{
    VrButton::save(stream);
    stream << colour << reserved;
}

void VrPrimaryButton::load(VrStream& stream)
{
    VrButton::load(stream);
    stream >> colour >> reserved;
}
