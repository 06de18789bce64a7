// XTest input reaches the right native window as the right event record: positions, button
// numbers, state bits as they are after the event, key symbols with their text, and wheels.
#include "PlatformFixture.h"

#include "VrKeys.h"

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Injects pointer, button and key input through the peer and compares the fields of the event
// records that come back. SetUp leaves the state the tests count on: top at (100, 100) has the
// focus, child at (20, 30) inside it is exposed, and the pointer rests at (10, 12) in the child.
// Keys are therefore expected at top and buttons at child. Helpers wait for the result of an
// injection, which keeps input and events in step. Buttons, locks and key mappings belong to the
// server, so a test has to undo what it changes there.
class PlatformInputTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        top = showTopLevel(VrRect{100, 100, 200, 150});
        child = mapChild(*top, VrRect{20, 30, 80, 60});
        VrNativeHandle handle = child->handle();
        ASSERT_TRUE(waitFor([handle](const VrNativeEvent& e) {
            return e.type == VrNativeEventType::Exposed && e.window == handle;
        }));
        ASSERT_TRUE(top->setFocus());
        ASSERT_TRUE(waitFor([this](const VrNativeEvent& e) {
            return e.type == VrNativeEventType::FocusGained && e.window == top->handle();
        }));
        pointAtChild(10, 12);
    }

    // Native windows go before the platform that made them.
    void TearDown() override
    {
        child.reset();
        top.reset();
        PlatformTest::TearDown();
    }

    // Takes child coordinates. The child's screen origin is 100 + 20 = 120 and 100 + 30 = 130, so
    // (10, 12) becomes (130, 142). A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void pointAtChild(int x, int y)
    {
        peer.movePointer(120 + x, 130 + y);
        ASSERT_TRUE(waitFor([&](const VrNativeEvent& e) {
            return e.type == VrNativeEventType::Motion && e.window == child->handle() && e.winX == x && e.winY == y;
        }));
    }

    // Returns the first event of that type and window; others read on the way are kept in seen. A
    // timeout is recorded as a failure and an event without a match is returned, because ASSERT
    // cannot be used in a function that returns a value.
    VrNativeEvent next(VrNativeEventType type, VrNativeHandle window)
    {
        VrNativeEvent found;
        EXPECT_TRUE(waitFor([&](const VrNativeEvent& e) { return e.type == type && e.window == window; }, &found))
            << "no event of type " << int(type);
        return found;
    }

    // Returns the press, whose state is the one while the key is down. Waiting for the KeyUp as
    // well means that the key is up again before the next injection.
    VrNativeEvent keyPress(unsigned long keysym)
    {
        peer.key(keysym, true);
        VrNativeEvent pressed = next(VrNativeEventType::KeyDown, top->handle());
        peer.key(keysym, false);
        next(VrNativeEventType::KeyUp, top->handle());
        return pressed;
    }

    std::unique_ptr<VrNativeWindow> top;
    std::unique_ptr<VrNativeWindow> child;
};

TEST_F(PlatformInputTest, MotionCarriesWindowAndScreenPositions)
{
    peer.movePointer(120 + 33, 130 + 44);
    VrNativeEvent motion;
    // Only winX is matched, so a wrong window or row shows up in the comparisons below and not as
    // a timeout.
    ASSERT_TRUE(waitFor([&](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Motion && e.winX == 33;
    }, &motion));
    EXPECT_EQ(motion.window, child->handle());
    EXPECT_EQ(motion.winY, 44);
    EXPECT_EQ(motion.rootX, 153);
    EXPECT_EQ(motion.rootY, 174);
    EXPECT_EQ(motion.state, 0u);

    // Over the top-level beside the child the top-level gets it, in its own coordinates.
    peer.movePointer(100 + 150, 100 + 100);
    // The child covers 20 to 99 across and 30 to 89 down in top, so (150, 100) lies outside it.
    ASSERT_TRUE(waitFor([&](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Motion && e.window == top->handle();
    }, &motion));
    EXPECT_EQ(motion.winX, 150);
    EXPECT_EQ(motion.winY, 100);
}

