// Toggle buttons: the click that flips only when released over the button, both states' hot
// keys, the value commands, the tooltips, the default size and the looks.
#include "ButtonsFixture.h"

#include "VrAccelTable.h"
#include "VrFont.h"
#include "VrKeys.h"
#include "VrToggleButton.h"

// Builds one toggle button in a small shell, drives it with the pointer, with Alt keys or with
// messages sent straight to handle, and compares its state with what reached the shared recorder.
// The button reports with id 9, and the recorded value is its new state, 1 or 0. The recorder
// keeps adding to its list, so later expectations in a test include the earlier flips. toggle()
// has to run before click() and altKey(), because it creates and realizes the window they act on.
class ToggleTest : public ButtonsTest {
protected:
    // Also sets window, which the tests use to reach the accelerator table. Both strings carry
    // text, tip and help, so each state has its own hot key and answers.
    VrToggleButton* toggle(uint32_t extra = 0, const char* altText = "&Hide\tHide them\tHides the files")
    {
        window = shell(160, 60);
        auto* t = new VrToggleButton(window, "&Show\tShow them\tShows the files", altText, nullptr, nullptr,
                                     &recorder, 9, Placed | ToggleButtonNormal | extra, 10, 10, 80, 30, 2, 2, 2, 2);
        realize(window);
        return t;
    }
    // Presses at the middle of the 80 by 30 button. The optional stop at x = 120 is past its right
    // edge but still inside the shell, so leave alone releases outside, and leave with comeBack
    // releases inside again.
    void click(const VrWindow* widget, bool leave, bool comeBack)
    {
        moveTo(widget, 40, 15);
        button(true);
        if (leave)
            moveTo(widget, 120, 15);
        if (comeBack)
            moveTo(widget, 40, 15);
        button(false);
        settle();
    }
    // Returns only after settle, so the flip and its command can be checked at once.
    void altKey(uint32_t letter)
    {
        key(VrKey::Alt_L, true);
        tap(letter);
        key(VrKey::Alt_L, false);
        settle();
    }

    CommandRecorder recorder;
    VrTopWindow* window = nullptr;
};

TEST_F(ToggleTest, FlipsOnlyWhenReleasedOverTheButton)
{
    VrToggleButton* t = toggle();
    // Released outside: the state stays 0, the button comes up again and nothing is sent.
    click(t, true, false);
    EXPECT_EQ(t->getToggled(), 0);
    EXPECT_FALSE(t->isDown());
    EXPECT_TRUE(recorder.commands().empty());
    click(t, true, true);
    EXPECT_EQ(t->getToggled(), 1);
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{1});
    EXPECT_EQ(recorder.commandSelectors(), std::vector<VrSelector>{vrSelector(MsgCommand, 9)});
    click(t, false, false);
    EXPECT_EQ(recorder.commands(), (std::vector<intptr_t>{1, 0}));
    // The press must not leave the pointer grabbed, or later clicks would still go to this button.
    EXPECT_TRUE(pointerFree());
}

// Both keys stay registered whichever state is shown: Alt+S turns the button on and then off
// again, although "&Hide" is the text shown for the second press.
TEST_F(ToggleTest, EitherStatesHotKeyFlipsInBothStates)
{
    VrToggleButton* t = toggle();
    EXPECT_EQ(t->getHotKey(), 0x80073u);
    EXPECT_EQ(t->getAltHotKey(), 0x80068u);
    altKey(VrKey::s);
    EXPECT_EQ(t->getToggled(), 1);
    altKey(VrKey::s);
    EXPECT_EQ(t->getToggled(), 0);
    // Sets the state without a command, which is why the list below holds 1, 0, 0 and no extra
    // entry. Alt+H then flips from on to off.
    t->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdCheck), nullptr);
    altKey(VrKey::h);
    EXPECT_EQ(t->getToggled(), 0);
    EXPECT_EQ(recorder.commands(), (std::vector<intptr_t>{1, 0, 0}));
    EXPECT_TRUE(t->hasFocus());
    delete t;
    EXPECT_EQ(window->getAccelTable()->numEntries(), 0u);
}

