// The GL canvas tests' shell, painting target and helpers.
#include "GLCanvasFixture.h"

#include "VrEventRecord.h"
#include "platform/VrPlatform.h"
#include "VrGL.h"

// Gives the GL tests a shell to put canvases in, a shared visual and objects that record paint and
// create messages. Setting up needs the base fixture's application first; tearing down goes the
// other way, the shell before the visual its canvases use, and the base last.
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
    // The answer is noted first and the context released after, so that no context stays current
    // for the test.
    currentAtCreate = makeContextCurrent();
    releaseContext();
    return 1;
}

void GLCanvasTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(VrGuiTest::SetUp());
    shell = new VrComposite(app.get(), nullptr, 0, 20, 20, 200, 120);
    visual = std::make_unique<VrGLVisual>(app.get(), VisualDoubleBuffer);
}

void GLCanvasTest::TearDown()
{
    delete shell;
    shell = nullptr;
    visual.reset();
    VrGuiTest::TearDown();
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
    // Drawing still queued has to finish before the pixel is read.
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}
