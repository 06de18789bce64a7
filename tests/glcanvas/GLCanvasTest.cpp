// GL canvases on the test server: the share ring as canvases come and go, display lists drawn
// in every member of a ring, painting through the target with pixels read back, the first
// frame after a resize, the context operations, persistence and the failures of context
// creation.
#include "GLCanvasFixture.h"

#include "VrCanvas.h"
#include "VrEventRecord.h"
#include "VrGL.h"
#include "VrTestRoundTrip.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace {

// The ring from a canvas on, as far as it goes before coming back (at most ten steps).
std::vector<VrGLCanvas*> ringFrom(VrGLCanvas* start)
{
    // The limit ends the walk when damaged links loop without passing the start again; the
    // comparison then fails instead of hanging.
    std::vector<VrGLCanvas*> ring{start};
    for (VrGLCanvas* c = start->getShareNext(); c != start && ring.size() < 10; c = c->getShareNext())
        ring.push_back(c);
    return ring;
}

// ringFrom follows only the next links, so a wrong previous link would go unseen without this
// check.
bool linkedBothWays(VrGLCanvas* start)
{
    for (VrGLCanvas* c : ringFrom(start))
        if (c->getShareNext()->getSharePrev() != c || c->getSharePrev()->getShareNext() != c)
            return false;
    return true;
}

// A list that fills the viewport in red.
GLuint compileRedQuad()
{
    // The name is made in the context current at the call, so the caller must have made one
    // current.
    GLuint list = glGenLists(1);
    // GL_COMPILE records without drawing, so red appears only once the list is called.
    glNewList(list, GL_COMPILE);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    // No matrix is set in these tests, so the corners at -1 and 1 are the edges of the viewport.
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glEndList();
    return list;
}

} // namespace

// Inserting before a puts a newcomer at the ring's end as seen from a: first a, then a b, then a b
// c.
TEST_F(GLCanvasTest, NewCanvasesJoinTheRingJustBeforeTheirShareCanvas)
{
    auto* a = new VrGLCanvas(shell, visual.get());
    EXPECT_EQ(ringFrom(a), (std::vector<VrGLCanvas*>{a}));
    EXPECT_EQ(a->getSharePrev(), a);
    auto* b = new VrGLCanvas(shell, visual.get(), a);
    auto* c = new VrGLCanvas(shell, visual.get(), a);
    EXPECT_EQ(ringFrom(a), (std::vector<VrGLCanvas*>{a, b, c}));
    EXPECT_TRUE(linkedBothWays(a));

    // Taking out the middle canvas has to join its two neighbours in both directions.
    delete b;
    EXPECT_EQ(ringFrom(a), (std::vector<VrGLCanvas*>{a, c}));
    EXPECT_TRUE(linkedBothWays(a));
    delete c;
    EXPECT_EQ(ringFrom(a), (std::vector<VrGLCanvas*>{a}));
    EXPECT_EQ(a->getSharePrev(), a);
}

TEST_F(GLCanvasTest, ContextOperationsWithoutAContextAnswerFalse)
{
    // The canvas is never created, so it has no context. Being on the stack, it goes before the
    // teardown deletes the shell.
    VrGLCanvas canvas(shell, visual.get());
    EXPECT_FALSE(canvas.hasContext());
    EXPECT_FALSE(canvas.makeContextCurrent());
    EXPECT_FALSE(canvas.releaseContext());
    EXPECT_FALSE(canvas.isContextCurrent());
    canvas.swapFrameBuffers();
    EXPECT_EQ(app->platform()->currentGLContext(), nullptr);
}

TEST_F(GLCanvasTest, TheNativeWindowHasTheVisualsFormatAndItsOwnColourMap)
{
    auto* canvas = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 0, 0, 10, 10, 64, 48);
    realize();
    ASSERT_TRUE(canvas->hasContext());
    EXPECT_STREQ(canvas->nativeClassName(), "VrGLCanvas");

    Display* display = peer.display();
    XWindowAttributes canvasAttributes{}, shellAttributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, Window(canvas->id()), &canvasAttributes));
    ASSERT_TRUE(XGetWindowAttributes(display, Window(shell->id()), &shellAttributes));
    EXPECT_EQ(canvasAttributes.depth, visual->formatInfo()->visualDepth);
    // An X colour map belongs to one visual, so a window whose visual differs from its parent's
    // cannot take over the parent's map.
    EXPECT_NE(canvasAttributes.colormap, shellAttributes.colormap);
    EXPECT_EQ(canvasAttributes.width, 64);
}

