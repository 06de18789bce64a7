// The camera: its values on a new viewer, the viewing volume in both projections, the clamps of
// the eye distance and the view angle, fitting the attractor's points, the trackball and the
// steps that must not spoil the camera.
#include "ViewerFixture.h"

#include "VrBox3.h"
#include "VrGLVertices.h"
#include "VrTestRoundTrip.h"

#include <cmath>
#include <limits>

namespace {

// Drives a viewer through its camera setters and compares distances, angles, volumes and rotations
// with values worked out in the tests. Most tests call realize first, which fits the scene or,
// without one, a box of diameter 2; later figures build on that fit. Eye distance and view angle
// are tied together through the diameter, so setting one moves the other. Multiplying by the
// constant below turns radians into degrees, and dividing by it turns degrees into radians.
constexpr double Degrees = 180.0 / 3.14159265358979323846;

} // namespace

TEST_F(ViewerTest, NewViewerLooksFromThirtyDegreesAndCreateFitsTheUnitBox)
{
    EXPECT_NEAR(viewer->getEyeDistance(), 7.464116, 1e-6);
    EXPECT_DOUBLE_EQ(viewer->getViewAngle(), 30.0);
    EXPECT_DOUBLE_EQ(viewer->getZoom(), 1.0);
    EXPECT_EQ(viewer->getMaxHits(), 512u);
    EXPECT_EQ(viewer->getProjection(), uint32_t(VrGLViewer::ProjectionPerspective));
    EXPECT_FALSE(viewer->turboMode());
    EXPECT_FALSE(viewer->isDrawingTurbo());

    realize();
    // The fit places the eye at 1.1 diameters, 2.2 here, and the angle follows as twice atan(2 /
    // 2.2), about 84.547 degrees.
    EXPECT_DOUBLE_EQ(viewer->getDiameter(), 2.0);
    EXPECT_NEAR(viewer->getEyeDistance(), 2.2, 1e-9);
    EXPECT_NEAR(viewer->getViewAngle(), 84.547, 1e-3);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
}

TEST_F(ViewerTest, ViewingVolumeSpansTheSceneAcrossTheSmallerSide)
{
    realize();
    viewer->resize(200, 100);
    viewer->setProjection(VrGLViewer::ProjectionParallel);
    // The reference follows the viewer's current viewport, so the perspective checks further down
    // read new values without fetching it again.
    const VrGLViewport& v = viewer->getViewport();
    EXPECT_EQ(v.width, 200);
    // The diameter of 2 spans the smaller side, the height of 100 pixels, giving 0.02 per pixel
    // and -1 to 1. At the same scale the 200 pixels of width run from -2 to 2.
    EXPECT_DOUBLE_EQ(v.left, -2.0);
    EXPECT_DOUBLE_EQ(v.right, 2.0);
    EXPECT_DOUBLE_EQ(v.bottom, -1.0);
    EXPECT_DOUBLE_EQ(v.top, 1.0);
    EXPECT_DOUBLE_EQ(viewer->getWorldPixel(), 0.02);
    EXPECT_DOUBLE_EQ(viewer->getModelPixel(), 0.04);

    // Back to thirty degrees: the perspective volume keeps the size at the centre's distance.
    viewer->setProjection(VrGLViewer::ProjectionPerspective);
    viewer->setViewAngle(30.0);
    // Half of thirty degrees goes with the whole diameter, so d is about 7.4641. The far plane
    // then lies at 9.4641 and the near plane at a tenth of that, 0.94641. Scaling the half width 2
    // by 0.94641 / 7.4641 gives the left edge of -0.25359.
    double d = 2.0 / std::tan(15.0 / Degrees);
    EXPECT_NEAR(viewer->getEyeDistance(), d, 1e-9);
    EXPECT_NEAR(v.yon, d + 2.0, 1e-9);
    EXPECT_NEAR(v.hither, 0.1 * (d + 2.0), 1e-9);
    EXPECT_NEAR(v.left, -2.0 * v.hither / d, 1e-9);
    EXPECT_NEAR(v.top, v.hither / d, 1e-9);
    EXPECT_NEAR(v.left, -0.2535897, 1e-6);
}

