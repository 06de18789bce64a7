// VrMenuPane: the menu's pop-up; its table takes the accelerators of its entries.
#include "VrMenuPane.h"

#include "VrAccelTable.h"

VR_IMPLEMENT(VrMenuPane, VrPopup)

// The style bits are cleared before the thick raised ones are set: or-ing them into a sunken
// style would give the ridge.
VrMenuPane::VrMenuPane(VrWindow* ownerWindow, uint32_t opts)
    : VrPopup(ownerWindow, (opts & ~uint32_t(FrameStyleMask)) | FrameThickRaised, 0, 0, 0, 0)
{
    setAccelTable(new VrAccelTable);
}

VrMenuPane::~VrMenuPane() = default;

bool VrMenuPane::contains(int32_t px, int32_t py) const
{
    if (VrWindow::contains(px, py))
        return true;
    if (!focusChild)
        return false;
    return focusChild->contains(px - x, py - y);
}