TEST_F(PlatformInputTest, CrossingsNameTheWindowAndHowTheyCameAbout)
{
    // The Leave is looked up in seen later, so crossings recorded during SetUp must not be found
    // there.
    seen.clear();
    peer.movePointer(100 + 150, 100 + 100);
    VrNativeEvent leave, enter;
    ASSERT_TRUE(waitFor([&](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Enter && e.window == top->handle();
    }, &enter));
    // The child's Leave comes before the parent's Enter, so the wait above has already read past
    // it and another waitFor would miss it.
    ASSERT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const VrNativeEvent& e) {
        if (e.type == VrNativeEventType::Leave && e.window == child->handle())
            leave = e;
        return e.type == VrNativeEventType::Leave && e.window == child->handle();
    }));
    EXPECT_EQ(leave.rootX, 250);
    // The position is where the pointer went, 250 - 120 = 130, which is beyond the child's width
    // of 80.
    EXPECT_EQ(leave.winX, 130);
    EXPECT_EQ(leave.crossing, VrCrossingMode::Normal);
    EXPECT_EQ(enter.winX, 150);
    EXPECT_EQ(enter.winY, 100);

    // A grab elsewhere makes the pointer leave in grab mode, and come back in ungrab mode.
    ASSERT_TRUE(child->grabPointer(0, false));
    VrNativeEvent grabbed;
    ASSERT_TRUE(waitFor([&](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Leave && e.window == top->handle();
    }, &grabbed));
    EXPECT_EQ(grabbed.crossing, VrCrossingMode::Grab);
    // The pointer has not moved and is still over top, so ending the grab is enough to cause an
    // Enter there.
    child->ungrabPointer();
    VrNativeEvent released;
    ASSERT_TRUE(waitFor([&](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Enter && e.window == top->handle();
    }, &released));
    EXPECT_EQ(released.crossing, VrCrossingMode::Ungrab);
}

TEST_F(PlatformInputTest, ButtonsReportTheirNumberAndTheStateAfterTheEvent)
{
    struct Case {
        unsigned button;
        uint32_t bit;
    };
    for (Case c : {Case{1, StateLeftButton}, Case{2, StateMiddleButton}, Case{3, StateRightButton}}) {
        SCOPED_TRACE(c.button);
        peer.button(c.button, true);
        VrNativeEvent press = next(VrNativeEventType::ButtonDown, child->handle());
        EXPECT_EQ(press.code, int(c.button));
        // X's own state field describes the moment before the event: empty for this press, the
        // button's mask for its release. The record has to show the moment after it, so the bit is
        // set here and gone on the release.
        EXPECT_EQ(press.state, c.bit);
        EXPECT_EQ(press.winX, 10);
        EXPECT_EQ(press.winY, 12);
        EXPECT_EQ(press.rootX, 130);
        EXPECT_EQ(press.rootY, 142);
        peer.button(c.button, false);
        VrNativeEvent release = next(VrNativeEventType::ButtonUp, child->handle());
        EXPECT_EQ(release.code, int(c.button));
        EXPECT_EQ(release.state, 0u);
    }
}

TEST_F(PlatformInputTest, TwoButtonsDownAreBothInTheState)
{
    // The states run left, left and right, right, none. Releasing the first button while the
    // second is held shows that a release clears its own bit only.
    peer.button(1, true);
    next(VrNativeEventType::ButtonDown, child->handle());
    peer.button(3, true);
    EXPECT_EQ(next(VrNativeEventType::ButtonDown, child->handle()).state, StateLeftButton | StateRightButton);
    peer.button(1, false);
    EXPECT_EQ(next(VrNativeEventType::ButtonUp, child->handle()).state, uint32_t(StateRightButton));
    peer.button(3, false);
    EXPECT_EQ(next(VrNativeEventType::ButtonUp, child->handle()).state, 0u);
}

