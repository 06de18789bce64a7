// VrVisual: the screen's pixel format as the platform reports it. On palette screens the
// colours come from a cube whose size the maximum number of colours limits.
#include "VrVisual.h"

#include "VrApp.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrPlatform.h"

#include <algorithm>

// Turns the pixel format the platform reports into a depth, levels per channel and a colour count.
// create() reads the format once and sets a non-zero handle, which blocks both a second query and
// any later setMaxColors(), so the colour limit has to be set first. detach() and destroy() clear
// the handle, after which create() may run again. Only the options and the requested depth go to a
// stream.
VR_IMPLEMENT(VrVisual, VrId)

VrVisual::VrVisual() = default;

VrVisual::VrVisual(VrApp* application, uint32_t opts, uint32_t depth)
    : VrId(application), options(opts), requestedDepth(std::max(depth, 1u))
{
}

VrVisual::~VrVisual()
{
    destroy();
}

void VrVisual::create()
{
    if (nativeHandle || !app || !app->isDisplayOpen() || !app->platform())
        return;
    VrVisualFormat format = app->platform()->graphics().visualFormat();
    if (options & VisualMonochrome) {
        depth = 1;
        numRed = numGreen = numBlue = 2;
        numColors = 2;
        type = VisualPalette;
    } else if (format.kind == VrVisualFormat::TrueColour) {
        depth = uint32_t(format.depth);
        numRed = uint32_t(format.redLevels);
        numGreen = uint32_t(format.greenLevels);
        numBlue = uint32_t(format.blueLevels);
        // With 256 levels a channel this is 16777216.
        numColors = numRed * numGreen * numBlue;
        type = VisualTrueColor;
    } else if (format.kind == VrVisualFormat::Palette) {
        // The largest cube within the maximum number of colours, at most 6 levels a channel.
        uint32_t levels = 2;
        // With a limit of 100 the loop accepts 27 and 64, stops at 125 and leaves 4 levels, so 64
        // colours.
        while (levels < 6 && (levels + 1) * (levels + 1) * (levels + 1) <= maxColors)
            ++levels;
        depth = uint32_t(format.depth);
        numRed = numGreen = numBlue = levels;
        numColors = levels * levels * levels;
        type = VisualPalette;
    } else {
        depth = uint32_t(format.depth);
        type = VisualUnknown;
    }
    // A native id of 0 is stored as 1, because a zero handle means the visual is not created.
    nativeHandle = Handle(format.nativeId ? format.nativeId : 1);
}

void VrVisual::detach()
{
    nativeHandle = 0;
}

void VrVisual::destroy()
{
    nativeHandle = 0;
}

void VrVisual::setMaxColors(uint32_t n)
{
    if (nativeHandle)
        fatalError("%s::setMaxColors: visual already initialized.\n", className());
    maxColors = std::max(n, 2u);
}

void VrVisual::save(VrStream& stream) const
{
    VrId::save(stream);
    stream << options << requestedDepth;
}

void VrVisual::load(VrStream& stream)
{
    VrId::load(stream);
    stream >> options >> requestedDepth;
    requestedDepth = std::max(requestedDepth, 1u);
}
