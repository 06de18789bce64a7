// VrTipShell: a top-level window for passing hints: without the window manager's frame,
// never taking the focus or the pointer, and let through modal loops.
#pragma once

#include "VrShell.h"

class VrTipShell : public VrShell {
    VR_DECLARE(VrTipShell)

public:
    VrTipShell() = default;
    VrTipShell(VrApp* application, uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 1, int32_t h = 1);

    bool isPopupStyle() const override;
    VrWindowRole nativeRole() const override;
    bool passesModalLoops() const override;
    bool canFocus() const override;
};
