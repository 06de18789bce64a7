// The file list over a directory the test makes: what it shows (filter, hidden files, "." and
// ".."), the orders it sorts in, views and their commands with the updates menus read, the
// current file, errors, rescans on the loop's clock, previews, and long directories.
#include "FileListFixture.h"

#include "VrFileAssociations.h"
#include "VrFileList.h"
#include "VrScrollBar.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks the file list against directories the tests make, mostly by asking for its state and in
// some tests by reading its pixels. SetUp leaves the list in details view without a directory; a
// test writes its files and then calls setDirectory(), and files made later show after rescan() or
// the timed refresh. names() gives the items in shown order, and updateAnswer() asks for a
// command's state the way a menu does. Tests of drawing, scrolling or the refresh realize the top
// window first.
class FileListView : public FileListTest {
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        if (HasFatalFailure())
            return;
        recorder.loop = loop;
        top = shell(420, 300);
        list = new VrFileList(top, &recorder, 56, FileListDetails | Placed, 0, 0, 420, 300);
    }

    // Copies the names out in shown order, with ".." among them, so one comparison covers both the
    // filter and the sorting.
    std::vector<std::string> names() const
    {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < list->getNumItems(); i++)
            shown.push_back(list->getItemFilename(i).text());
        return shown;
    }

    // The answer of an update: the command it sends back to the asker.
    uint16_t updateAnswer(uint16_t id)
    {
        // The asker is a recorder of its own, so that its answers do not mix with the
        // notifications the list sends to its target.
        VrTestRecorder asker;
        list->handle(&asker, vrSelector(MsgUpdate, id), nullptr);
        const std::vector<VrSelector> answers = asker.commandSelectors();
        // Zero stands for no answer at all; if several came, the last one counts.
        return answers.empty() ? 0 : vrSelectorId(answers.back());
    }

    VrTestRecorder recorder;
    VrTopWindow* top = nullptr;
    VrFileList* list = nullptr;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(FileListView, ShowsDirectoriesFirstWithParentAndWithoutDot)
{
    // The files are made out of order and mixed with directories, so the order expected below has
    // to come from the list.
    makeFile("b.txt");
    makeFile("a.png");
    makeDirectory("zdir");
    makeDirectory("adir");
    makeFile(".hidden");
    makeDirectory(".hiddendir");
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    // Directories come before files whatever their names: zdir stands ahead of a.png.
    EXPECT_EQ(names(), (Names{"..", "adir", "zdir", "a.png", "b.txt"}));
    EXPECT_STREQ(list->getDirectory().text(), folder.string().c_str());
    EXPECT_TRUE(list->isItemDirectory(0));
    EXPECT_TRUE(list->isItemDirectory(1));
    EXPECT_FALSE(list->isItemDirectory(3));
    EXPECT_FALSE(list->isItemShare(1));
    EXPECT_STREQ(list->getItemPathname(3).text(), path("a.png").c_str());
    // Counted with "..": 0 "..", 1 adir, 2 zdir, 3 a.png, 4 b.txt.
    EXPECT_EQ(list->findItem("b.txt"), 4);
    EXPECT_EQ(list->findItem("."), -1);

    list->showHiddenFiles(true);
    // Hidden names stay within their group, and there they come first because a dot sorts before
    // the letters.
    EXPECT_EQ(names(), (Names{"..", ".hiddendir", "adir", "zdir", ".hidden", "a.png", "b.txt"}));
    EXPECT_EQ(list->getFileBoxStyle() & FileListShowHidden, 0u) << "the hidden bit is outside the dialog's mask";
    EXPECT_TRUE(list->shownHiddenFiles());
    // The command works without a sender and flips the state, which brings the list back to its
    // five items.
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdToggleHidden), nullptr);
    EXPECT_FALSE(list->shownHiddenFiles());
    EXPECT_EQ(list->getNumItems(), 5);
}

