// Antialiasing on every visual: the jittered passes averaged in the accumulation buffer, in a
// framebuffer object or in client memory give one picture, and where the visual has no
// accumulation buffer the picture is shown plain at once and refined in idle time.
#include "VrBox3.h"
#include "VrGLVertices.h"
#include "ViewerFixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Method = VrGLViewer::AntialiasMethod;

// Pixels neither background nor sphere: what smoothing puts along the outline.
int intermediateCount(const VrTestPixels& pixels)
{
    // The scene these counts are used on is a white sphere on black, so the red channel alone
    // stands for the grey level. Levels 0 to 8 and 247 to 255 count as background or sphere, 9 to
    // 246 as smoothed.
    return int(std::count_if(pixels.colours.begin(), pixels.colours.end(), [](VrColour c) {
        return colourRed(c) > 8 && colourRed(c) < 247;
    }));
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Only the length both buffers share is compared, and two empty ones give 0, so callers assert
    // that each grab succeeded first. Bytes 10 and 250 give 240, whichever buffer holds the
    // larger.
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

const char* nameOf(Method method)
{
    switch (method) {
    case Method::Accumulation:
        return "Accumulation";
    case Method::Framebuffer:
        return "Framebuffer";
    case Method::ClientMemory:
        return "ClientMemory";
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // warn when a new method is not named here.
    return "?";
}

} // namespace

// Fixture with a white sphere on black in the viewer, leaving the window unrealized so that each
// test chooses when antialiasing is switched on.
class AntialiasTest : public ViewerTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base set-up returns only from that function, so the failure is
        // checked before the viewer is used.
        ViewerTest::SetUp();
        if (HasFatalFailure())
            return;
        sphere.setColour({1, 1, 1, 1});
        viewer->setScene(&sphere);
        viewer->setBackground({0, 0, 0, 1}, 2);
    }

    void TearDown() override
    {
        // The scene is detached before the base tear-down, which clears the viewer pointer and
        // destroys the application. The pointer is still null when set-up failed early.
        if (viewer)
            viewer->setScene(nullptr);
        ViewerTest::TearDown();
    }

    // Shown plain, then switched to antialiasing by the method; the frame of the switch is drawn
    // by the test, so its passes are counted from 0.
    void realizeAntialiased(Method method)
    {
        // The order matters: the switch is made on a realized window, and the paint it leaves
        // waiting is flushed last, because a refinement step draws no pass while a paint is
        // pending. Callers wrap this in ASSERT_NO_FATAL_FAILURE, since an assertion here ends only
        // the helper.
        realize();
        viewer->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));
        viewer->setOptions(viewer->getOptions() | ViewerAntialias);
        viewer->preferAntialiasMethod(method);
        ASSERT_EQ(viewer->antialiasMethod(), method) << "the default visual offers " << nameOf(method);
        loop->flushPaints();
    }

    // Hands the viewer its idle chore directly, without running the loop, so a test can count
    // passes one call at a time.
    void refineOnce() { viewer->handle(viewer, vrSelector(MsgChore, VrGLViewer::ViewerIdRefine), nullptr); }

    // Declared before the sphere, whose initializer takes its address.
    VrVector3 origin;
    VrGLVertices sphere{0, 0, 0, VerticesPoints | ShapeDrawSurface, &origin, 1, 1.0f, 1.0f};
};

class AntialiasRefinementTest : public AntialiasTest, public testing::WithParamInterface<Method> {};

