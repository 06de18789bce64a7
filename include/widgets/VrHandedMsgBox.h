// VrHandedMsgBox: the base of the handed message boxes, with the shared error and warning icons.
// execute answers 1 for the accept button, 2 for IdCopyReport and 0 otherwise.
#pragma once

#include "VrHandedDialog.h"

class VrImage;

class VrHandedMsgBox : public VrHandedDialog {
    VR_DECLARE(VrHandedMsgBox)

public:
    enum : uint16_t {
        IdSecondAnswer = 1060,
    };

    // For the class factory before load.
    VrHandedMsgBox() = default;
    VrHandedMsgBox(VrWindow* ownerWindow, const VrString& title, uint32_t opts, int32_t x, int32_t y, int32_t w,
                   int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrHandedMsgBox() override;

    virtual int execute(uint32_t placement);

    // Made on first use and created at once; the application deletes them when it goes.
    static VrImage* errorIcon(VrApp* application);
    static VrImage* warningIcon(VrApp* application);

    int32_t onCmdEnd(VrObject* sender, VrSelector selector, void* data);
};
