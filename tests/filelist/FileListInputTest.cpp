// The file list under the pointer and the keyboard: the three selection modes with shift and
// control clicks, the notifications its target gets, arrows, Home, End and the page keys in
// each view, Enter and double clicks, the right button, and type-ahead on the loop's clock.
#include "FileListFixture.h"

#include "VrEventRecord.h"
#include "VrFileList.h"
#include "VrKeys.h"
#include "VrScrollBar.h"

namespace {

// Drives a file list with pointer and key events and checks its selection, its current item and
// the messages it sends. SetUp makes eight files, and with ".." in front they have the indices 0
// to 8 that the tests use. The recorder is the list's target and keeps what it gets for the whole
// test, so the expected values grow from step to step. clickItem() turns an item's cell into a
// place in the window, which keeps the clicks right when the list is scrolled.
class FileListInput : public FileListTest {
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"alpha", "beta", "bob.txt", "bravo", "charlie", "delta", "echo", "echo two"})
            makeFile(name);
        recorder.loop = loop;
        top = shell(420, 300);
        list = new VrFileList(top, &recorder, 56, FileListDetails | Placed, 0, 0, 420, 300);
        ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
        realize(top);
        // Keys go to the window with the focus, so without this the taps would not reach the list.
        list->setFocus();
        settle();
    }

    // Clicks the middle of an item's name.
    void clickItem(int32_t index, std::initializer_list<uint32_t> modifiers = {})
    {
        const VrFileList::Cell cell = list->itemCell(index);
        // Cells are measured in the scrolled content; taking off the scroll position gives the
        // place in the window. In details view 40 pixels from the left falls on the name.
        clickAt(list, cell.x + 40 - list->getXPosition(), cell.y + cell.h / 2 - list->getYPosition(), modifiers);
    }

    std::vector<int32_t> selected() const { return list->selectedItems(); }

    VrTestRecorder recorder;
    VrTopWindow* top = nullptr;
    VrFileList* list = nullptr;
};

using Indices = std::vector<int32_t>;
using Values = std::vector<intptr_t>;

} // namespace

// Items: 0 "..", 1 alpha, 2 beta, 3 bob.txt, 4 bravo, 5 charlie, 6 delta, 7 echo, 8 "echo two".

TEST_F(FileListInput, SingleModeKeepsOneAndControlClickDrops)
{
    clickItem(2);
    EXPECT_EQ(selected(), Indices{2});
    EXPECT_EQ(list->getCurrentItem(), 2);
    EXPECT_EQ(recorder.values(MsgSelected), Values{2});
    EXPECT_EQ(recorder.values(MsgChanged), Values{2});
    clickItem(4, {VrKey::Shift_L});
    EXPECT_EQ(selected(), Indices{4}) << "no ranges in single mode";
    // The recorder is not cleared between steps: this is {2} now and {2, 4} after the control
    // click below.
    EXPECT_EQ(recorder.values(MsgDeselected), Values{2});
    clickItem(4, {VrKey::Control_L});
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(recorder.values(MsgDeselected), (Values{2, 4}));
    // Something has to be selected again, or the click on the empty place would prove nothing.
    clickItem(5);
    // A click below the last item clears the selection.
    clickAt(list, 40, list->itemCell(8).y + 3 * list->itemCell(8).h);
    EXPECT_TRUE(selected().empty());
}

TEST_F(FileListInput, BrowseModeAlwaysHasTheCurrentItem)
{
    list->setSelectMode(FileListBrowseSelect);
    clickItem(3);
    // Control does not add or toggle in this mode: the selection moves from 3 to 5 as with a plain
    // click.
    clickItem(5, {VrKey::Control_L});
    EXPECT_EQ(selected(), Indices{5});
    // Item 8 is the last one, so three row heights below its top there is no item under the
    // pointer.
    clickAt(list, 40, list->itemCell(8).y + 3 * list->itemCell(8).h);
    EXPECT_EQ(selected(), Indices{5}) << "an empty place keeps it";
    tap(VrKey::Down);
    EXPECT_EQ(selected(), Indices{6});
    EXPECT_EQ(list->getCurrentItem(), 6);
}

