// VrScrollArea: which bars the content needs, their ranges, and the position they and the
// wheel move.
#include "VrScrollArea.h"

#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrScrollBar.h"

#include <algorithm>

VR_MESSAGE_MAP(VrScrollArea) = {
    VR_MAP(MsgChanged, VrWindow::IdHScrolled, &VrScrollArea::onHorizontalScrolled),
    VR_MAP(MsgCommand, VrWindow::IdHScrolled, &VrScrollArea::onHorizontalScrolled),
    VR_MAP(MsgChanged, VrWindow::IdVScrolled, &VrScrollArea::onVerticalScrolled),
    VR_MAP(MsgCommand, VrWindow::IdVScrolled, &VrScrollArea::onVerticalScrolled),
    VR_MAP(MsgMouseWheel, 0, &VrScrollArea::onMouseWheel),
};

VR_IMPLEMENT_MAP(VrScrollArea, VrComposite)

VrScrollArea::VrScrollArea() = default;

VrScrollArea::VrScrollArea(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h)
    : VrComposite(parent, opts, x, y, w, h)
{
    horizontalBar = new VrScrollBar(this, this, IdHScrolled, ScrollBarHorizontal);
    verticalBar = new VrScrollBar(this, this, IdVScrolled, ScrollBarVertical);
    if (app)
        backColor = app->getBackColor();
}

VrScrollArea::~VrScrollArea() = default;

int32_t VrScrollArea::getDefaultWidth()
{
    return 2 * VrScrollBar::DefaultBarSize;
}

int32_t VrScrollArea::getDefaultHeight()
{
    return 2 * VrScrollBar::DefaultBarSize;
}

bool VrScrollArea::canFocus() const
{
    return true;
}

int32_t VrScrollArea::getContentWidth()
{
    return viewportWidth;
}

int32_t VrScrollArea::getContentHeight()
{
    return viewportHeight;
}

int32_t VrScrollArea::horizontalLine() const
{
    return 16;
}

int32_t VrScrollArea::verticalLine() const
{
    return 16;
}

void VrScrollArea::layout()
{
    const int32_t bar = VrScrollBar::DefaultBarSize;
    bool horizontal = false;
    bool vertical = false;
    // A bar takes room from the other direction, so that one may bring the other: settle it
    // in a few rounds (at most both come).
    for (int round = 0; round < 3; round++) {
        viewportWidth = std::max(width - (vertical ? bar : 0), 0);
        viewportHeight = std::max(height - (horizontal ? bar : 0), 0);
        const bool needHorizontal = !(options & ScrollAreaNoHorizontal) && getContentWidth() > viewportWidth;
        const bool needVertical = !(options & ScrollAreaNoVertical) && getContentHeight() > viewportHeight;
        if (needHorizontal == horizontal && needVertical == vertical)
            break;
        horizontal = horizontal || needHorizontal;
        vertical = vertical || needVertical;
    }
    viewportWidth = std::max(width - (vertical ? bar : 0), 0);
    viewportHeight = std::max(height - (horizontal ? bar : 0), 0);
    placeBars(horizontal, vertical);
    setPosition(xPosition, yPosition);
    state &= ~FlagDirty;
    update();
}

void VrScrollArea::placeBars(bool horizontal, bool vertical)
{
    const int32_t bar = VrScrollBar::DefaultBarSize;
    horizontalBar->setRange(getContentWidth());
    horizontalBar->setPage(std::max(viewportWidth, 1));
    horizontalBar->setLine(horizontalLine());
    verticalBar->setRange(getContentHeight());
    verticalBar->setPage(std::max(viewportHeight, 1));
    verticalBar->setLine(verticalLine());
    if (horizontal) {
        horizontalBar->position(0, height - bar, viewportWidth, bar);
        horizontalBar->show();
    } else {
        horizontalBar->hide();
    }
    if (vertical) {
        verticalBar->position(width - bar, 0, bar, viewportHeight);
        verticalBar->show();
    } else {
        verticalBar->hide();
    }
}

void VrScrollArea::setPosition(int32_t px, int32_t py)
{
    px = std::clamp(px, 0, std::max(getContentWidth() - viewportWidth, 0));
    py = std::clamp(py, 0, std::max(getContentHeight() - viewportHeight, 0));
    horizontalBar->setPosition(px);
    verticalBar->setPosition(py);
    if (px == xPosition && py == yPosition)
        return;
    xPosition = px;
    yPosition = py;
    contentsMoved();
}

void VrScrollArea::makeVisible(int32_t cx, int32_t cy, int32_t cw, int32_t ch)
{
    int32_t px = xPosition;
    int32_t py = yPosition;
    if (cx + cw > px + viewportWidth)
        px = cx + cw - viewportWidth;
    if (cx < px)
        px = cx;
    if (cy + ch > py + viewportHeight)
        py = cy + ch - viewportHeight;
    if (cy < py)
        py = cy;
    setPosition(px, py);
}

void VrScrollArea::contentsMoved()
{
    update(0, 0, viewportWidth, viewportHeight);
}

int32_t VrScrollArea::onHorizontalScrolled(VrObject*, VrSelector, void* data)
{
    setPosition(int32_t(reinterpret_cast<intptr_t>(data)), yPosition);
    return 1;
}

int32_t VrScrollArea::onVerticalScrolled(VrObject*, VrSelector, void* data)
{
    setPosition(xPosition, int32_t(reinterpret_cast<intptr_t>(data)));
    return 1;
}

int32_t VrScrollArea::onMouseWheel(VrObject* sender, VrSelector selector, void* data)
{
    // The wheel moves whichever way the content overflows, up and down first.
    if (verticalBar->isShown())
        return verticalBar->handle(sender, selector, data);
    if (horizontalBar->isShown())
        return horizontalBar->handle(sender, selector, data);
    return 0;
}
