// VrHorizontalFrame: a row of children; those that fill or centre horizontally share the width
// left by the others in proportion to their default widths.
#pragma once

#include "VrPacker.h"

class VrHorizontalFrame : public VrPacker {
    VR_DECLARE(VrHorizontalFrame)

public:
    // For the class factory before load.
    VrHorizontalFrame() = default;
    VrHorizontalFrame(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                      int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrHorizontalFrame() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;
};