TEST_F(FileListView, PatternFiltersFilesButNeverDirectories)
{
    makeFile("photo.png");
    makeFile("shot.PNG");
    makeFile("notes.txt");
    makeFile("with space.png");
    // The name fits none of the suffix patterns below, so its staying in the list shows that
    // directories are not filtered.
    makeDirectory("pictures.d");
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    struct Case {
        const char* pattern;
        Names shown;
    };
    // Matching minds the case, so *.png leaves out shot.PNG. Comma and bar both separate patterns,
    // a space after the bar is skipped, and an empty pattern shows the same as a star.
    const Case cases[] = {
        {"*.png", {"..", "pictures.d", "photo.png", "with space.png"}},
        {"*.txt", {"..", "pictures.d", "notes.txt"}},
        {"*.txt,*.PNG", {"..", "pictures.d", "notes.txt", "shot.PNG"}},
        {"*.txt| *.PNG", {"..", "pictures.d", "notes.txt", "shot.PNG"}},
        {"nothing", {"..", "pictures.d"}},
        {"*", {"..", "pictures.d", "notes.txt", "photo.png", "shot.PNG", "with space.png"}},
        {"", {"..", "pictures.d", "notes.txt", "photo.png", "shot.PNG", "with space.png"}},
    };
    for (const Case& c : cases) {
        // Setting the pattern is enough to filter again; no rescan is asked for.
        list->setPattern(c.pattern);
        EXPECT_EQ(names(), c.shown) << "pattern '" << c.pattern << "'";
    }
    list->setPattern("*.png");
    EXPECT_STREQ(list->getPattern().text(), "*.png");
}

TEST_F(FileListView, SortsByEveryKeyForwardAndBack)
{
    // Sizes and times are picked so that the orders differ: by size it is A.png, c.doc, b.txt,
    // a2.txt, and by time a2.txt, A.png, c.doc, b.txt.
    makeFile("b.txt", 30, 1600000300);
    makeFile("A.png", 10, 1600000100);
    makeFile("c.doc", 20, 1600000200);
    makeFile("a2.txt", 40, 1600000000);
    makeDirectory("Dir");
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    struct Case {
        VrFileList::SortKey key;
        bool reverse;
        bool ignoreCase;
        Names order;
    };
    // Reversing turns only the files round: ".." and the directory stay in front. The two TXT
    // files tie by type and fall back to their names, and since the files here have one owner and
    // one group, those two keys give the order by name.
    const Case cases[] = {
        {VrFileList::SortKey::Name, false, false, {"..", "Dir", "A.png", "a2.txt", "b.txt", "c.doc"}},
        {VrFileList::SortKey::Name, true, false, {"..", "Dir", "c.doc", "b.txt", "a2.txt", "A.png"}},
        {VrFileList::SortKey::Size, false, false, {"..", "Dir", "A.png", "c.doc", "b.txt", "a2.txt"}},
        {VrFileList::SortKey::Size, true, false, {"..", "Dir", "a2.txt", "b.txt", "c.doc", "A.png"}},
        {VrFileList::SortKey::Time, false, false, {"..", "Dir", "a2.txt", "A.png", "c.doc", "b.txt"}},
        {VrFileList::SortKey::Type, false, false, {"..", "Dir", "c.doc", "A.png", "a2.txt", "b.txt"}},
        {VrFileList::SortKey::Type, true, false, {"..", "Dir", "b.txt", "a2.txt", "A.png", "c.doc"}},
        {VrFileList::SortKey::User, false, false, {"..", "Dir", "A.png", "a2.txt", "b.txt", "c.doc"}},
        {VrFileList::SortKey::Group, false, false, {"..", "Dir", "A.png", "a2.txt", "b.txt", "c.doc"}},
    };
    for (const Case& c : cases) {
        // All three settings are given for each case, so none carries over from the case before.
        list->setSortKey(c.key);
        list->setSortReverse(c.reverse);
        list->setIgnoreCase(c.ignoreCase);
        EXPECT_EQ(names(), c.order) << "key " << int(c.key) << (c.reverse ? " reversed" : "");
    }
    // Upper case sorts before lower case by bytes; folded, only a tie keeps the byte order.
    makeFile("B.txt", 1);
    // The last case of the table left the list sorted by group, so the key is set back before
    // bytes and folded case are compared.
    list->setSortKey(VrFileList::SortKey::Name);
    list->setSortReverse(false);
    list->rescan();
    EXPECT_EQ(names(), (Names{"..", "Dir", "A.png", "B.txt", "a2.txt", "b.txt", "c.doc"}));
    list->setIgnoreCase(true);
    // A.png stays before a2.txt because the dot sorts before the digit 2. B.txt and b.txt are
    // equal when folded, so their bytes decide and the capital comes first.
    EXPECT_EQ(names(), (Names{"..", "Dir", "A.png", "a2.txt", "B.txt", "b.txt", "c.doc"}));
    list->setDirectoriesFirst(false);
    // Dir now sorts among the files by its folded name, after c.doc, while ".." keeps its place at
    // the top.
    EXPECT_EQ(names(), (Names{"..", "A.png", "a2.txt", "B.txt", "b.txt", "c.doc", "Dir"}));
}

