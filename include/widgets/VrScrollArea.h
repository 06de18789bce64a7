// VrScrollArea: a window that shows part of a larger content it draws itself, with scroll bars
// that come when the content does not fit and the wheel scrolling it. Subclasses say how large
// the content is and paint the part at the current position.
#pragma once

#include "VrComposite.h"

#include <cstdint>

class VrScrollBar;

enum VrScrollAreaStyle : uint32_t {
    ScrollAreaNoHorizontal = 0x40000,  // never a horizontal bar; the content is cut
    ScrollAreaNoVertical = 0x80000,
};

class VrScrollArea : public VrComposite {
    VR_DECLARE(VrScrollArea)

public:
    // For the class factory before load.
    VrScrollArea();
    VrScrollArea(VrWindow* parent, uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    ~VrScrollArea() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;
    bool canFocus() const override;

    // The content's size; it may depend on the viewport (a list that wraps into columns).
    virtual int32_t getContentWidth();
    virtual int32_t getContentHeight();
    // What the content moves by for one arrow step of each bar.
    virtual int32_t horizontalLine() const;
    virtual int32_t verticalLine() const;

    // The part of the window the content shows in (without the bars).
    int32_t getViewportWidth() const { return viewportWidth; }
    int32_t getViewportHeight() const { return viewportHeight; }
    // The content's point at the viewport's top left corner.
    int32_t getXPosition() const { return xPosition; }
    int32_t getYPosition() const { return yPosition; }
    // Clamped to the content; repaints what moved.
    void setPosition(int32_t px, int32_t py);
    // Scrolls the least that brings the content's rectangle into the viewport.
    void makeVisible(int32_t cx, int32_t cy, int32_t cw, int32_t ch);

    VrScrollBar* horizontalScrollBar() const { return horizontalBar; }
    VrScrollBar* verticalScrollBar() const { return verticalBar; }

    int32_t onHorizontalScrolled(VrObject* sender, VrSelector selector, void* data);
    int32_t onVerticalScrolled(VrObject* sender, VrSelector selector, void* data);
    int32_t onMouseWheel(VrObject* sender, VrSelector selector, void* data);

protected:
    // Called when the position changed; repaints the viewport unless a subclass does better.
    virtual void contentsMoved();

private:
    void placeBars(bool horizontal, bool vertical);

    VrScrollBar* horizontalBar = nullptr;
    VrScrollBar* verticalBar = nullptr;
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    int32_t xPosition = 0;
    int32_t yPosition = 0;
};
