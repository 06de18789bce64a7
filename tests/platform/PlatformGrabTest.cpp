// Grabs, focus and window life as the window system sees them: a pointer grab holds off
// other clients and reports every pointer event to the grab window, the focus moves between
// top-level windows, and a window destroyed by another client is reported.
#include "PlatformFixture.h"

#include "VrKeys.h"

#include <X11/keysym.h>

namespace {

// Keeps the windows in the fixture instead of in the tests, so that even a test left early by an
// ASSERT has them destroyed in a set order.
class PlatformGrabTest : public PlatformTest {
protected:
    // The windows go before the base class tears down its part, while the platform they belong to
    // is still there. For a parent and child pair, resetting second before first also destroys the
    // child before its parent.
    void TearDown() override
    {
        second.reset();
        first.reset();
        PlatformTest::TearDown();
    }

    std::unique_ptr<VrNativeWindow> first;
    std::unique_ptr<VrNativeWindow> second;
};

TEST_F(PlatformGrabTest, APointerGrabHoldsOffOthersAndReportsEverythingToTheGrabWindow)
{
    first = showTopLevel(VrRect{0, 0, 100, 100});
    second = showTopLevel(VrRect{200, 0, 100, 100});
    VrNativeCursor cross = platform->createStockCursor(VrStockCursor::Cross);
    // Everything after this depends on the grab, so a refusal ends the test.
    ASSERT_TRUE(first->grabPointer(cross, false));
    platform->sync();
    EXPECT_FALSE(peer.pointerFree());

    // Over the second window, the motion is the grab window's, in its coordinates.
    peer.movePointer(250, 30);
    VrNativeEvent motion;
    // Matching on the root position passes over motion reported for earlier pointer places.
    ASSERT_TRUE(waitFor([](const VrNativeEvent& e) { return e.type == VrNativeEventType::Motion && e.rootX == 250; },
                        &motion));
    // The first window's corner is at 0, 0, so its coordinates equal the root's: 250, 30. Reported
    // to the second window, whose corner is at 200, 0, the same motion would have had winX 50.
    EXPECT_EQ(motion.window, first->handle());
    EXPECT_EQ(motion.winX, 250);
    EXPECT_EQ(motion.winY, 30);

    first->changeGrabCursor(0);
    first->ungrabPointer();
    // The peer's grab travels on another connection: the release must reach the server first.
    platform->sync();
    EXPECT_TRUE(peer.pointerFree());
    // Destroyed only after the grab that showed it has ended.
    platform->destroyCursor(cross);
}

TEST_F(PlatformGrabTest, AKeyboardGrabTakesTheKeysFromTheFocusWindow)
{
    first = showTopLevel(VrRect{0, 0, 100, 100});
    second = showTopLevel(VrRect{200, 0, 100, 100});
    // Puts the focus on the first window, so that the key reaching the second one can be due only
    // to the grab.
    ASSERT_TRUE(first->setFocus());
    ASSERT_TRUE(second->grabKeyboard());
    peer.tap(XK_Escape);
    VrNativeEvent press;
    ASSERT_TRUE(waitFor([](const VrNativeEvent& e) { return e.type == VrNativeEventType::KeyDown; }, &press));
    EXPECT_EQ(press.window, second->handle());
    EXPECT_EQ(uint32_t(press.code), VrKey::Escape);
    second->ungrabKeyboard();
    // The grab's own focus changes are not the library's business.
    for (const VrNativeEvent& e : seen)
        EXPECT_FALSE(e.type == VrNativeEventType::FocusLost && e.window == first->handle());
}

TEST_F(PlatformGrabTest, FocusMovesBetweenTopLevelWindows)
{
    first = showTopLevel(VrRect{0, 0, 100, 100});
    second = showTopLevel(VrRect{200, 0, 100, 100});
    ASSERT_TRUE(first->setFocus());
    // The handles are copied so that the predicates capture plain values and not the window
    // objects.
    VrNativeHandle one = first->handle(), two = second->handle();
    ASSERT_TRUE(waitFor([one](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::FocusGained && e.window == one;
    }));
    ASSERT_TRUE(second->setFocus());
    // The loss is waited for before the gain, which is the order in which X reports a focus
    // change. Asked the other way round, the first wait would already have consumed the loss.
    EXPECT_TRUE(waitFor([one](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::FocusLost && e.window == one;
    }));
    EXPECT_TRUE(waitFor([two](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::FocusGained && e.window == two;
    }));
}

// A second press without a release seen in between looks like auto-repeat. Here the release went
// to another client, so the key state remembered from before the focus was lost must not count.
TEST_F(PlatformGrabTest, AKeyReleasedWhileAnotherClientHadTheFocusIsNoRepeatLater)
{
    first = showTopLevel(VrRect{0, 0, 100, 100});
    VrNativeHandle handle = first->handle();
    // Builds a predicate for one event type on this window; both captures are by value, as the
    // inner function outlives the call that made it.
    auto focusEvent = [handle](VrNativeEventType type) {
        return [handle, type](const VrNativeEvent& e) { return e.type == type && e.window == handle; };
    };
    ASSERT_TRUE(first->setFocus());
    ASSERT_TRUE(waitFor(focusEvent(VrNativeEventType::FocusGained)));
    // The key stays down until the other client has the focus.
    peer.key(XK_a, true);
    ASSERT_TRUE(waitFor(focusEvent(VrNativeEventType::KeyDown)));

    // Another client takes the focus and gets the release.
    Window other = XCreateSimpleWindow(injector, DefaultRootWindow(injector), 300, 300, 20, 20, 0, 0, 0);
    XMapWindow(injector, other);
    // The window has to be viewable before it can take the focus, otherwise the server answers
    // with BadMatch.
    XSync(injector, False);
    XSetInputFocus(injector, other, RevertToParent, CurrentTime);
    XSync(injector, False);
    // Waiting here makes sure the focus has left before the key is released; a release sent
    // earlier could still reach the first window.
    ASSERT_TRUE(waitFor(focusEvent(VrNativeEventType::FocusLost)));
    peer.key(XK_a, false);
    XSync(injector, False);

    ASSERT_TRUE(first->setFocus());
    ASSERT_TRUE(waitFor(focusEvent(VrNativeEventType::FocusGained)));
    peer.key(XK_a, true);
    VrNativeEvent press;
    ASSERT_TRUE(waitFor(focusEvent(VrNativeEventType::KeyDown), &press));
    EXPECT_FALSE(press.repeat);
    // The server holds the key state for all clients, so a key left down would carry over into
    // later tests.
    peer.key(XK_a, false);
    XDestroyWindow(injector, other);
    XSync(injector, False);
}

// The window is created but never mapped, and X refuses the focus to a window that is not
// viewable. The call has to turn that error into false without a warning.
TEST_F(PlatformGrabTest, FocusOnAnUnmappedWindowIsRefused)
{
    VrNativeWindowSpec spec;
    spec.kind = VrNativeWindowKind::TopLevel;
    first = platform->createWindow(spec);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(first->setFocus());
    // Brings in any error still under way, so that it lands in the captured text.
    platform->sync();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PlatformGrabTest, AWindowDestroyedByAnotherClientIsReportedOnce)
{
    first = showTopLevel(VrRect{0, 0, 60, 60});
    VrNativeHandle handle = first->handle();
    XDestroyWindow(injector, Window(handle));
    // Sending the request is enough; the wait below sees its effect on the platform's connection.
    XFlush(injector);
    ASSERT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Destroyed && e.window == handle;
    }));
    // Destroying the object afterwards must not disturb anything.
    testing::internal::CaptureStderr();
    // The object still holds the handle of a window that is gone; an untrapped request on it would
    // show up as a warning after the sync.
    first.reset();
    platform->sync();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PlatformGrabTest, ExposureRectanglesCoverTheWindowAndCountDown)
{
    first = showTopLevel(VrRect{0, 0, 120, 80});
    // The child lies wholly inside its parent, reaching 60 of 120 across and 50 of 80 down, so all
    // of it gets exposed.
    second = mapChild(*first, VrRect{10, 10, 50, 40});
    VrNativeHandle handle = second->handle();
    VrNativeEvent last;
    // The count tells how many rectangles of the series are still to come, so 0 marks the last
    // one.
    ASSERT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Exposed && e.window == handle && e.count == 0;
    }, &last));
    int area = 0;
    for (const VrNativeEvent& e : seen)
        if (e.type == VrNativeEventType::Exposed && e.window == handle)
            area += e.rect.width * e.rect.height;
    // The sum holds only if the rectangles neither overlap nor leave gaps: one of 50 by 40, or two
    // of 50 by 20, both give 2000.
    EXPECT_EQ(area, 50 * 40);

    second->unmap();
    EXPECT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Unmap && e.window == handle;
    }));
}

} // namespace