TEST_F(PlatformInputTest, WheelNotchesAre120UnitsWithoutReleases)
{
    // X delivers wheel notches as buttons 4 and 5, each with a press and a release; the pair has
    // to become a single Wheel event whose code holds the signed distance.
    for (auto [number, delta] : {std::pair{4u, 120}, std::pair{5u, -120}}) {
        SCOPED_TRACE(number);
        seen.clear();
        peer.button(number, true);
        peer.button(number, false);
        VrNativeEvent wheel = next(VrNativeEventType::Wheel, child->handle());
        EXPECT_EQ(wheel.code, delta);
        EXPECT_EQ(wheel.winX, 10);
        EXPECT_EQ(wheel.state, 0u);
        // The release must not show up as a button or a second notch.
        pointAtChild(11, 12);
        // The motion just waited for was injected after the release, and events keep their order,
        // so seen now holds whatever the notch produced.
        int wheels = 0, buttons = 0;
        for (const VrNativeEvent& e : seen) {
            wheels += e.type == VrNativeEventType::Wheel;
            buttons += e.type == VrNativeEventType::ButtonDown || e.type == VrNativeEventType::ButtonUp;
        }
        EXPECT_EQ(wheels, 1);
        EXPECT_EQ(buttons, 0);
        // The next round expects winX 10 again.
        pointAtChild(10, 12);
    }
}

TEST_F(PlatformInputTest, KeysGiveSymbolAndText)
{
    struct Case {
        unsigned long keysym;
        bool shift;
        uint32_t code;
        const char* text;
    };
    // The expected text depends on the server's keyboard layout: "!" needs one that has it on
    // Shift and 1. Keys that type nothing have an empty text.
    const Case cases[] = {
        {XK_a, false, VrKey::a, "a"},
        {XK_a, true, VrKey::A, "A"},
        // Character keys report the key, so accelerators on shifted punctuation stay stable.
        {XK_1, true, VrKey::Digit1, "!"},
        {XK_Return, false, VrKey::Return, "\r"},
        {XK_Tab, false, VrKey::Tab, "\t"},
        {XK_F1, false, VrKey::F1, ""},
        {XK_Left, false, VrKey::Left, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.shift) {
            peer.key(XK_Shift_L, true);
            // Without this wait, keyPress would take Shift's own KeyDown for the press of the key
            // under test.
            next(VrNativeEventType::KeyDown, top->handle());
        }
        VrNativeEvent pressed = keyPress(c.keysym);
        // The KeyUp of Shift needs no wait, because the next round looks for a KeyDown first and
        // reads past it.
        if (c.shift)
            peer.key(XK_Shift_L, false);
        EXPECT_EQ(uint32_t(pressed.code), c.code);
        EXPECT_EQ(pressed.text, c.text);
        EXPECT_EQ(pressed.state, c.shift ? uint32_t(StateShift) : 0u);
        EXPECT_FALSE(pressed.repeat);
    }
}

TEST_F(PlatformInputTest, KeysBeyondAsciiTypeTheirCharacterInUtf8)
{
    // A spare key of the server gets the symbols of a layout with such characters.
    int low = 0, high = 0;
    XDisplayKeycodes(injector, &low, &high);
    KeyCode spare = 0;
    // Searches from the highest keycode down and stops at the first without a symbol. X keycodes
    // start at 8, so 0 can stand for none found.
    for (int code = high; code >= low && !spare; --code)
        if (XkbKeycodeToKeysym(injector, KeyCode(code), 0, 0) == NoSymbol)
            spare = KeyCode(code);
    ASSERT_NE(spare, 0);
    struct Case {
        KeySym lower;
        KeySym upper;
        uint32_t code;
        const char* text;
    };
    // Latin-1 keysyms equal the character code, as 0xFC for ü. Other characters are 0x1000000 plus
    // the code point, so U+0436 is 0x1000436.
    for (Case c : {Case{XK_udiaeresis, XK_Udiaeresis, 0xFC, "ü"}, Case{0x1000436, 0x1000416, 0x1000436, "ж"}}) {
        SCOPED_TRACE(c.text);
        KeySym symbols[] = {c.lower, c.upper};
        XChangeKeyboardMapping(injector, spare, 2, symbols, 1);
        XSync(injector, False);
        // The server tells all clients of a mapping change; pumping here gives the platform time
        // to take it in before the key arrives.
        drain(50);
        // XTest takes keycodes, so the spare key is pressed directly and no lookup from a symbol
        // is involved.
        XTestFakeKeyEvent(injector, spare, True, CurrentTime);
        XTestFakeKeyEvent(injector, spare, False, CurrentTime);
        XFlush(injector);
        VrNativeEvent pressed = next(VrNativeEventType::KeyDown, top->handle());
        EXPECT_EQ(uint32_t(pressed.code), c.code);
        EXPECT_EQ(pressed.text, c.text);
    }
    // The mapping is the server's and would outlast this test, leaving one spare key fewer for
    // later searches.
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(injector, spare, 1, &none, 1);
    XSync(injector, False);
}

