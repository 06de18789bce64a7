// Shared set-up of the drawing tests: the GUI fixture, started by the test once it has written
// the settings it needs, and small shown windows to draw in.
#pragma once

#include "VrColour.h"
#include "VrGuiTest.h"
#include "VrWindow.h"

class DrawingTest : public VrGuiTest {
protected:
    static constexpr VrColour White = 0xFFFFFFFFu;
    static constexpr VrColour Black = 0xFF000000u;

    DrawingTest() : VrGuiTest("drawingtest", Start::ByTest) {}

    // A shown top-level window at (x, y) on the screen, painted white.
    VrWindow* window(int32_t x = 10, int32_t y = 10, int32_t w = 64, int32_t h = 64);
};