TEST_F(GLCanvasTest, CanvasesOfOneRingDrawTheSameDisplayList)
{
    auto* a = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 0, 0, 0, 0, 32, 32);
    auto* b = new VrGLCanvas(shell, visual.get(), a, nullptr, 0, 0, 40, 0, 32, 32);
    realize();
    ASSERT_TRUE(a->hasContext());
    ASSERT_TRUE(b->hasContext());

    ASSERT_TRUE(a->makeContextCurrent());
    EXPECT_TRUE(a->isContextCurrent());
    EXPECT_FALSE(b->isContextCurrent());
    // Compiled once, in a's context only; b can know the list through sharing alone.
    GLuint list = compileRedQuad();

    auto drawsTheList = [list](VrGLCanvas* canvas) {
        EXPECT_TRUE(canvas->makeContextCurrent());
        EXPECT_TRUE(glIsList(list));
        glViewport(0, 0, 32, 32);
        glDrawBuffer(GL_BACK);
        // The pixel is read before the swap, after which the back buffer's contents are undefined.
        glReadBuffer(GL_BACK);
        // Blue underneath tells a list that drew nothing, 0 0 255, from one that drew, 255 0 0.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(list);
        EXPECT_EQ(readPixel(16, 16), (std::array<int, 3>{255, 0, 0})) << canvas;
        canvas->swapFrameBuffers();
        // Released each time, so that the next canvas has to make its own context current.
        EXPECT_TRUE(canvas->releaseContext());
        EXPECT_FALSE(canvas->isContextCurrent());
    };
    drawsTheList(a);
    drawsTheList(b);

    // The lists outlive the canvas that made them, in the ring of one left behind.
    delete a;
    EXPECT_EQ(ringFrom(b), (std::vector<VrGLCanvas*>{b}));
    EXPECT_EQ(b->getSharePrev(), b);
    drawsTheList(b);

    // A canvas made later in that ring shares them too.
    auto* c = new VrGLCanvas(shell, visual.get(), b, nullptr, 0, 0, 80, 0, 32, 32);
    // The shell was realized before this canvas existed, so the canvas has to be created by
    // itself.
    c->create();
    ASSERT_TRUE(c->hasContext());
    drawsTheList(c);
    // By now both earlier canvases are gone, and the list lives on through c alone.
    delete b;
    EXPECT_EQ(ringFrom(c), (std::vector<VrGLCanvas*>{c}));
    drawsTheList(c);
}

TEST_F(GLCanvasTest, CanvasesOfSeparateRingsDoNotShareLists)
{
    auto* a = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 0, 0, 0, 0, 16, 16);
    auto* b = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 0, 0, 20, 0, 16, 16);
    realize();
    ASSERT_TRUE(a->makeContextCurrent());
    GLuint list = compileRedQuad();
    // A thread has one current context, so making b's current displaces a's without a release.
    ASSERT_TRUE(b->makeContextCurrent());
    EXPECT_FALSE(a->isContextCurrent());
    // The question is put to b's context, where the name from a's ring must mean nothing.
    EXPECT_FALSE(glIsList(list));
    EXPECT_TRUE(b->releaseContext());
}

