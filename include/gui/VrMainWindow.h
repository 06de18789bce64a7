// VrMainWindow: the application's main kind of top-level window, owned by nobody. Closing the
// last one quits the application.
#pragma once

#include "VrTopWindow.h"

class VrMainWindow : public VrTopWindow {
    VR_DECLARE(VrMainWindow)

public:
    VrMainWindow() = default;
    VrMainWindow(VrApp* application, const VrString& title, VrImage* icon = nullptr, VrImage* miniIcon = nullptr,
                 uint32_t opts = DecorAll, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0,
                 int32_t padLeft = 0, int32_t padRight = 0, int32_t padTop = 0, int32_t padBottom = 0,
                 int32_t hSpacing = 0, int32_t vSpacing = 0);
    ~VrMainWindow() override;
};
