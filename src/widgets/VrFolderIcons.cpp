// VrFolderIcons: the folder pattern, one character per pixel, coloured into an image.
#include "VrFolderIcons.h"

#include "VrImage.h"

namespace {

// o outline, t tab, f front, b back (the inside of an open folder), . background.
const char* const closedFolder[VrFolderIcons::SmallSize] = {
    "................", "................", ".oooo...........", "otttto..........",
    "offffoooooooo...", "offffffffffffo..", "offffffffffffo..", "offffffffffffo..",
    "offffffffffffo..", "offffffffffffo..", "offffffffffffo..", "offffffffffffo..",
    "offffffffffffo..", "oooooooooooooo..", "................", "................",
};

// The front is drawn one column further right from row 6 on, which leaves a strip of the back
// visible at the left and top. The tab area uses 'b' here, not 't'.
const char* const openFolder[VrFolderIcons::SmallSize] = {
    "................", "................", ".oooo...........", "obbbbo..........",
    "obbbboooooooo...", "obbbbbbbbbbbbo..", "obboooooooooooo.", "obofffffffffffo.",
    "oboffffffffffo..", "ooffffffffffffo.", "ooffffffffffo...", "offffffffffffo..",
    "offffffffffffo..", "oooooooooooooo..", "................", "................",
};

// In row 3, column 1 the closed folder has 't' and gets (240, 200, 80), while the open one has 'b'
// and gets (200, 160, 48).
VrColour pixelOf(char c, VrColour background)
{
    switch (c) {
    case 'o':
        return makeColour(96, 72, 8);
    case 't':
        return makeColour(240, 200, 80);
    case 'f':
        return makeColour(255, 220, 110);
    case 'b':
        return makeColour(200, 160, 48);
    default:
        // The background is written in as a solid colour, so a folder for another background needs
        // a new image.
        return background;
    }
}

} // namespace

// The caller receives a new image on which create() has not been called here.
VrImage* VrFolderIcons::makeSmallFolder(VrApp* app, VrColour background, bool open)
{
    auto* image = new VrImage(app, nullptr, ImageOwned, SmallSize, SmallSize);
    const char* const* rows = open ? openFolder : closedFolder;
    for (int32_t y = 0; y < SmallSize; ++y)
        for (int32_t x = 0; x < SmallSize; ++x)
            image->setPixel(x, y, pixelOf(rows[y][x], background));
    return image;
}