TEST_F(ToggleTest, ValueCommandsTakeTheLowByteAndTellNobody)
{
    VrToggleButton* t = toggle();
    // The value travels in the pointer itself. 256 is 0x100, whose low byte is 0, so the button
    // ends up off.
    t->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetValue), reinterpret_cast<void*>(intptr_t(256)));
    EXPECT_EQ(t->getToggled(), 0);
    int32_t seven = 7;
    // Here data points to the integer instead, and the 7 is kept as it is rather than turned into
    // 1.
    t->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetIntValue), &seven);
    int32_t value = 0;
    t->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdGetIntValue), &value);
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(recorder.commands().empty());
    // Any non-zero state counts as on: a click tells 0, never 6.
    click(t, false, false);
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{0});
}

// One MsgEnter is enough for all three queries: changing the state switches the answers without
// ending the permission to give them.
TEST_F(ToggleTest, TooltipAndHelpFollowTheState)
{
    VrToggleButton* t = toggle();
    struct Asker : VrObject {
        VrString got;
        int32_t handle(VrObject*, VrSelector, void* data) override
        {
            // Takes every message as a string, so this asker fits only the tip and help queries
            // made here.
            got = *static_cast<VrString*>(data);
            return 1;
        }
    } asker;
    VrEventRecord enter;
    t->handle(nullptr, vrSelector(MsgEnter, 0), &enter);
    ASSERT_EQ(t->handle(&asker, vrSelector(MsgQueryTip, 0), nullptr), 1);
    EXPECT_EQ(asker.got, "Show them");
    t->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdCheck), nullptr);
    ASSERT_EQ(t->handle(&asker, vrSelector(MsgQueryTip, 0), nullptr), 1);
    EXPECT_EQ(asker.got, "Hide them");
    ASSERT_EQ(t->handle(&asker, vrSelector(MsgQueryHelp, 0), nullptr), 1);
    EXPECT_EQ(asker.got, "Hides the files");
}

TEST_F(ToggleTest, DefaultSizeIsTheLargerState)
{
    window = shell(100, 40);
    VrToggleButton wide(window, "A", "Much longer", nullptr, nullptr, nullptr, 0, ToggleButtonNormal, 0, 0, 0, 0,
                        1, 2, 3, 4);
    VrFont* font = app->getNormalFont();
    font->create();
    // The 3 is the left and right padding of 1 and 2; the other 4 is the room for the frame, not
    // the bottom padding that happens to have the same value.
    EXPECT_EQ(wide.getDefaultWidth(), font->getTextWidth("Much longer", 11) + 3 + 4);
    // An empty second text means there is no second state to make room for, so the size must equal
    // that of a plain label with the same options.
    VrToggleButton plain(window, "Plain", "", nullptr, nullptr, nullptr, 0, ToggleButtonNormal, 0, 0, 0, 0, 1, 2,
                         3, 4);
    VrLabel same(window, "Plain", nullptr, ToggleButtonNormal, 0, 0, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ(plain.getDefaultWidth(), same.getDefaultWidth());
    EXPECT_EQ(plain.getDefaultHeight(), same.getDefaultHeight());
}

TEST_F(ToggleTest, ToolbarLookAndStaysDown)
{
    window = shell(200, 60);
    auto* flat = new VrToggleButton(window, "Flat", "", nullptr, nullptr, &recorder, 1,
                                    Placed | ToggleButtonNormal | ToggleToolbar, 10, 10, 60, 30, 0, 0, 0, 0);
    auto* sticky = new VrToggleButton(window, "Sticky", "", nullptr, nullptr, &recorder, 2,
                                      Placed | ToggleButtonNormal | ToggleStaysDown, 100, 10, 60, 30, 0, 0, 0, 0);
    realize(window);
    // Parks the pointer outside both buttons, since the flat one changes its look as soon as it is
    // hovered.
    moveTo(window, 190, 55);
    settle();
    const VrColour base = app->getBaseColor();
    EXPECT_EQ(read(flat).at(0, 0), base) << "no border until the pointer is over it";
    moveTo(flat, 30, 15);
    settle();
    EXPECT_EQ(read(flat).at(0, 0), app->getHiliteColor()) << "raised while hovered";
    // The button is 60 by 30, so (59, 29) is its last pixel at the bottom right.
    EXPECT_EQ(read(flat).at(59, 29), app->getBorderColor());

    sticky->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdCheck), nullptr);
    settle();
    Pixels p = read(sticky);
    // Thick sunk border: shadow at the top left, highlight at the bottom right, highlight fill.
    EXPECT_EQ(p.at(0, 0), app->getShadowColor());
    EXPECT_EQ(p.at(59, 29), app->getHiliteColor());
    EXPECT_EQ(p.at(1, 1), app->getBorderColor());
    EXPECT_EQ(p.at(3, 3), app->getHiliteColor());
}
