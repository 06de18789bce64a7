// The list box, the combo box and the directory box on a real X server: selection by mouse,
// keys and wheel, the drop list and its choice, the static-text style, the ancestors of a
// directory and their paths, and an index out of range.
#include "MenusFixture.h"

#include "VrApp.h"
#include "VrArrowButton.h"
#include "VrComboBox.h"
#include "VrDirBox.h"
#include "VrKeys.h"
#include "VrList.h"
#include "VrOutput.h"
#include "VrPopup.h"
#include "VrTextField.h"

namespace {

// Or-ed into the options of the lists, combo boxes and directory boxes made below, which are all
// given a position and a width of their own.
constexpr uint32_t Placed = 0x33C;

} // namespace

// The set-up makes the window but does not realize it, so that a test can add its widget first and
// then bring both up together with realize. The pointer and key helpers are used after that step;
// the test for an index out of range skips it and only calls the widget directly.
class ListBoxTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        if (HasFatalFailure())
            return;
        window = shell(320, 240);
    }
    VrList* makeList(uint32_t opts = ListNormal, int items = 20)
    {
        auto* list = new VrList(window, &target, 5, opts | Placed, 10, 10, 150, 0);
        for (int i = 0; i < items; ++i)
            list->appendItem(VrStringFromFormat("Item %02d", i));
        // The default height is worked out from the number of visible rows, so the number comes
        // first. With 20 items and six rows the last page starts at 20 - 6 = 14.
        list->setNumVisible(6);
        list->setHeight(list->getDefaultHeight());
        return list;
    }
    // Gives the y of the middle of a row in the list's own coordinates, counted from the item now
    // at the top, so it suits clicks only while that row is in view. With a border of 2, rows 16
    // high and item 1 on top, item 3 lies at 2 + 2 * 16 + 8 = 42.
    int rowCentre(const VrList* list, int index) const
    {
        return list->getBorderWidth() + (index - list->getTopItem()) * list->getItemHeight() +
               list->getItemHeight() / 2;
    }

    UpdatingTarget target;
};

TEST_F(ListBoxTest, AClickSelectsAndKeysMoveAndScroll)
{
    VrList* list = makeList();
    ASSERT_NO_FATAL_FAILURE(realize(window));
    EXPECT_EQ(list->getCurrentItem(), 0);
    EXPECT_TRUE(list->isItemSelected(0));
    clickAt(list, 20, rowCentre(list, 3));
    EXPECT_EQ(list->getCurrentItem(), 3);
    EXPECT_TRUE(list->isItemSelected(3));
    EXPECT_FALSE(list->isItemSelected(0));
    EXPECT_EQ(target.values(MsgCommand), std::vector<intptr_t>{3});
    // The selected row is drawn in the selection colour.
    Pixels row = read(list, 0, rowCentre(list, 3) - 2, list->getWidth(), 4);
    // The strip is four pixels high and lies inside the row, so no neighbour adds to the count.
    // The limit is loose because the item's text covers part of the background.
    EXPECT_GT(row.count(app->getSelBackColor()), 20);
    EXPECT_EQ(read(list, 0, rowCentre(list, 1) - 2, list->getWidth(), 4).count(app->getSelBackColor()), 0);

    tap(VrKey::Down);
    tap(VrKey::Down);
    EXPECT_EQ(list->getCurrentItem(), 5);
    EXPECT_EQ(list->getTopItem(), 0);
    // Item 5 is the last of the six visible rows, so this step to item 6 is the first that has to
    // scroll, by one row. End then puts item 19 in the last row, with 19 - 5 = 14 on top.
    tap(VrKey::Down);
    EXPECT_EQ(list->getCurrentItem(), 6);
    EXPECT_EQ(list->getTopItem(), 1) << "the current item is kept in view";
    tap(VrKey::End);
    EXPECT_EQ(list->getCurrentItem(), 19);
    EXPECT_EQ(list->getTopItem(), 14);
    tap(VrKey::Home);
    EXPECT_EQ(list->getTopItem(), 0);
    // Each move of the current item is reported as a change, by click or by key, while the command
    // goes out only for the click and for Return.
    EXPECT_EQ(target.values(MsgChanged), (std::vector<intptr_t>{3, 4, 5, 6, 19, 0}));
    tap(VrKey::Return);
    EXPECT_EQ(target.values(MsgCommand), (std::vector<intptr_t>{3, 0}));
}

