// VrDragScroller: the edge bands of a drop target and the steps of its scrolling.
#include "VrDragScroller.h"

#include "VrApp.h"
#include "VrEventLoop.h"
#include "VrWindow.h"

VR_MESSAGE_MAP(VrDragScroller) = {
    VR_MAP(MsgTimeout, VrWindow::IdAutoScroll, &VrDragScroller::onStep),
};

VR_IMPLEMENT_MAP(VrDragScroller, VrObject)

void VrDragScroller::hover(VrWindow* window, int32_t px, int32_t py)
{
    const int32_t band = window ? window->getDragScrollBand() : 0;
    if (band <= 0) {
        stop();
        return;
    }
    x = px;
    y = py;
    dx = px < band ? -1 : px >= window->getWidth() - band ? 1 : 0;
    dy = py < band ? -1 : py >= window->getHeight() - band ? 1 : 0;
    if (!dx && !dy) {
        stop();
        return;
    }
    // Passing through a band on the way elsewhere scrolls nothing: only a pause there does.
    VrApp* app = loop ? loop->application() : nullptr;
    if (app && !loop->hasTimeout(this, VrWindow::IdAutoScroll))
        loop->addTimeout(this, VrWindow::IdAutoScroll, app->getScrollDelay());
}

void VrDragScroller::stop()
{
    dx = dy = 0;
    if (loop)
        loop->removeTimeout(this, VrWindow::IdAutoScroll);
}

int32_t VrDragScroller::onStep(VrObject*, VrSelector, void*)
{
    // The target is asked of the loop each time: a deleted window is no longer there.
    VrWindow* target = loop ? loop->dropTarget() : nullptr;
    VrApp* app = loop ? loop->application() : nullptr;
    if (!target || !app || (!dx && !dy))
        return 1;
    VrEventLoop::Watch watched(*loop, target);
    // At the end of what it shows the window stops; a new position starts it again.
    if (target->scrollForDrag(x, y, dx, dy) && watched.alive() && loop->dropTarget() == target)
        loop->addTimeout(this, VrWindow::IdAutoScroll, app->getScrollSpeed());
    return 1;
}