TEST_P(AntialiasRefinementTest, ShowsThePlainFrameFirstThenTheAverageOfTheJitteredPasses)
{
    realize();
    viewer->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));
    settle();
    EXPECT_EQ(intermediateCount(read(viewer)), 0) << "without antialiasing the outline is hard";

    uint64_t before = viewer->framesDrawn();
    viewer->setOptions(viewer->getOptions() | ViewerAntialias);
    viewer->preferAntialiasMethod(GetParam());
    ASSERT_EQ(viewer->antialiasMethod(), GetParam());
    // The paint is delivered by hand instead of through the loop, so no idle pass can slip in
    // before the plain frame is counted.
    viewer->handle(viewer, vrSelector(MsgPaint, 0), nullptr);
    EXPECT_EQ(viewer->framesDrawn(), before + 1) << "the first frame is one plain frame";
    EXPECT_EQ(viewer->antialiasPassesShown(), 0);

    ASSERT_TRUE(pumpUntil([&] { return viewer->antialiasPassesShown() == VrGLViewer::JitterCount; }))
        << "the loop's idle time did not refine the picture";
    settle();
    VrTestPixels shown = read(viewer);
    // 2 pi 40 is about 251, so the limits of 50 and 350 accept anything from a fifth of the
    // outline's pixels up to about 1.4 pixels across its whole length.
    int smoothed = intermediateCount(shown);
    // The outline, about 2 pi 40 pixels long, is softened within about a pixel.
    EXPECT_GT(smoothed, 50);
    EXPECT_LT(smoothed, 350);
    EXPECT_EQ(shown.at(ViewerWidth / 2, ViewerHeight / 2), makeColour(255, 255, 255));

    // What the screen ends with is the whole average, as a frame drawn at once gives it.
    std::vector<uint8_t> grabbed;
    ASSERT_TRUE(viewer->grabPixels(grabbed, 0, 0, ViewerWidth, ViewerHeight));
    int largest = 0;
    for (int y = 0; y < ViewerHeight; y++)
        for (int x = 0; x < ViewerWidth; x++) {
            // Four bytes per pixel, rows in the same order as the screen's: x 3, y 2 starts at (2
            // * 200 + 3) * 4 = 1612. The fourth byte is not compared.
            const uint8_t* pixel = &grabbed[(size_t(y) * ViewerWidth + size_t(x)) * 4];
            VrColour c = shown.at(x, y);
            const uint32_t channels[3] = {colourRed(c), colourGreen(c), colourBlue(c)};
            for (int i = 0; i < 3; i++)
                largest = std::max(largest, std::abs(int(channels[i]) - int(pixel[i])));
        }
    EXPECT_LE(largest, 1);
}

// Accumulation is left out because refinement in idle time belongs to the two methods that work
// without that buffer.
INSTANTIATE_TEST_SUITE_P(Methods, AntialiasRefinementTest, testing::Values(Method::Framebuffer, Method::ClientMemory),
                         [](const testing::TestParamInfo<Method>& info) { return std::string(nameOf(info.param)); });