TEST_F(ListBoxTest, TheWheelScrollsWithinTheItems)
{
    VrList* list = makeList();
    ASSERT_NO_FATAL_FAILURE(realize(window));
    moveTo(list, 20, 20);
    // Button 5 turns the wheel towards the user: down the list.
    for (int i = 0; i < 3; ++i) {
        peer.click(5);
        pump(20);
    }
    EXPECT_TRUE(runUntil([&] { return list->getTopItem() == 9; }));
    for (int i = 0; i < 3; ++i) {
        peer.click(5);
        pump(20);
    }
    // Each turn scrolls three rows, so three more would lead from 9 to 18; the last page stops
    // them at 14. The turn back counts from there and gives 11.
    EXPECT_TRUE(runUntil([&] { return list->getTopItem() == 14; })) << "no further than the last page";
    peer.click(4);
    EXPECT_TRUE(runUntil([&] { return list->getTopItem() == 11; }));
    EXPECT_EQ(list->getCurrentItem(), 0) << "scrolling moves no selection";
}

TEST_F(ListBoxTest, SingleSelectionTogglesAndAllowsNone)
{
    VrList* list = makeList(ListNormal | ListSingleSelect, 4);
    ASSERT_NO_FATAL_FAILURE(realize(window));
    EXPECT_EQ(list->getSelectedItem(), -1);
    clickAt(list, 20, rowCentre(list, 2));
    EXPECT_EQ(list->getSelectedItem(), 2);
    // The second click on the same row clears the selection, but the item stays current: the two
    // are kept apart in this style.
    clickAt(list, 20, rowCentre(list, 2));
    EXPECT_EQ(list->getSelectedItem(), -1);
    EXPECT_EQ(list->getCurrentItem(), 2);
    // A click below the last item selects nothing.
    clickAt(list, 20, rowCentre(list, 5));
    EXPECT_EQ(list->getSelectedItem(), -1);
    list->removeItem(2);
    EXPECT_EQ(list->getNumItems(), 3);
    EXPECT_EQ(list->getItemText(2), VrString("Item 03"));
    EXPECT_EQ(list->findItem("Item 03"), 2);
    EXPECT_EQ(list->findItem("Item 02"), -1);
}

// Takes the window and the target from ListBoxTest; GoogleTest does not run that class's tests
// again for this one.
class ComboBoxTest : public ListBoxTest {
protected:
    VrComboBox* makeCombo(uint32_t style, int items = 8)
    {
        target.dataIsText = true;
        auto* combo = new VrComboBox(window, 10, &target, 9, style | FrameThickSunken | Placed, 10, 10, 160, 0);
        for (int i = 0; i < items; ++i)
            combo->appendItem(VrStringFromFormat("Pattern %d (*.p%d)", i, i));
        combo->setHeight(combo->getDefaultHeight());
        combo->setNumVisible(4);
        return combo;
    }
};

