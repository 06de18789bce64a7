// VrFileSelectorIcons: the file selector's toolbar pictures, drawn from small character maps so
// that no icon files are needed.
#pragma once

#include "VrFileSelector.h"

class VrApp;
class VrImage;

namespace VrFileSelectorIcons {

constexpr int32_t Size = 16;

// A new image of the icon, blended over the default background and not yet created; the caller
// owns it.
VrImage* make(VrApp* application, VrFileSelector::Icon icon);

// The character map of an icon: Size rows of Size characters.
const char* const* map(VrFileSelector::Icon icon);

} // namespace VrFileSelectorIcons
