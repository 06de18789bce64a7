// Shared set-up of the viewer tests: the GUI fixture with a top window holding one viewer, input
// in the viewer's coordinates, the points of the test program's attractor, and the camera
// formulas worked out independently.
#pragma once

#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrGuiTest.h"
#include "VrRotation.h"
#include "VrTopWindow.h"
#include "VrVector3.h"

#include <memory>
#include <vector>

// The first n points of the attractor the test program draws: Euler steps from (0.1, 0, 0),
// every coordinate scaled by 4.
std::vector<VrVector3> lorenzPoints(size_t n);

// The trackball formulas for a viewport, written out apart from the viewer.
VrVector3 expectedTrackballPoint(int width, int height, int x, int y);
VrRotation expectedTrackballTurn(int width, int height, int fromX, int fromY, int toX, int toY);

class ViewerTest : public VrGuiTest {
protected:
    static constexpr int ViewerWidth = 200;
    static constexpr int ViewerHeight = 160;

    // The software renderer under the sanitizers is slow: the watchdog allows for it.
    ViewerTest() : VrGuiTest("viewertest", Start::InSetUp, 90) {}
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the shell, waits until the viewer is viewable at its size and painted.
    void realize();
    void pump(int ms = 30) { VrGuiTest::pump(ms); }

    // Input through XTest; positions are in the viewer's coordinates.
    void moveTo(int x, int y);
    void button(unsigned number, bool press);
    void key(uint32_t symbol, bool press);

    VrTopWindow* shell = nullptr;
    VrGLViewer* viewer = nullptr;
    std::unique_ptr<VrGLVisual> visual;
};