TEST_F(GLCanvasTest, AShownCanvasPaintsThroughItsTarget)
{
    PaintTarget target;
    // No colour component can be -1, so a painter that gave up early fails the checks below.
    std::array<int, 3> drawn{-1, -1, -1};
    auto* canvas = new VrGLCanvas(shell, visual.get(), nullptr, &target, 77, 0, 10, 10, 60, 40);
    target.painter = [&](VrObject* sender) -> int32_t {
        EXPECT_EQ(sender, canvas);
        if (!canvas->makeContextCurrent())
            return 0;
        glViewport(0, 0, 60, 40);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        // Half of 255 is 127.5, which may be stored as 127 or 128; hence the tolerance of one.
        glClearColor(0.0f, 1.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawn = readPixel(30, 20);
        if (visual->isDoubleBuffer())
            canvas->swapFrameBuffers();
        // The drawing has to be finished before the pixels are read back through the server below.
        glFinish();
        canvas->releaseContext();
        return 1;
    };
    realize();
    // The paint arrives as an event, so events are pumped until the target has counted one.
    ASSERT_TRUE(pumpUntil([&] { return target.paints > 0; })) << "the canvas was never painted";
    EXPECT_EQ(target.lastIdentifier, 77);
    EXPECT_EQ(drawn[0], 0);
    EXPECT_EQ(drawn[1], 255);
    EXPECT_NEAR(drawn[2], 128, 1);

    // What the swap put on the screen, as another client sees it.
    const VrTestPixels shown = read(canvas, 30, 20, 1, 1);
    ASSERT_EQ(shown.colours.size(), 1u);
    const VrColour pixel = shown.at(0, 0);
    EXPECT_EQ(colourRed(pixel), 0u);
    EXPECT_EQ(colourGreen(pixel), 255u);
    EXPECT_NEAR(double(colourBlue(pixel)), 128.0, 1.0);
    // The target is a local and goes at the end of the test, before the teardown deletes the
    // shell, so the canvas that points to it is deleted first.
    delete canvas;
}

TEST_F(GLCanvasTest, TheFirstFrameAfterAResizeFillsTheWindowAtItsNewSize)
{
    auto* canvas = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 0, 0, 10, 10, 40, 30);
    realize();
    // A fatal assertion leaves only the lambda, so the calls are wrapped to stop the test as well.
    auto frame = [&](int width, int height, float red, float green) {
        ASSERT_TRUE(canvas->makeContextCurrent());
        glViewport(0, 0, width, height);
        glDrawBuffer(GL_BACK);
        glClearColor(red, green, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        canvas->swapFrameBuffers();
        canvas->releaseContext();
    };
    ASSERT_NO_FATAL_FAILURE(frame(40, 30, 1.0f, 0.0f));
    // A use without a swap, as picking is, binds the context at the old size once more.
    ASSERT_TRUE(canvas->makeContextCurrent());
    glFinish();
    canvas->releaseContext();
    canvas->resize(120, 90);
    // The server has to have handled the resize before the one frame that is checked.
    app->platform()->sync();
    // One frame only: a renderer still at the old size would put 40 x 30 pixels on the screen.
    ASSERT_NO_FATAL_FAILURE(frame(120, 90, 0.0f, 1.0f));
    const VrTestPixels shown = read(canvas);
    ASSERT_EQ(shown.width, 120);
    // All 10800 pixels must be green. A frame at the old size would give at most 1200, and the
    // first frame was red so that its remains cannot count.
    EXPECT_EQ(shown.count(makeColour(0, 255, 0)), 120 * 90);
    delete canvas;
}

TEST_F(GLCanvasTest, ACanvasAnswersAPaintAsItsTargetDid)
{
    PaintTarget target;
    VrCanvas canvas(shell, &target, 91);
    EXPECT_EQ(canvas.getBackColor(), app->getBackColor());
    EXPECT_TRUE(canvas.isShown());
    EXPECT_TRUE(canvas.isEnabled());
    VrEventRecord event;
    event.type = MsgPaint;
    // Without a painter the target answers 0 but still counts the paint, which is why two are
    // expected below.
    EXPECT_EQ(canvas.handle(nullptr, vrSelector(MsgPaint, 0), &event), 0);
    target.painter = [](VrObject*) { return 1; };
    EXPECT_EQ(canvas.handle(nullptr, vrSelector(MsgPaint, 0), &event), 1);
    EXPECT_EQ(target.paints, 2);
    // The message was sent with identifier 0; the canvas passes it on under its own, 91.
    EXPECT_EQ(target.lastIdentifier, 91);

    // With no target to ask, the paint counts as not handled.
    VrCanvas orphan(shell);
    EXPECT_EQ(orphan.handle(nullptr, vrSelector(MsgPaint, 0), &event), 0);
}

TEST_F(GLCanvasTest, TheCanvasIsToldOfItsCreationOnceItsContextExists)
{
    auto* canvas = new CreateWatcher(shell, visual.get());
    realize();
    // Realizing the shell created the canvas too, with one message.
    EXPECT_EQ(canvas->creates, 1);
    EXPECT_TRUE(canvas->currentAtCreate);
    // Creating what already exists must not send the message a second time.
    canvas->create();
    EXPECT_EQ(canvas->creates, 1);
}

TEST_F(GLCanvasTest, DestroyAndCreateAgainMakeAFreshContext)
{
    auto* canvas = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 0, 0, 0, 0, 16, 16);
    realize();
    ASSERT_TRUE(canvas->makeContextCurrent());
    // The context is still current here, so destroying the canvas must also leave the platform
    // with no current context.
    canvas->destroy();
    EXPECT_FALSE(canvas->hasContext());
    EXPECT_FALSE(canvas->isCreated());
    EXPECT_EQ(app->platform()->currentGLContext(), nullptr);
    canvas->create();
    EXPECT_TRUE(canvas->hasContext());
    EXPECT_TRUE(canvas->makeContextCurrent());
    EXPECT_TRUE(canvas->releaseContext());
}

