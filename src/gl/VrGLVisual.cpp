// VrGLVisual: picks the framebuffer configuration GL windows use by a penalty score over all
// that the display offers. On GLX a configuration counts as "generic" when its caveat is
// GLX_SLOW_CONFIG (unaccelerated), and its swap copies when GLX_SWAP_METHOD_OML is
// GLX_SWAP_COPY_OML; the platform lists only those with an X visual, window-capable, RGBA and
// single-sampled.
#include "VrGLVisual.h"

#include "VrApp.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

VR_IMPLEMENT(VrGLVisual, VrVisual)

namespace {

// Bits short of the request cost a hundred times the bits beyond it.
int64_t colourPenalty(int64_t have, int64_t want)
{
    return have >= want ? have - want : 100 * (want - have);
}

} // namespace

VrGLVisual::VrGLVisual() = default;

VrGLVisual::VrGLVisual(VrApp* application, uint32_t flags) : VrVisual(application, flags, 32)
{
    // A visual made before the windows are created gives the driver that time to load.
    if (application && application->platform())
        application->platform()->prepareGL();
}

VrGLVisual::~VrGLVisual()
{
    destroy();
}

int32_t VrGLVisual::penaltyOf(const VrGLConfig& c) const
{
    // Summed in 64 bits and capped, so that absurd requests (from a caller or a stream) give a
    // score that never qualifies instead of one that wrapped round to look good.
    const uint32_t opts = getOptions();
    int64_t score = colourPenalty(c.redBits, requestedRed) + colourPenalty(c.greenBits, requestedGreen) +
                    colourPenalty(c.blueBits, requestedBlue) + colourPenalty(c.alphaBits, requestedAlpha);
    score += std::llabs(int64_t(c.accumRedBits) - requestedAccumRed) +
             std::llabs(int64_t(c.accumGreenBits) - requestedAccumGreen) +
             std::llabs(int64_t(c.accumBlueBits) - requestedAccumBlue) +
             std::llabs(int64_t(c.accumAlphaBits) - requestedAccumAlpha);
    if (c.generic)
        score += 10000;  // accelerated formats win
    if (requestedAlpha > 0 && c.alphaBits == 0)
        score += 100000;
    if (requestedDepth > 0) {
        if (c.depthBits == 0)
            score += 100000000;
        else if (c.depthBits >= requestedDepth)
            score += int64_t(c.depthBits) - requestedDepth;
        else
            score += 10 * (int64_t(requestedDepth) - c.depthBits);
    } else if (c.depthBits > 0) {
        score += 100000000;
    }
    if (c.doubleBuffer != ((opts & VisualDoubleBuffer) != 0))
        score += 10000000;
    if (opts & VisualIndexColour)
        score += 10000000;
    if (requestedStencil > 0)
        score += c.stencilBits == 0 ? 10000 : std::llabs(int64_t(c.stencilBits) - requestedStencil);
    else if (c.stencilBits > 0)
        score += 1;
    if (c.stereo != ((opts & VisualStereo) != 0))
        score += 100000;
    if ((opts & VisualSwapCopy) && !c.swapCopy)
        score += 10000000;
    return int32_t(std::min<int64_t>(score, INT32_MAX));
}

int32_t VrGLVisual::choose(const std::vector<VrGLConfig>& configs) const
{
    int32_t best = -1;
    int32_t bestScore = NoFormatScore;
    for (size_t i = 0; i < configs.size(); ++i) {
        const VrGLConfig& c = configs[i];
        if ((getOptions() & VisualSoftwareOnly) && !c.generic)
            continue;
        // The score has no term for multisampling, so a multisampled format could win a tie
        // and change every picture; only formats without sample buffers compete.
        if (c.sampleBuffers > 0)
            continue;
        int32_t score = penaltyOf(c);
        if (score < bestScore) {
            bestScore = score;
            best = int32_t(i);
        }
    }
    return best;
}

void VrGLVisual::create()
{
    if (chosen || !app || !app->isDisplayOpen() || !app->platform())
        return;
    VrVisual::create();
    const std::vector<VrGLConfig>& configs = app->platform()->glConfigs();
    if (configs.empty())
        fatalError("%s::create: no OpenGL visual available.\n", className());
    int32_t best = choose(configs);
    if (best < 0)
        fatalError("%s::create: no OpenGL visual available.\n", className());
    chosen = std::make_unique<VrGLConfig>(configs[size_t(best)]);
    pixelFormat = chosen->index;
}

void VrGLVisual::forgetFormat()
{
    chosen.reset();
    pixelFormat = -1;
}

void VrGLVisual::detach()
{
    forgetFormat();
    VrVisual::detach();
}

void VrGLVisual::destroy()
{
    // A GL window's colour map belongs to the window and goes with it.
    forgetFormat();
    VrVisual::destroy();
}

bool VrGLVisual::isDoubleBuffer() const
{
    if (!chosen)
        fatalError("%s::isDoubleBuffer: visual not yet initialized.\n", className());
    return chosen->doubleBuffer;
}

void VrGLVisual::save(VrStream& stream) const
{
    VrVisual::save(stream);
    stream << requestedRed << requestedGreen << requestedBlue << requestedAlpha << requestedDepth
           << requestedStencil << requestedAccumRed << requestedAccumGreen << requestedAccumBlue
           << requestedAccumAlpha;
}

void VrGLVisual::load(VrStream& stream)
{
    VrVisual::load(stream);
    stream >> requestedRed >> requestedGreen >> requestedBlue >> requestedAlpha >> requestedDepth >>
        requestedStencil >> requestedAccumRed >> requestedAccumGreen >> requestedAccumBlue >> requestedAccumAlpha;
}
