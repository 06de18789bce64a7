// VrMainWindow: a top window without owner; close tells the last one apart by this class.
#include "VrMainWindow.h"

VR_IMPLEMENT(VrMainWindow, VrTopWindow)

VrMainWindow::VrMainWindow(VrApp* application, const VrString& text, VrImage* bigIcon, VrImage* smallIcon,
                           uint32_t opts, int32_t xPos, int32_t yPos, int32_t w, int32_t h, int32_t pl, int32_t pr,
                           int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrTopWindow(application, text, bigIcon, smallIcon, opts, xPos, yPos, w, h, pl, pr, pt, pb, hs, vs)
{
}

VrMainWindow::~VrMainWindow() = default;
