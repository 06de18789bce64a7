// Shared set-up of the layout tests: the GUI fixture with a top window to hold the managers,
// children of chosen default sizes, and the geometry and pixels the server holds.
#pragma once

#include "VrColour.h"
#include "VrGuiTest.h"
#include "VrTopWindow.h"
#include "VrWindow.h"

#include <ostream>
#include <vector>

// A child whose default size is chosen by the test; it takes the focus when asked to.
class Block : public VrWindow {
public:
    Block(VrWindow* parent, uint32_t hints, int32_t defaultW, int32_t defaultH, int32_t x = 0, int32_t y = 0,
          int32_t w = 0, int32_t h = 0)
        : VrWindow(parent, hints, x, y, w, h), preferredWidth(defaultW), preferredHeight(defaultH)
    {
    }
    int32_t getDefaultWidth() override { return preferredWidth; }
    int32_t getDefaultHeight() override { return preferredHeight; }
    bool canFocus() const override { return true; }

    int32_t preferredWidth;
    int32_t preferredHeight;
};

struct Geometry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool operator==(const Geometry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Geometry& g)
{
    return out << '(' << g.x << ',' << g.y << ' ' << g.w << 'x' << g.h << ')';
}

inline Geometry geometryOf(const VrWindow* w)
{
    return {w->getX(), w->getY(), w->getWidth(), w->getHeight()};
}

class LayoutTest : public VrGuiTest {
protected:
    LayoutTest() : VrGuiTest("layouttest") {}
    void SetUp() override;

    // Creates and shows the top window, and runs the loop until it is laid out and painted.
    void realize();
    // What the X server holds for a created window: its geometry in its parent, and its pixels.
    Geometry serverGeometry(const VrWindow* window);
    std::vector<VrColour> serverPixels(const VrWindow* window);
    VrColour serverPixel(const VrWindow* window, int x, int y);

    // Holds the manager under test; deleted with the application.
    VrTopWindow* top = nullptr;
};