TEST_F(FileListView, CommandsSwitchViewsAndUpdatesAnswerTheState)
{
    // SetUp made the list in details view, so that command is checked before anything is sent.
    EXPECT_EQ(updateAnswer(VrFileList::IdShowDetails), VrWindow::IdCheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdShowBigIcons), VrWindow::IdUncheck);
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdShowBigIcons), nullptr);
    // The views exclude each other: choosing big icons takes the details bit away and does not add
    // to it.
    EXPECT_EQ(list->getFileBoxStyle(), uint32_t(FileListBigIcons));
    EXPECT_EQ(updateAnswer(VrFileList::IdShowBigIcons), VrWindow::IdCheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdShowDetails), VrWindow::IdUncheck);
    // Arrangement and previews are bits of their own, added to the view and not put in its place.
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdArrangeByColumns), nullptr);
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdTogglePreviews), nullptr);
    EXPECT_EQ(list->getFileBoxStyle(), uint32_t(FileListBigIcons | FileListColumns | FileListPreviewImages));
    EXPECT_EQ(updateAnswer(VrFileList::IdArrangeByColumns), VrWindow::IdCheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdArrangeByRows), VrWindow::IdUncheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdTogglePreviews), VrWindow::IdCheck);

    // Sorting by name is the state the list starts in.
    EXPECT_EQ(updateAnswer(VrFileList::IdSortByName), VrWindow::IdCheck);
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdSortBySize), nullptr);
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdSortReverse), nullptr);
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdSortIgnoreCase), nullptr);
    EXPECT_EQ(list->getSortKey(), VrFileList::SortKey::Size);
    EXPECT_EQ(updateAnswer(VrFileList::IdSortByName), VrWindow::IdUncheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdSortBySize), VrWindow::IdCheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdSortReverse), VrWindow::IdCheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdSortIgnoreCase), VrWindow::IdCheck);
    EXPECT_EQ(updateAnswer(VrFileList::IdToggleHidden), VrWindow::IdUncheck);

    // The dialog's word replaces the view bits and leaves the rest.
    list->showHiddenFiles(true);
    // The 0x1 lies outside the bits this call takes and so does not come back. The hidden flag and
    // the layout hints are kept apart from those bits and must survive the call.
    list->setFileBoxStyle(FileListSmallIcons | 0x1);
    EXPECT_EQ(list->getFileBoxStyle(), uint32_t(FileListSmallIcons));
    EXPECT_TRUE(list->shownHiddenFiles());
    EXPECT_EQ(list->getLayoutHints(), uint32_t(Placed));
    EXPECT_EQ(updateAnswer(VrFileList::IdShowSmallIcons), VrWindow::IdCheck);

    list->setSelectMode(FileListSingleSelect);
    // Selecting all makes no sense when one item at most can be selected, so menus are told to
    // grey the command out.
    EXPECT_EQ(updateAnswer(VrFileList::IdSelectAll), VrWindow::IdDisable);
    list->setSelectMode(FileListExtendedSelect);
    EXPECT_EQ(updateAnswer(VrFileList::IdSelectAll), VrWindow::IdEnable);
}