TEST_F(FileListInput, ExtendedModeTakesRangesAndToggles)
{
    list->setSelectMode(FileListExtendedSelect);
    clickItem(2);
    // The plain click on 2 set the anchor, so the shift click takes everything from 2 to 5.
    clickItem(5, {VrKey::Shift_L});
    EXPECT_EQ(selected(), (Indices{2, 3, 4, 5}));
    clickItem(3, {VrKey::Control_L});
    EXPECT_EQ(selected(), (Indices{2, 4, 5}));
    // The anchor moved to the control-clicked item: a shift click spans from there.
    clickItem(1, {VrKey::Shift_L});
    EXPECT_EQ(selected(), (Indices{1, 2, 3}));
    // A plain click drops the whole range and puts the anchor on 6 for the shifted arrows that
    // follow.
    clickItem(6);
    EXPECT_EQ(selected(), Indices{6});
    // Each shifted Up moves the current item and stretches the range from the anchor: 5 and 6
    // first, then 4 to 6.
    chord({VrKey::Shift_L}, VrKey::Up);
    chord({VrKey::Shift_L}, VrKey::Up);
    EXPECT_EQ(selected(), (Indices{4, 5, 6}));
    EXPECT_EQ(list->getCurrentItem(), 4);
    chord({VrKey::Control_L}, VrKey::Down);
    EXPECT_EQ(list->getCurrentItem(), 5);
    EXPECT_EQ(selected(), (Indices{4, 5, 6})) << "control moves the current item alone";
    // Control with space toggles only the current item, which is 5 after the step before, and so
    // leaves a gap between 4 and 6.
    chord({VrKey::Control_L}, VrKey::space);
    EXPECT_EQ(selected(), (Indices{4, 6}));
    // Earlier steps have sent such messages already, so only the growth counts: Home drops 4 and
    // 6, which makes two more.
    const int deselected = recorder.count(MsgDeselected);
    tap(VrKey::Home);
    EXPECT_EQ(selected(), Indices{0});
    EXPECT_EQ(recorder.count(MsgDeselected), deselected + 2);
}

TEST_F(FileListInput, KeysMoveTheCurrentItemInEveryView)
{
    struct Case {
        uint32_t style;
        uint32_t key;
        int32_t from;
        int32_t expected;
    };
    // Small icons 180 wide in 420: two across in rows. In columns, as many down as fit.
    const Case cases[] = {
        {FileListDetails, VrKey::Down, 2, 3},
        {FileListDetails, VrKey::Up, 2, 1},
        {FileListDetails, VrKey::End, 2, 8},
        {FileListDetails, VrKey::Home, 5, 0},
        {FileListDetails, VrKey::Page_Down, 0, 8},
        {FileListDetails, VrKey::Up, 0, 0},
        {FileListSmallIcons, VrKey::Right, 2, 3},
        {FileListSmallIcons, VrKey::Down, 2, 4},
        {FileListSmallIcons, VrKey::Up, 2, 0},
        {FileListSmallIcons | FileListColumns, VrKey::Down, 2, 3},
        {FileListSmallIcons | FileListColumns, VrKey::Right, 2, 8},
    };
    // With two icons across, the rows are 0 1, 2 3, 4 5 and so on, which is why Down from 2 gives
    // 4 and Up gives 0. Moves past an end stop at the first or last item: Up from 0 stays there,
    // and a page down from 0 ends on 8.
    for (const Case& c : cases) {
        list->setFileBoxStyle(c.style);
        // The start is set anew for each case, because the key of the case before has moved the
        // current item.
        list->setCurrentItem(c.from);
        tap(c.key);
        EXPECT_EQ(list->getCurrentItem(), c.expected) << "style " << std::hex << c.style << " key " << c.key;
        EXPECT_EQ(selected(), Indices{c.expected});
    }
}

