// VrCanvas: hands every paint request to its target, so the target draws the whole contents.
#include "VrCanvas.h"

#include "VrApp.h"

VR_MESSAGE_MAP(VrCanvas) = {
    VR_MAP(MsgPaint, 0, &VrCanvas::onPaint),
};

VR_IMPLEMENT_MAP(VrCanvas, VrWindow)

VrCanvas::VrCanvas() = default;

VrCanvas::VrCanvas(VrWindow* parent, VrObject* target, uint16_t selector, uint32_t opts, int32_t x, int32_t y,
                   int32_t w, int32_t h)
    : VrWindow(parent, opts, x, y, w, h)
{
    setTarget(target);
    setSelector(selector);
    backColor = app ? app->getBackColor() : 0;
    setStateBits(FlagShown | FlagEnabled);
}

VrCanvas::~VrCanvas() = default;

int32_t VrCanvas::onPaint(VrObject*, VrSelector selector, void* data)
{
    return passOn(selector, data) ? 1 : 0;
}
