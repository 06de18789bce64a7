// VrFileAssociations: what kind of thing a file name is and the icons it shows with, shared
// between the windows that show files (the file list, the directory box) so that each icon
// is made once.
#pragma once

#include "VrColour.h"
#include "VrString.h"

#include <cstdint>
#include <memory>

class VrApp;
class VrImage;

class VrFileAssociations {
public:
    // Icons are laid over the background colour of the windows they are drawn in.
    VrFileAssociations(VrApp* application, VrColour background);
    ~VrFileAssociations();
    VrFileAssociations(const VrFileAssociations&) = delete;
    VrFileAssociations& operator=(const VrFileAssociations&) = delete;

    static constexpr int32_t SmallIconSize = 16;
    static constexpr int32_t BigIconSize = 32;

    // The folder or file icon, small (16 px) or big (32 px), made and created on first use
    // (the display must be open). The associations keep it.
    VrImage* icon(bool directory, bool big);
    // "Folder", "PNG File" for "a.png", or "File" for a name without an extension.
    static VrString typeName(const VrString& name, bool directory);
    // The extension without the dot ("" for none; a leading dot does not start one).
    static VrString extension(const VrString& name);

    // The pictures alone: size x size pixels with coverage in alpha, for the icons and tests.
    static void paintFolder(int32_t size, VrColour* pixels);
    static void paintFile(int32_t size, VrColour* pixels);

private:
    VrApp* app;
    VrColour background;
    std::unique_ptr<VrImage> icons[4];
};
