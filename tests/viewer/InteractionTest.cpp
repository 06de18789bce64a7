// The mouse on a real viewer: each button and chord drives its own camera change by the
// formulas, drawn the fast way while the button is held and the full way after it; the wheel
// zooms by notches.
#include "ViewerFixture.h"

#include <cmath>

namespace {

// Components are compared one by one, so a quaternion and its negative count as different although
// both describe the same turn. The expected value must therefore be built with the same sign as
// the viewer's.
void expectRotation(const VrRotation& got, const VrRotation& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.z, want.z, 1e-5);
    EXPECT_NEAR(got.w, want.w, 1e-5);
}

} // namespace

class ViewerDragTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        realize();
        // Without this the fast-drawing check in drag() would fail; the test for plain drawing
        // switches it off again.
        viewer->setTurbo(true);
    }

    // Presses the button at the first point, moves to the second in one step and checks the
    // mode and the fast drawing there, then releases.
    void drag(unsigned number, int fromX, int fromY, int toX, int toY, uint8_t heldMode)
    {
        // The pointer is placed before the press, so the press point is exactly the start of the
        // drag and nothing moves the camera on the way there.
        moveTo(fromX, fromY);
        button(number, true);
        moveTo(toX, toY);
        EXPECT_EQ(viewer->getMode(), heldMode);
        EXPECT_TRUE(viewer->isDrawingTurbo()) << "turbo drawing while the camera moves";
        button(number, false);
        EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
        EXPECT_FALSE(viewer->isDrawingTurbo()) << "full drawing once the button is up";
    }
};

TEST_F(ViewerDragTest, LeftDragTurnsTheCameraByTheTrackball)
{
    // Read before the drag, because the new turn is multiplied onto the left of the rotation the
    // viewer already had.
    VrRotation before = viewer->getRotation();
    drag(1, 100, 80, 140, 60, VrGLViewer::ModeRotating);
    VrRotation turn = expectedTrackballTurn(ViewerWidth, ViewerHeight, 100, 80, 140, 60);
    expectRotation(viewer->getRotation(), (turn * before).normalised());
    EXPECT_EQ(viewer->getCentre(), VrVector3());
}

TEST_F(ViewerDragTest, RightDragMovesTheCentreAgainstThePointer)
{
    // The pointer goes 30 pixels right and 20 down. At 0.0125 units a pixel the centre ends at
    // (-0.375, 0.25, 0): left and up, so the scene follows the pointer.
    drag(3, 100, 80, 130, 100, VrGLViewer::ModeTranslating);
    // Seen from the front, a pixel is 2 / 160 world units and y points up.
    double pixel = 2.0 / ViewerHeight;
    EXPECT_DOUBLE_EQ(viewer->getWorldPixel(), pixel);
    EXPECT_NEAR(viewer->getCentre().x, -30 * pixel, 1e-5);
    EXPECT_NEAR(viewer->getCentre().y, 20 * pixel, 1e-5);
    EXPECT_NEAR(viewer->getCentre().z, 0.0, 1e-5);
    EXPECT_EQ(viewer->getRotation(), VrRotation());
}

TEST_F(ViewerDragTest, MiddleDragZoomsByTwoToTheDistanceOver200)
{
    // Moving 100 pixels down gives 2^(100/200), about 1.41421. The x stays at 100, so only the
    // vertical distance counts here.
    drag(2, 100, 40, 100, 140, VrGLViewer::ModeZooming);
    EXPECT_NEAR(viewer->getZoom(), std::sqrt(2.0), 1e-9);
    EXPECT_EQ(viewer->getRotation(), VrRotation());
}

TEST_F(ViewerDragTest, ShiftWithTheRightButtonGyratesAboutTheEye)
{
    double d = viewer->getEyeDistance();
    // Shift goes down before the button and up after it, so the whole drag runs in one mode.
    key(0xFFE1, true);
    drag(3, 100, 80, 140, 80, VrGLViewer::ModeGyrating);
    key(0xFFE1, false);
    // The reversed turn, applied about the eye.
    VrRotation q = expectedTrackballTurn(ViewerWidth, ViewerHeight, 140, 80, 100, 80);
    VrVector3 eyeAxis{0.0f, 0.0f, float(d)};
    // The eye lies at distance d along z from a centre at the origin. Turning about the eye swings
    // the centre instead, by the difference between the turned and the unturned axis; with no turn
    // that is zero.
    VrVector3 centre = q.rotate(eyeAxis) - eyeAxis;
    EXPECT_NEAR(viewer->getCentre().x, centre.x, 1e-4);
    EXPECT_NEAR(viewer->getCentre().y, centre.y, 1e-4);
    EXPECT_NEAR(viewer->getCentre().z, centre.z, 1e-4);
    expectRotation(viewer->getRotation(), q.normalised());
}

