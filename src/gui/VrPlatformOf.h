// The window system an application reaches, for the window classes that ask it directly.
#pragma once

#include "VrApp.h"

// The platform while the application's display is open; null without an application or display.
inline VrPlatform* platformOf(const VrApp* app)
{
    return app && app->isDisplayOpen() ? app->platform() : nullptr;
}