TEST_F(ComboBoxTest, TheArrowDropsTheListAndAChoiceSendsTheText)
{
    VrComboBox* combo = makeCombo(ComboBoxNormal);
    ASSERT_NO_FATAL_FAILURE(realize(window));
    EXPECT_EQ(combo->getNumItems(), 8);
    EXPECT_EQ(combo->getCurrentItem(), -1);
    // Setting the item from code changes the text and tells the target nothing, as the single
    // command counted after the click shows.
    combo->setCurrentItem(1);
    EXPECT_EQ(combo->getText(), VrString("Pattern 1 (*.p1)"));
    EXPECT_TRUE(combo->getField()->isEditable());
    clickAt(combo->getArrow(), 5, 5);
    EXPECT_TRUE(runUntil([&] { return combo->isListShown(); }));
    VrList* list = combo->getList();
    EXPECT_EQ(list->rowsShown(), 4) << "no more rows than asked for";
    ServerView box = serverView(combo);
    // The drop list is placed in screen coordinates, so the combo box's place on the screen is
    // asked of the server: the list hangs from its lower left corner.
    EXPECT_EQ(combo->getPane()->getX(), box.rootX);
    EXPECT_EQ(combo->getPane()->getY(), box.rootY + combo->getHeight());
    EXPECT_EQ(list->getCurrentItem(), 1);
    // The current row follows the pointer; the click chooses it.
    clickAt(list, 20, list->getBorderWidth() + 2 * list->getItemHeight() + 3);
    EXPECT_TRUE(runUntil([&] { return !combo->isListShown(); }));
    EXPECT_EQ(combo->getCurrentItem(), 2);
    EXPECT_EQ(combo->getText(), VrString("Pattern 2 (*.p2)"));
    EXPECT_EQ(target.texts(MsgCommand), std::vector<std::string>{"Pattern 2 (*.p2)"});
    EXPECT_EQ(target.commandSelectors(), std::vector<VrSelector>{vrSelector(MsgCommand, 9)});
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));

    // By keys: the list drops, Down moves, Return chooses; Escape drops it with no choice.
    combo->getField()->setFocus();
    tap(VrKey::F4);
    EXPECT_TRUE(runUntil([&] { return combo->isListShown(); }));
    tap(VrKey::Down);
    tap(VrKey::Return);
    EXPECT_TRUE(runUntil([&] { return !combo->isListShown(); }));
    EXPECT_EQ(combo->getCurrentItem(), 3);
    tap(VrKey::F4);
    EXPECT_TRUE(runUntil([&] { return combo->isListShown(); }));
    tap(VrKey::Escape);
    EXPECT_TRUE(runUntil([&] { return !combo->isListShown(); }));
    EXPECT_EQ(target.texts(MsgCommand).size(), 2u);
    // A click outside the dropped list closes it with no choice.
    clickAt(combo->getArrow(), 5, 5);
    EXPECT_TRUE(runUntil([&] { return combo->isListShown(); }));
    peer.movePointer(1100, 900);
    peer.click(1);
    EXPECT_TRUE(runUntil([&] { return !combo->isListShown(); }));
    EXPECT_EQ(combo->getCurrentItem(), 3);
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));

    // Pressed on the arrow, dragged into the list and released on an entry: that one.
    moveTo(combo->getArrow(), 5, 5);
    button(true);
    EXPECT_TRUE(runUntil([&] { return combo->isListShown(); }));
    hover(list, 20, list->getBorderWidth() + list->getItemHeight() / 2);
    // The list has to take in the motion before the button goes up, as the release chooses the
    // entry under the pointer.
    EXPECT_TRUE(runUntil([&] { return list->getCurrentItem() == 0; }));
    button(false);
    EXPECT_TRUE(runUntil([&] { return !combo->isListShown(); }));
    EXPECT_EQ(combo->getCurrentItem(), 0);
    EXPECT_EQ(target.texts(MsgCommand).back(), "Pattern 0 (*.p0)");
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));
}

TEST_F(ComboBoxTest, TheStaticStyleCannotBeEditedAndAClickOnTheTextDrops)
{
    VrComboBox* combo = makeCombo(ComboBoxStatic, 12);
    ASSERT_NO_FATAL_FAILURE(realize(window));
    combo->setCurrentItem(0);
    EXPECT_FALSE(combo->getField()->isEditable());
    clickAt(combo->getField(), 20, 5);
    EXPECT_TRUE(runUntil([&] { return combo->isListShown(); }));
    tap(VrKey::Escape);
    EXPECT_TRUE(runUntil([&] { return !combo->isListShown(); }));
    combo->getField()->setFocus();
    tap(VrKey::x);
    EXPECT_EQ(combo->getText(), VrString("Pattern 0 (*.p0)")) << "typing changes nothing";
    // Up and Down step through the entries and tell the target.
    tap(VrKey::Down);
    EXPECT_EQ(combo->getCurrentItem(), 1);
    EXPECT_EQ(target.texts(MsgCommand), std::vector<std::string>{"Pattern 1 (*.p1)"});
    // Return drops the list and chooses nothing until the next Return.
    tap(VrKey::Return);
    EXPECT_TRUE(runUntil([&] { return combo->isListShown(); }));
    // Gives the events still under way from that key press time to arrive, since they must not
    // choose an entry in the list just opened.
    settle();
    EXPECT_TRUE(combo->isListShown());
    EXPECT_EQ(target.texts(MsgCommand).size(), 1u);
    tap(VrKey::Down);
    tap(VrKey::Return);
    EXPECT_TRUE(runUntil([&] { return !combo->isListShown(); }));
    EXPECT_EQ(target.texts(MsgCommand), (std::vector<std::string>{"Pattern 1 (*.p1)", "Pattern 2 (*.p2)"}));
    combo->setText("Any text");
    EXPECT_EQ(combo->getText(), VrString("Any text"));
}

