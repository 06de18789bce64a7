// Labels: hot-key parsing, the accelerator table, the underline, text metrics and placement,
// the tooltip and help answers, and Alt+key through the server.
#include "ButtonsFixture.h"

#include "VrAccelTable.h"
#include "VrButton.h"
#include "VrCheckButton.h"
#include "VrFont.h"
#include "VrImage.h"
#include "VrKeys.h"
#include "VrLabel.h"
#include "VrToggleButton.h"
#include "VrComposite.h"

// Parses marked strings directly, then builds labels in top windows and reads back their fields,
// the window's accelerator table, painted pixels and answers to messages. Tests that read pixels
// fix the widget's place and size with Placed and call realize first; after a later text change
// they call settle before reading again. Hot keys are compared as whole numbers: 0x80000 plus the
// code of the letter in lower case, so "&File" gives 0x80066 from 'f' (0x66).
TEST(HotKeyParsing, MarkersGiveKeyOffsetAndShownText)
{
    struct Case {
        const char* text;
        const char* shown;
        uint32_t key;
        // Counts in the shown text, not in the source: "Save &&&As" shows "Save &As", where the
        // doubled marker leaves an '&' at 5 and the third one marks the 'A' at 6. It is -1 when
        // nothing is marked, and can be 0 or more while the key is 0.
        int32_t offset;
    } cases[] = {
        {"&File", "File", 0x80066, 0},
        {"&&Save", "&Save", 0, -1},
        {"Save &&&As", "Save &As", 0x80061, 6},
        {"&1", "1", 0x80031, 0},
        // Not a letter or digit: no key, but the space is still the marked character.
        {"& x", " x", 0, 0},
        // Only the first single marker counts; later ones are removed all the same.
        {"&Open &Now", "Open Now", 0x8006F, 0},
        {"E&xit", "Exit", 0x80078, 1},
        // A marker at the end marks nothing.
        {"Tail&", "Tail", 0, -1},
        // Bytes above 0x7F are no key, whatever their sign as a char.
        {"&\xE9t\xE9", "\xE9t\xE9", 0, 0},
        {"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 0, 0},
        {"", "", 0, -1},
    };
    for (const Case& c : cases) {
        VrHotKeyText parsed = VrLabel::parseHotKey(c.text);
        EXPECT_EQ(parsed.shown, c.shown) << c.text;
        EXPECT_EQ(parsed.hotKey, c.key) << c.text;
        EXPECT_EQ(parsed.hotOffset, c.offset) << c.text;
    }
}

// The accelerator table belongs to the top window, not to the label, so tests can still look into
// it after a label is deleted. The pointer is handed on unchecked; the first test asserts it
// before following it.
class LabelTest : public ButtonsTest {
protected:
    VrAccelTable* table(VrTopWindow* window) { return window->getAccelTable(); }
};

// Tabs split the one constructor string into text, tip and help, and the marker is gone from the
// text. The key is in the table straight after construction, before the window is realized.
TEST_F(LabelTest, FieldsAndHotKeyRegistration)
{
    VrTopWindow* window = shell(100, 40);
    auto* label = new VrLabel(window, "&File\tOpens files\tThe file menu", nullptr, LabelNormal, 0, 0, 0, 0, 0, 0,
                              0, 0);
    EXPECT_EQ(label->getText(), "File");
    EXPECT_EQ(label->getTipText(), "Opens files");
    EXPECT_EQ(label->getHelpText(), "The file menu");
    ASSERT_NE(table(window), nullptr);
    EXPECT_EQ(table(window)->targetOfAccel(0x80066), label);
    // The table outlives the label, so the destructor has to take the key out or the table would
    // keep a pointer to a dead widget.
    delete label;
    EXPECT_FALSE(table(window)->hasAccel(0x80066));
}

// The shown text is "File" before and after each change, so a setText that compared only shown
// texts would return early and leave the old key and underline in place.
TEST_F(LabelTest, SetTextThatOnlyMovesTheMarkerMovesKeyAndUnderline)
{
    VrTopWindow* window = shell(120, 40);
    auto* label = new VrLabel(window, "&File", nullptr, Placed | JustifyLeft | JustifyTop, 0, 0, 80, 30, 0, 0, 0, 0);
    realize(window);
    VrFont* font = app->getNormalFont();
    // With no padding and top left justification the text starts at the label's corner, so the row
    // just below the baseline is the ascent plus one. "File" has no descending letters that could
    // put ink there.
    const int underlineRow = font->getFontAscent() + 1;
    const int wF = font->getTextWidth("F", 1);
    const int wFi = font->getTextWidth("Fi", 2);
    const VrColour ink = app->getForeColor();
    auto underlined = [&](int from, int to) {
        Pixels p = read(label);
        // Both directions are checked: ink in every column from from up to but not including to,
        // and none outside. A leftover of the old underline therefore fails too, and the empty
        // range (0, 0) demands a row without ink.
        for (int x = 0; x < p.width; ++x)
            if ((p.at(x, underlineRow) == ink) != (x >= from && x < to))
                return false;
        return true;
    };
    EXPECT_TRUE(underlined(0, wF));

    label->setText("F&ile");
    EXPECT_EQ(label->getText(), "File");
    EXPECT_EQ(label->getHotKey(), 0x80069u);
    EXPECT_EQ(label->getHotOffset(), 1);
    EXPECT_FALSE(table(window)->hasAccel(0x80066));
    EXPECT_EQ(table(window)->targetOfAccel(0x80069), label);
    settle();
    EXPECT_TRUE(underlined(wF, wFi));

    // Dropping the marker leaves the text and takes key and underline away.
    label->setText("File");
    EXPECT_EQ(label->getHotKey(), 0u);
    EXPECT_EQ(label->getHotOffset(), -1);
    // Zero entries shows that 0x80069 went as well, without any other key taking its place.
    EXPECT_EQ(table(window)->numEntries(), 0u);
    settle();
    EXPECT_TRUE(underlined(0, 0));
}

// Both labels ask for 'n' (0x8006E), and the later one takes the entry over. Deleting the first
// must compare the entry's target before removing it; removing by key alone would take the hot key
// from the second.
TEST_F(LabelTest, ADeletedLabelLeavesAnotherOwnerOfTheKeyAlone)
{
    VrTopWindow* window = shell(100, 40);
    auto* first = new VrLabel(window, "&Name", nullptr, LabelNormal, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* second = new VrLabel(window, "&Number", nullptr, LabelNormal, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(table(window)->targetOfAccel(0x8006E), second);
    delete first;
    EXPECT_EQ(table(window)->targetOfAccel(0x8006E), second);
    delete second;
    EXPECT_FALSE(table(window)->hasAccel(0x8006E));
}

// Each shell has its own table, and a toggle button holds two keys, 's' (0x73) and 'h' (0x68).
// Reparenting has to withdraw both from the old table and enter both in the new one, and the later
// delete must clear the table of the window the widget is in by then.
TEST_F(LabelTest, HotKeysMoveWithAReparentedWidget)
{
    VrTopWindow* first = shell(100, 40);
    VrTopWindow* second = shell(100, 40);
    auto* home = new VrComposite(first, 0, 0, 0, 50, 20);
    auto* away = new VrComposite(second, 0, 0, 0, 50, 20);
    auto* toggle = new VrToggleButton(home, "&Show", "&Hide", nullptr, nullptr, nullptr, 0, ToggleButtonNormal, 0,
                                      0, 0, 0, 0, 0, 0, 0);
    toggle->reparent(away);
    EXPECT_EQ(table(first)->numEntries(), 0u);
    EXPECT_EQ(table(second)->targetOfAccel(0x80073), toggle);
    EXPECT_EQ(table(second)->targetOfAccel(0x80068), toggle);
    delete toggle;
    EXPECT_EQ(table(second)->numEntries(), 0u);
}

TEST_F(LabelTest, MultiLineMetricsAndRightJustifiedLines)
{
    VrTopWindow* window = shell(120, 80);
    auto* label = new VrLabel(window, "a\nbb", nullptr, Placed | JustifyRight | JustifyTop, 0, 0, 100, 60, 2, 3,
                              4, 5);
    VrFont* font = app->getNormalFont();
    font->create();
    const int wa = font->getTextWidth("a", 1);
    const int wbb = font->getTextWidth("bb", 2);
    const int fh = font->getFontHeight();
    // The widest line counts, plus the left and right padding of 2 and 3. The height is two lines
    // plus the top and bottom padding of 4 and 5.
    EXPECT_EQ(label->getDefaultWidth(), wbb + 5);
    EXPECT_EQ(label->getDefaultHeight(), 2 * fh + 9);
    // A final newline starts one more, empty, line.
    VrLabel trailing(window, "a\n", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The empty last line adds a full font height but no width.
    EXPECT_EQ(trailing.getDefaultHeight(), 2 * fh);
    EXPECT_EQ(trailing.getDefaultWidth(), wa);

    realize(window);
    // Both lines end at x = 100 - 3: the rightmost ink of each line band is left of it and close.
    Pixels p = read(label);
    // Gives the largest x that differs from the background within the rows, or -1 for a band
    // without ink. The two ASSERT_GE checks below rule out -1, which would otherwise pass the
    // "left of 97" tests.
    auto rightmostInk = [&](int top, int bottom) {
        int found = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.at(x, y) != app->getBaseColor())
                    found = std::max(found, x);
        return found;
    };
    // The text starts below the top padding of 4, and each line takes one font height.
    int first = rightmostInk(4, 4 + fh);
    int second = rightmostInk(4 + fh, 4 + 2 * fh);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_LT(first, 97);
    EXPECT_LT(second, 97);
    // One pixel of slack is left because 'a' and 'b' need not have the same blank space on their
    // right side.
    EXPECT_LE(std::abs(first - second), 1) << "the two lines end at the same x";
}

TEST_F(LabelTest, IconSpaceAndGapOnlyWithBoth)
{
    VrTopWindow* window = shell(100, 40);
    // Declared before the labels, so it is destroyed after them and no label is left pointing to a
    // dead icon.
    VrImage icon(app.get(), nullptr, ImageOwned, 16, 12);
    VrLabel iconOnly(window, "", &icon, IconBeforeText, 0, 0, 0, 0, 1, 2, 3, 4);
    // Only the padding is added to the 16 by 12 icon: 1 + 2 across and 3 + 4 down. The gap of 4
    // pixels appears in the next label, which has text as well.
    EXPECT_EQ(iconOnly.getDefaultWidth(), 16 + 3);
    EXPECT_EQ(iconOnly.getDefaultHeight(), 12 + 7);
    VrLabel both(window, "Text", &icon, IconBeforeText, 0, 0, 0, 0, 0, 0, 0, 0);
    int tw = app->getNormalFont()->getTextWidth("Text", 4);
    EXPECT_EQ(both.getDefaultWidth(), 16 + 4 + tw);
    VrLabel stacked(window, "Text", &icon, IconAboveText, 0, 0, 0, 0, 0, 0, 0, 0);
    // Stacked, the wider part decides the width and the heights add up with no gap between them.
    EXPECT_EQ(stacked.getDefaultWidth(), std::max(16, tw));
    EXPECT_EQ(stacked.getDefaultHeight(), 12 + app->getNormalFont()->getFontHeight());
}

// The label answers 0 to queries until it has seen MsgEnter, then 1, and 0 again after MsgLeave.
// The answer itself arrives as a second message, sent to the asker during the query.
TEST_F(LabelTest, TooltipAndHelpAnswerOnlyWhileAllowed)
{
    VrTopWindow* window = shell(100, 40);
    auto* label = new VrLabel(window, "Name\tThe tip\tThe help", nullptr, LabelNormal, 0, 0, 0, 0, 0, 0, 0, 0);
    struct Asker : VrObject {
        VrString got;
        int32_t handle(VrObject*, VrSelector selector, void* data) override
        {
            // The string is copied here, during the call, because data is only a pointer to it;
            // other messages must not be read as a string.
            if (selector == vrSelector(MsgCommand, VrWindow::IdSetStringValue))
                got = *static_cast<VrString*>(data);
            return 1;
        }
    } asker;
    EXPECT_EQ(label->handle(&asker, vrSelector(MsgQueryTip, 0), nullptr), 0);
    VrEventRecord enter;
    label->handle(nullptr, vrSelector(MsgEnter, 0), &enter);
    EXPECT_EQ(label->handle(&asker, vrSelector(MsgQueryTip, 0), nullptr), 1);
    EXPECT_EQ(asker.got, "The tip");
    EXPECT_EQ(label->handle(&asker, vrSelector(MsgQueryHelp, 0), nullptr), 1);
    EXPECT_EQ(asker.got, "The help");
    VrString replaced("New tip");
    label->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetTipString), &replaced);
    VrString copy;
    label->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdGetTipString), &copy);
    EXPECT_EQ(copy, "New tip");
    VrEventRecord leave;
    label->handle(nullptr, vrSelector(MsgLeave, 0), &leave);
    EXPECT_EQ(label->handle(&asker, vrSelector(MsgQueryTip, 0), nullptr), 0);
}

