// The entry points of the X11 backend for the start-up code; free of X11 headers, so the
// platform's shared code can list the backend without seeing the window system.
#pragma once

#include "platform/VrEventSource.h"
#include "platform/VrPlatform.h"

#include <memory>
#include <string>

std::unique_ptr<VrPlatform> vrConnectX11Platform(const char* displayName, std::string& failure);
std::unique_ptr<VrEventSource> vrCreatePosixEventSource();
