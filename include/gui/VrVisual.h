// VrVisual: the pixel format of the screen: true colour with so many levels per channel, or a
// palette of a colour cube limited by the application's maximum number of colours.
#pragma once

#include "VrId.h"

#include <cstdint>

enum VrVisualOptions : uint32_t {
    VisualMonochrome = 0x1,
};

enum VrVisualType : uint32_t {
    VisualUnknown = 0,
    VisualTrueColor = 2,
    VisualPalette = 3,
};

class VrVisual : public VrId {
    VR_DECLARE(VrVisual)

public:
    VrVisual();
    VrVisual(VrApp* application, uint32_t opts, uint32_t depth = 32);
    ~VrVisual() override;

    // Reads the screen's format (once, while the display is open).
    void create() override;
    void detach() override;
    void destroy() override;

    // Before create only; at least 2.
    void setMaxColors(uint32_t n);
    uint32_t getMaxColors() const { return maxColors; }
    uint32_t getType() const { return type; }
    uint32_t getDepth() const { return depth; }
    uint32_t getRequestedDepth() const { return requestedDepth; }
    uint32_t getNumColors() const { return numColors; }
    uint32_t getNumRed() const { return numRed; }
    uint32_t getNumGreen() const { return numGreen; }
    uint32_t getNumBlue() const { return numBlue; }
    uint32_t getOptions() const { return options; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

private:
    uint32_t options = 0;
    uint32_t requestedDepth = 32;
    uint32_t depth = 0;
    uint32_t numRed = 0;
    uint32_t numGreen = 0;
    uint32_t numBlue = 0;
    uint32_t numColors = 0;
    uint32_t maxColors = 1000000;
    uint32_t type = VisualUnknown;
};
