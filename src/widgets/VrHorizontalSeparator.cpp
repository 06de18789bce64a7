// VrHorizontalSeparator: a separator under a class record of its own.
#include "VrHorizontalSeparator.h"

VR_IMPLEMENT(VrHorizontalSeparator, VrSeparator)

VrHorizontalSeparator::VrHorizontalSeparator(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w,
                                             int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrSeparator(parent, opts, x, y, w, h, pl, pr, pt, pb)
{
}

VrHorizontalSeparator::~VrHorizontalSeparator() = default;
