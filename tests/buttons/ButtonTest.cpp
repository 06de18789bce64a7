// Push, check and radio buttons driven through the server: the press protocol with the pointer
// moving out and back, the dangerous-button rule, the grab, the default button, MsgUpdate and
// the value commands.
#include "ButtonsFixture.h"

#include "VrButton.h"
#include "VrCheckButton.h"
#include "VrKeys.h"
#include "VrRadioButton.h"

// Drives buttons on a real X server and judges them by the state they report, the messages their
// target records and the pixels read back. Most tests build the window and widget through place(),
// which shows the window only once the widget is in it. Input then goes through click() or single
// pointer and key steps when the state between them matters. The recorder keeps every command of a
// test, so expected lists grow from check to check, while bells() counts only since its last call.
class ButtonTest : public ButtonsTest {
protected:
    // A shown window with one widget made by the function, at (10, 10) 80 x 30.
    template <typename Make>
    auto place(Make make)
    {
        // Kept in the member so that a test can still reach the window afterwards, for instance to
        // move the pointer off the widget.
        window = shell(160, 60);
        auto* widget = make(window);
        realize(window);
        return widget;
    }
    // The extra options are OR-ed onto a normal push button. The recorder is its target and 7 its
    // id, so a click arrives as MsgCommand with id 7.
    VrButton* pushButton(uint32_t extra = 0)
    {
        return place([&](VrWindow* parent) {
            return new VrButton(parent, "&Go", nullptr, &recorder, 7, Placed | ButtonNormal | extra, 10, 10, 80, 30,
                                2, 2, 2, 2);
        });
    }
    // Presses inside the widget, optionally leaves it and comes back, then releases.
    void click(const VrWindow* widget, bool leave, bool comeBack)
    {
        // The middle of an 80 x 30 widget. The x of 120 used for leaving is 40 pixels past its
        // right edge, yet with the widget at 10 that is 130 in a window 160 wide, so the pointer
        // stays inside the window.
        moveTo(widget, 40, 15);
        button(true);
        if (leave)
            moveTo(widget, 120, 15);
        if (comeBack)
            moveTo(widget, 40, 15);
        button(false);
        settle();
    }

    CommandRecorder recorder;
    VrTopWindow* window = nullptr;
};

TEST_F(ButtonTest, ReleaseOutsideSendsNothingComingBackSendsOne)
{
    VrButton* b = pushButton();
    // Spelled out instead of using click(), because the state has to be read between the moves.
    moveTo(b, 40, 15);
    button(true);
    EXPECT_EQ(b->getButtonState(), VrButton::StateDown);
    moveTo(b, 120, 15);
    EXPECT_EQ(b->getButtonState(), VrButton::StateUp) << "leaving while pressed shows the button up";
    button(false);
    settle();
    EXPECT_TRUE(recorder.commands().empty());

    click(b, true, true);
    // A single entry also shows that the abandoned press above left nothing behind to be sent
    // late.
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{1});
    EXPECT_EQ(recorder.commandSelectors(), std::vector<VrSelector>{vrSelector(MsgCommand, 7)});
    EXPECT_EQ(b->getButtonState(), VrButton::StateUp);
    EXPECT_TRUE(pointerFree());
}

TEST_F(ButtonTest, EngagedButtonStaysEngagedThroughAClickAndSaysNothing)
{
    VrButton* b = pushButton();
    b->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdCheck), nullptr);
    EXPECT_EQ(b->getButtonState(), VrButton::StateEngaged);
    // The button was engaged by a command, not by the pointer, and a full click inside it neither
    // releases it nor reaches the target.
    click(b, false, false);
    EXPECT_EQ(b->getButtonState(), VrButton::StateEngaged);
    EXPECT_TRUE(recorder.commands().empty());
    // Starts at -1 so that a request nobody answers cannot pass for the engaged value, 2.
    int32_t value = -1;
    b->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdGetIntValue), &value);
    EXPECT_EQ(value, 2);
    b->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdUncheck), nullptr);
    EXPECT_EQ(b->getButtonState(), VrButton::StateUp);
}

