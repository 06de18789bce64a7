// VrExceptionDetails: the full report of an error, with a button that copies it to the
// clipboard as plain text.
#pragma once

#include "VrHandedDialog.h"

class VrButton;
class VrExceptionDialog;
class VrLabel;

class VrExceptionDetails : public VrHandedDialog {
    VR_DECLARE(VrExceptionDetails)

public:
    enum : uint16_t {
        IdCopyReport = 1060,
    };

    // For the class factory before load.
    VrExceptionDetails() = default;
    VrExceptionDetails(VrExceptionDialog* ownerDialog, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
                       int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrExceptionDetails() override;

    const VrString& getReport() const { return report; }
    VrButton* copyButton() const { return copy; }
    VrExceptionDialog* getOwnerDialog() const { return owner; }

    int32_t onCmdCopyReport(VrObject* sender, VrSelector selector, void* data);
    int32_t onClipboardRequest(VrObject* sender, VrSelector selector, void* data);

private:
    VrExceptionDialog* owner = nullptr;
    // A copy, so that the clipboard can be served after the exception itself has gone.
    VrString report;
    VrButton* copy = nullptr;
};
