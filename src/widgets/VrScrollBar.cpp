// VrScrollBar: geometry of arrows, trough and thumb, the press protocol with its repeat timer
// on the loop, the thumb drag and the wheel.
#include "VrScrollBar.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrFrame.h"

#include <algorithm>

// Turns presses, drags, wheel turns and value commands into one scroll position, and reports the
// moves made by the user to a target. The position stays between 0 and the range less one page,
// and the place and length of the thumb are computed from it whenever they are needed, for
// painting as well as for hit testing. A press records the part hit, grabs the mouse and either
// starts a thumb drag or steps at once and arms a timer that repeats the step. Release and loss of
// the grab end the press through the same routine.
VR_MESSAGE_MAP(VrScrollBar) = {
    VR_MAP(MsgPaint, 0, &VrScrollBar::onPaint),
    VR_MAP(MsgLeftButtonPress, 0, &VrScrollBar::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrScrollBar::onLeftButtonRelease),
    VR_MAP(MsgMotion, 0, &VrScrollBar::onMotion),
    VR_MAP(MsgMouseWheel, 0, &VrScrollBar::onMouseWheel),
    VR_MAP(MsgUngrabbed, 0, &VrScrollBar::onUngrabbed),
    VR_MAP(MsgTimeout, VrScrollBar::IdAutoRepeat, &VrScrollBar::onAutoRepeat),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrScrollBar::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrScrollBar::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrScrollBar::onCmdGetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntRange, &VrScrollBar::onCmdSetIntRange),
    VR_MAP(MsgCommand, VrWindow::IdGetIntRange, &VrScrollBar::onCmdGetIntRange),
};

VR_IMPLEMENT_MAP(VrScrollBar, VrWindow)

VrScrollBar::VrScrollBar() = default;

VrScrollBar::VrScrollBar(VrWindow* parent, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t x, int32_t y,
                         int32_t w, int32_t h)
    : VrWindow(parent, opts, x, y, w, h)
{
    target = tgt;
    message = selector;
    if (app)
        backColor = app->getBaseColor();
}

VrScrollBar::~VrScrollBar()
{
    // A timer left on the loop would later send its message to a destroyed object.
    if (loop)
        loop->removeTimeout(this, IdAutoRepeat);
}

int32_t VrScrollBar::getDefaultWidth()
{
    return isHorizontal() ? 2 * DefaultBarSize + MinimumThumb : DefaultBarSize;
}

int32_t VrScrollBar::getDefaultHeight()
{
    return isHorizontal() ? DefaultBarSize : 2 * DefaultBarSize + MinimumThumb;
}

void VrScrollBar::setRange(int32_t total)
{
    total = std::max(total, 0);
    if (total == range)
        return;
    range = total;
    // A smaller range lowers the highest position, so the current one is clamped again. The update
    // that follows is needed even if the position stays, because the length of the thumb depends
    // on the range.
    setPosition(pos);
    update();
}

void VrScrollBar::setPage(int32_t size)
{
    size = std::max(size, 1);
    if (size == page)
        return;
    page = size;
    setPosition(pos);
    update();
}

void VrScrollBar::setLine(int32_t size)
{
    line = std::max(size, 1);
}

// The last position still shows a full page: range 100 and page 25 give 75. Content no longer than
// a page gives 0, which holds the bar at its start.
int32_t VrScrollBar::maximumPosition() const
{
    return std::max(range - page, 0);
}

void VrScrollBar::setPosition(int32_t value)
{
    value = std::clamp(value, 0, maximumPosition());
    if (value == pos)
        return;
    pos = value;
    update();
}

int32_t VrScrollBar::arrowLength() const
{
    // Arrows share a bar too short for both at full size.
    return std::min(breadth(), length() / 2);
}

int32_t VrScrollBar::troughLength() const
{
    return std::max(length() - 2 * arrowLength(), 0);
}

// The thumb takes the share of the trough that a page has of the range: trough 200, page 25 and
// range 100 give 50, if MinimumThumb is not larger. The trough is applied as the last limit, so on
// a short bar it wins over the minimum. The product is formed in 64 bits because it can exceed 32.
int32_t VrScrollBar::thumbLength() const
{
    const int32_t trough = troughLength();
    if (range <= page || range <= 0)
        return trough;
    const int32_t wanted = int32_t(int64_t(trough) * page / range);
    return std::min(std::max(wanted, MinimumThumb), trough);
}

// Maps the position onto the free travel: trough 200 and thumb 50 leave 150, so position 30 of at
// most 75 lies 60 past the first arrow. A highest position of 0 is taken apart, as it would divide
// by zero.
int32_t VrScrollBar::thumbStart() const
{
    const int32_t travel = troughLength() - thumbLength();
    const int32_t most = maximumPosition();
    const int32_t offset = most > 0 ? int32_t(int64_t(travel) * pos / most) : 0;
    return arrowLength() + offset;
}

