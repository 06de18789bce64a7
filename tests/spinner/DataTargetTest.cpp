// Data targets: the push and pull of each kind of variable, option values for radio groups,
// the forwarding to a target and the callbacks, and 64-bit variables that keep their high half.
#include "VrKeys.h"
#include "SpinnerFixture.h"

#include "VrDataTarget.h"
#include "VrSpinner.h"
#include "VrString.h"
#include "VrTextField.h"


#include <climits>
#include <cmath>

namespace {

// A widget stand-in that answers the 32-bit and real value commands with a fixed integer or
// real and records every command, as a radio button or a slider would see them.
class ValueWidget : public VrObject {
    VR_DECLARE(ValueWidget)

public:
    // Each command is recorded before it is answered, so ids also holds the ones refused.
    // Returning 0 means not handled: it is what makes a 64-bit data target fall back on the 32-bit
    // commands.
    int32_t handleDefault(VrObject*, VrSelector selector, void* data) override
    {
        ids.push_back(vrSelectorId(selector));
        switch (vrSelectorId(selector)) {
        case VrWindow::IdGetIntValue:
            // With answersInt off the command still counts as handled, but the integer behind data
            // stays as the caller left it.
            if (answersInt)
                *static_cast<int32_t*>(data) = intValue;
            break;
        case VrWindow::IdSetIntValue:
            // Kept for the next IdGetIntValue, so a push followed by a pull gives back the same
            // number, as an untouched widget would.
            intValue = *static_cast<const int32_t*>(data);
            break;
        case VrWindow::IdSetRealValue:
            realValue = *static_cast<const double*>(data);
            break;
        case VrWindow::IdGetRealValue:
            *static_cast<double*>(data) = realValue;
            break;
        case VrWindow::IdSetLongValue:
        case VrWindow::IdGetLongValue:
        case VrWindow::IdSetULongValue:
        case VrWindow::IdGetULongValue:
            // A widget of 32 bits knows nothing of the 64-bit commands.
            return 0;
        default:
            break;
        }
        return 1;
    }

    std::vector<uint16_t> ids;
    int32_t intValue = 0;
    bool answersInt = true;
    double realValue = 0;
};

VR_IMPLEMENT(ValueWidget, VrObject)

int32_t send(VrDataTarget& target, VrObject* widget, uint16_t type, uint16_t id)
{
    // The widget goes in as the sender, and the target pushes to it or pulls from it by sending
    // value commands back; no data travels with the message itself.
    return target.handle(widget, vrSelector(type, id), nullptr);
}

} // namespace

TEST(DataTarget, VoidAnswersEverythingAndChangesNothing)
{
    VrDataTarget empty;
    ValueWidget widget;
    EXPECT_EQ(empty.getType(), VrDataTarget::DataVoid);
    EXPECT_EQ(send(empty, &widget, MsgUpdate, VrDataTarget::IdValue), 1);
    EXPECT_EQ(send(empty, &widget, MsgCommand, VrDataTarget::IdValue), 1);
    EXPECT_EQ(send(empty, &widget, MsgChanged, VrDataTarget::IdValue), 1);
    EXPECT_TRUE(widget.ids.empty());
}

TEST(DataTarget, OptionsCheckTheChosenValueAndStoreTheClickedOne)
{
    int32_t chosen = 3;
    VrDataTarget target(chosen);
    ValueWidget radio;
    // The option's value is the distance of the id from IdOption, so IdOption + 3 matches chosen =
    // 3 and is checked, while IdOption + 2 is unchecked.
    send(target, &radio, MsgUpdate, VrDataTarget::IdOption + 3);
    send(target, &radio, MsgUpdate, VrDataTarget::IdOption + 2);
    EXPECT_EQ(radio.ids, (std::vector<uint16_t>{VrWindow::IdCheck, VrWindow::IdUncheck}));
    send(target, &radio, MsgCommand, VrDataTarget::IdOption);
    EXPECT_EQ(chosen, 0);
    // Distances below zero work too, so options can stand for negative values.
    send(target, &radio, MsgCommand, VrDataTarget::IdOption - 10000);
    EXPECT_EQ(chosen, -10000);

    // Reals are compared after cutting off the fraction towards zero: 2.75 matches option 2 and
    // -2.75 matches option -2, where rounding down would give -3.
    double real = 2.75;
    float single = -2.75f;
    VrDataTarget realTarget(real);
    VrDataTarget singleTarget(single);
    radio.ids.clear();
    send(realTarget, &radio, MsgUpdate, VrDataTarget::IdOption + 2);
    send(singleTarget, &radio, MsgUpdate, VrDataTarget::IdOption - 2);
    // NaN and 1e300 have no int32_t value, and converting them is undefined in C++, so they must
    // match no option, not even 0.
    real = NAN;
    send(realTarget, &radio, MsgUpdate, VrDataTarget::IdOption);
    real = 1e300;
    send(realTarget, &radio, MsgUpdate, VrDataTarget::IdOption);
    EXPECT_EQ(radio.ids, (std::vector<uint16_t>{VrWindow::IdCheck, VrWindow::IdCheck, VrWindow::IdUncheck,
                                                 VrWindow::IdUncheck}));

    VrString text("x");
    VrDataTarget textTarget(text);
    send(textTarget, &radio, MsgCommand, VrDataTarget::IdOption + 5);
    EXPECT_EQ(text, "x");
}

