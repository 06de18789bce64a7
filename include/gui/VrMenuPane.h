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

    using VrPopup::popup;
    // At a point of the screen (the pointer's, for a context menu), holding the grab itself.
    void popup(int32_t px, int32_t py);
    // Pops up at (px, py) of the root, the grab held by the owner (null: the pane itself), once
    // every entry has asked its target for its state. A pane that would cross the right edge of
    // the work area opens to the left of flipX instead, one that would cross the bottom above
    // flipY; whatever still sticks out is pushed inside.
    void popupFlipping(VrWindow* grabOwner, int32_t px, int32_t py, int32_t flipX, int32_t flipY);
};