// The tests run from the start of the bar to its end, and each relies on those before it. When
// everything fits on one page the thumb fills the trough, and a hit there counts as Thumb.
VrScrollBar::Part VrScrollBar::partAt(int32_t px, int32_t py) const
{
    const int32_t along = isHorizontal() ? px : py;
    const int32_t across = isHorizontal() ? py : px;
    if (along < 0 || along >= length() || across < 0 || across >= breadth())
        return Part::None;
    const int32_t arrow = arrowLength();
    if (along < arrow)
        return Part::DecreaseArrow;
    if (along >= length() - arrow)
        return Part::IncreaseArrow;
    const int32_t start = thumbStart();
    if (along < start)
        return Part::TroughBefore;
    if (along >= start + thumbLength())
        return Part::TroughAfter;
    return Part::Thumb;
}

// The triangle is built around the centre of the square. A size of 16 gives half 4 and centre 8,
// so the decrease arrow of a horizontal bar has its tip at (4, 8) and its base from (12, 0) to
// (12, 16). A pressed arrow moves by one pixel both ways to look pushed in.
void VrScrollBar::drawArrow(VrDC& dc, int32_t ax, int32_t ay, int32_t size, bool decrease, bool down)
{
    const VrBorderColours colours{app->getBaseColor(), app->getHiliteColor(), app->getShadowColor(),
                                  app->getBorderColor()};
    dc.setForeground(app->getBaseColor());
    dc.fillRectangle(ax, ay, size, size);
    VrFrame::drawBorder(dc, down ? FrameThickSunken : FrameThickRaised, colours, ax, ay, size, size);
    const int32_t half = std::max(size / 4, 1);
    const int32_t cx = ax + size / 2 + (down ? 1 : 0);
    const int32_t cy = ay + size / 2 + (down ? 1 : 0);
    VrPoint points[3];
    if (isHorizontal()) {
        const int32_t tip = decrease ? cx - half : cx + half;
        const int32_t base = decrease ? cx + half : cx - half;
        points[0] = VrPoint{int16_t(tip), int16_t(cy)};
        points[1] = VrPoint{int16_t(base), int16_t(cy - 2 * half)};
        points[2] = VrPoint{int16_t(base), int16_t(cy + 2 * half)};
    } else {
        const int32_t tip = decrease ? cy - half : cy + half;
        const int32_t base = decrease ? cy + half : cy - half;
        points[0] = VrPoint{int16_t(cx), int16_t(tip)};
        points[1] = VrPoint{int16_t(cx - 2 * half), int16_t(base)};
        points[2] = VrPoint{int16_t(cx + 2 * half), int16_t(base)};
    }
    dc.setForeground(isEnabled() ? app->getForeColor() : app->getShadowColor());
    dc.fillPolygon(points, 3);
}

int32_t VrScrollBar::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    const VrBorderColours colours{app->getBaseColor(), app->getHiliteColor(), app->getShadowColor(),
                                  app->getBorderColor()};
    const int32_t arrow = arrowLength();
    auto box = [this](int32_t along, int32_t size) {
        return isHorizontal() ? VrRectangle{int16_t(along), 0, int16_t(size), int16_t(breadth())}
                              : VrRectangle{0, int16_t(along), int16_t(breadth()), int16_t(size)};
    };
    // The trough is lighter than the arrows; the thumb is a raised block on it.
    const VrRectangle trough = box(arrow, troughLength());
    dc.setForeground(app->getHiliteColor());
    dc.fillRectangle(trough.x, trough.y, trough.w, trough.h);
    const VrRectangle thumb = box(thumbStart(), thumbLength());
    // With nothing to scroll the thumb would cover the whole trough, so it is left out.
    if (range > page && thumb.w > 0 && thumb.h > 0) {
        dc.setForeground(app->getBaseColor());
        dc.fillRectangle(thumb.x, thumb.y, thumb.w, thumb.h);
        VrFrame::drawBorder(dc, FrameThickRaised, colours, thumb.x, thumb.y, thumb.w, thumb.h);
    }
    const VrRectangle decrease = box(0, arrow);
    const VrRectangle increase = box(length() - arrow, arrow);
    drawArrow(dc, decrease.x, decrease.y, arrow, true, pressed == Part::DecreaseArrow);
    drawArrow(dc, increase.x, increase.y, arrow, false, pressed == Part::IncreaseArrow);
    return 1;
}

// The position itself travels in the data pointer, not its address; onCmdSetValue reads a value
// the same way.
void VrScrollBar::tellTarget(uint16_t type)
{
    if (target)
        target->handleGuarded(this, vrSelector(type, message), reinterpret_cast<void*>(intptr_t(pos)));
}

// The sum is formed in 64 bits, so a large step near the limits of the integer type is clamped
// instead of overflowing. A step that cannot move the position, as at either end, sends nothing.
bool VrScrollBar::step(int32_t delta, uint16_t type)
{
    const int32_t before = pos;
    setPosition(int32_t(std::clamp<int64_t>(int64_t(pos) + delta, 0, maximumPosition())));
    if (pos == before)
        return false;
    tellTarget(type);
    return true;
}

