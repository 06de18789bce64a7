// ImageSaver: writes a GL viewer's picture to a PNG file, and replaces the file that was
// there only once the whole picture is on the disk.
#pragma once

#include "VrString.h"

class VrGLViewer;

class ImageSaver {
public:
    explicit ImageSaver(VrGLViewer& viewer) : viewer(viewer) {}

    // The viewer's picture in its pixel size, 8-bit red, green, blue and alpha, top row
    // first; it is drawn afresh, so a hidden viewer saves as well as a shown one. A viewer
    // without pixels, a picture that cannot be read, and every failure to write (a directory
    // that takes no file, a full disk, a path that is a directory) throw the library's
    // exceptions with the reason, and leave the file at path as it was.
    void save(const VrString& path);

private:
    VrGLViewer& viewer;
};
