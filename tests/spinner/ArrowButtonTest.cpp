// Arrow buttons on a real server: the triangle for each direction, the timing of a held arrow
// on a clock the test moves, the single command of a quick click, and the timers of a
// hovering arrow going with the pointer and with the button.
#include "SpinnerFixture.h"

#include "VrArrowButton.h"

namespace {

// Corners in the order triangle() returns them: for up the tip comes first and then the base from
// left to right, for down the base comes first and the tip last.
struct TriangleCase {
    uint32_t direction;
    int32_t x[3];
    int32_t y[3];
};

} // namespace

// A 13 x 13 button with a thick border: the spinner's arrows. The inside is 9 x 9, so the base
// is 9 wide and the height 4, centred at (2, 4).
TEST_F(SpinnerTest, TriangleCornersFollowDirectionAndPress)
{
    VrTopWindow* top = shell(100, 100);
    const TriangleCase cases[] = {
        {ArrowUp, {6, 2, 11}, {3, 8, 8}},
        {ArrowDown, {3, 10, 6}, {4, 4, 8}},
    };
    for (const TriangleCase& c : cases) {
        auto* arrow = new VrArrowButton(top, nullptr, 0, 0x6000 | c.direction | Placed, 0, 0, 13, 13, 0, 0, 0, 0);
        EXPECT_EQ(arrow->getDefaultWidth(), 13);
        EXPECT_EQ(arrow->getDefaultHeight(), 13);
        VrArrowButton::Triangle t = arrow->triangle();
        ASSERT_EQ(t.count, 3);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(t.x[i], c.x[i]) << "direction " << c.direction << " corner " << i;
            EXPECT_EQ(t.y[i], c.y[i]) << "direction " << c.direction << " corner " << i;
        }
        // A pressed button moves its triangle one pixel right and down. Corner 1 stands for the
        // rest: for the up arrow it goes from (2, 8) to (3, 9).
        arrow->setState(VrArrowButton::StateDown);
        VrArrowButton::Triangle pressed = arrow->triangle();
        EXPECT_EQ(pressed.x[1], c.x[1] + 1);
        EXPECT_EQ(pressed.y[1], c.y[1] + 1);
        delete arrow;
    }
    auto* none = new VrArrowButton(top, nullptr, 0, 0x6000 | Placed, 0, 0, 13, 13, 0, 0, 0, 0);
    EXPECT_EQ(none->triangle().count, 0);
}

// A repeating arrow of 40 x 30 at (10, 10) in a 120 x 80 window, with the recorder as its target.
class ArrowTest : public SpinnerTest {
protected:
    void SetUp() override
    {
        SpinnerTest::SetUp();
        // The recorder's times are compared with loop->now(), so it is given the same loop, before
        // any message can come.
        recorder.loop = loop;
        top = shell(120, 80);
        arrow = new VrArrowButton(top, &recorder, 7, ArrowNormal | ArrowRepeat | Placed, 10, 10, 40, 30, 0, 0, 0, 0);
        realize(top);
    }

    VrTestRecorder recorder;
    VrTopWindow* top = nullptr;
    VrArrowButton* arrow = nullptr;
};

TEST_F(ArrowTest, HeldArrowFiresAfterTheDelayThenAtTheSpeed)
{
    // The sums below rest on these two defaults, in milliseconds, while the clock counts
    // microseconds; hence the factor 1000.
    EXPECT_EQ(app->getScrollDelay(), 600u);
    EXPECT_EQ(app->getScrollSpeed(), 80u);
    moveTo(arrow, 20, 15);
    freezeClock();
    const int64_t pressed = loop->now();
    peer.button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return arrow->getArrowState() == VrArrowButton::StateDown; }));
    passTime(599);
    EXPECT_EQ(recorder.count(MsgCommand), 0) << "nothing before the delay";
    // Together with the 599 this makes 920 ms, so commands fall due at 600, 680, 760, 840 and 920:
    // five in all. The 1000 ms after the release would show a timer left running.
    passTime(1 + 4 * 80);
    button(false);
    passTime(1000);
    std::vector<int64_t> times = recorder.times(MsgCommand);
    ASSERT_EQ(times.size(), 5u) << "none on the release";
    EXPECT_EQ(times[0] - pressed, 600 * 1000);
    for (size_t i = 1; i < times.size(); i++)
        EXPECT_EQ(times[i] - times[i - 1], 80 * 1000) << "gap " << i;
    for (intptr_t value : recorder.values(MsgCommand))
        EXPECT_EQ(value, 1);
    EXPECT_FALSE(loop->hasTimeout(arrow, VrArrowButton::IdArrowRepeat));
    EXPECT_EQ(arrow->getArrowState(), VrArrowButton::StateUp);
}

