// VrTipShell: the native style of a hint window.
#include "VrTipShell.h"

#include "platform/VrPlatformTypes.h"

VR_IMPLEMENT(VrTipShell, VrShell)

VrTipShell::VrTipShell(VrApp* application, uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h)
    : VrShell(application, opts, xPos, yPos, w, h)
{
}

bool VrTipShell::isPopupStyle() const
{
    return true;
}

VrWindowRole VrTipShell::nativeRole() const
{
    return VrWindowRole::Tooltip;
}

bool VrTipShell::passesModalLoops() const
{
    return true;
}

bool VrTipShell::canFocus() const
{
    return false;
}
