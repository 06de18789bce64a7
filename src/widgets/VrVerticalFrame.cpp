// VrVerticalFrame: the packer's column layout, with Tab moving the focus down.
#include "VrVerticalFrame.h"

// Arranges children in a column through VrPacker's line methods, where false selects the vertical
// direction, and maps next and previous focus to down and up.
VR_MESSAGE_MAP(VrVerticalFrame) = {
    VR_MAP(MsgFocusNext, 0, &VrVerticalFrame::onFocusDown),
    VR_MAP(MsgFocusPrev, 0, &VrVerticalFrame::onFocusUp),
};

VR_IMPLEMENT_MAP(VrVerticalFrame, VrPacker)

VrVerticalFrame::VrVerticalFrame(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
                                 int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrPacker(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

VrVerticalFrame::~VrVerticalFrame() = default;

int32_t VrVerticalFrame::getDefaultWidth()
{
    // Across the column, so the width is the line's thickness; its length gives the height.
    return lineThickness(false);
}

int32_t VrVerticalFrame::getDefaultHeight()
{
    return lineLength(false);
}

void VrVerticalFrame::layout()
{
    layoutLine(false);
}
