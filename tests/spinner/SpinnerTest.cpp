// Spinners: stepping at the ends of the range and round it, the range rules, typing through
// XTest with the value clamped while the text stays, the keys and the arrows' update answers,
// and a spinner bound to an unsigned 32-bit variable through a data target.
#include "SpinnerFixture.h"

#include "VrArrowButton.h"
#include "VrComposite.h"
#include "VrDataTarget.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrSpinner.h"
#include "VrTestRoundTrip.h"
#include "VrTextField.h"

#include <climits>

namespace {

// The frame takes 2 pixels on each side, which is the 4 in the sizes below.
constexpr uint32_t SpinnerFrame = 0x5000;  // FrameThickSunken

struct StepCase {
    uint32_t opts;
    int32_t lo;
    int32_t hi;
    int32_t step;
    int32_t start;
    bool up;
    int32_t expected;
};

} // namespace

TEST_F(SpinnerTest, SteppingClampsAtTheEndsAndWrapsWhenCyclic)
{
    // Cyclic steps are taken modulo the number of values, hi - lo + 1. Over 0 to 9 that is 10: 8 +
    // 3 = 11 becomes 1, and 0 - 25 becomes 5. Over -5 to 5 it is 11, so -4 - 3 = -7 becomes 4. The
    // whole int32_t range has 2^32 values, and 5 + INT32_MAX passes the int32_t limit, so those
    // rows need arithmetic wider than 32 bits.
    const StepCase cases[] = {
        {SpinCyclic, 0, 9, 1, 9, true, 0},
        {SpinCyclic, 0, 9, 1, 0, false, 9},
        {SpinCyclic, 0, 9, 3, 8, true, 1},
        // A step wider than the range still lands inside it.
        {SpinCyclic, 0, 9, 25, 0, false, 5},
        {SpinCyclic, -5, 5, 3, -4, false, 4},
        {0, 0, 100, 1, 100, true, 100},
        {0, 0, 100, 7, 3, false, 0},
        {SpinNoMax, 0, INT32_MAX, 1, INT32_MAX, true, INT32_MAX},
        {SpinNoMin | SpinNoMax, INT32_MIN, INT32_MAX, INT32_MAX, 5, true, INT32_MAX},
        {SpinNoMin | SpinNoMax, INT32_MIN, INT32_MAX, INT32_MAX, -5, false, INT32_MIN},
        {SpinCyclic | SpinNoMin | SpinNoMax, INT32_MIN, INT32_MAX, 1, INT32_MAX, true, INT32_MIN},
        {SpinCyclic | SpinNoMin | SpinNoMax, INT32_MIN, INT32_MAX, 1, INT32_MIN, false, INT32_MAX},
        {SpinCyclic, 5, 5, 1, 5, true, 5},
    };
    VrTopWindow* top = shell(200, 100);
    for (const StepCase& c : cases) {
        auto* spinner = new VrSpinner(top, 5, nullptr, 0, c.opts, 0, 0, 0, 0, 1, 1, 1, 1);
        int32_t lo = 0, hi = 0;
        spinner->getRange(lo, hi);
        // Before setRange the range comes from the options alone: 0 to 100, with an end opened to
        // the int32_t limit by SpinNoMin or SpinNoMax.
        EXPECT_EQ(lo, (c.opts & SpinNoMin) ? INT32_MIN : 0);
        EXPECT_EQ(hi, (c.opts & SpinNoMax) ? INT32_MAX : 100);
        // The range goes first, because setValue clamps: under the default range a start of -4
        // would become 0.
        spinner->setRange(c.lo, c.hi);
        spinner->setIncrement(c.step);
        spinner->setValue(c.start);
        ASSERT_EQ(spinner->getValue(), c.start);
        if (c.up)
            spinner->increment();
        else
            spinner->decrement();
        EXPECT_EQ(spinner->getValue(), c.expected)
            << c.lo << ".." << c.hi << " step " << c.step << " from " << c.start << (c.up ? " up" : " down");
        EXPECT_EQ(spinner->getTextField()->getText(), VrStringVal(c.expected));
        delete spinner;
    }
}

TEST_F(SpinnerTest, RangeClampsTheValueAndRefusesAnUpsideDownRange)
{
    VrTopWindow* top = shell(200, 100);
    auto* spinner = new VrSpinner(top, 5, nullptr, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
    int32_t lo = -1, hi = -1;
    spinner->getRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(spinner->getIncrement(), 1);
    EXPECT_EQ(spinner->getTextField()->getText(), "0");
    spinner->setValue(250);
    EXPECT_EQ(spinner->getValue(), 100);
    // The value is 100 at this point, so narrowing the range to 50 has to pull it down and rewrite
    // the text as well.
    spinner->setRange(-10, 50);
    EXPECT_EQ(spinner->getValue(), 50);
    EXPECT_EQ(spinner->getTextField()->getText(), "50");
    // The threadsafe style runs the test again in a fresh process for the death check, in place of
    // going on in a fork of this one with its open X connection. The message box hook is cleared
    // only in that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            setMessageBoxHook(nullptr);
            spinner->setRange(5, 1);
        },
        "VrSpinner::setRange: trying to set negative range\\.");
}

