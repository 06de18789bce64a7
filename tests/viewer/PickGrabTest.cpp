// Picking through GL selection at projected pixels, the growth of the selection buffer, the
// click that selects and reports an object, and pixels read back from the rendered frame.
#include "ViewerFixture.h"

#include "VrBox3.h"
#include "VrGLGroup.h"
#include "VrGLPoint.h"
#include "VrGLVertices.h"

#include <cmath>

namespace {

// Where the viewer's frustum puts a world point, in window pixels with y from the top.
void projectedPixel(const VrGLViewer& viewer, const VrVector3& world, int& px, int& py)
{
    // The steps OpenGL takes for a vertex, redone here so that the expected pixel does not come
    // from the picking code.
    VrVector3 eye = viewer.getTransform().transformPoint(world);
    const VrGLViewport& v = viewer.getViewport();
    // The first two rows of the perspective matrix. The camera looks along negative z, so the
    // division is by -eye.z; a point with eye.z at 0 has no pixel.
    double ndcX = (2 * v.hither / (v.right - v.left) * eye.x + (v.right + v.left) / (v.right - v.left) * eye.z) / -eye.z;
    double ndcY = (2 * v.hither / (v.top - v.bottom) * eye.y + (v.top + v.bottom) / (v.top - v.bottom) * eye.z) / -eye.z;
    // Rounded down with floor, because a plain cast rounds towards zero and would move a point
    // just left of the window onto column 0.
    px = int(std::floor((ndcX + 1) / 2 * v.width));
    // OpenGL counts rows from the bottom and the window from the top. With a height of 160, ndcY 0
    // gives row 80 from the bottom and 79 from the top.
    py = v.height - 1 - int(std::floor((ndcY + 1) / 2 * v.height));
}

// Records what the viewer tells its target, in order.
class ViewerRecorder : public VrObject {
    VR_DECLARE(ViewerRecorder)

public:
    int32_t handleDefault(VrObject*, VrSelector selector, void* data) override
    {
        uint16_t type = vrSelectorType(selector);
        // These depend on painting, focus and pointer movement and could arrive at any point, so
        // they are left out to keep the recorded order predictable.
        if (type == MsgMotion || type == MsgPaint || type == MsgUpdate || type == MsgEnter || type == MsgLeave ||
            type == MsgFocusIn || type == MsgFocusOut || type == MsgUngrabbed || type == MsgFocusSelf)
            return 0;
        types.push_back(type);
        // A list is the sender's and lives only as long as the message: its first element.
        bool list = type == MsgSelected || type == MsgDeselected || type == MsgDeleted;
        // One entry is added for each type, so objects[i] belongs to types[i]. Pointers other than
        // list elements are kept for comparison only, since their data may be gone after the
        // message.
        objects.push_back(list && data ? static_cast<VrGLObject**>(data)[0] : data);
        return 0;
    }
    std::vector<uint16_t> types;
    std::vector<void*> objects;
};

VR_IMPLEMENT(ViewerRecorder, VrObject)

} // namespace

// Gives the picking tests two points well apart at different depths and a fixed camera, so each
// point has its own pixel.
class ViewerPickTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // The order of adding matters: the test that picks the whole window expects near before
        // far.
        group.append(near = new VrGLPoint(0.5f, 0.4f, 0.2f));
        group.append(far = new VrGLPoint(-0.6f, -0.3f, -0.4f));
        viewer->setScene(&group);
        realize();
        // The camera is fitted to a fixed cube and not to the points, so their pixels depend only
        // on their coordinates.
        viewer->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));
    }
    void TearDown() override
    {
        // The group is a member and outlives this function, so the viewer can let go of it while
        // both still exist.
        if (viewer)
            viewer->setScene(nullptr);
        ViewerTest::TearDown();
    }

    VrGLGroup group;
    VrGLPoint* near = nullptr;
    VrGLPoint* far = nullptr;
};

