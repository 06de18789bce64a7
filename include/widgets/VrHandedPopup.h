// VrHandedPopup: a pop-up window with the handed button well. Accepting applies its list and
// unposts it; cancelling, Escape, the Cancel key and closing unpost it.
#pragma once

#include "VrApplyResetList.h"
#include "VrHandedInterfaceI.h"
#include "VrPopup.h"

class VrHandedPopup : public VrPopup, public VrApplyResetList, public VrHandedInterfaceI {
    VR_DECLARE(VrHandedPopup)

public:
    // For the class factory before load.
    VrHandedPopup() = default;
    VrHandedPopup(VrWindow* ownerWindow, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                  int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrHandedPopup() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;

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
};
