// The bookmark list: its entries in a menu pane, the settings group it keeps them in across
// application instances, the limit of ten with the newest first, duplicates, clearing, and
// paths that are not ASCII or that hold the characters of menu texts.
#include "MenusFixture.h"

#include "VrApp.h"
#include "VrBookmarkList.h"
#include "VrMenuCommand.h"
#include "VrMenuPane.h"
#include "VrMenuSeparator.h"
#include "VrRegistry.h"

#include <fstream>
#include <iterator>

// SetUp builds a window, a pane with two plain commands, and the bookmark list, which adds its own
// entries to that pane. The tests compare what the list answers, what the pane shows and what the
// settings hold. restartApplication swaps in a new application, so that only the settings can have
// carried the bookmarks over.
class BookmarkTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked for here before anything is built on the application.
        if (HasFatalFailure())
            return;
        build();
    }
    void TearDown() override
    {
        tearDownMenu();
        MenusTest::TearDown();
    }
    void build()
    {
        window = shell();
        pane = new VrMenuPane(window);
        new VrMenuCommand(pane, "&Set bookmark", &target, 64);
        new VrMenuCommand(pane, "&Clear bookmarks", nullptr, 0);
        bookmarks = std::make_unique<VrBookmarkList>(app.get(), pane, &target, 65);
        target.dataIsText = true;
    }
    // The list goes before the pane it works on, and the pane before its window. GoogleTest runs
    // TearDown even after a failed SetUp, and the null pointers make a second call harmless,
    // because deleting null does nothing.
    void tearDownMenu()
    {
        bookmarks.reset();
        delete pane;
        pane = nullptr;
        delete window;
        window = nullptr;
    }
    // The application quits, writing its settings, and a new one starts and reads them.
    void restartApplication()
    {
        tearDownMenu();
        app->exit(0);
        // The old application is destroyed before the new one is made; a plain assignment would
        // construct the second while the first still existed.
        app.reset();
        app = std::make_unique<VrApp>("menus", "Corvane");
        ASSERT_NO_FATAL_FAILURE(start());
        build();
    }
    // Looks at every slot instead of the first getNumBookmarks, so an entry that stays visible
    // after its bookmark is gone would be noticed.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> labels;
        for (int32_t i = 0; i < VrBookmarkList::MaxBookmarks; ++i)
            if (bookmarks->getEntry(i)->isShown())
                labels.emplace_back(bookmarks->getEntry(i)->getText().text());
        return labels;
    }
    // The keys count from 1 while bookmarks count from 0, so bookmark 9 is read with stored(10). A
    // key that is missing gives an empty string.
    std::string stored(int n) const
    {
        const char* text =
            app->reg().readStringEntry("Visited Directories", VrStringFromFormat("FILE%d", n).text(), "");
        return text;
    }

    UpdatingTarget target;
    VrMenuPane* pane = nullptr;
    std::unique_ptr<VrBookmarkList> bookmarks;
};

TEST_F(BookmarkTest, TheSeparatorAndEntriesHideWhileThereAreNone)
{
    EXPECT_EQ(bookmarks->getNumBookmarks(), 0);
    EXPECT_FALSE(bookmarks->getSeparator()->isShown());
    EXPECT_TRUE(shown().empty());
    const int32_t emptyHeight = pane->getDefaultHeight();
    bookmarks->appendBookmark("/home/ana");
    EXPECT_TRUE(bookmarks->getSeparator()->isShown());
    EXPECT_EQ(shown(), std::vector<std::string>{"/home/ana"});
    // The pane must grow by more than the one entry, since the separator appears with it.
    EXPECT_GT(pane->getDefaultHeight(), emptyHeight + bookmarks->getEntry(0)->getDefaultHeight());
}