TEST_F(ViewerTest, EyeDistanceAndViewAngleStayInTheirRanges)
{
    realize();
    struct Case {
        bool angle;
        double value;
        double distance;
        double degrees;
    };
    // With diameter 2 the distance is held between 2 and 228, and the angle setter between 2 and
    // 90 degrees. Distance 2 means 2 * atan(1), or 90 degrees. The largest distance gives about
    // 1.005 degrees, which is below the angle setter's own minimum, so the two ranges do not
    // coincide.
    const Case cases[] = {
        {false, 0.0, 2.0, 90.0},
        {false, 1000.0, 228.0, 2.0 * std::atan2(2.0, 228.0) * Degrees},
        {true, 120.0, 2.0 / std::tan(45.0 / Degrees), 90.0},
        {true, 1.0, 2.0 / std::tan(1.0 / Degrees), 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.angle ? "setViewAngle " : "setEyeDistance ") << c.value);
        if (c.angle)
            viewer->setViewAngle(c.value);
        else
            viewer->setEyeDistance(c.value);
        // Both values are checked after either setter, because each has to follow the other.
        EXPECT_NEAR(viewer->getEyeDistance(), c.distance, 1e-9);
        EXPECT_NEAR(viewer->getViewAngle(), c.degrees, 1e-9);
    }
    EXPECT_NEAR(cases[1].degrees, 1.00516, 1e-5);
}

TEST_F(ViewerTest, FittingTheInitialAttractorGivesTheCameraOfTheFormulas)
{
    std::vector<VrVector3> points = lorenzPoints(2000);
    EXPECT_NEAR(points[0].x, 0.344f, 1e-6);
    EXPECT_NEAR(points[0].y, 0.09384f, 1e-6);
    VrGLVertices graph(0, 0, 0, VerticesPoints | VerticesLines, points.data(), uint32_t(points.size()), 4, 1);
    viewer->setScene(&graph);
    realize();

    // The box starts as the first point, so the origin does not widen it unless the points reach
    // that far.
    VrBox3 box(points[0], points[0]);
    for (const VrVector3& p : points)
        box.include(p);
    VrVector3 size = box.size();
    // The diameter is the longest side of the box, not its diagonal: 379.93 here, which puts the
    // eye at 1.1 times that, 417.92.
    double diameter = std::max({size.x, size.y, size.z});
    EXPECT_NEAR(viewer->getCentre().x, 22.20, 0.01);
    EXPECT_NEAR(viewer->getCentre().y, 32.35, 0.01);
    EXPECT_NEAR(viewer->getCentre().z, 189.97, 0.01);
    EXPECT_EQ(viewer->getCentre(), box.centre());
    EXPECT_NEAR(viewer->getDiameter(), 379.93, 0.01);
    EXPECT_DOUBLE_EQ(viewer->getDiameter(), diameter);
    EXPECT_NEAR(viewer->getEyeDistance(), 417.92, 0.01);
    EXPECT_DOUBLE_EQ(viewer->getEyeDistance(), 1.1 * diameter);
    EXPECT_NEAR(viewer->getViewAngle(), 84.547, 1e-3);
    // The centre lies on the line of sight at the eye distance.
    EXPECT_NEAR(viewer->eyeDepthOf(box.centre()), -viewer->getEyeDistance(), 1e-3);
    // The graph is a local variable and is destroyed before the fixture's viewer, so the viewer
    // has to let go of it first.
    viewer->setScene(nullptr);
}

TEST_F(ViewerTest, FittingAMovedBoxOfTheSameSizeMovesTheCamera)
{
    realize();
    // This box has the same side of 2 as the one fitted by realize, so the distance stays 2.2 and
    // only the centre changes. A fit that compared sizes alone would leave the camera behind.
    viewer->fitToBox(VrBox3({9, 9, 9}, {11, 11, 11}));
    EXPECT_NEAR(viewer->eyeDepthOf({10, 10, 10}), -2.2, 1e-5);
    // Eye space looks along negative z, so the point 2.2 ahead of the eye must map back to the new
    // centre.
    VrVector3 back = viewer->eyeToWorld({0, 0, -2.2f});
    EXPECT_NEAR(back.x, 10.0f, 1e-5);
    EXPECT_NEAR(back.z, 10.0f, 1e-5);
}