// 150 ms is well short of the 600 ms delay, so the command can only come from the release. The 800
// ms afterwards outlast the delay and would show a second command from a timer that was not
// dropped.
TEST_F(ArrowTest, QuickClickFiresOnceOnRelease)
{
    moveTo(arrow, 20, 15);
    freezeClock();
    button(true);
    passTime(150);
    EXPECT_EQ(recorder.count(MsgCommand), 0) << "nothing before the release";
    button(false);
    passTime(800);
    EXPECT_EQ(recorder.values(MsgCommand), std::vector<intptr_t>{1});
}

TEST_F(ArrowTest, ReleaseOutsideSendsNothing)
{
    moveTo(arrow, 20, 15);
    button(true);
    // (100, 70) lies in the window but outside the arrow, which ends before x 50 and y 40. Leaving
    // lifts the arrow while the button is still held, so the release finds nothing to send.
    moveTo(top, 100, 70);
    EXPECT_EQ(arrow->getArrowState(), VrArrowButton::StateUp);
    button(false);
    pump(100);
    EXPECT_EQ(recorder.count(MsgCommand), 0);
}

TEST_F(SpinnerTest, HoveringArrowStopsItsTimersWhenThePointerLeavesOrItGoes)
{
    VrTestRecorder recorder;
    recorder.loop = loop;
    VrTopWindow* top = shell(160, 80);
    auto* arrow = new VrArrowButton(top, &recorder, 3, ArrowNormal | ArrowRepeat | ArrowAuto | Placed, 10, 10, 40,
                                    30, 0, 0, 0, 0);
    realize(top);
    freezeClock();
    moveTo(top, 120, 60);
    moveTo(arrow, 20, 15);
    EXPECT_TRUE(loop->hasTimeout(arrow, VrArrowButton::IdArrowAuto));
    passTime(600 + 200);
    EXPECT_GE(recorder.count(MsgCommand), 1) << "resting on it fires";
    EXPECT_TRUE(loop->hasTimeout(arrow, VrArrowButton::IdArrowRepeat));
    moveTo(top, 120, 60);
    EXPECT_FALSE(loop->hasTimeout(arrow, VrArrowButton::IdArrowRepeat));
    EXPECT_FALSE(loop->hasTimeout(arrow, VrArrowButton::IdArrowAuto));
    const int fired = recorder.count(MsgCommand);
    passTime(300);
    EXPECT_EQ(recorder.count(MsgCommand), fired);

    moveTo(arrow, 20, 15);
    passTime(700);
    ASSERT_TRUE(loop->hasTimeout(arrow, VrArrowButton::IdArrowRepeat));
    // The arrow goes while its repeat timer is pending. Both timers have to go with it, or the 200
    // ms that follow would run the loop into a call on a deleted object.
    delete arrow;
    EXPECT_FALSE(loop->hasTimeout(arrow, VrArrowButton::IdArrowRepeat));
    EXPECT_FALSE(loop->hasTimeout(arrow, VrArrowButton::IdArrowAuto));
    passTime(200);
}

TEST_F(SpinnerTest, ArrowPaintsItsTriangleAndItsPressedLook)
{
    VrTopWindow* top = shell(100, 60);
    auto* arrow = new VrArrowButton(top, nullptr, 0, ArrowNormal | Placed, 10, 10, 13, 13, 0, 0, 0, 0);
    realize(top);
    settle();
    VrTestPixels up = read(arrow);
    EXPECT_EQ(up.at(6, 6), app->getForeColor()) << "inside the triangle";
    EXPECT_EQ(up.at(3, 3), app->getBaseColor()) << "beside it";
    EXPECT_EQ(up.at(0, 0), app->getHiliteColor()) << "raised border";
    arrow->setState(VrArrowButton::StateDown);
    settle();
    VrTestPixels down = read(arrow);
    EXPECT_EQ(down.at(3, 3), app->getHiliteColor());
    EXPECT_EQ(down.at(7, 7), app->getForeColor()) << "moved by one";
    EXPECT_EQ(down.at(0, 0), app->getShadowColor()) << "sunk border";
    // Back up first, so that the triangle is at its unpressed place and (6, 6) is its inside
    // again; disabled, it is drawn in the shadow colour.
    arrow->setState(VrArrowButton::StateUp);
    arrow->disable();
    arrow->update();
    settle();
    EXPECT_EQ(read(arrow).at(6, 6), app->getShadowColor());
}
