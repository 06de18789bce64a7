// Shared set-up of the GL canvas tests: the GUI fixture, a shell to put canvases in, and a
// target that paints on request.
#pragma once

#include "VrComposite.h"
#include "VrGLCanvas.h"
#include "VrGLVisual.h"
#include "VrGuiTest.h"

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

class GLCanvasTest : public VrGuiTest {
protected:
    GLCanvasTest() : VrGuiTest("glcanvastest") {}
    void SetUp() override;
    void TearDown() override;

    // Creates the shell with its children, shows it and waits until the server shows it.
    void realize();
    // The colour of a pixel of what is current (GL coordinates), as 8-bit red, green, blue.
    static std::array<int, 3> readPixel(int x, int y);

    VrComposite* shell = nullptr;
    // Double-buffered, as the viewers use it; owned by the test.
    std::unique_ptr<VrGLVisual> visual;
};
