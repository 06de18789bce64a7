// Shared set-up of the viewer tests: an application on the private X server, a top window with
// one viewer in it, a second X connection that injects input with XTest, a watchdog, the points
// of the test program's attractor, and the camera formulas worked out independently.
#pragma once

#include "VrApp.h"
#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrRotation.h"
#include "VrTestWatchdog.h"
#include "VrTopWindow.h"
#include "VrVector3.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

// The first n points of the attractor the test program draws: Euler steps from (0.1, 0, 0),
// every coordinate scaled by 4.
std::vector<VrVector3> lorenzPoints(size_t n);

// The trackball formulas for a viewport, written out apart from the viewer.
VrVector3 expectedTrackballPoint(int width, int height, int x, int y);
VrRotation expectedTrackballTurn(int width, int height, int fromX, int fromY, int toX, int toY);

class ViewerTest : public testing::Test {
protected:
    static constexpr int ViewerWidth = 200;
    static constexpr int ViewerHeight = 160;

    void SetUp() override;
    void TearDown() override;

    // Creates and shows the shell, waits until the viewer is viewable at its size and painted.
    void realize();
    void pump(int ms = 30);
    bool pumpUntil(const std::function<bool()>& condition, int ms = 3000);

    // Input through XTest; positions are in the viewer's coordinates.
    void moveTo(int x, int y);
    void button(unsigned number, bool press);
    void key(unsigned long keysym, bool press);

    std::unique_ptr<VrApp> app;
    VrTopWindow* shell = nullptr;
    VrGLViewer* viewer = nullptr;
    std::unique_ptr<VrGLVisual> visual;
    _XDisplay* peer = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
    std::string configDirectory;
};
