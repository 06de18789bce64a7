// VrExceptionDialog: shows an error to the user and asks whether to retry, to cancel or to quit
// the program. A fatal error can only end the program.
#pragma once

#include "VrHandedDialog.h"

class VrButton;
class VrException;
class VrExceptionDetails;
class VrLabel;
class VrPrimaryButton;

class VrExceptionDialog : public VrHandedDialog {
    VR_DECLARE(VrExceptionDialog)

public:
    enum : uint16_t {
        IdRetry = 62,
        IdQuit = 63,
        IdFullDetail = 64,
    };

    // For the class factory before load.
    VrExceptionDialog() = default;
    // The exception is not owned and must outlive the dialog.
    VrExceptionDialog(VrWindow* ownerWindow, VrException* error, uint32_t opts, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    // A dialog of the application with no owner.
    VrExceptionDialog(VrApp* application, VrException* error, uint32_t opts, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    // Deletes the details box with it, so that it never reads a report that is gone.
    ~VrExceptionDialog() override;

    void create() override;
    // 1 for a retry, 0 for a cancel; quitting (and any end of a fatal error's dialog) ends the
    // program with exit status 1.
    virtual int execute(uint32_t placement);

    VrException* getException() const { return exception; }
    VrExceptionDetails* getDetails() const { return details; }
    VrLabel* messageLabel() const { return messageText; }
    VrButton* fullDetailButton() const { return fullDetail; }
    VrPrimaryButton* retryButton() const { return retry; }
    VrPrimaryButton* quitButton() const { return quit; }

    int32_t onCmdEnd(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdFullDetail(VrObject* sender, VrSelector selector, void* data);

private:
    bool fatal() const;
    void build();

    VrException* exception = nullptr;
    VrExceptionDetails* details = nullptr;
    VrLabel* messageText = nullptr;
    VrButton* fullDetail = nullptr;
    VrPrimaryButton* retry = nullptr;
    VrPrimaryButton* quit = nullptr;
};