TEST_F(ViewerPickTest, PickingAVertexAtItsProjectedPixelAnswersThatObject)
{
    int px = 0, py = 0;
    projectedPixel(*viewer, near->position, px, py);
    EXPECT_EQ(viewer->objectAt(px, py), near);
    projectedPixel(*viewer, far->position, px, py);
    EXPECT_EQ(viewer->objectAt(px, py), far);
    // A few hits fit into the buffer at its first size, so no second pass is needed.
    EXPECT_EQ(viewer->lastSelectionPasses(), 1);

    // Turned, the points land elsewhere, and the pick follows them.
    viewer->setRotation({0.0f, 0.7071068f, 0.0f, 0.7071068f});
    projectedPixel(*viewer, near->position, px, py);
    EXPECT_EQ(viewer->objectAt(px, py), near);
    // Without this a pick that answered any object for any pixel could pass the checks above.
    EXPECT_EQ(viewer->objectAt(2, 2), nullptr) << "the background holds nothing";

    std::vector<VrGLObject*> all = viewer->objectsInRect(0, 0, ViewerWidth, ViewerHeight);
    EXPECT_EQ(all, (std::vector<VrGLObject*>{near, far}));
}

TEST_F(ViewerTest, PickingAVertexOfTheAttractorAnswersItsVertexSet)
{
    std::vector<VrVector3> points = lorenzPoints(2000);
    // The set is given the vector's own storage, so points must not be resized while the graph is
    // in use.
    VrGLVertices graph(0, 0, 0, VerticesPoints | VerticesLines, points.data(), uint32_t(points.size()), 4, 1);
    viewer->setScene(&graph);
    realize();
    // The first, a middle and the last vertex, so a range that stops short at either end would be
    // noticed.
    for (size_t index : {size_t(0), size_t(999), size_t(1999)}) {
        int px = 0, py = 0;
        projectedPixel(*viewer, points[index], px, py);
        SCOPED_TRACE(testing::Message() << "vertex " << index << " at " << px << "," << py);
        // Each vertex answers the one set that holds it; picking here does not go down to single
        // vertices.
        EXPECT_EQ(viewer->objectAt(px, py), &graph);
    }
    EXPECT_EQ(viewer->objectAt(ViewerWidth - 2, 1), nullptr);
    viewer->setScene(nullptr);
}

TEST_F(ViewerPickTest, AnOverflowingSelectionDoublesItsBufferAndTiesGoToTheLaterHit)
{
    VrGLGroup crowd;
    // An OpenGL hit record takes three words plus its names. With one name, 600 hits need 2400
    // words, which is over 2048 and fits in 4096.
    for (int i = 0; i < 600; i++)
        crowd.append(new VrGLPoint(0.0f, 0.0f, 0.0f));
    viewer->setScene(&crowd);
    viewer->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));
    int px = 0, py = 0;
    projectedPixel(*viewer, {0, 0, 0}, px, py);
    // All the points share one depth, so depth cannot decide and the last one drawn, child 599,
    // has to win.
    EXPECT_EQ(viewer->objectAt(px, py), crowd.child(599));
    EXPECT_EQ(viewer->lastSelectionPasses(), 4) << "512, 1024, 2048 and 4096 words";
    // The larger buffer served that pick only; the configured size stays where it was.
    EXPECT_EQ(viewer->getMaxHits(), 512u);
    // crowd is a local, so the viewer is given the fixture's group again before it goes away.
    viewer->setScene(&group);
}

