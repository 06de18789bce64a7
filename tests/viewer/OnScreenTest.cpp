// What a viewer placed by its parent's layout shows on the X server: its first frame, and the
// frame after the layout has made it narrower. Pixels are read from the server, as another
// client sees them, since the renderer's own buffers can hold a frame the window never got.
#include "VrCanvas.h"
#include "VrGLVertices.h"
#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrGuiTest.h"
#include "VrHorizontalFrame.h"
#include "VrTopWindow.h"
#include "VrVector3.h"

#include <memory>

namespace {

constexpr VrColour White = makeColour(255, 255, 255);

} // namespace

// A top window whose row holds a viewer made without a size, as layouts make them, and a
// hidden frame beside it; showing the frame halves the viewer's width.
class ViewerOnScreenTest : public VrGuiTest {
protected:
    static constexpr int ShellWidth = 400;
    static constexpr int ShellHeight = 300;
    // The row's padding keeps the hidden frame, which has never been placed, off the viewer.
    static constexpr int Pad = 4;
    static constexpr int WideWidth = ShellWidth - 2 * Pad;
    static constexpr int NarrowWidth = WideWidth / 2;
    static constexpr int ViewerHeight = ShellHeight - 2 * Pad;

    ViewerOnScreenTest() : VrGuiTest("vieweronscreen", Start::InSetUp, 90) {}

    void SetUp() override
    {
        VrGuiTest::SetUp();
        if (HasFatalFailure())
            return;
        visual = std::make_unique<VrGLVisual>(app.get(), VisualDoubleBuffer);
        shell = new VrTopWindow(app.get(), "Laid out", nullptr, nullptr, DecorAll, 40, 40, ShellWidth, ShellHeight);
        auto* row = new VrHorizontalFrame(shell, LayoutFillX | LayoutFillY, 0, 0, 0, 0, Pad, Pad, Pad, Pad, 0, 0);
        viewer = new VrGLViewer(row, visual.get(), nullptr, 0, LayoutFillX | LayoutFillY);
        side = new VrCanvas(row, nullptr, 0, LayoutFillX | LayoutFillY);
        side->hide();
        sphere.setColour({1, 1, 1, 1});
        viewer->setScene(&sphere);
        viewer->setBackground({0, 0, 0, 1}, 2);
    }

    void TearDown() override
    {
        if (viewer)
            viewer->setScene(nullptr);
        app.reset();
        visual.reset();
        VrGuiTest::TearDown();
    }

    // Shows the shell and waits for the viewer's first frame at the size the layout gave it.
    void showShell()
    {
        shell->create();
        shell->show();
        ASSERT_TRUE(pumpUntil([&] {
            return serverView(viewer).viewable && serverView(viewer).width == WideWidth && viewer->framesDrawn() > 0;
        })) << "the viewer was not shown and drawn";
        pump(60);
    }

    // The white disc of the sphere as the server shows it: centred in the window and round.
    void expectDiscCentredIn(const VrTestPixels& pixels, int width, int height)
    {
        const VrTestPixels::Box disc = pixels.bounds(White);
        ASSERT_GT(disc.width, 0) << "no part of the sphere is on the screen";
        EXPECT_NEAR(disc.x * 2 + disc.width, width, 3) << disc;
        EXPECT_NEAR(disc.y * 2 + disc.height, height, 3) << disc;
        EXPECT_NEAR(disc.width, disc.height, 2) << disc;
    }

    std::unique_ptr<VrGLVisual> visual;
    VrTopWindow* shell = nullptr;
    VrGLViewer* viewer = nullptr;
    VrCanvas* side = nullptr;
    // One vertex: creating the viewer aims the camera at a scene of diameter 1, which the
    // sphere's disc fills to about two fifths.
    VrVector3 origin;
    VrGLVertices sphere{0, 0, 0, VerticesPoints | ShapeDrawSurface, &origin, 1, 0.4f, 1.0f};
};

TEST_F(ViewerOnScreenTest, FirstFrameAfterTheLayoutSizedTheWindowIsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(showShell());
    ASSERT_EQ(viewer->framesDrawn(), 1u) << "a later frame would hide a first one that was lost";
    expectDiscCentredIn(read(viewer), WideWidth, ViewerHeight);
}

TEST_F(ViewerOnScreenTest, NarrowedByItsParentItShowsTheSceneInTheNewProjection)
{
    ASSERT_NO_FATAL_FAILURE(showShell());
    // A second frame, so that the wide picture is on the screen whatever became of the first.
    viewer->update();
    ASSERT_TRUE(pumpUntil([&] { return viewer->framesDrawn() > 1; }));
    const int wideDisc = read(viewer).bounds(White).width;
    ASSERT_GT(wideDisc, 0);

    side->show();
    side->recalc();
    ASSERT_TRUE(pumpUntil([&] { return serverView(viewer).width == NarrowWidth; })) << "the viewer was not narrowed";
    pump(100);
    ASSERT_EQ(viewer->getViewport().width, NarrowWidth);
    const VrTestPixels pixels = read(viewer);
    expectDiscCentredIn(pixels, NarrowWidth, ViewerHeight);
    // The width is now the smaller side and spans the scene, so the sphere is drawn smaller.
    EXPECT_NEAR(pixels.bounds(White).width, wideDisc * NarrowWidth / ViewerHeight, 3);
}