TEST_F(GLCanvasTest, PersistenceKeepsTheRing)
{
    // The different identifiers and positions tell the two canvases apart after loading.
    auto* a = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 5, 0, 1, 2, 30, 20);
    auto* b = new VrGLCanvas(shell, visual.get(), a, nullptr, 6, 0, 40, 2, 30, 20);
    VrComposite* loaded = vrTestRoundTrip<VrComposite>(shell);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->numChildren(), 2);
    auto* la = dynamic_cast<VrGLCanvas*>(loaded->childAtIndex(0));
    auto* lb = dynamic_cast<VrGLCanvas*>(loaded->childAtIndex(1));
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(la->getShareNext(), lb);
    // In a ring of two, next and previous are the same canvas.
    EXPECT_EQ(la->getSharePrev(), lb);
    EXPECT_EQ(lb->getShareNext(), la);
    EXPECT_EQ(lb->getSelector(), 6);
    EXPECT_EQ(lb->getX(), 40);
    // The loaded links must lead to the loaded copies, not back to the originals.
    EXPECT_NE(la, a);
    EXPECT_NE(lb, b);
    // Deleting the copies must not unlink anything in the original ring.
    delete loaded;
    EXPECT_EQ(ringFrom(a), (std::vector<VrGLCanvas*>{a, b}));
}

TEST_F(GLCanvasTest, ARingWithAnotherVisualCannotMakeAContext)
{
    // The threadsafe style runs the test again in a new process up to the fatal statement, instead
    // of going on in a bare fork of a process with an open display connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VrGLVisual other(app.get(), VisualDoubleBuffer);
    auto* a = new VrGLCanvas(shell, visual.get(), nullptr, nullptr, 0, 0, 0, 0, 16, 16);
    realize();
    ASSERT_TRUE(a->hasContext());
    // The newcomer's neighbour is the canvas with the context, so only a check of the
    // newcomer's own visual sees the difference.
    auto* b = new VrGLCanvas(shell, &other, a, nullptr, 0, 0, 20, 0, 16, 16);
    ASSERT_EQ(b->getShareNext(), a);
    EXPECT_DEATH(b->create(), "unable to create GL window\\.");
}

TEST_F(GLCanvasTest, ACanvasWithoutAGLVisualCannotBeMade)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The shell is realized before the canvas is added, so the failure comes from the create below
    // and not from here.
    realize();
    auto* plain = new VrGLCanvas(shell, nullptr, nullptr, nullptr, 0, 0, 0, 0, 16, 16);
    // The constructor takes only a GL visual, so the ordinary one is set afterwards.
    plain->setVisual(app->getDefaultVisual());
    EXPECT_DEATH(plain->create(), "unable to create GL window\\.");
}

TEST_F(GLCanvasTest, AContextTheServerRefusesIsAnsweredWithItsReason)
{
    VrGLConfig unknown;
    unknown.index = 1000000;
    std::string failure;
    // A refusal comes back as null with a reason in the string, where the canvas's own create
    // would end the process.
    EXPECT_EQ(app->platform()->tryCreateGLContext(unknown, nullptr, failure), nullptr);
    EXPECT_NE(failure.find("not offered"), std::string::npos) << failure;

    // Nothing was realized in this test, so the visual is created by hand before its format is
    // used.
    visual->create();
    // The first call left its reason here; cleared, the string can show that a success adds none.
    failure.clear();
    std::unique_ptr<VrGLContext> made = app->platform()->tryCreateGLContext(*visual->formatInfo(), nullptr, failure);
    EXPECT_NE(made, nullptr);
    EXPECT_TRUE(failure.empty()) << failure;
}