TEST_F(ViewerTest, TrackballFollowsTheFormulasAndNeverYieldsNaN)
{
    realize();
    VrVector3 centre = viewer->trackballPoint(ViewerWidth / 2, ViewerHeight / 2);
    EXPECT_EQ(centre, VrVector3(0, 0, 1));
    // A drag that ends where it began yields the identity rotation.
    EXPECT_EQ(viewer->trackballTurn(30, 40, 30, 40), VrRotation());
    const int moves[][4] = {{100, 80, 140, 80}, {20, 10, 180, 150}, {100, 80, 100, 10}, {0, 0, 199, 159}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m[0] << "," << m[1] << " to " << m[2] << "," << m[3]);
        VrRotation got = viewer->trackballTurn(m[0], m[1], m[2], m[3]);
        VrRotation want = expectedTrackballTurn(ViewerWidth, ViewerHeight, m[0], m[1], m[2], m[3]);
        EXPECT_NEAR(got.x, want.x, 1e-6);
        EXPECT_NEAR(got.y, want.y, 1e-6);
        EXPECT_NEAR(got.z, want.z, 1e-6);
        EXPECT_NEAR(got.w, want.w, 1e-6);
    }

    // Far outside on opposite sides the two points are opposite: the turn is no turn at all.
    VrRotation before = viewer->getRotation();
    // Opposite points have a zero cross product and therefore no rotation axis; normalising it
    // would divide by zero.
    VrRotation opposite = viewer->trackballTurn(-10000, 80, 10000, 80);
    EXPECT_EQ(opposite, VrRotation());
    viewer->setRotation(opposite * before);
    EXPECT_EQ(viewer->getRotation(), before);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // A rotation containing NaN is ignored and the previous one stays, since one such component
    // would spread through the whole transform.
    viewer->setRotation({nan, 0, 0, 1});
    EXPECT_EQ(viewer->getRotation(), before);
    EXPECT_FALSE(std::isnan(viewer->getTransform().m[0]));
}

TEST_F(ViewerTest, RotationIsNormalisedAndTheInverseUndoesTheTransform)
{
    realize();
    // The length of (0, 2, 0, 2) is about 2.828, so y becomes 2 / 2.828, or 0.7071.
    viewer->setRotation({0, 2, 0, 2});
    EXPECT_NEAR(viewer->getRotation().y, 0.7071068f, 1e-6);
    viewer->setAxisScale(0, 2, 3);
    // A scale of 0 is raised to 1e-6, because a zero scale would leave the transform without an
    // inverse.
    EXPECT_FLOAT_EQ(viewer->getAxisScale().x, 1e-6f);
    // Three different scales make a mixed-up axis or a wrong order in the inverse visible.
    viewer->setAxisScale(1, 2, 3);
    VrVector3 p{0.3f, -0.2f, 0.5f};
    VrVector3 eye = viewer->getTransform().transformPoint(p);
    VrVector3 back = viewer->eyeToWorld(eye);
    EXPECT_NEAR(back.x, p.x, 1e-5);
    EXPECT_NEAR(back.y, p.y, 1e-5);
    EXPECT_NEAR(back.z, p.z, 1e-5);
    EXPECT_NEAR(viewer->eyeDepthOf(p), eye.z, 1e-5);
}

TEST_F(ViewerTest, SavedCameraLoadsIntoAnotherViewer)
{
    realize();
    // These settings differ from those of a new viewer, so a copy that merely kept its defaults
    // would not match.
    viewer->setRotation({0.1f, 0.2f, 0.3f, 0.9f});
    viewer->setZoom(2.5);
    viewer->setCentre({1, 2, 3});
    viewer->setHelpText("camera help");
    viewer->setTurbo(true);
    VrTopWindow* loaded = vrTestRoundTrip<VrTopWindow>(shell);
    ASSERT_NE(loaded, nullptr);
    // The loaded window belongs to the test. It gets its owner before the next assertions, which
    // can leave the function early.
    std::unique_ptr<VrTopWindow> owner(loaded);
    ASSERT_EQ(loaded->numChildren(), 1);
    auto* copyPointer = dynamic_cast<VrGLViewer*>(loaded->childAtIndex(0));
    ASSERT_NE(copyPointer, nullptr);
    VrGLViewer& copy = *copyPointer;
    EXPECT_TRUE(copy.turboMode());
    EXPECT_EQ(copy.getViewport(), viewer->getViewport());
}
