// VrFolderIcons: the library's small folder icon, drawn from a pattern in code, for the
// directory box and anything else that shows directories.
#pragma once

#include "VrColour.h"

#include <cstdint>

class VrApp;
class VrImage;

namespace VrFolderIcons {

inline constexpr int32_t SmallSize = 16;

// A new image of the closed (or open) folder, 16 x 16, on the background colour; the caller
// owns it and creates it.
VrImage* makeSmallFolder(VrApp* app, VrColour background, bool open = false);

} // namespace VrFolderIcons
