// VrHorizontalFrame: the packer's row layout, with Tab moving the focus to the right.
#include "VrHorizontalFrame.h"

VR_MESSAGE_MAP(VrHorizontalFrame) = {
    VR_MAP(MsgFocusNext, 0, &VrHorizontalFrame::onFocusRight),
    VR_MAP(MsgFocusPrev, 0, &VrHorizontalFrame::onFocusLeft),
};

VR_IMPLEMENT_MAP(VrHorizontalFrame, VrPacker)

VrHorizontalFrame::VrHorizontalFrame(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
                                     int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrPacker(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

VrHorizontalFrame::~VrHorizontalFrame() = default;

int32_t VrHorizontalFrame::getDefaultWidth()
{
    return lineLength(true);
}

int32_t VrHorizontalFrame::getDefaultHeight()
{
    return lineThickness(true);
}

void VrHorizontalFrame::layout()
{
    layoutLine(true);
}