TEST_F(SpinnerTest, WithoutTextTheArrowsTakeTheWholeWidth)
{
    VrTopWindow* top = shell(200, 100);
    auto* spinner = new VrSpinner(top, 5, nullptr, 0, SpinNoText | SpinnerFrame | Placed, 0, 0, 30, 40, 0, 0, 0, 0);
    EXPECT_EQ(spinner->getDefaultWidth(), VrSpinner::ArrowWidth + 4);
    EXPECT_EQ(spinner->getDefaultHeight(), spinner->getTextField()->getDefaultHeight() + 4);
    // Layout is called by hand, as this window is never realized. Inside the frame 30 x 40 leaves
    // 26 x 36, so the arrows are 26 wide and 18 high each, with the lower one at y 20.
    spinner->layout();
    EXPECT_EQ(spinner->getUpArrow()->getX(), 2);
    EXPECT_EQ(spinner->getUpArrow()->getWidth(), 26);
    EXPECT_EQ(spinner->getUpArrow()->getHeight(), 18);
    EXPECT_EQ(spinner->getDownArrow()->getY(), 40 - 2 - 18);
    EXPECT_FALSE(spinner->getTextField()->isShown());

    auto* texted = new VrSpinner(top, 5, nullptr, 0, SpinnerFrame | Placed, 0, 0, 80, 30, 0, 0, 0, 0);
    // With text the arrows keep ArrowWidth at the right and the field gets the rest; 30 - 4 = 26
    // of height gives each arrow 13.
    texted->layout();
    EXPECT_EQ(texted->getTextField()->getWidth(), 80 - 4 - VrSpinner::ArrowWidth);
    EXPECT_EQ(texted->getUpArrow()->getX(), 2 + 80 - 4 - VrSpinner::ArrowWidth);
    EXPECT_EQ(texted->getUpArrow()->getWidth(), VrSpinner::ArrowWidth);
    EXPECT_EQ(texted->getDownArrow()->getY(), 30 - 2 - 13);
}

TEST_F(SpinnerTest, StateAndFieldsCarryOverToTheChildrenAndThroughAStream)
{
    auto* holder = new VrComposite(app.get(), nullptr, 0, 0, 0, 200, 100);
    auto* spinner = new VrSpinner(holder, 5, nullptr, 0, SpinCyclic | SpinnerFrame, 0, 0, 0, 0, 1, 2, 3, 4);
    spinner->setRange(-20, 20);
    spinner->setIncrement(3);
    spinner->setValue(-7);
    // The spinner's children are widgets of their own, so its state has to be passed on to each of
    // them.
    spinner->disable();
    EXPECT_FALSE(spinner->getTextField()->isEnabled());
    EXPECT_FALSE(spinner->getUpArrow()->isEnabled());
    EXPECT_FALSE(spinner->getDownArrow()->isEnabled());
    spinner->enable();
    EXPECT_TRUE(spinner->getTextField()->isEnabled());
    EXPECT_TRUE(spinner->getDownArrow()->isEnabled());

    VrComposite* loaded = vrTestRoundTrip<VrComposite>(holder);
    ASSERT_NE(loaded, nullptr);
    auto* copy = dynamic_cast<VrSpinner*>(loaded->getFirst());
    ASSERT_NE(copy, nullptr);
    int32_t lo = 0, hi = 0;
    copy->getRange(lo, hi);
    EXPECT_EQ(lo, -20);
    EXPECT_EQ(hi, 20);
    EXPECT_EQ(copy->getIncrement(), 3);
    EXPECT_EQ(copy->getValue(), -7);
    ASSERT_NE(copy->getTextField(), nullptr);
    EXPECT_EQ(copy->getTextField()->getText(), "-7");
    EXPECT_EQ(copy->getTextField()->getPadTop(), 3);
    // The field of the copy has to report to the copy; a pointer to the original would name a
    // spinner that is deleted on its own.
    EXPECT_EQ(copy->getTextField()->getTarget(), copy);
    ASSERT_NE(copy->getUpArrow(), nullptr);
    EXPECT_EQ(copy->getUpArrow()->getArrowStyle(), uint32_t(ArrowUp));
    copy->decrement();
    EXPECT_EQ(copy->getValue(), -10);
    delete loaded;
    delete holder;
}