TEST_F(FileListInput, EnterAndDoubleClickTellTheTarget)
{
    clickItem(3);
    tap(VrKey::Return);
    EXPECT_EQ(recorder.values(MsgDoubleClicked), Values{3});
    const VrFileList::Cell cell = list->itemCell(5);
    // The list is not scrolled here, so the cell's y can be used as a place in the window.
    moveTo(list, 40, cell.y + cell.h / 2);
    // The two clicks follow each other at one place with no move or pause between them, which
    // makes them a double click.
    button(true);
    button(false);
    button(true);
    button(false);
    EXPECT_EQ(recorder.values(MsgDoubleClicked), (Values{3, 5}));
}

TEST_F(FileListInput, RightButtonReleaseCarriesWhetherTheMouseMoved)
{
    // The event record is the loop's and lives only while the target is told: read it then.
    class MoveRecorder : public VrTestRecorder {
    public:
        // Notes the moved flag of each right release and then hands the message to the base, so
        // that count() and values() below still see it.
        int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override
        {
            if (vrSelectorType(selector) == MsgRightButtonRelease && data)
                moved.push_back(static_cast<const VrEventRecord*>(data)->moved);
            return VrTestRecorder::handleDefault(sender, selector, data);
        }
        // One entry for each right button release, in the order they came.
        std::vector<bool> moved;
    } mover;
    list->setTarget(&mover);
    const VrFileList::Cell cell = list->itemCell(2);
    moveTo(list, 40, cell.y + cell.h / 2);
    button(true, 3);
    button(false, 3);
    button(true, 3);
    // The pointer travels while the button is held, so the second release must report a move where
    // the first did not.
    moveTo(list, 200, cell.y + 80);
    button(false, 3);
    // The mover is local to this test and the list outlives it, so the target is put back before
    // the test ends.
    list->setTarget(&recorder);
    EXPECT_EQ(mover.moved, (std::vector<bool>{false, true}));
    EXPECT_EQ(mover.count(MsgRightButtonPress), 2);
    EXPECT_EQ(selected(), Indices{2}) << "the item pressed on is what the menu acts on";
    // The second press falls on an item that is already selected and sends no second message.
    EXPECT_EQ(mover.values(MsgSelected), Values{2});
    // On a selection of several, the right button keeps them all.
    list->setSelectMode(FileListExtendedSelect);
    // Item 2 is still selected from the right clicks above, so adding 3 and 4 gives the three
    // expected at the end.
    list->selectItem(3);
    list->selectItem(4);
    const VrFileList::Cell fourth = list->itemCell(4);
    moveTo(list, 40, fourth.y + fourth.h / 2);
    button(true, 3);
    button(false, 3);
    EXPECT_EQ(selected(), (Indices{2, 3, 4}));
}