TEST_F(ViewerDragTest, OneWheelNotchZoomsOutByTwoToTheMinusATenth)
{
    moveTo(100, 80);
    // X reports the wheel as presses of buttons 4 and 5, so a press with its release is one notch.
    button(4, true);
    button(4, false);
    EXPECT_NEAR(viewer->getZoom(), std::pow(2.0, -0.1), 1e-6);
    EXPECT_NEAR(viewer->getZoom(), 0.933033, 1e-6);
    // The opposite notch multiplies by 2^0.1, and 0.933033 times 1.071773 comes back to 1.
    button(5, true);
    button(5, false);
    EXPECT_NEAR(viewer->getZoom(), 1.0, 1e-6);
}

TEST_F(ViewerDragTest, WithoutTurboTheDragDrawsTheFullWay)
{
    viewer->setTurbo(false);
    moveTo(100, 80);
    button(1, true);
    moveTo(130, 80);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeRotating);
    // Checked while the button is still down, since after the release the answer would be false
    // with turbo on as well.
    EXPECT_FALSE(viewer->isDrawingTurbo());
    button(1, false);
}

TEST_F(ViewerDragTest, LassoZoomBringsTheRectangleToTheMiddleAndFillsTheWidth)
{
    // The command only arms the lasso: the next left press starts the rectangle and the release
    // applies it.
    viewer->handle(nullptr, vrSelector(MsgCommand, VrGLViewer::ViewerIdLassoZoom), nullptr);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeLassoZoomArmed);
    moveTo(20, 20);
    button(1, true);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeLassoZoom);
    moveTo(120, 100);
    button(1, false);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
    // The rectangle's centre (70, 60) lies 30 pixels left of and 20 above the window's.
    double pixel = 2.0 / ViewerHeight;
    EXPECT_NEAR(viewer->getCentre().x, -30 * pixel, 1e-5);
    EXPECT_NEAR(viewer->getCentre().y, 20 * pixel, 1e-5);
    // The rectangle is 100 by 80 pixels in a window of 200 by 160, so 200 / 100 gives 2, and the
    // height gives the same factor.
    EXPECT_DOUBLE_EQ(viewer->getZoom(), 2.0);
}

TEST_F(ViewerDragTest, ModifierKeysSwitchTheModeWhileTheRightButtonIsHeld)
{
    moveTo(100, 80);
    button(3, true);
    // A right press without motion is still undecided between a menu and a drag, so the mode is
    // posting until a key or a move settles it.
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModePosting);
    key(0xFFE1, true);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeGyrating);
    key(0xFFE1, false);
    // Letting go of the modifier leads to translating and not back to posting, so the release no
    // longer counts as a plain click.
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeTranslating);
    key(0xFFE3, true);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeViewAngle);
    key(0xFFE3, false);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeTranslating);
    button(3, false);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
    EXPECT_FALSE(viewer->isDrawingTurbo());
}

TEST_F(ViewerDragTest, LosingThePointerEndsTheInteraction)
{
    moveTo(100, 80);
    button(2, true);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeZooming);
    // Unlike the right button, the middle one starts its mode and the fast drawing at the press,
    // before any motion.
    EXPECT_TRUE(viewer->isDrawingTurbo());
    viewer->handle(viewer, vrSelector(MsgUngrabbed, 0), &app->eventLoop()->eventRecord());
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
    EXPECT_FALSE(viewer->isDrawingTurbo());
    EXPECT_TRUE(viewer->getState() & VrWindow::FlagUpdate);
    // Taken after the loss, with the button still down, so the next move shows that the mode and
    // not the button decides whether the camera follows.
    double zoom = viewer->getZoom();
    moveTo(100, 120);
    EXPECT_DOUBLE_EQ(viewer->getZoom(), zoom) << "motion after the loss moves nothing";
    button(2, false);
}