// A realized spinner with the default range of 0 to 100 and the recorder as its target.
class TypingSpinnerTest : public SpinnerTest {
protected:
    void SetUp() override
    {
        SpinnerTest::SetUp();
        top = shell(200, 60);
        spinner = new VrSpinner(top, 6, &recorder, 4, SpinnerFrame | Placed, 10, 10, 120, 28, 1, 1, 1, 1);
        realize(top);
        // The click puts the focus in the text field, where the tests' keys go. Reading bells()
        // afterwards drops any rung so far, since it counts from the last call.
        moveTo(spinner->getTextField(), 10, 10);
        button(true);
        button(false);
        bells();
    }

    VrTestRecorder recorder;
    VrTopWindow* top = nullptr;
    VrSpinner* spinner = nullptr;
};

TEST_F(TypingSpinnerTest, TypedNumberBeyondTheRangeIsClampedAndRewrittenOnEnter)
{
    chord({VrKey::Control_L}, 'a');
    // Each digit sends a change with the clamped value: 5, 50, then 100 for 500. The text stays as
    // typed until Return, which rewrites it, rings once and sends a single command.
    type("500");
    EXPECT_EQ(recorder.values(MsgChanged), (std::vector<intptr_t>{5, 50, 100}));
    EXPECT_EQ(spinner->getValue(), 100);
    EXPECT_EQ(spinner->getTextField()->getText(), "500");
    tap(VrKey::Return);
    EXPECT_EQ(spinner->getTextField()->getText(), "100");
    EXPECT_EQ(recorder.values(MsgCommand), std::vector<intptr_t>{100});
    EXPECT_EQ(bells(), 1) << "the clamp rings the bell";

    chord({VrKey::Control_L}, 'a');
    type("12a");
    EXPECT_EQ(spinner->getTextField()->getText(), "12");
    EXPECT_EQ(bells(), 1);
    chord({VrKey::Control_L}, 'a');
    type("99999999999");
    EXPECT_EQ(spinner->getValue(), 100);
    chord({VrKey::Control_L}, 'a');
    tap(VrKey::minus);
    EXPECT_EQ(spinner->getValue(), 0) << "a lone sign is no digits, which is 0";
}

// The target of a spinner that, when it hears of the value, reads what the server shows of the
// field and of the arrows at that moment, as a busy program would leave them.
class ScreenAtCommand : public VrTestRecorder {
public:
    // The pixels are fetched from the server inside the call, so only what has been painted by
    // then is in them. upArrow has to be set along with field and peer. The message then goes on
    // to the recorder, or count() would miss it.
    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override
    {
        if (vrSelectorType(selector) == MsgCommand && field && peer) {
            shown = peer->pixels(field->id(), 0, 0, field->getWidth(), field->getHeight());
            upEnabled = upArrow->isEnabled();
        }
        return VrTestRecorder::handleDefault(sender, selector, data);
    }

    VrTestPeer* peer = nullptr;
    VrTextField* field = nullptr;
    VrArrowButton* upArrow = nullptr;
    VrTestPixels shown;
    // Starts as true, so false can only come from a command.
    bool upEnabled = true;
};