TEST_F(ViewerPickTest, AClickOnAnObjectSelectsItAndTellsTheTarget)
{
    ViewerRecorder recorder;
    viewer->setTarget(&recorder);
    int px = 0, py = 0;
    projectedPixel(*viewer, near->position, px, py);
    moveTo(px, py);
    // No move comes between press and release, so the viewer takes it as a click and not as a turn
    // of the camera.
    button(1, true);
    button(1, false);
    EXPECT_EQ(viewer->getSelection(), near);
    // The order is part of the check: the raw button messages come first, then the pick and the
    // change of selection, and the click and the command last.
    std::vector<uint16_t> wanted{MsgLeftButtonPress, MsgLeftButtonRelease, MsgPicked, MsgChanged,
                                 MsgSelected,        MsgClicked,           MsgCommand};
    EXPECT_EQ(recorder.types, wanted);
    // EXPECT_EQ does not stop the test, and with a shorter list the indexes below would read past
    // the end.
    if (recorder.types == wanted) {
        EXPECT_EQ(recorder.objects[3], near);
        EXPECT_EQ(recorder.objects[4], near);
        EXPECT_EQ(recorder.objects[5], near);
        EXPECT_EQ(recorder.objects[6], near);
    }
    viewer->setTarget(nullptr);
}

TEST_F(ViewerTest, GrabbedPixelsOfAWhiteSphereOnBlackAreWhiteAtTheCentreAndBlackAtTheCorners)
{
    VrVector3 origin;
    VrGLVertices sphere(0, 0, 0, VerticesPoints | ShapeDrawSurface, &origin, 1, 1.0f, 1.0f);
    sphere.setColour({1, 1, 1, 1});
    viewer->setScene(&sphere);
    viewer->setBackground({0, 0, 0, 1}, 2);
    realize();
    viewer->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));

    std::vector<uint8_t> pixels;
    ASSERT_TRUE(viewer->grabPixels(pixels, 0, 0, ViewerWidth, ViewerHeight));
    // Four bytes a pixel: 200 * 160 * 4 is 128000. The lookups below rely on this size, so a wrong
    // one stops the test.
    ASSERT_EQ(pixels.size(), size_t(ViewerWidth) * ViewerHeight * 4);
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(size_t(y) * ViewerWidth + size_t(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(ViewerWidth / 2, ViewerHeight / 2), (std::array<int, 3>{255, 255, 255}));
    // All four corners, so a picture that was shifted or only partly cleared would be noticed.
    for (auto [x, y] : {std::pair{0, 0}, {ViewerWidth - 1, 0}, {0, ViewerHeight - 1}, {ViewerWidth - 1, ViewerHeight - 1}})
        EXPECT_EQ(at(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
    // A rectangle without width is refused and not answered with an empty picture.
    EXPECT_FALSE(viewer->grabPixels(pixels, 0, 0, 0, 10));

    // Hidden, the viewer still answers its rendered scene.
    viewer->hide();
    // Lets the hiding take effect first, so the next grab really comes from a hidden window.
    pump(40);
    ASSERT_TRUE(viewer->grabPixels(pixels, 0, 0, ViewerWidth, ViewerHeight));
    EXPECT_EQ(at(ViewerWidth / 2, ViewerHeight / 2), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(0, 0), (std::array<int, 3>{0, 0, 0}));
    viewer->setScene(nullptr);
}

TEST_F(ViewerTest, AViewerNeverShownGrabsItsRenderedSceneAndCreatingAgainKeepsTheCamera)
{
    viewer->setBackground({0, 1, 0, 1}, 2);
    // Created but not shown: the window has a context, yet nothing has appeared on the screen.
    shell->create();
    ASSERT_TRUE(viewer->hasContext());
    viewer->setZoom(3.0);
    // Creating an existing window again must not aim the camera anew, or the zoom of 3 would be
    // lost.
    shell->create();
    EXPECT_DOUBLE_EQ(viewer->getZoom(), 3.0);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(viewer->grabPixels(pixels, 0, 0, 20, 10));
    // Every pixel is checked, and ASSERT_EQ stops at the first wrong one, so a failed grab does
    // not print 200 messages.
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]}), (std::array<int, 3>{0, 255, 0}))
            << "pixel " << i / 4;
}