TEST_F(ButtonTest, DangerousButtonNeedsShiftAndControlWithTheMouse)
{
    VrButton* b = pushButton(ButtonDangerous);
    // The result is dropped on purpose: the call resets the count, so bells from before the click
    // are not included.
    bells();
    click(b, false, false);
    EXPECT_EQ(bells(), 1) << "a plain click beeps";
    EXPECT_EQ(b->getButtonState(), VrButton::StateUp);
    EXPECT_TRUE(recorder.commands().empty());
    EXPECT_TRUE(pointerFree());

    // One modifier is not enough.
    key(VrKey::Shift_L, true);
    click(b, false, false);
    key(VrKey::Shift_L, false);
    // One bell, not two, since the check after the first click already consumed that one.
    EXPECT_EQ(bells(), 1);
    EXPECT_TRUE(recorder.commands().empty());

    key(VrKey::Shift_L, true);
    key(VrKey::Control_L, true);
    click(b, false, false);
    // Both modifiers are let go before the space key further down, which therefore arrives without
    // them.
    key(VrKey::Control_L, false);
    key(VrKey::Shift_L, false);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{1});

    // The keyboard needs no modifiers: the button took the focus with the first press.
    ASSERT_TRUE(b->hasFocus());
    tap(VrKey::space);
    settle();
    EXPECT_EQ(recorder.commands(), (std::vector<intptr_t>{1, 1}));
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(b->getDescription(), "Pressing this button performs a dangerous action. Hold Ctrl + Shift when "
                                   "clicking to activate");
}