TEST_F(FileListInput, TypedLettersFindNamesWithinASecond)
{
    // With the clock stopped, time between letters passes only through passTime(), however slow
    // the machine is.
    freezeClock();
    peer.type("b");
    ASSERT_TRUE(pumpUntil([&] { return list->getCurrentItem() == 2; })) << "beta";
    // Half a second is inside the limit, so the o joins the b, and "bo" rules out beta and bravo.
    passTime(500);
    peer.type("o");
    ASSERT_TRUE(pumpUntil([&] { return list->getCurrentItem() == 3; })) << "bo: bob.txt";
    // One millisecond over the limit drops the typed text. The new b is searched for after the
    // current item 3 and finds bravo at 4.
    passTime(int(VrFileList::TypeAheadMicroseconds / 1000) + 1);
    peer.type("b");
    ASSERT_TRUE(pumpUntil([&] { return list->getCurrentItem() == 4; })) << "a fresh b after the pause: bravo";
    passTime(1100);
    // No later name starts with b, so the search wraps round the end and comes back to 2.
    peer.type("b");
    ASSERT_TRUE(pumpUntil([&] { return list->getCurrentItem() == 2; })) << "round again to beta";
    passTime(1100);
    peer.type("z");
    // There is no change to wait for when nothing matches, so the loop is given a fixed time
    // instead.
    pump(50);
    EXPECT_EQ(list->getCurrentItem(), 2) << "no name starts with z";
    passTime(1100);
    peer.type("E");
    ASSERT_TRUE(pumpUntil([&] { return list->getCurrentItem() == 7; })) << "case does not matter";
    EXPECT_EQ(selected(), Indices{7});
    passTime(100);
    // After only 100 ms the E is still kept, so the text becomes "Echo t", which fits "echo two"
    // but not "echo". The space has to extend the text here and not act on the selection.
    peer.type("cho t");
    ASSERT_TRUE(pumpUntil([&] { return list->getCurrentItem() == 8; })) << "a space inside the typed name";
    EXPECT_EQ(selected(), Indices{8});
}

TEST_F(FileListInput, IconViewsTakeTheCellUnderThePointer)
{
    const uint32_t styles[] = {FileListSmallIcons, FileListSmallIcons | FileListColumns, FileListBigIcons,
                               FileListBigIcons | FileListColumns};
    for (uint32_t style : styles) {
        list->setFileBoxStyle(style);
        settle();
        for (int32_t index : {1, 5, 8}) {
            // The cell is read again for each item, since making an item current can scroll the
            // list.
            const VrFileList::Cell cell = list->itemCell(index);
            const int32_t x = cell.x + cell.w / 2 - list->getXPosition();
            const int32_t y = cell.y + cell.h / 2 - list->getYPosition();
            // The lookup must undo itemCell(); asserting it first tells a wrong lookup from a
            // click that went astray.
            ASSERT_EQ(list->getItemAt(x, y), index) << "style " << std::hex << style;
            clickAt(list, x, y);
            EXPECT_EQ(list->getCurrentItem(), index) << "style " << std::hex << style;
            EXPECT_EQ(selected(), Indices{index});
        }
    }
}

TEST_F(FileListInput, ColumnsScrollSidewaysByTheHorizontalBar)
{
    for (int i = 0; i < 200; i++)
        makeFile("more" + std::to_string(1000 + i));
    // In every selection mode: its bits are not the scroll area's.
    list->setSelectMode(FileListExtendedSelect);
    list->setFileBoxStyle(FileListSmallIcons | FileListColumns);
    // The 200 files were made after the directory was read, so the list has to read it again
    // before the columns outgrow its width.
    list->rescan();
    settle();
    VrScrollBar* bar = list->horizontalScrollBar();
    ASSERT_TRUE(bar->isShown());
    ASSERT_FALSE(list->verticalScrollBar()->isShown());
    // Five pixels from the right end of the bar lies on its arrow button.
    moveTo(bar, bar->getWidth() - 5, bar->getHeight() / 2);
    button(true);
    button(false);
    EXPECT_EQ(list->getXPosition(), list->horizontalLine()) << "one column per arrow step";
    moveTo(list, 50, 50);
    // Button 5 is the wheel turned down, which has to move the list sideways here.
    peer.click(5);
    ASSERT_TRUE(pumpUntil([&] { return list->getXPosition() > list->horizontalLine(); }))
        << "the wheel scrolls sideways when only that bar shows";
    EXPECT_EQ(bar->getPosition(), list->getXPosition());
    // Whole columns scrolled away times the rows in a column: with 3 columns gone and 16 rows in
    // each, the first visible item is 48.
    EXPECT_EQ(list->firstVisibleItem(), list->getXPosition() / list->horizontalLine() * (list->getViewportHeight() / list->verticalLine()));
}
