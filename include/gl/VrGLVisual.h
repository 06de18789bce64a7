// VrGLVisual: the pixel format OpenGL windows are to use. The caller states the buffers and bit
// depths it wants; create scores every format the display offers and keeps the best one.
#pragma once

#include "VrVisual.h"

#include <cstdint>
#include <memory>
#include <vector>

struct VrGLConfig;

// Option bits a GL visual reads, besides those of every visual.
enum VrGLVisualOptions : uint32_t {
    VisualIndexColour = 0x04,   // colour index wanted; only RGBA formats exist, so all are penalised
    VisualDoubleBuffer = 0x40,
    VisualStereo = 0x80,
    VisualSoftwareOnly = 0x100,  // only unaccelerated ("generic") formats
    VisualSwapCopy = 0x200,      // a buffer swap must copy the back buffer
};

class VrGLVisual : public VrVisual {
    VR_DECLARE(VrGLVisual)

public:
    // The score a format starts to beat; one at or above it never qualifies.
    static constexpr int32_t NoFormatScore = 1000000000;

    VrGLVisual();
    VrGLVisual(VrApp* application, uint32_t flags);
    ~VrGLVisual() override;

    // Chooses the format (once, while the display is open). No format at all, or none that
    // qualifies, is fatal.
    void create() override;
    void detach() override;
    void destroy() override;

    // The chosen format is double-buffered; fatal before create.
    bool isDoubleBuffer() const;

    // The penalty of a format for this request: 0 is a perfect match, lower is better.
    int32_t penaltyOf(const VrGLConfig& config) const;
    // The position in the list of the best qualifying format (the first of equals), or -1.
    int32_t choose(const std::vector<VrGLConfig>& configs) const;

    // The chosen format (null until created) and its index (-1 when none).
    const VrGLConfig* formatInfo() const { return chosen.get(); }
    int32_t getPixelFormat() const { return pixelFormat; }

    // The requested sizes in bits, taking effect at the next create. DepthSize is the depth
    // buffer's, not the colour depth of the visual.
    int32_t getRedSize() const { return requestedRed; }
    int32_t getGreenSize() const { return requestedGreen; }
    int32_t getBlueSize() const { return requestedBlue; }
    int32_t getAlphaSize() const { return requestedAlpha; }
    int32_t getDepthSize() const { return requestedDepth; }
    int32_t getStencilSize() const { return requestedStencil; }
    int32_t getAccumRedSize() const { return requestedAccumRed; }
    int32_t getAccumGreenSize() const { return requestedAccumGreen; }
    int32_t getAccumBlueSize() const { return requestedAccumBlue; }
    int32_t getAccumAlphaSize() const { return requestedAccumAlpha; }
    void setRedSize(int32_t bits) { requestedRed = bits; }
    void setGreenSize(int32_t bits) { requestedGreen = bits; }
    void setBlueSize(int32_t bits) { requestedBlue = bits; }
    void setAlphaSize(int32_t bits) { requestedAlpha = bits; }
    void setDepthSize(int32_t bits) { requestedDepth = bits; }
    void setStencilSize(int32_t bits) { requestedStencil = bits; }
    void setAccumRedSize(int32_t bits) { requestedAccumRed = bits; }
    void setAccumGreenSize(int32_t bits) { requestedAccumGreen = bits; }
    void setAccumBlueSize(int32_t bits) { requestedAccumBlue = bits; }
    void setAccumAlphaSize(int32_t bits) { requestedAccumAlpha = bits; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

private:
    void forgetFormat();

    std::unique_ptr<VrGLConfig> chosen;
    int32_t pixelFormat = -1;
    int32_t requestedRed = 8;
    int32_t requestedGreen = 8;
    int32_t requestedBlue = 8;
    int32_t requestedAlpha = 0;
    int32_t requestedDepth = 24;
    int32_t requestedStencil = 0;
    int32_t requestedAccumRed = 0;
    int32_t requestedAccumGreen = 0;
    int32_t requestedAccumBlue = 0;
    int32_t requestedAccumAlpha = 0;
};
