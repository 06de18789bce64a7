// VrDragScroller: scrolls the drop target of a drag while the pointer rests near its edges,
// for windows that ask for it with a band; it repeats on the loop's timer. Its timer is left to
// the loop, which frees the timers before the translator that holds the scroller.
#pragma once

#include "VrObject.h"

#include <cstdint>

class VrEventLoop;
class VrWindow;

class VrDragScroller : public VrObject {
    VR_DECLARE(VrDragScroller)

public:
    // For the class factory: a scroller without a loop does nothing.
    VrDragScroller() = default;
    explicit VrDragScroller(VrEventLoop* loop) : loop(loop) {}

    // The drag is at the point of its drop target (null: none). Within the window's band of
    // an edge the first step comes after the scroll delay, the next at the scroll speed.
    void hover(VrWindow* window, int32_t x, int32_t y);
    // The drag left or was dropped.
    void stop();

    int32_t onStep(VrObject* sender, VrSelector selector, void* data);

private:
    VrEventLoop* loop = nullptr;
    int32_t x = 0, y = 0;
    int32_t dx = 0, dy = 0;
};
