// VrHandedDialog: a top window with the handed button well, sized and laid out by the handed
// rules. Accepting applies its apply/reset list and ends a modal run with 1; cancelling, Escape
// and the close box end it with 0.
#pragma once

#include "VrApplyResetList.h"
#include "VrHandedInterfaceI.h"
#include "VrTopWindow.h"

class VrHandedDialog : public VrTopWindow, public VrApplyResetList, public VrHandedInterfaceI {
    VR_DECLARE(VrHandedDialog)

public:
    // For the class factory before load.
    VrHandedDialog() = default;
    VrHandedDialog(VrWindow* ownerWindow, const VrString& title, uint32_t opts, int32_t x, int32_t y, int32_t w,
                   int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    // A dialog of the application with no owner.
    VrHandedDialog(VrApp* application, const VrString& title, uint32_t opts, int32_t x, int32_t y, int32_t w,
                   int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrHandedDialog() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;
    // Its owner is being deleted: a modal run of it ends as a cancel does.
    void ownerGone() override;

    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCancel(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdAccept(VrObject* sender, VrSelector selector, void* data);
    int32_t onApply(VrObject* sender, VrSelector selector, void* data);
    int32_t onReset(VrObject* sender, VrSelector selector, void* data);
    int32_t onWellEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onWellLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdHideWell(VrObject* sender, VrSelector selector, void* data);
    int32_t onHideWellStep(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdShowWell(VrObject* sender, VrSelector selector, void* data);
    int32_t onShowWellStep(VrObject* sender, VrSelector selector, void* data);
    int32_t onConfigure(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdIgnored(VrObject* sender, VrSelector selector, void* data);

protected:
    // Ends a modal run of this dialog with the code and hides it.
    void finish(int code);
};