TEST(DataTarget, ChangesGoOnToTheTargetWithTheVariableAndToTheCallbacks)
{
    VrTestRecorder forward;
    int16_t level = 0;
    VrDataTarget target(level, &forward, 77);
    std::vector<int> calls;
    target.addCallback([&] { calls.push_back(1); });
    target.addCallback([&] { calls.push_back(2); });
    ValueWidget widget;
    // 70000 does not fit 16 bits, so level becomes 70000 - 65536 = 4464.
    widget.intValue = 70000;
    send(target, &widget, MsgChanged, VrDataTarget::IdValue);
    EXPECT_EQ(level, int16_t(70000 - 65536)) << "truncated to the variable's width";
    ASSERT_EQ(forward.got.size(), 1u);
    // The forwarded message keeps its type but carries the target's own id, 77, and the address of
    // the variable as its data.
    EXPECT_EQ(forward.got[0].selector, vrSelector(MsgChanged, 77));
    EXPECT_EQ(forward.got[0].value, reinterpret_cast<intptr_t>(&level));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    send(target, &widget, MsgCommand, VrDataTarget::IdOption + 9);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(forward.got.back().selector, vrSelector(MsgCommand, 77));
    EXPECT_EQ(calls.size(), 4u);
}

TEST(DataTarget, SixtyFourBitVariablesRoundTripUnchanged)
{
    uint64_t big = (uint64_t(1) << 32) + 5;
    int64_t negative = -5000000000LL;
    VrDataTarget bigTarget(big);
    VrDataTarget negativeTarget(negative);
    ValueWidget widget;
    // The widget takes only 32 bits, so it is shown the low half: 5 for big and -705032704 for
    // negative. When the same number comes back, the target leaves the variable whole. Both
    // variables share one widget, so each command needs its own update just before it. The second
    // pass shows that the first left nothing behind that would spoil a later update.
    for (int pass = 0; pass < 2; pass++) {
        send(bigTarget, &widget, MsgUpdate, VrDataTarget::IdValue);
        EXPECT_EQ(widget.intValue, 5);
        send(bigTarget, &widget, MsgCommand, VrDataTarget::IdValue);
        EXPECT_EQ(big, (uint64_t(1) << 32) + 5);
        send(negativeTarget, &widget, MsgUpdate, VrDataTarget::IdValue);
        send(negativeTarget, &widget, MsgChanged, VrDataTarget::IdValue);
        EXPECT_EQ(negative, -5000000000LL);
    }
    // A widget that does not answer leaves the variable alone too.
    widget.answersInt = false;
    send(bigTarget, &widget, MsgCommand, VrDataTarget::IdValue);
    EXPECT_EQ(big, (uint64_t(1) << 32) + 5);
    // A value the user changed is the new value, sign-extended.
    widget.answersInt = true;
    widget.intValue = -7;
    // -7 differs from the -705032704 shown last, so it counts as a change and replaces all 64
    // bits.
    send(negativeTarget, &widget, MsgCommand, VrDataTarget::IdValue);
    EXPECT_EQ(negative, -7);
}

TEST(DataTarget, SixtyFourBitVariablesMatchNoOptionByTheirLowHalf)
{
    // The low halves are 1 and 2, the very options asked about below; only a comparison of the
    // whole value leaves them unchecked. The -3 set later fits 32 bits and still matches.
    int64_t wide = (int64_t(1) << 32) + 1;
    uint64_t unsignedWide = (uint64_t(1) << 63) + 2;
    VrDataTarget wideTarget(wide);
    VrDataTarget unsignedTarget(unsignedWide);
    ValueWidget radio;
    send(wideTarget, &radio, MsgUpdate, VrDataTarget::IdOption + 1);
    send(unsignedTarget, &radio, MsgUpdate, VrDataTarget::IdOption + 2);
    wide = -3;
    send(wideTarget, &radio, MsgUpdate, VrDataTarget::IdOption - 3);
    EXPECT_EQ(radio.ids, (std::vector<uint16_t>{VrWindow::IdUncheck, VrWindow::IdUncheck, VrWindow::IdCheck}));
}

TEST(DataTarget, RealsGoThroughDoubles)
{
    float single = 1.5f;
    VrDataTarget target(single);
    ValueWidget widget;
    send(target, &widget, MsgUpdate, VrDataTarget::IdValue);
    EXPECT_EQ(widget.realValue, 1.5);
    widget.realValue = -0.25;
    send(target, &widget, MsgCommand, VrDataTarget::IdValue);
    EXPECT_EQ(single, -0.25f);
}