TEST_F(FileListView, SelectAllReachesEveryItemAndTellsTheTarget)
{
    for (const char* name : {"a", "b", "c"})
        makeFile(name);
    // The mode comes first, because the command selects nothing in single mode.
    list->setSelectMode(FileListExtendedSelect);
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdSelectAll), nullptr);
    EXPECT_EQ(list->selectedItems(), (std::vector<int32_t>{0, 1, 2, 3}));
    // The target gets one message for each item, in list order and with ".." included, and not one
    // for the whole set.
    EXPECT_EQ(recorder.values(MsgSelected), (std::vector<intptr_t>{0, 1, 2, 3}));
    // 56 is the id the list was made with in SetUp; its messages carry it so that the target can
    // tell who sent them.
    for (VrSelector selector : recorder.selectors(MsgSelected))
        EXPECT_EQ(vrSelectorId(selector), 56);
    list->setSelectMode(FileListSingleSelect);
    // Clears what the extended selection left, so that an empty result can only mean the command
    // did nothing.
    list->deselectAll();
    list->handle(nullptr, vrSelector(MsgCommand, VrFileList::IdSelectAll), nullptr);
    EXPECT_TRUE(list->selectedItems().empty()) << "one at most in single mode";
}

TEST_F(FileListView, CurrentFileByPathShowsItsDirectory)
{
    makeDirectory("inner");
    makeFile("inner/target.png");
    makeFile("inner/other.png");
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    // The list still shows the outer directory, so it has to change to inner by itself. The "./"
    // in the middle must be gone from the path that getCurrentFile() returns.
    list->setCurrentFile(path("inner/./target.png").c_str());
    EXPECT_STREQ(list->getDirectory().text(), path("inner").c_str());
    // A missing item would be -1, which must not be used as an index in the lines that follow.
    ASSERT_GE(list->getCurrentItem(), 0);
    EXPECT_STREQ(list->getItemFilename(list->getCurrentItem()).text(), "target.png");
    EXPECT_TRUE(list->isItemSelected(list->getCurrentItem()));
    EXPECT_STREQ(list->getCurrentFile().text(), path("inner/target.png").c_str());
    // A name that is not in the directory leaves no current item, so the one set before does not
    // linger.
    list->setCurrentFile(path("inner/missing.png").c_str());
    EXPECT_EQ(list->getCurrentItem(), -1);
}

TEST_F(FileListView, UnreadableDirectoryGivesTheErrorAndAnEmptyList)
{
    makeFile("plain");
    // Neither part of this path exists, so the call fails and the reason is kept as an errno
    // value.
    EXPECT_FALSE(list->setDirectory(path("missing/deeper").c_str()));
    EXPECT_EQ(list->scanError(), ENOENT);
    EXPECT_FALSE(list->scanErrorText().isEmpty());
    EXPECT_EQ(list->getNumItems(), 0);
    // Reading again tries the same path and fails again, so the caller learns that nothing has
    // changed.
    EXPECT_FALSE(list->rescan());
    realize(top);
    // The list says why in its own window.
    const VrTestPixels pixels = read(list, 0, list->headerHeight(), 300, 40);
    // The exact text is left open: a handful of pixels in the text colour is enough to show that
    // something is written below the header.
    EXPECT_GT(pixels.count(app->getForeColor()), 10);
    // A plain file does exist, so this failure has its own code and must not be reported as a
    // missing path.
    EXPECT_FALSE(list->setDirectory(path("plain").c_str()));
    EXPECT_EQ(list->scanError(), ENOTDIR);
    EXPECT_TRUE(list->setDirectory(folder.string().c_str()));
    EXPECT_EQ(list->scanError(), 0);
    // After a failure the list must recover completely: the error is cleared and ".." and plain
    // are back.
    EXPECT_EQ(list->getNumItems(), 2);
}