TEST_F(AntialiasTest, AMovingCameraStopsTheRefinementAndAChangeStartsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(realizeAntialiased(Method::Framebuffer));
    refineOnce();
    refineOnce();
    EXPECT_EQ(viewer->antialiasPassesShown(), 2);

    uint64_t frames = viewer->framesDrawn();
    viewer->setMode(VrGLViewer::ModeRotating);
    refineOnce();
    EXPECT_EQ(viewer->framesDrawn(), frames) << "no pass is drawn while the camera turns";
    EXPECT_EQ(viewer->antialiasPassesShown(), 2);

    viewer->setMode(VrGLViewer::ModeIdle);
    refineOnce();
    EXPECT_EQ(viewer->antialiasPassesShown(), 3) << "a camera at rest goes on where it stopped";

    // A turn of 45 degrees about the y axis: the sine and cosine of the half angle, 22.5 degrees.
    // The sphere looks the same from there, but the changed camera alone must restart the picture.
    viewer->setRotation(VrRotation(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    refineOnce();
    EXPECT_EQ(viewer->antialiasPassesShown(), 3) << "the waiting paint starts the picture again, not a pass";
    viewer->handle(viewer, vrSelector(MsgPaint, 0), nullptr);
    EXPECT_EQ(viewer->antialiasPassesShown(), 0);
    ASSERT_TRUE(pumpUntil([&] { return viewer->antialiasPassesShown() == VrGLViewer::JitterCount; }));
}

TEST_F(AntialiasTest, EveryMethodGivesThePictureOfTheAccumulationBuffer)
{
    // The configurations with an accumulation buffer are the unaccelerated ones.
    VrGLVisual accumVisual(app.get(), VisualDoubleBuffer | VisualSoftwareOnly);
    accumVisual.setAccumRedSize(16);
    accumVisual.setAccumGreenSize(16);
    accumVisual.setAccumBlueSize(16);
    accumVisual.setAccumAlphaSize(16);
    // This window is created but never shown; its pictures are all read with grabPixels. It is
    // deleted before the visual and the scene, which are locals of the test, go out of scope.
    auto* window = new VrTopWindow(app.get(), "Accumulated", nullptr, nullptr, DecorAll, 300, 40, ViewerWidth,
                                   ViewerHeight);
    auto* smooth = new VrGLViewer(window, &accumVisual, nullptr, 0, 0x33C | ViewerAntialias | ViewerLighting |
                                                                        ViewerFog, 0, 0, ViewerWidth, ViewerHeight);
    // Lit and fogged over a gradient: every level of every channel is in play, not just two.
    VrVector3 corners[2] = {{-0.6f, -0.4f, 0.0f}, {0.5f, 0.45f, -0.3f}};
    VrGLVertices balls(0, 0, 0, VerticesPoints | ShapeDrawSurface, corners, 2, 0.5f, 1.0f);
    balls.setColour({1.0f, 0.55f, 0.2f, 1.0f});
    smooth->setScene(&balls);
    smooth->setBackground({0.1f, 0.2f, 0.6f, 1.0f}, 0);
    smooth->setBackground({0.9f, 0.8f, 0.3f, 1.0f}, 1);
    window->create();
    ASSERT_TRUE(smooth->hasContext());
    if (smooth->antialiasMethod() != Method::Accumulation) {
        smooth->setScene(nullptr);
        delete window;
        GTEST_SKIP() << "the server offers no configuration with an accumulation buffer";
    }
    smooth->resize(ViewerWidth, ViewerHeight);
    smooth->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));

    std::vector<uint8_t> accumulated;
    ASSERT_TRUE(smooth->grabPixels(accumulated, 0, 0, ViewerWidth, ViewerHeight));
    // Scene, camera and size stay as they were for the accumulated picture, so any difference
    // comes from the method. Each grab has to run the full set of passes at once, with no idle
    // time in between.
    for (Method method : {Method::Framebuffer, Method::ClientMemory}) {
        smooth->preferAntialiasMethod(method);
        ASSERT_EQ(smooth->antialiasMethod(), method);
        std::vector<uint8_t> averaged;
        ASSERT_TRUE(smooth->grabPixels(averaged, 0, 0, ViewerWidth, ViewerHeight));
        EXPECT_EQ(smooth->antialiasPassesShown(), VrGLViewer::JitterCount);
        EXPECT_LE(largestDifference(accumulated, averaged), 1) << nameOf(method);
    }
    smooth->preferAntialiasMethod(Method::Accumulation);
    // The control: a plain picture must differ by more than 40 levels somewhere, which shows that
    // the limit of 1 above can tell a smoothed outline from a hard one.
    smooth->setOptions(smooth->getOptions() & ~ViewerAntialias);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(smooth->grabPixels(plain, 0, 0, ViewerWidth, ViewerHeight));
    EXPECT_GT(largestDifference(accumulated, plain), 40) << "the antialiased picture differs along the outlines";
    smooth->setScene(nullptr);
    delete window;
}

TEST_F(AntialiasTest, AHiddenViewerIsNotRefined)
{
    ASSERT_NO_FATAL_FAILURE(realizeAntialiased(Method::ClientMemory));
    refineOnce();
    EXPECT_EQ(viewer->antialiasPassesShown(), 1);
    viewer->hide();
    // Taken after hiding, so only a frame drawn by the refinement step itself would change it.
    const uint64_t frames = viewer->framesDrawn();
    refineOnce();
    EXPECT_EQ(viewer->framesDrawn(), frames);
    EXPECT_EQ(viewer->antialiasPassesShown(), 1);
}