// One step for the part held down, used by the press itself and by the ticks of the timer. The
// thumb has no step here, since onMotion moves it.
bool VrScrollBar::repeatStep()
{
    switch (pressed) {
    case Part::DecreaseArrow:
        return step(-line, MsgCommand);
    case Part::IncreaseArrow:
        return step(line, MsgCommand);
    case Part::TroughBefore:
        // A held trough pages until the thumb reaches the pointer.
        if (pointer >= thumbStart())
            return false;
        return step(-page, MsgCommand);
    case Part::TroughAfter:
        if (pointer < thumbStart() + thumbLength())
            return false;
        return step(page, MsgCommand);
    default:
        return false;
    }
}

int32_t VrScrollBar::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgLeftButtonPress, message), data))
        return 1;
    pressed = partAt(event->winX, event->winY);
    if (pressed == Part::None)
        return 1;
    grab();
    pointer = isHorizontal() ? event->winX : event->winY;
    if (pressed == Part::Thumb) {
        // Kept so that the thumb stays under the pointer where it was caught instead of jumping.
        grabOffset = pointer - thumbStart();
        return 1;
    }
    update();
    // The first step comes at once; the timer then waits getScrollDelay, and later ticks follow at
    // getScrollSpeed.
    repeatStep();
    if (loop)
        loop->addTimeout(this, IdAutoRepeat, app->getScrollDelay());
    return 1;
}

// pressed is cleared before the target hears of it, so running this twice for one press sends no
// second command. A drag has sent MsgChanged on its way and closes with MsgCommand; arrows and
// trough sent theirs with the steps.
void VrScrollBar::endPress()
{
    if (loop)
        loop->removeTimeout(this, IdAutoRepeat);
    const bool dragged = pressed == Part::Thumb;
    pressed = Part::None;
    update();
    if (dragged)
        tellTarget(MsgCommand);
}

int32_t VrScrollBar::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    if (target && target->handleGuarded(this, vrSelector(MsgLeftButtonRelease, message), data))
        return 1;
    if (pressed == Part::None)
        return 1;
    ungrab();
    endPress();
    return 1;
}

// The grab can be lost with no release to follow; without this the timer would go on stepping.
int32_t VrScrollBar::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onUngrabbed(sender, selector, data);
    if (pressed != Part::None)
        endPress();
    return 1;
}

int32_t VrScrollBar::onMotion(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || pressed == Part::None)
        return 0;
    pointer = isHorizontal() ? event->winX : event->winY;
    if (pressed != Part::Thumb)
        return 1;
    const int32_t travel = troughLength() - thumbLength();
    if (travel <= 0)
        return 1;
    // The inverse of thumbStart: with a travel of 150 and a highest position of 75, an offset of
    // 61 gives (4575 + 75) / 150 = 31.
    const int32_t offset = std::clamp(pointer - grabOffset - arrowLength(), 0, travel);
    // Rounded to the nearest position, so that the thumb follows the pointer in both directions.
    const int32_t wanted = int32_t((int64_t(offset) * maximumPosition() + travel / 2) / travel);
    if (wanted != pos) {
        setPosition(wanted);
        tellTarget(MsgChanged);
    }
    return 1;
}

int32_t VrScrollBar::onMouseWheel(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    const int32_t lines = app ? app->getWheelLines() : 3;
    // A turn away from the user (positive) moves towards the start.
    const int32_t notches = event->code / 120 != 0 ? event->code / 120 : (event->code > 0 ? 1 : -1);
    // A code of 240 is two notches; with 3 lines per notch and a line of 10 the position moves by
    // -60.
    step(-notches * lines * line, MsgCommand);
    return 1;
}

int32_t VrScrollBar::onAutoRepeat(VrObject*, VrSelector, void*)
{
    if (pressed == Part::None || pressed == Part::Thumb)
        return 1;
    // The timer is armed again even if this step did nothing, so a held trough goes on paging once
    // the pointer moves further along.
    repeatStep();
    if (loop)
        loop->addTimeout(this, IdAutoRepeat, app->getScrollSpeed());
    return 1;
}

int32_t VrScrollBar::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    setPosition(int32_t(reinterpret_cast<intptr_t>(data)));
    return 1;
}

int32_t VrScrollBar::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setPosition(*static_cast<const int32_t*>(data));
    return 1;
}

int32_t VrScrollBar::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<int32_t*>(data) = pos;
    return 1;
}

int32_t VrScrollBar::onCmdSetIntRange(VrObject*, VrSelector, void* data)
{
    if (data) {
        const int32_t* limits = static_cast<const int32_t*>(data);
        // Only the extent is kept: limits 10 and 110 give a range of 100, which onCmdGetIntRange
        // reports as 0 to 100.
        setRange(limits[1] - limits[0]);
    }
    return 1;
}

int32_t VrScrollBar::onCmdGetIntRange(VrObject*, VrSelector, void* data)
{
    if (data) {
        int32_t* limits = static_cast<int32_t*>(data);
        limits[0] = 0;
        limits[1] = range;
    }
    return 1;
}