TEST_F(ViewerTest, GrabbedPixelsComeTopRowFirst)
{
    viewer->setBackground({1, 0, 0, 1}, 0);
    viewer->setBackground({0, 0, 1, 1}, 1);
    realize();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(viewer->grabPixels(pixels, 0, 0, ViewerWidth, ViewerHeight));
    // The middle of the first row, at byte 400; the last row's middle starts at (159 * 200 + 100)
    // * 4, which is 127600.
    const uint8_t* top = &pixels[(ViewerWidth / 2) * 4];
    const uint8_t* bottom = &pixels[(size_t(ViewerHeight - 1) * ViewerWidth + ViewerWidth / 2) * 4];
    // The background blends from top to bottom, so even the outer rows are slightly mixed and the
    // limits leave room for that.
    EXPECT_GT(top[0], 240);
    EXPECT_LT(top[2], 15);
    EXPECT_LT(bottom[0], 15);
    EXPECT_GT(bottom[2], 240);
}

TEST_F(ViewerTest, AntialiasingWithAnAccumulationBufferAveragesEightFramesJitteredBelowAPixel)
{
    // The configurations with an accumulation buffer are the unaccelerated ones.
    VrGLVisual accumVisual(app.get(), VisualDoubleBuffer | VisualSoftwareOnly);
    accumVisual.setAccumRedSize(16);
    accumVisual.setAccumGreenSize(16);
    accumVisual.setAccumBlueSize(16);
    accumVisual.setAccumAlphaSize(16);
    // The fixture's viewer was made with another visual, so this test needs a window and a viewer
    // of its own.
    auto* window = new VrTopWindow(app.get(), "Antialiased", nullptr, nullptr, DecorAll, 300, 40, ViewerWidth,
                                   ViewerHeight);
    auto* smooth = new VrGLViewer(window, &accumVisual, nullptr, 0, 0x33C | ViewerAntialias, 0, 0, ViewerWidth,
                                  ViewerHeight);
    VrVector3 origin;
    VrGLVertices sphere(0, 0, 0, VerticesPoints | ShapeDrawSurface, &origin, 1, 1.0f, 1.0f);
    sphere.setColour({1, 1, 1, 1});
    smooth->setScene(&sphere);
    smooth->setBackground({0, 0, 0, 1}, 2);
    window->create();
    ASSERT_TRUE(smooth->hasContext());
    if (smooth->antialiasMethod() != VrGLViewer::AntialiasMethod::Accumulation) {
        // The window goes before the skip leaves the function, while the visual its viewer uses
        // still exists.
        delete window;
        GTEST_SKIP() << "the server offers no configuration with an accumulation buffer";
    }
    smooth->resize(ViewerWidth, ViewerHeight);
    smooth->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));

    uint64_t before = smooth->framesDrawn();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(smooth->grabPixels(pixels, 0, 0, ViewerWidth, ViewerHeight));
    // One grab renders the scene once for each jitter offset, and each of these passes counts as a
    // frame.
    EXPECT_EQ(smooth->framesDrawn(), before + VrGLViewer::JitterCount);
    int grey = 0;
    // Counts pixels that are neither nearly black nor nearly white. The picture has no colour, so
    // the red byte is enough.
    for (size_t i = 0; i < pixels.size(); i += 4)
        grey += pixels[i] > 8 && pixels[i] < 247;
    // The sphere's outline, about 2 pi 40 pixels long, is softened within about one pixel; offsets
    // taken at the near plane as if it were the centre's would smear it over several.
    EXPECT_GT(grey, 50);
    // The outline is about 251 pixels long, so 350 allows a soft edge of roughly 1.4 pixels and no
    // more.
    EXPECT_LT(grey, 350);
    // The average of equally white frames has to be full white, so nothing may be lost in the
    // adding and scaling.
    EXPECT_EQ(pixels[(size_t(ViewerHeight / 2) * ViewerWidth + ViewerWidth / 2) * 4], 255);
    smooth->setScene(nullptr);
    // Deleted here because the sphere and the visual are locals that end with the function, and
    // the viewer has to go before them.
    delete window;
}
