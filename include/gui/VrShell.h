// VrShell: a composite that is a top-level window of the root. It lays itself out once per
// batch of recalculations as a chore, takes its default size when made without one, gives
// Return to its default window and wraps the focus round its children.
#pragma once

#include "VrComposite.h"

class VrShell : public VrComposite {
    VR_DECLARE(VrShell)

public:
    enum : uint16_t {
        IdLayout = VrWindow::IdLast,  // the layout chore
        IdLast,
    };

    VrShell() = default;
    VrShell(VrApp* application, uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Owned by the window (its shell becomes the native owner); the application is the owner's.
    VrShell(VrWindow* ownerWindow, uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Drops a pending layout chore.
    ~VrShell() override;

    // A width or height of 1 or less becomes the default one.
    void create() override;
    // Replaces any pending layout chore by a new one; the parent is not told.
    void recalc() override;
    // A shell that is neither a top window nor a pop-up is a dialog to the window manager.
    VrWindowRole nativeRole() const override;

    int32_t onConfigure(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusNext(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusPrev(VrObject* sender, VrSelector selector, void* data);
    int32_t onLayout(VrObject* sender, VrSelector selector, void* data);

protected:
    // Return and KP_Enter that nobody took go to the default window.
    int32_t offerToDefault(VrObject* sender, VrSelector selector, void* data);
    // The order-based move from the focus child on; when nobody after (before) it takes the
    // focus, the search starts again from the first (last) child.
    int32_t wrapFocus(bool forward, VrObject* sender, VrSelector selector, void* data);
};
