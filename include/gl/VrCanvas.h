// VrCanvas: a child window that paints nothing itself; every paint request goes to its target,
// which draws the contents.
#pragma once

#include "VrWindow.h"

#include <cstdint>

class VrCanvas : public VrWindow {
    VR_DECLARE(VrCanvas)

public:
    // For the class factory before load.
    VrCanvas();
    VrCanvas(VrWindow* parent, VrObject* target = nullptr, uint16_t selector = 0, uint32_t opts = 0,
             int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    ~VrCanvas() override;

    // MsgPaint goes on to the target with the canvas's identifier: 1 when the target painted.
    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
};
