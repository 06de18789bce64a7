// VrVerticalFrame: a column of children; those that fill or centre vertically share the height
// left by the others in proportion to their default heights.
#pragma once

#include "VrPacker.h"

class VrVerticalFrame : public VrPacker {
    VR_DECLARE(VrVerticalFrame)

public:
    // For the class factory before load.
    VrVerticalFrame() = default;
    VrVerticalFrame(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                    int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrVerticalFrame() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;
};