// "Check" has no marker of its own, so Alt+N can reach the check button only through the label
// created just before it.
TEST_F(LabelTest, AltKeyThroughTheServerActivatesTheLabelledWidget)
{
    CommandRecorder recorder;
    VrTopWindow* window = shell(200, 60);
    new VrLabel(window, "&Name", nullptr, Placed | LabelNormal, 0, 0, 60, 20, 0, 0, 0, 0);
    auto* check = new VrCheckButton(window, "Check", &recorder, 1, Placed | CheckButtonNormal, 60, 0, 60, 20, 0, 0,
                                    0, 0);
    auto* save = new VrButton(window, "&Save", nullptr, &recorder, 2, Placed | ButtonNormal, 120, 0, 60, 20, 0, 0,
                              0, 0);
    realize(window);

    key(VrKey::Alt_L, true);
    tap(VrKey::n);
    key(VrKey::Alt_L, false);
    EXPECT_TRUE(pumpUntil([&] { return check->hasFocus(); })) << "Alt+N gives the focus to the check button";
    // The label's key moves the focus and must not press the widget; the recorder would also show
    // a command from the check button, since the list below has to hold one entry.
    EXPECT_EQ(check->getCheck(), VrCheckButton::Unchecked);

    key(VrKey::Alt_L, true);
    tap(VrKey::s);
    key(VrKey::Alt_L, false);
    EXPECT_TRUE(pumpUntil([&] { return recorder.commands().size() == 1; }));
    // The expectation above does not stop the test when the wait fails, so the size is asserted
    // before element 0 is read.
    ASSERT_EQ(recorder.commands().size(), 1u);
    EXPECT_EQ(recorder.commandSelectors(), std::vector<VrSelector>{vrSelector(MsgCommand, 2)});
    EXPECT_EQ(recorder.commands()[0], 1);
    EXPECT_TRUE(save->hasFocus());
}
