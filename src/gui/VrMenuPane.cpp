// VrMenuPane: the menu's pop-up; its table takes the accelerators of its entries.
#include "VrMenuPane.h"

#include "VrAccelTable.h"
#include "VrApp.h"
#include "VrRootWindow.h"
#include "platform/VrPlatform.h"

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

void VrMenuPane::popup(int32_t px, int32_t py)
{
    popupFlipping(nullptr, px, py, px, py);
}

void VrMenuPane::popupFlipping(VrWindow* owning, int32_t px, int32_t py, int32_t flipX, int32_t flipY)
{
    // The marks and the enabled state are right from the first paint.
    for (VrWindow* child = firstChild; child; child = child->getNext())
        child->handle(this, vrSelector(MsgUpdate, 0), nullptr);
    int32_t w = getDefaultWidth();
    int32_t h = getDefaultHeight();
    VrRect area{px, py, w, h};
    if (VrPlatform* platform = app->isDisplayOpen() ? app->platform() : nullptr)
        area = platform->workArea(area);
    else
        area = VrRect{0, 0, app->getRootWindow()->getWidth(), app->getRootWindow()->getHeight()};
    if (px + w > area.x + area.width && flipX - w >= area.x)
        px = flipX - w;
    if (py + h > area.y + area.height && flipY - h >= area.y)
        py = flipY - h;
    VrPopup::popup(owning, px, py, w, h);
}
