// VrHorizontalSeparator: a separator meant to run across a dialog; like every separator it
// follows its window's shape.
#pragma once

#include "VrSeparator.h"

class VrHorizontalSeparator : public VrSeparator {
    VR_DECLARE(VrHorizontalSeparator)

public:
    // For the class factory before load.
    VrHorizontalSeparator() = default;
    VrHorizontalSeparator(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                          int32_t pr, int32_t pt, int32_t pb);
    ~VrHorizontalSeparator() override;
};