TEST_F(FileListView, NamesWithSpacesAndUtf8ArePathsAsTheyAre)
{
    makeFile("fünf äpfel.txt");
    makeFile("日本語 ファイル.png");
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    // The first byte of the Japanese name in UTF-8 is greater than any ASCII letter, so that name
    // sorts last.
    EXPECT_EQ(names(), (Names{"..", "fünf äpfel.txt", "日本語 ファイル.png"}));
    EXPECT_STREQ(list->getItemPathname(2).text(), path("日本語 ファイル.png").c_str());
    EXPECT_TRUE(fs::exists(list->getItemPathname(1).text()));
    list->setPattern("*.png");
    EXPECT_EQ(names(), (Names{"..", "日本語 ファイル.png"}));
    list->setPattern("f?nf*");
    // In UTF-8 the ü takes two bytes, so a match here means the question mark stands for a whole
    // character and not for one byte.
    EXPECT_EQ(names(), (Names{"..", "fünf äpfel.txt"}));
    EXPECT_STREQ(list->getItemType(1).text(), "TXT File");
}

TEST_F(FileListView, ChangedDirectoryIsReadAgainOnTheLoopsClock)
{
    makeFile("first");
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    // Extended mode leaves room for several selected items, so nothing but the refresh can change
    // the selection of item 1.
    list->setSelectMode(FileListExtendedSelect);
    list->selectItem(1);
    // The window has to be shown first, since a hidden list does not look for changes, as the end
    // of this test checks.
    realize(top);
    // The clock stops before the file is made, so the refresh cannot come in ahead of the check
    // that the list still has two items.
    freezeClock();
    makeFile("second");
    EXPECT_EQ(list->getNumItems(), 2);
    passTime(int(VrFileList::RefreshMs));
    EXPECT_EQ(names(), (Names{"..", "first", "second"}));
    EXPECT_TRUE(list->isItemSelected(1)) << "the selection stays with its name";
    fs::remove(path("first"));
    passTime(int(VrFileList::RefreshMs));
    EXPECT_EQ(names(), (Names{"..", "second"}));
    // The file second has moved up to index 1, where the selected one was. A selection kept by
    // index would have passed to it; kept by name it is gone with its file.
    EXPECT_TRUE(list->selectedItems().empty());
    list->hide();
    makeFile("third");
    // Three full periods pass, so a refresh that ran in spite of the hidden window would have had
    // its chance.
    passTime(3 * int(VrFileList::RefreshMs));
    EXPECT_EQ(list->getNumItems(), 2) << "a hidden list does not look";
    list->show();
    // One period after the list is shown again it has caught up with the file made meanwhile.
    passTime(int(VrFileList::RefreshMs));
    EXPECT_EQ(list->getNumItems(), 3);
}

