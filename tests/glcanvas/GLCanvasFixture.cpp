// The GL canvas tests' application, shell, painting target and helpers.
#include "GLCanvasFixture.h"

#include "VrEventRecord.h"
#include "platform/VrPlatform.h"

#include <GL/gl.h>

#include <chrono>
#include <thread>

VR_IMPLEMENT(PaintTarget, VrObject)

int32_t PaintTarget::handleDefault(VrObject* sender, VrSelector selector, void*)
{
    if (vrSelectorType(selector) != MsgPaint)
        return 0;
    paints++;
    lastIdentifier = vrSelectorId(selector);
    return painter ? painter(sender) : 0;
}

VR_MESSAGE_MAP(CreateWatcher) = {
    VR_MAP(MsgCreate, 0, &CreateWatcher::onCreate),
};

VR_IMPLEMENT_MAP(CreateWatcher, VrGLCanvas)

int32_t CreateWatcher::onCreate(VrObject*, VrSelector, void*)
{
    creates++;
    currentAtCreate = makeContextCurrent();
    releaseContext();
    return 1;
}

void GLCanvasTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    static char name[] = "glcanvastest";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    app = new VrApp("glcanvastest", "Corvane");
    app->init(argc, argv, true);
    ASSERT_TRUE(app->isDisplayOpen()) << "the GL canvas tests need an X server (DISPLAY)";
    app->create();
    shell = new VrComposite(app, nullptr, 0, 20, 20, 200, 120);
    visual = std::make_unique<VrGLVisual>(app, VisualDoubleBuffer);
}

void GLCanvasTest::TearDown()
{
    delete shell;
    shell = nullptr;
    visual.reset();
    delete app;
    app = nullptr;
    watchdog.reset();
}

bool GLCanvasTest::pumpUntil(const std::function<bool()>& condition, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void GLCanvasTest::realize()
{
    shell->create();
    shell->show();
    app->platform()->sync();
}

std::array<int, 3> GLCanvasTest::readPixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}
