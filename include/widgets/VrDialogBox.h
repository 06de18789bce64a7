// VrDialogBox: a top window run as a modal dialog. execute shows it and waits until an accept
// or a cancel ends it; Escape and the close box cancel.
#pragma once

#include "VrTopWindow.h"

class VrDialogBox : public VrTopWindow {
    VR_DECLARE(VrDialogBox)

public:
    enum : uint16_t {
        IdCancel = 60,
        IdAccept = 61,
        IdLast,
    };

    // For the class factory before load.
    VrDialogBox() = default;
    VrDialogBox(VrApp* application, const VrString& title, uint32_t opts = DecorAll, int32_t x = 0, int32_t y = 0,
                int32_t w = 0, int32_t h = 0, int32_t pl = 10, int32_t pr = 10, int32_t pt = 10, int32_t pb = 10,
                int32_t hs = 4, int32_t vs = 4);
    VrDialogBox(VrWindow* ownerWindow, const VrString& title, uint32_t opts = DecorAll, int32_t x = 0,
                int32_t y = 0, int32_t w = 0, int32_t h = 0, int32_t pl = 10, int32_t pr = 10, int32_t pt = 10,
                int32_t pb = 10, int32_t hs = 4, int32_t vs = 4);
    ~VrDialogBox() override;

    // Creates, shows and runs the modal loop: 1 when accepted, 0 when cancelled or closed.
    virtual int execute(uint32_t placement = PlacementCursor);
    // Its owner is being deleted: the modal loop ends with the cancel answer.
    void ownerGone() override;

    int32_t onCmdAccept(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCancel(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);

protected:
    // The answer of a cancel, which the loop ends with when the owner goes away.
    virtual int cancelAnswer() const { return 0; }
    // Ends the running modal loop of this dialog with the code and hides it.
    void finish(int code);
};