TEST_F(ButtonTest, DangerousTintOfTheBackground)
{
    // Red gains 48, and whatever passes 256 is taken from green and blue, down to 0 at the least.
    // For (230, 10, 100) red comes to 278, 22 over, giving 255, 0 and 78. For 208 the sum is
    // exactly 256, so red stops at 255 and the others keep their 5. The fourth component passes
    // through unchanged.
    struct Case {
        VrColour in, out;
    } cases[] = {
        {makeColour(255, 255, 255), makeColour(255, 208, 208)},
        {makeColour(200, 100, 50), makeColour(248, 100, 50)},
        {makeColour(0, 0, 0, 17), makeColour(48, 0, 0, 17)},
        {makeColour(230, 10, 100), makeColour(255, 0, 78)},
        {makeColour(208, 5, 5), makeColour(255, 5, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VrButton::dangerTint(c.in), c.out) << std::hex << c.in;

    VrButton* b = pushButton(ButtonDangerous);
    Pixels p = read(b);
    // Inside the two-pixel border, away from the text.
    EXPECT_EQ(p.at(4, 4), VrButton::dangerTint(app->getBaseColor()));
    EXPECT_EQ(p.at(75, 25), VrButton::dangerTint(app->getBaseColor()));
    // The border lines are not tinted.
    EXPECT_EQ(p.at(0, 0), app->getHiliteColor());
    EXPECT_EQ(p.at(79, 29), app->getBorderColor());
}

TEST_F(ButtonTest, TargetThatTakesThePressStillLosesTheGrabOnRelease)
{
    // Has to be set before the press: the recorder now takes that message itself. No command comes
    // of the click, but the grab must still begin with the press and end with the release.
    recorder.handles = {MsgLeftButtonPress};
    VrButton* b = pushButton();
    moveTo(b, 40, 15);
    button(true);
    EXPECT_FALSE(pointerFree()) << "the press grabs the pointer";
    button(false);
    settle();
    EXPECT_TRUE(pointerFree()) << "the release gives the grab back";
    EXPECT_TRUE(recorder.commands().empty());
    EXPECT_EQ(b->getButtonState(), VrButton::StateUp);
}

TEST_F(ButtonTest, SpaceAndReturnOnTheDefaultButton)
{
    // The initial button is made second, so it cannot be the default merely by being first. Only
    // this one is returned, and the id 2 checked below tells it from the other.
    VrButton* b = place([&](VrWindow* parent) {
        new VrButton(parent, "Other", nullptr, &recorder, 1, Placed | ButtonNormal, 100, 10, 50, 30, 0, 0, 0, 0);
        return new VrButton(parent, "OK", nullptr, &recorder, 2, Placed | ButtonNormal | ButtonInitial, 10, 10, 80,
                            30, 0, 0, 0, 0);
    });
    EXPECT_TRUE(b->isDefault());
    EXPECT_TRUE(b->isInitial());
    EXPECT_EQ(b->getDescription(), "Pressing this button performs an action");
    // Nothing was clicked or given the focus before, so Return has to find the default button by
    // itself.
    tap(VrKey::Return);
    settle();
    EXPECT_EQ(recorder.commandSelectors(), std::vector<VrSelector>{vrSelector(MsgCommand, 2)});
}

TEST_F(ButtonTest, UnansweredUpdateGraysOrHides)
{
    // The window is never realized, as the update messages are handed straight to the widgets. The
    // first two have no target to answer them, while the third has the recorder, which is told to
    // handle MsgUpdate.
    window = shell(160, 60);
    auto* gray = new VrButton(window, "Gray", nullptr, nullptr, 1, ButtonNormal | ButtonAutoGray, 0, 0, 0, 0, 0, 0,
                              0, 0);
    auto* hidden = new VrButton(window, "Hide", nullptr, nullptr, 2, ButtonNormal | ButtonAutoHide, 0, 0, 0, 0, 0,
                                0, 0, 0);
    recorder.handles = {MsgUpdate};
    auto* kept = new VrButton(window, "Kept", nullptr, &recorder, 3, ButtonNormal | ButtonAutoGray, 0, 0, 0, 0, 0,
                              0, 0, 0);
    for (VrWindow* w : {static_cast<VrWindow*>(gray), static_cast<VrWindow*>(hidden), static_cast<VrWindow*>(kept)})
        w->handle(nullptr, vrSelector(MsgUpdate, 0), nullptr);
    EXPECT_FALSE(gray->isEnabled());
    // Auto-gray changes only whether the button is enabled; it stays shown.
    EXPECT_TRUE(gray->isShown());
    EXPECT_FALSE(hidden->isShown());
    EXPECT_TRUE(kept->isEnabled());
    EXPECT_EQ(recorder.count(MsgUpdate), 1);
}

TEST_F(ButtonTest, CheckButtonFromUnknownGoesToZeroAndPreviewsWhileDragged)
{
    auto* check = place([&](VrWindow* parent) {
        return new VrCheckButton(parent, "Check", &recorder, 4, Placed | CheckButtonNormal, 10, 10, 80, 30, 0, 0,
                                 0, 0);
    });
    check->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdUnknown), nullptr);
    EXPECT_EQ(check->getCheck(), VrCheckButton::Unknown);
    click(check, false, false);
    EXPECT_EQ(check->getCheck(), VrCheckButton::Unchecked);
    // One entry only: the IdUnknown command changed the value without telling the target.
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{0});

    moveTo(check, 40, 15);
    button(true);
    EXPECT_EQ(check->getCheck(), VrCheckButton::Checked) << "the press shows the new value";
    moveTo(check, 120, 15);
    EXPECT_EQ(check->getCheck(), VrCheckButton::Unchecked) << "outside, the old one";
    button(false);
    settle();
    // The value shown during the press was only a preview. Releasing outside drops it, so the
    // count stays at the one command from before.
    EXPECT_EQ(recorder.commands().size(), 1u);

    click(check, true, true);
    EXPECT_EQ(check->getCheck(), VrCheckButton::Checked);
    EXPECT_EQ(recorder.commands(), (std::vector<intptr_t>{0, 1}));
    tap(VrKey::space);
    settle();
    EXPECT_EQ(recorder.commands(), (std::vector<intptr_t>{0, 1, 0}));
}

