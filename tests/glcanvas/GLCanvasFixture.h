// Shared set-up of the GL canvas tests: an application with its display open on the test's X
// server, a shown shell to put canvases in, a watchdog, and a target that paints on request.
#pragma once

#include "VrApp.h"
#include "VrComposite.h"
#include "VrGLCanvas.h"
#include "VrGLVisual.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

// Answers MsgPaint by calling the painter, and counts the paints with their identifiers.
class PaintTarget : public VrObject {
    VR_DECLARE(PaintTarget)

public:
    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;

    std::function<int32_t(VrObject* sender)> painter;
    int paints = 0;
    uint16_t lastIdentifier = 0;
};

// Notes whether its context could be made current when it was told it had been created.
class CreateWatcher : public VrGLCanvas {
    VR_DECLARE(CreateWatcher)

public:
    CreateWatcher() = default;
    CreateWatcher(VrWindow* parent, VrGLVisual* visual) : VrGLCanvas(parent, visual, nullptr, nullptr, 0, 0, 0, 0, 8, 8)
    {
    }
    int32_t onCreate(VrObject* sender, VrSelector selector, void* data);

    int creates = 0;
    bool currentAtCreate = false;
};

class GLCanvasTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the loop until the condition holds or the time is up.
    bool pumpUntil(const std::function<bool()>& condition, int ms = 3000);
    // Creates the shell with its children, shows it and waits until the server shows it.
    void realize();
    // The colour of a pixel of what is current (GL coordinates), as 8-bit red, green, blue.
    static std::array<int, 3> readPixel(int x, int y);

    VrApp* app = nullptr;
    VrComposite* shell = nullptr;
    // Double-buffered, as the viewers use it; owned by the test.
    std::unique_ptr<VrGLVisual> visual;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
};
