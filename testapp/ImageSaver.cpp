// ImageSaver: the viewer's pixels, read before anything is created, go through the PNG
// codec into a replacement file beside the target.
#include "ImageSaver.h"

#include "QTrans.h"
#include "TransString.h"
#include "VrException.h"
#include "VrGLViewer.h"
#include "VrIOException.h"
#include "VrPNGImage.h"
#include "VrReplacementFile.h"
#include "VrStream.h"

#include <cstdint>
#include <vector>

void ImageSaver::save(const VrString& path)
{
    const int32_t width = viewer.getWidth();
    const int32_t height = viewer.getHeight();
    if (width <= 0 || height <= 0)
        VRERRH_THROW(VrIOException, QTrans::translatable("ImageSaver", "The viewer has no pixels to save (%1 x %2)")
                                        .arg(width)
                                        .arg(height));
    std::vector<uint8_t> pixels;
    if (!viewer.grabPixels(pixels, 0, 0, width, height))
        VRERRH_THROW(VrIOException, QTrans::translatable("ImageSaver", "The viewer's picture cannot be read"));

    VrReplacementFile file(path);
    VrStream stream(&file);
    VrPNGImage image(viewer.getApp(), nullptr, 0, 0, width, height);
    // The image borrows the pixels: it neither copies nor frees them.
    image.setData(reinterpret_cast<VrColour*>(pixels.data()), 0);
    if (!image.savePixels(stream))
        VRERRH_THROW(VrIOException, QTrans::translatable("ImageSaver", "The picture could not be written to '%1'").arg(path));
    file.commit();
}