TEST_F(ButtonTest, RadioButtonOnlyChecksAndTellsOnlyChanges)
{
    auto* radio = place([&](VrWindow* parent) {
        return new VrRadioButton(parent, "Radio", &recorder, 5, Placed | RadioButtonNormal, 10, 10, 80, 30, 0, 0,
                                 0, 0);
    });
    click(radio, false, false);
    EXPECT_EQ(radio->getCheck(), VrRadioButton::Checked);
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{1});
    click(radio, false, false);
    EXPECT_EQ(radio->getCheck(), VrRadioButton::Checked) << "a radio button never clears itself";
    EXPECT_EQ(recorder.commands().size(), 1u) << "an unchanged value is not told";
    // Clears the button from outside, which is not told either, so that the next click starts from
    // a value it could change. That click ends outside and must leave it unchecked.
    radio->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdUncheck), nullptr);
    click(radio, true, false);
    EXPECT_EQ(radio->getCheck(), VrRadioButton::Unchecked);
    EXPECT_EQ(recorder.commands().size(), 1u);
}

TEST_F(ButtonTest, CheckValueCommandsWriteWholeIntegers)
{
    window = shell(100, 40);
    VrCheckButton check(window, "C", nullptr, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // IdSetValue carries the value in the pointer argument itself, whereas the IntValue commands
    // below pass the address of an integer. 0x101 is 257, whose low byte is 1.
    check.handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetValue), reinterpret_cast<void*>(intptr_t(0x101)));
    EXPECT_EQ(check.getCheck(), 1) << "the low byte of the value";
    // Every byte is filled beforehand, so a write of a single byte would leave the other 0x7F
    // bytes standing and the result would not be 1.
    int32_t value = 0x7F7F7F7F;
    check.handle(nullptr, vrSelector(MsgCommand, VrWindow::IdGetIntValue), &value);
    EXPECT_EQ(value, 1);
    int32_t two = 2;
    check.handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetIntValue), &two);
    EXPECT_EQ(check.getCheck(), VrCheckButton::Unknown);
}

TEST_F(ButtonTest, PlusMinusBoxShowsPlusUnlessChecked)
{
    window = shell(120, 40);
    auto* box = new VrCheckButton(window, "", &recorder, 1, Placed | CheckButtonNormal | CheckPlusMinus, 0, 0, 13,
                                  13, 0, 0, 0, 0);
    realize(window);
    const VrColour ink = app->getForeColor();
    const VrColour inside = app->getBackColor();
    // Compares all 13 x 13 pixels with a picture worked out from the coordinates. The ASSERT
    // leaves only this lambda, so a mismatch ends the scan at the first wrong pixel while the test
    // goes on.
    auto expect = [&](bool plus) {
        Pixels p = read(box);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                // A square outline from 2 to 10 both ways, with a bar of five pixels across its
                // centre at (6, 6). The plus adds the upright bar.
                bool outline = (x >= 2 && x <= 10 && (y == 2 || y == 10)) || (y >= 2 && y <= 10 && (x == 2 || x == 10));
                bool minus = y == 6 && x >= 4 && x <= 8;
                bool bar = plus && x == 6 && y >= 4 && y <= 8;
                bool within = x > 2 && x < 10 && y > 2 && y < 10;
                // Ink wins over the inside colour, so the order of the choices matters: (6, 4) is
                // ink for a plus but the inside colour for a minus, and (1, 1), outside the
                // outline, is the base colour.
                VrColour want = outline || minus || bar ? ink : within ? inside : app->getBaseColor();
                ASSERT_EQ(p.at(x, y), want) << (plus ? "plus" : "minus") << " at " << x << "," << y;
            }
    };
    expect(true);
    box->setCheck(VrCheckButton::Checked);
    settle();
    expect(false);
}