TEST_F(SpinnerTest, ValueOutsideTheRangeShowsClampedBeforeTheTargetHearsAndRings)
{
    struct Case {
        const char* typed;
        bool byEnter;  // else the focus leaves
        const char* shown;
        int bells;
        bool upEnabled;
    };
    // The caret stays as it is between the two looks at the field.
    app->setBlinkSpeed(600000);
    // The range is -5 to 1000000. The bell tells a clamp from a value that merely sits on the end:
    // 2000000 rings, 1000000 does not, though the up arrow is disabled for both.
    const Case cases[] = {
        {"99999999999", true, "1000000", 1, false},
        {"-99999999999", true, "-5", 1, true},
        {"2000000", false, "1000000", 1, false},
        {"999999", true, "999999", 0, true},
        {"1000000", true, "1000000", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScreenAtCommand target;
        VrTopWindow* top = shell(240, 60);
        auto* spinner = new VrSpinner(top, 7, &target, 4, SpinnerFrame | Placed, 10, 10, 140, 28, 1, 1, 1, 1);
        // Takes the focus in the case without Return.
        auto* other = new VrSpinner(top, 3, nullptr, 0, SpinnerFrame | Placed, 160, 10, 60, 28, 1, 1, 1, 1);
        spinner->setRange(-5, 1000000);
        target.peer = &peer;
        target.field = spinner->getTextField();
        target.upArrow = spinner->getUpArrow();
        realize(top);
        moveTo(spinner->getTextField(), 10, 10);
        button(true);
        button(false);
        bells();
        chord({VrKey::Control_L}, 'a');
        type(c.typed);
        if (c.byEnter) {
            tap(VrKey::Return);
        } else {
            moveTo(other->getTextField(), 5, 5);
            button(true);
            button(false);
        }
        EXPECT_EQ(spinner->getTextField()->getText(), c.shown);
        EXPECT_EQ(bells(), c.bells);
        // Without a command, shown would never be filled and the comparison below would mean
        // nothing.
        ASSERT_EQ(target.count(MsgCommand), 1);
        EXPECT_EQ(target.upEnabled, c.upEnabled) << "the arrow follows the end before any update pass";
        // What the server showed while the target ran is the field as it stays.
        settle();
        const VrTestPixels now = read(spinner->getTextField());
        EXPECT_EQ(target.shown.width, now.width);
        EXPECT_TRUE(target.shown.colours == now.colours) << "the field was painted late";
        // The window goes before target, a local of this round that the spinner still points at.
        delete top;
    }
}

TEST_F(TypingSpinnerTest, ArrowKeysStepAndTheArrowsFollowTheEnds)
{
    spinner->setValue(99);
    tap(VrKey::Up);
    tap(VrKey::Up);
    EXPECT_EQ(spinner->getValue(), 100);
    EXPECT_EQ(recorder.values(MsgCommand), (std::vector<intptr_t>{100, 100})) << "still sent at the end";
    updatePass();
    EXPECT_FALSE(spinner->getUpArrow()->isEnabled());
    EXPECT_TRUE(spinner->getDownArrow()->isEnabled());
    tap(VrKey::Down);
    EXPECT_EQ(spinner->getValue(), 99);
    updatePass();
    EXPECT_TRUE(spinner->getUpArrow()->isEnabled());

    spinner->getTextField()->setEditable(false);
    const size_t sent = recorder.values(MsgCommand).size();
    tap(VrKey::Up);
    EXPECT_EQ(spinner->getValue(), 99);
    // bells() was last read in SetUp, so this one bell covers the whole test: the step against the
    // end at 100 is silent and the refused key rings.
    EXPECT_EQ(bells(), 1);
    moveTo(spinner->getUpArrow(), 5, 5);
    button(true);
    button(false);
    EXPECT_EQ(spinner->getValue(), 99) << "a read-only spinner refuses its arrows";
    EXPECT_EQ(recorder.values(MsgCommand).size(), sent);
}

TEST_F(TypingSpinnerTest, WheelStepsUpAndDown)
{
    spinner->setValue(50);
    moveTo(spinner->getTextField(), 10, 10);
    // X reports the wheel as button 4 for up and 5 for down. Each notch is one step and one
    // command.
    button(true, 4);
    button(false, 4);
    EXPECT_EQ(spinner->getValue(), 51);
    button(true, 5);
    button(false, 5);
    button(true, 5);
    button(false, 5);
    EXPECT_EQ(spinner->getValue(), 49);
    EXPECT_EQ(recorder.values(MsgCommand), (std::vector<intptr_t>{51, 50, 49}));
}

TEST_F(SpinnerTest, DataTargetBindsAnUnsigned32BitVariable)
{
    uint32_t points = 2000;
    VrDataTarget binding(points);
    VrTopWindow* top = shell(200, 60);
    auto* spinner = new VrSpinner(top, 6, &binding, VrDataTarget::IdValue, SpinnerFrame | Placed, 10, 10, 120, 28,
                                  1, 1, 1, 1);
    // Set before the first update pass, which would otherwise clamp 2000 to the default end of
    // 100.
    spinner->setRange(0, 100000);
    realize(top);
    updatePass();
    EXPECT_EQ(spinner->getValue(), 2000);
    EXPECT_EQ(spinner->getTextField()->getText(), "2000");

    // A click on the up arrow steps the variable.
    VrArrowButton* up = spinner->getUpArrow();
    moveTo(up, up->getWidth() / 2, up->getHeight() / 2);
    button(true);
    button(false);
    EXPECT_EQ(points, 2001u);
    EXPECT_EQ(spinner->getTextField()->getText(), "2001");

    // Typing sets it as the user goes.
    moveTo(spinner->getTextField(), 10, 10);
    button(true);
    button(false);
    chord({VrKey::Control_L}, 'a');
    // The variable passes through 1, 12 and 123 on the way, so Return finds it already at 1234.
    type("1234");
    EXPECT_EQ(points, 1234u);
    tap(VrKey::Return);
    EXPECT_EQ(points, 1234u);

    // The program's own changes show after the update pass.
    points = 777;
    // The target does not watch its variable, so the text is out of date until the widget asks in
    // an update pass.
    EXPECT_EQ(spinner->getTextField()->getText(), "1234");
    updatePass();
    EXPECT_EQ(spinner->getValue(), 777);
    EXPECT_EQ(spinner->getTextField()->getText(), "777");
    // The spinner goes before the data target it names.
    delete top;
}