TEST_F(FileListView, DetailsDrawTheSelectedRowWhereItsCellIs)
{
    // Forty files and ".." are more rows than 300 pixels hold, so the list can scroll. Numbers
    // from 100 on have equal length and sort in the order they were made.
    for (int i = 0; i < 40; i++)
        makeFile("file" + std::to_string(100 + i));
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    realize(top);
    ASSERT_TRUE(list->verticalScrollBar()->isShown());
    // Scrolled by five whole rows, item 5 is at the top and item 8 is drawn higher than its cell
    // says, so a drawing that forgot the scroll position would be caught.
    list->setPosition(0, 5 * list->verticalLine());
    list->selectItem(8);
    settle();
    const VrFileList::Cell cell = list->itemCell(8);
    const int32_t rowTop = cell.y - list->getYPosition();
    const VrTestPixels pixels = read(list, 0, 0, list->getViewportWidth(), list->getViewportHeight());
    const VrTestPixels::Box box = pixels.bounds(app->getSelBackColor());
    // An empty box would pass the range checks below, so the selection colour must be found first.
    ASSERT_GT(box.width, 0);
    EXPECT_GE(box.y, rowTop);
    EXPECT_LE(box.y + box.height, rowTop + cell.h);
    EXPECT_EQ(list->firstVisibleItem(), 5);
    // Selection repaints the rows it changes; the others keep their text.
    const VrTestPixels ninthBefore = read(list, 0, list->itemCell(9).y - list->getYPosition(), 200, cell.h);
    // Some background, but less than the whole strip of 200 pixels by one row, means the row is
    // neither blank nor painted over.
    EXPECT_GT(ninthBefore.count(app->getBackColor()), 0);
    EXPECT_LT(ninthBefore.count(app->getBackColor()), 200 * cell.h) << "the name is drawn";
    // Items 8 and 10 change on both sides of 9, so a repaint that spilled over either edge would
    // alter the strip saved above.
    list->deselectItem(8);
    list->selectItem(10);
    settle();
    const VrFileList::Cell tenth = list->itemCell(10);
    const VrTestPixels after = read(list, 0, 0, list->getViewportWidth(), list->getViewportHeight());
    const VrTestPixels::Box moved = after.bounds(app->getSelBackColor());
    EXPECT_GE(moved.y, tenth.y - list->getYPosition());
    EXPECT_LE(moved.y + moved.height, tenth.y - list->getYPosition() + tenth.h);
    const VrTestPixels ninth = read(list, 0, list->itemCell(9).y - list->getYPosition(), 200, cell.h);
    EXPECT_TRUE(ninth.colours == ninthBefore.colours) << "the row between keeps its name";
    // The icons are the library's own pixels: the ".." row starts with the folder.
    list->setPosition(0, 0);
    settle();
    const VrTestPixels atTop = read(list, 0, list->headerHeight(), 24, cell.h);
    EXPECT_GT(atTop.count(makeColour(0xE8, 0xC0, 0x50)), 40) << "the folder icon of ..";
}

TEST_F(FileListView, ClickOnAHeaderSortsAndTurnsTheOrder)
{
    // By name big comes before small and by size it is the other way round, so each order shows
    // which key is in use.
    makeFile("small", 1);
    makeFile("big", 100);
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    realize(top);
    const int32_t y = list->headerHeight() / 2;
    // The name column starts at the left edge, so ten pixels past its width lies inside the next
    // column.
    const int32_t sizeColumn = list->columnWidth(VrFileList::Column::Name) + 10;
    ASSERT_EQ(list->headerColumnAt(sizeColumn, y), int(VrFileList::Column::Size));
    // The first click on another column picks its key, and the second click on the same one turns
    // the order.
    clickAt(list, sizeColumn, y);
    EXPECT_EQ(list->getSortKey(), VrFileList::SortKey::Size);
    EXPECT_EQ(names(), (Names{"..", "small", "big"}));
    clickAt(list, sizeColumn, y);
    EXPECT_TRUE(list->getSortReverse());
    EXPECT_EQ(names(), (Names{"..", "big", "small"}));
    clickAt(list, 10, y);
    EXPECT_EQ(list->getSortKey(), VrFileList::SortKey::Name);
}