TEST_F(SpinnerTest, SignedCharThroughASpinnerIsTruncatedToEightBits)
{
    signed char small = -1;
    VrDataTarget binding(small);
    VrTopWindow* top = shell(200, 60);
    auto* spinner = new VrSpinner(top, 6, &binding, VrDataTarget::IdValue, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The default range of 0 to 100 would clamp both -1 and 300.
    spinner->setRange(-1000, 1000);
    send(binding, spinner, MsgUpdate, VrDataTarget::IdValue);
    EXPECT_EQ(spinner->getValue(), -1);
    EXPECT_EQ(spinner->getTextField()->getText(), "-1");
    spinner->setValue(300);
    // 300 is 256 + 44, and eight bits keep the 44.
    send(binding, spinner, MsgCommand, VrDataTarget::IdValue);
    EXPECT_EQ(small, 44);

    VrString name("start");
    VrDataTarget textBinding(name);
    auto* field = new VrTextField(top, 10, &textBinding, VrDataTarget::IdValue, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    send(textBinding, field, MsgUpdate, VrDataTarget::IdValue);
    EXPECT_EQ(field->getText(), "start");
    field->setText("edited");
    send(textBinding, field, MsgCommand, VrDataTarget::IdValue);
    EXPECT_EQ(name, "edited");
    // The window goes while the data targets its widgets point at are still alive, since those are
    // locals of the test.
    delete top;
}

// The text field takes the 64-bit value commands, so the whole variable is shown and typed in.
TEST_F(SpinnerTest, TextFieldShowsAndEditsAWhole64BitVariable)
{
    int64_t wide = (int64_t(1) << 40) + 5;
    uint64_t unsignedWide = (uint64_t(1) << 63) + 1;
    VrDataTarget binding(wide);
    VrDataTarget unsignedBinding(unsignedWide);
    VrTopWindow* top = shell(320, 90);
    auto* field =
        new VrTextField(top, 20, &binding, VrDataTarget::IdValue, TextFieldInteger | 0x33C, 10, 10, 280, 28, 1, 1, 1, 1);
    auto* unsignedField = new VrTextField(top, 20, &unsignedBinding, VrDataTarget::IdValue, TextFieldInteger | 0x33C,
                                          10, 50, 280, 28, 1, 1, 1, 1);
    realize(top);
    // The fields fetch their text here: in the update pass each asks its target, with no message
    // sent by the test.
    updatePass();
    EXPECT_EQ(field->getText(), "1099511627781");
    EXPECT_EQ(unsignedField->getText(), "9223372036854775809");

    moveTo(field, 5, 10);
    button(true);
    button(false);
    // The click gives the field the focus and Control-A selects the old text, so what is typed
    // replaces it.
    chord({VrKey::Control_L}, 'a');
    type("4611686018427387904");
    tap(VrKey::Return);
    EXPECT_EQ(wide, int64_t(1) << 62);
    chord({VrKey::Control_L}, 'a');
    // This is -(2^62) - 1, which needs more digits than a double holds exactly, so a detour
    // through a real would lose the final 5.
    type("-4611686018427387905");
    tap(VrKey::Return);
    EXPECT_EQ(wide, -(int64_t(1) << 62) - 1);
    updatePass();
    EXPECT_EQ(field->getText(), "-4611686018427387905");

    // Unsigned: all 64 bits, and a negative number is the least there is.
    moveTo(unsignedField, 5, 10);
    button(true);
    button(false);
    chord({VrKey::Control_L}, 'a');
    type("18446744073709551615");
    tap(VrKey::Return);
    EXPECT_EQ(unsignedWide, UINT64_MAX);
    chord({VrKey::Control_L}, 'a');
    type("-3");
    tap(VrKey::Return);
    EXPECT_EQ(unsignedWide, 0u);
    delete top;
}

// A spinner holds 32 bits: a wider variable shows as the end of its range, never as its low half.
TEST_F(SpinnerTest, SpinnerBoundToA64BitVariableShowsTheNearestEnd)
{
    int64_t wide = (int64_t(1) << 40) + 5;
    VrDataTarget binding(wide);
    VrTopWindow* top = shell(200, 60);
    auto* spinner = new VrSpinner(top, 10, &binding, VrDataTarget::IdValue, SpinNoMax | SpinNoMin, 0, 0, 0, 0, 0, 0, 0, 0);
    send(binding, spinner, MsgUpdate, VrDataTarget::IdValue);
    EXPECT_EQ(spinner->getValue(), INT32_MAX);
    spinner->setValue(-12);
    send(binding, spinner, MsgCommand, VrDataTarget::IdValue);
    EXPECT_EQ(wide, -12);

    uint64_t unsignedWide = UINT64_MAX;
    VrDataTarget unsignedBinding(unsignedWide);
    // This target is not the spinner's own; having the spinner as the sender is enough for it to
    // work. The low half of UINT64_MAX would read as -1.
    send(unsignedBinding, spinner, MsgUpdate, VrDataTarget::IdValue);
    EXPECT_EQ(spinner->getValue(), INT32_MAX);
    spinner->setValue(-12);
    // Stored as zero, where a plain conversion would give 2^64 - 12.
    send(unsignedBinding, spinner, MsgCommand, VrDataTarget::IdValue);
    EXPECT_EQ(unsignedWide, 0u) << "an unsigned variable holds no negative value";
    delete top;
}
