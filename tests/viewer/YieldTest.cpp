// A frame painted for the screen stops for a key or button waiting in the queue, so that a large
// scene does not hold up the answer to a click; it is painted again once the input is handled.
// Frames read back never stop.
#include "VrEventLoop.h"
#include "VrGLVertices.h"
#include "ViewerFixture.h"

#include <chrono>

namespace {

constexpr uint32_t ShiftKey = 0xFFE1;

} // namespace

class ViewerYieldTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        if (HasFatalFailure())
            return;
        points = lorenzPoints(3 * VrGLVertices::ChunkVertices);
        cloud = std::make_unique<VrGLVertices>(0, 0, 0, VerticesPoints | ShapeDrawSurface, points.data(),
                                               uint32_t(points.size()), 0.4f, 1.0f);
        viewer->setOptions(viewer->getOptions() | ViewerLighting);
        viewer->setScene(cloud.get());
    }

    void TearDown() override
    {
        if (viewer)
            viewer->setScene(nullptr);
        ViewerTest::TearDown();
        cloud.reset();
    }

    // Presses the key through the server and waits until the application's queue holds it.
    bool pressWaiting()
    {
        peer.key(ShiftKey, true);
        peer.sync();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
            if (loop->urgentInputPending())
                return true;
        return false;
    }

    std::vector<VrVector3> points;
    std::unique_ptr<VrGLVertices> cloud;
};

TEST_F(ViewerYieldTest, APaintStopsForAWaitingPressAndComesAgainOnceItIsHandled)
{
    realize();
    viewer->fitToBox(cloud->boundingBox());
    settle();
    const uint64_t yielded = viewer->framesYielded();
    EXPECT_FALSE(loop->urgentInputPending());

    ASSERT_TRUE(pressWaiting());
    viewer->handle(viewer, vrSelector(MsgPaint, 0), nullptr);
    EXPECT_EQ(viewer->framesYielded(), yielded + 1);
    EXPECT_TRUE(loop->paintPending(viewer)) << "the frame that stopped is asked for again";

    peer.key(ShiftKey, false);
    const uint64_t frames = viewer->framesDrawn();
    ASSERT_TRUE(pumpUntil([&] { return !loop->paintPending(viewer) && viewer->framesDrawn() > frames; }));
    EXPECT_EQ(viewer->framesYielded(), yielded + 1) << "with the input handled the frame is drawn whole";
}

TEST_F(ViewerYieldTest, AFrameReadBackNeverStops)
{
    realize();
    viewer->fitToBox(cloud->boundingBox());
    settle();
    const uint64_t yielded = viewer->framesYielded();
    ASSERT_TRUE(pressWaiting());
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(viewer->grabPixels(pixels, 0, 0, ViewerWidth, ViewerHeight));
    EXPECT_EQ(viewer->framesYielded(), yielded);
    peer.key(ShiftKey, false);
    settle();
}