TEST_F(FileListView, PreviewsAreDecodedOnlyForVisibleItems)
{
    for (int i = 0; i < 60; i++)
        makePng("p" + std::to_string(10 + i) + ".png", 80, 40);
    // This holds twenty letters x under a PNG name, so it is tried as a picture and cannot be
    // decoded.
    makeFile("fake.png", 20);
    list->setFileBoxStyle(FileListBigIcons | FileListPreviewImages);
    list->setImageSize(64);
    EXPECT_EQ(list->getImageSize(), 64);
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    realize(top);
    const int32_t visible = list->lastVisibleItem() - list->firstVisibleItem() + 1;
    // With almost all of the pictures in view the limit below would prove little, so the window
    // must show far fewer than there are.
    ASSERT_LT(visible, 40);
    EXPECT_GT(list->previewsDecoded(), 0);
    // This is a limit and not an equality, because visible items such as ".." have no picture to
    // decode.
    EXPECT_LE(list->previewsDecoded(), visible);
    // The picture is scaled to 64 x 32 inside its cell: its red shows there.
    const VrFileList::Cell cell = list->itemCell(2);
    const VrTestPixels pixels = read(list, cell.x, cell.y, cell.w, cell.h);
    const VrTestPixels::Box red = pixels.bounds(makeColour(200, 30, 30));
    // Both sides shrink by 64 / 80 = 0.8, so the 40 pixels of height become 32 and the shape is
    // kept.
    EXPECT_EQ(red.width, 64);
    EXPECT_EQ(red.height, 32);
    // A rescan keeps the pictures of unchanged files.
    const int32_t decoded = list->previewsDecoded();
    list->rescan();
    settle();
    EXPECT_EQ(list->previewsDecoded(), decoded);
    // A file named .png that is none, or whose header claims a picture of 30000 x 30000, shows
    // the plain icon and breaks nothing.
    {
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30, 8, 6, 0, 0, 0};
        std::ofstream out(path("aaa-huge.png"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    list->rescan();
    settle();
    // The name sorts directly after "..", so the item is among the visible ones and its preview is
    // really tried.
    EXPECT_EQ(list->getItemFilename(1), "aaa-huge.png");
    // A picture that is refused does not count as decoded, and the others are not read again
    // because of it.
    EXPECT_EQ(list->previewsDecoded(), decoded);
    // Making the fake picture current is the last thing asked of the list, which still has to find
    // it after the refused previews.
    list->setCurrentFile(path("fake.png").c_str());
    settle();
    EXPECT_GE(list->getCurrentItem(), 0);
}

TEST_F(FileListView, TenThousandEntriesScrollWithoutDrawingThemAll)
{
    // Numbers from 100000 on all have six digits, so order by name is order by number and the last
    // file gets index 10000.
    for (int i = 0; i < 10000; i++)
        makeFile("entry" + std::to_string(100000 + i));
    ASSERT_TRUE(list->setDirectory(folder.string().c_str()));
    realize(top);
    EXPECT_EQ(list->getNumItems(), 10001);
    // Only the rows of one window may count as visible, however long the directory is.
    EXPECT_LT(list->lastVisibleItem() - list->firstVisibleItem(), 40);
    list->setFocus();
    tap(VrKey::End);
    EXPECT_EQ(list->getCurrentItem(), 10000);
    EXPECT_EQ(list->lastVisibleItem(), 10000);
    EXPECT_EQ(list->verticalScrollBar()->getPosition(), list->getYPosition());
    // The position stops about a window's height short of the end, so one pixel less for each row
    // leaves plenty of room: with rows of 20 pixels it must be beyond 190000.
    EXPECT_GT(list->getYPosition(), 10000 * (list->verticalLine() - 1));
    // The list now runs sideways, so the old vertical position means nothing and a new one has to
    // be worked out that keeps item 10000 in view.
    list->setFileBoxStyle(FileListSmallIcons | FileListColumns);
    EXPECT_TRUE(list->horizontalScrollBar()->isShown());
    EXPECT_FALSE(list->verticalScrollBar()->isShown());
    EXPECT_EQ(list->lastVisibleItem(), 10000) << "the current item stays in view";
}
