// VrDialogIcons: the error, warning, information and question pictures of the dialogs, drawn
// by the library itself and laid over the colour of the window they sit in.
#pragma once

#include "VrColour.h"

#include <cstdint>

class VrApp;
class VrImage;

class VrDialogIcons {
public:
    enum Kind { Error, Warning, Information, Question };

    // A new image of w x h pixels (not created); the caller owns it.
    static VrImage* make(VrApp* application, Kind kind, int32_t w, int32_t h, VrColour background);
    // The picture alone: w x h pixels with their coverage in alpha, for make and for tests.
    static void paint(Kind kind, int32_t w, int32_t h, VrColour* pixels);
};