TEST_F(BookmarkTest, TenAtMostNewestFirstAndADuplicateMovesToTheFront)
{
    for (int i = 1; i <= 12; ++i)
        bookmarks->appendBookmark(VrStringFromFormat("/data/%d", i));
    ASSERT_EQ(bookmarks->getNumBookmarks(), 10);
    EXPECT_EQ(bookmarks->getBookmark(0), VrString("/data/12"));
    EXPECT_EQ(bookmarks->getBookmark(9), VrString("/data/3"));
    EXPECT_EQ(stored(1), "/data/12");
    EXPECT_EQ(stored(10), "/data/3");
    EXPECT_EQ(stored(11), "");
    // The path stands at index 5, behind 12, 11, 10, 9 and 8. Those five move down by one, the
    // entries after it keep their places, and the count stays ten, so /data/3 is not pushed out.
    bookmarks->appendBookmark("/data/7");
    ASSERT_EQ(bookmarks->getNumBookmarks(), 10);
    const char* order[] = {"/data/7", "/data/12", "/data/11", "/data/10", "/data/9",
                           "/data/8", "/data/6",  "/data/5",  "/data/4",  "/data/3"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bookmarks->getBookmark(i), VrString(order[i]));
        EXPECT_EQ(stored(i + 1), order[i]);
    }
    EXPECT_EQ(shown().front(), "/data/7");
}

TEST_F(BookmarkTest, KeptInTheSettingsFileAcrossApplicationInstances)
{
    bookmarks->appendBookmark("/srv/share");
    bookmarks->appendBookmark("/home/zoë/Fotos");
    ASSERT_NO_FATAL_FAILURE(restartApplication());
    ASSERT_EQ(bookmarks->getNumBookmarks(), 2);
    EXPECT_EQ(bookmarks->getBookmark(0), VrString("/home/zoë/Fotos"));
    EXPECT_EQ(bookmarks->getBookmark(1), VrString("/srv/share"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"/home/zoë/Fotos", "/srv/share"}));
    // The file is read directly, because the registry's answers would not show that the text
    // reached the disk. The later of the two paths is FILE1, which leaves /srv/share as FILE2.
    std::ifstream file(VrRegistry::userDirectory().text() + std::string("/Corvane/menus.ini"));
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(contents.find("Visited Directories"), std::string::npos) << contents;
    EXPECT_NE(contents.find("FILE2=/srv/share"), std::string::npos) << contents;

    // Cleared, they are gone from the pane, the settings and the next instance.
    bookmarks->handle(nullptr, vrSelector(MsgCommand, VrBookmarkList::IdClear), nullptr);
    EXPECT_EQ(bookmarks->getNumBookmarks(), 0);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(bookmarks->getSeparator()->isShown());
    EXPECT_EQ(app->reg().find("Visited Directories"), nullptr);
    ASSERT_NO_FATAL_FAILURE(restartApplication());
    EXPECT_EQ(bookmarks->getNumBookmarks(), 0);
}

TEST_F(BookmarkTest, EntriesOutlivingTheListSendNothing)
{
    bookmarks->appendBookmark("/var/tmp");
    VrMenuCommand* entry = bookmarks->getEntry(0);
    // The entry sits in the pane, so the pointer stays good after the list is gone.
    bookmarks.reset();
    EXPECT_EQ(entry->getTarget(), nullptr);
    entry->handle(nullptr, vrSelector(MsgKeyRelease, VrWindow::IdAccel), nullptr);
    EXPECT_TRUE(target.got.empty());
}

TEST_F(BookmarkTest, ChoosingOneSendsItsPathEvenWithMenuCharacters)
{
    const VrString odd = "/tmp/R&D\tnotes/ünï";
    bookmarks->appendBookmark(odd);
    bookmarks->appendBookmark("/opt");
    VrMenuCommand* entry = bookmarks->getEntry(1);
    // Only the label is changed: the tab becomes a space and the ampersand stays. The command
    // checked below must still carry the path with its tab.
    EXPECT_EQ(entry->getText(), VrString("/tmp/R&D notes/ünï"));
    EXPECT_EQ(entry->getMnemonic(), 0u) << "a path marks no mnemonic";
    EXPECT_TRUE(entry->getAccelText().isEmpty());
    ASSERT_NO_FATAL_FAILURE(realize(window));
    pane->create();
    pane->popup(300, 300);
    settle();
    clickAt(entry, 10, entry->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_EQ(target.texts(MsgCommand), std::vector<std::string>{odd.text()});
    EXPECT_EQ(target.commandSelectors(), std::vector<VrSelector>{vrSelector(MsgCommand, 65)});
}