TEST_F(ComboBoxTest, AnIndexOutOfRangeIsACallersError)
{
    VrComboBox* combo = makeCombo(ComboBoxStatic, 3);
    // This style runs the test again in a new process up to the dying statement, instead of going
    // on in a forked copy of a program that already has a server connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Three items make 3 the first bad index. The statement runs in the child process alone, so
    // clearing the hook there does not reach this process, and the combo box can still be used
    // afterwards.
    EXPECT_DEATH(
        {
            setMessageBoxHook(nullptr);
            combo->setCurrentItem(3);
        },
        "VrComboBox::setCurrentItem: index out of range\\.");
    // -1 is what getCurrentItem gives for no choice, but it cannot be passed back in.
    EXPECT_DEATH(
        {
            setMessageBoxHook(nullptr);
            combo->setCurrentItem(-1);
        },
        "VrComboBox::setCurrentItem: index out of range\\.");
    combo->setCurrentItem(2);
    EXPECT_EQ(combo->getCurrentItem(), 2);
}

TEST_F(ListBoxTest, TheDirectoryBoxListsTheAncestorsAndSendsTheChosenPath)
{
    target.dataIsText = true;
    auto* box = new VrDirBox(window, &target, 58, FrameThickSunken | Placed, 10, 10, 250, 0);
    box->setHeight(box->getDefaultHeight());
    box->setNumVisible(5);
    // Non-ASCII names pass through as UTF-8; repeated and trailing separators go.
    box->setDirectory("/home//jürgen/Bilder/Größe/");
    EXPECT_EQ(box->getDirectory(), VrString("/home/jürgen/Bilder/Größe"));
    EXPECT_EQ(box->getText(), VrString("/home/jürgen/Bilder/Größe"));
    ASSERT_EQ(box->getNumItems(), 5);
    VrList* list = box->getList();
    const char* names[] = {"/", "home", "jürgen", "Bilder", "Größe"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->getItemText(i), VrString(names[i]));
        EXPECT_EQ(list->getItemIndent(i), i * VrDirBox::LevelIndent);
        EXPECT_NE(list->getItemIcon(i), nullptr);
    }
    EXPECT_EQ(box->getItemPath(0), VrString("/"));
    EXPECT_EQ(box->getItemPath(2), VrString("/home/jürgen"));
    EXPECT_EQ(box->getCurrentItem(), 4);
    ASSERT_NO_FATAL_FAILURE(realize(window));
    clickAt(box->getField(), 20, 5);
    EXPECT_TRUE(runUntil([&] { return box->isListShown(); }));
    // Each row shows its folder icon further right than the one above.
    Pixels shown = read(list);
    int previousLeft = -1;
    for (int i = 0; i < 5; ++i) {
        int rowTop = list->getBorderWidth() + i * list->getItemHeight();
        Pixels row = read(list, 0, rowTop, list->getWidth(), list->getItemHeight());
        // The smallest box around the icon's outline colour. A box without width would mean that
        // the colour was not found and make its x worthless, so the width is asserted first.
        // Starting previousLeft at -1 lets the first row begin at any x.
        Pixels::Box outline = row.bounds(makeColour(96, 72, 8));
        ASSERT_GT(outline.width, 0) << "row " << i;
        EXPECT_GT(outline.x, previousLeft) << "row " << i;
        previousLeft = outline.x;
    }
    EXPECT_GT(shown.count(makeColour(255, 220, 110)), 100);
    clickAt(list, 30, list->getBorderWidth() + 2 * list->getItemHeight() + 3);
    EXPECT_TRUE(runUntil([&] { return !box->isListShown(); }));
    EXPECT_EQ(target.texts(MsgCommand), std::vector<std::string>{"/home/jürgen"});
    EXPECT_EQ(box->getDirectory(), VrString("/home/jürgen"));
    // Choosing an ancestor makes it the directory and drops the levels below it, leaving /, home
    // and jürgen.
    EXPECT_EQ(box->getNumItems(), 3);
    // The root is itself a trailing separator and must not be stripped to nothing.
    box->setDirectory("/");
    EXPECT_EQ(box->getNumItems(), 1);
    EXPECT_EQ(box->getItemPath(0), VrString("/"));
}