TEST_F(PlatformInputTest, CapsLockChangesTheTextButNotTheSymbol)
{
    VrNativeEvent lock = keyPress(XK_Caps_Lock);
    EXPECT_EQ(uint32_t(lock.code), VrKey::Caps_Lock);
    EXPECT_EQ(lock.state, uint32_t(StateCapsLock));
    VrNativeEvent letter = keyPress(XK_a);
    // Unlike Shift, which turns the code into VrKey::A, the lock leaves it at VrKey::a and only
    // the text becomes "A".
    EXPECT_EQ(uint32_t(letter.code), VrKey::a);
    EXPECT_EQ(letter.text, "A");
    EXPECT_EQ(letter.state, uint32_t(StateCapsLock));
    // The second tap checks that the bit is cleared and also leaves the lock off for the tests
    // that follow.
    EXPECT_EQ(keyPress(XK_Caps_Lock).state, 0u);
    EXPECT_EQ(keyPress(XK_a).text, "a");
}

TEST_F(PlatformInputTest, ModifierStateIsTheStateAfterTheEvent)
{
    peer.key(XK_Control_L, true);
    VrNativeEvent control = next(VrNativeEventType::KeyDown, top->handle());
    EXPECT_EQ(uint32_t(control.code), VrKey::Control_L);
    // A modifier's own event counts too: pressing Control already reports StateControl, and
    // releasing it reports 0.
    EXPECT_EQ(control.state, uint32_t(StateControl));

    peer.button(1, true);
    // Key and button bits share one state value, although the key went to top and the button goes
    // to child.
    EXPECT_EQ(next(VrNativeEventType::ButtonDown, child->handle()).state, StateControl | StateLeftButton);
    peer.button(1, false);
    EXPECT_EQ(next(VrNativeEventType::ButtonUp, child->handle()).state, uint32_t(StateControl));

    peer.key(XK_Control_L, false);
    VrNativeEvent released = next(VrNativeEventType::KeyUp, top->handle());
    EXPECT_EQ(uint32_t(released.code), VrKey::Control_L);
    EXPECT_EQ(released.state, 0u);
}

TEST_F(PlatformInputTest, AHeldKeyRepeatsAsPressesMarkedRepeat)
{
    // Quick server repeats for the test; the default ones come back afterwards.
    XkbSetAutoRepeatRate(injector, XkbUseCoreKbd, 50, 20);
    peer.key(XK_a, true);
    VrNativeEvent first = next(VrNativeEventType::KeyDown, top->handle());
    // Nothing is injected for this one: the server repeats the held key after the 50 ms set above,
    // well within the 3000 ms that next waits.
    VrNativeEvent again = next(VrNativeEventType::KeyDown, top->handle());
    peer.key(XK_a, false);
    EXPECT_FALSE(first.repeat);
    EXPECT_TRUE(again.repeat);
    EXPECT_EQ(uint32_t(again.code), VrKey::a);
    EXPECT_EQ(again.text, "a");
    // Repeats come as presses only: the first release seen is the real one.
    next(VrNativeEventType::KeyUp, top->handle());
    XkbSetAutoRepeatRate(injector, XkbUseCoreKbd, 660, 40);
    XFlush(injector);
    drain(50);
    for (const VrNativeEvent& e : seen) {
        // Further repeats may have arrived before the key was let go. The strict comparison leaves
        // out first and again, which are checked above.
        if (e.type == VrNativeEventType::KeyDown && e.time > again.time) {
            EXPECT_TRUE(e.repeat);
        }
    }
}

} // namespace