TEST_F(ButtonTest, ToolbarButtonIsFlatUntilThePointerIsOverIt)
{
    VrButton* b = pushButton(ButtonToolbar);
    // The button ends at (90, 40) in the window, so this point is clear of it wherever the pointer
    // was before.
    moveTo(window, 150, 55);
    settle();
    Pixels away = read(b);
    EXPECT_EQ(away.at(0, 0), app->getBaseColor());
    EXPECT_EQ(away.at(79, 29), app->getBaseColor());
    moveTo(b, 40, 15);
    settle();
    Pixels over = read(b);
    EXPECT_EQ(over.at(0, 0), app->getHiliteColor());
    EXPECT_EQ(over.at(79, 29), app->getBorderColor());
    button(true);
    settle();
    EXPECT_EQ(read(b).at(0, 0), app->getShadowColor()) << "sunk while pressed";
    button(false);
    settle();
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{1});
}

TEST_F(ButtonTest, DefaultButtonWhileFocused)
{
    window = shell(160, 60);
    auto* initial = new VrButton(window, "OK", nullptr, &recorder, 1, Placed | ButtonNormal | ButtonInitial, 0, 0,
                                 50, 20, 0, 0, 0, 0);
    auto* other = new VrButton(window, "Apply", nullptr, &recorder, 2, Placed | ButtonNormal | ButtonDefault, 60, 0,
                               50, 20, 0, 0, 0, 0);
    realize(window);
    // With ButtonDefault, a button that gains the focus takes the default over from the initial
    // one.
    other->setFocus();
    EXPECT_TRUE(other->isDefault());
    EXPECT_FALSE(initial->isDefault());
    settle();
    // The default look: a line in the border colour round the raised border.
    Pixels p = read(other);
    EXPECT_EQ(p.at(0, 0), app->getBorderColor());
    // The extra line moves the raised border in by one pixel: the highlight, at (0, 0) on a plain
    // button, is now at (1, 1).
    EXPECT_EQ(p.at(1, 1), app->getHiliteColor());
    other->killFocus();
    EXPECT_FALSE(other->isDefault());
    EXPECT_TRUE(initial->isDefault()) << "the default goes back to the initial button";
}

TEST_F(ButtonTest, HotKeysWorkCheckAndRadioButtonsAndSkipDisabledOnes)
{
    window = shell(200, 60);
    auto* check = new VrCheckButton(window, "&Fancy", &recorder, 1, Placed | CheckButtonNormal, 0, 0, 90, 20, 0, 0,
                                    0, 0);
    auto* radio = new VrRadioButton(window, "&Quick", &recorder, 2, Placed | RadioButtonNormal, 100, 0, 90, 20, 0,
                                    0, 0, 0);
    auto* off = new VrButton(window, "&Off", nullptr, &recorder, 3, Placed | ButtonNormal, 0, 30, 90, 20, 0, 0, 0, 0);
    off->disable();
    realize(window);
    // Alt is held down around the whole tap and released before the loop settles, so each hot key
    // starts with no key held.
    auto altKey = [&](uint32_t letter) {
        key(VrKey::Alt_L, true);
        tap(letter);
        key(VrKey::Alt_L, false);
        settle();
    };
    // In order: f checks the box (1), q sets the radio button (1), the second q changes nothing
    // and is not told, o meets the disabled button, and the last f clears the box (0). Five keys
    // thus give three commands.
    altKey(VrKey::f);
    altKey(VrKey::q);
    altKey(VrKey::q);
    altKey(VrKey::o);
    altKey(VrKey::f);
    EXPECT_EQ(check->getCheck(), VrCheckButton::Unchecked);
    EXPECT_EQ(radio->getCheck(), VrRadioButton::Checked);
    const std::vector<VrSelector> told = {vrSelector(MsgCommand, 1), vrSelector(MsgCommand, 2),
                                          vrSelector(MsgCommand, 1)};
    EXPECT_EQ(recorder.commandSelectors(), told) << "the disabled button says nothing";
    EXPECT_EQ(recorder.commands(), (std::vector<intptr_t>{1, 1, 0}));
    EXPECT_TRUE(check->hasFocus());
}
