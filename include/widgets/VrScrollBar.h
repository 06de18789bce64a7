// VrScrollBar: a vertical or horizontal bar with two arrows, a trough and a thumb over a range
// of which a page is shown. It tells its target the position: MsgChanged while the thumb is
// dragged, MsgCommand when a drag ends and after every step of an arrow, the trough or the wheel.
#pragma once

#include "VrWindow.h"

#include <cstdint>

enum VrScrollBarStyle : uint32_t {
    ScrollBarVertical = 0,
    ScrollBarHorizontal = 0x20000,
};

class VrScrollBar : public VrWindow {
    VR_DECLARE(VrScrollBar)

public:
    enum : uint16_t {
        IdAutoRepeat = VrWindow::IdLast,  // timer: a held arrow or trough steps again
        IdLast,
    };

    // What lies under a point of the bar.
    enum class Part { None, DecreaseArrow, IncreaseArrow, TroughBefore, TroughAfter, Thumb };

    static constexpr int32_t DefaultBarSize = 15;
    static constexpr int32_t MinimumThumb = 8;

    // For the class factory before load.
    VrScrollBar();
    VrScrollBar(VrWindow* parent, VrObject* target = nullptr, uint16_t selector = 0, uint32_t opts = 0,
                int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Takes the repeat timer out of the loop.
    ~VrScrollBar() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    bool isHorizontal() const { return (options & ScrollBarHorizontal) != 0; }
    // The whole extent; the position runs from 0 to range - page.
    void setRange(int32_t total);
    int32_t getRange() const { return range; }
    void setPage(int32_t size);
    int32_t getPage() const { return page; }
    void setLine(int32_t size);
    int32_t getLine() const { return line; }
    // Clamped into 0 .. range - page; the target is not told.
    void setPosition(int32_t value);
    int32_t getPosition() const { return pos; }
    int32_t maximumPosition() const;

    // The thumb's offset along the bar and its length, in pixels.
    int32_t thumbStart() const;
    int32_t thumbLength() const;
    Part partAt(int32_t px, int32_t py) const;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onMouseWheel(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onAutoRepeat(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntRange(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntRange(VrObject* sender, VrSelector selector, void* data);

private:
    int32_t length() const { return isHorizontal() ? width : height; }
    int32_t breadth() const { return isHorizontal() ? height : width; }
    int32_t arrowLength() const;
    int32_t troughLength() const;
    // Moves by the step and tells the target; false when the position did not change.
    bool step(int32_t delta, uint16_t type);
    // One step of the held part; false once it has nothing more to do.
    bool repeatStep();
    void tellTarget(uint16_t type);
    void endPress();
    void drawArrow(class VrDC& dc, int32_t ax, int32_t ay, int32_t size, bool decrease, bool pressed);

    int32_t range = 100;
    int32_t page = 10;
    int32_t line = 1;
    int32_t pos = 0;
    Part pressed = Part::None;
    int32_t grabOffset = 0;   // where in the thumb it was taken
    int32_t pointer = 0;      // along the bar, for a held trough
};
