// VrMenuPane: the pop-up of menus, with a thick raised border and an accelerator table of its
// own; a point over its focus child (a cascade's title) counts as inside it.
#pragma once

#include "VrPopup.h"

class VrMenuPane : public VrPopup {
    VR_DECLARE(VrMenuPane)

public:
    VrMenuPane() = default;
    // The frame style of the options is replaced by the thick raised one.
    explicit VrMenuPane(VrWindow* ownerWindow, uint32_t opts = 0);
    ~VrMenuPane() override;

    // (px, py) in the root's coordinates.
    bool contains(int32_t px, int32_t py) const override;
};
