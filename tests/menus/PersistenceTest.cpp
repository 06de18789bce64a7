// Menus, lists and boxes written to a stream and read back, with their links and parts.
#include "MenusFixture.h"

#include "VrApp.h"
#include "VrBookmarkList.h"
#include "VrComboBox.h"
#include "VrComposite.h"
#include "VrDirBox.h"
#include "VrList.h"
#include "VrMenuButton.h"
#include "VrMenuCascade.h"
#include "VrMenuCommand.h"
#include "VrMenuPane.h"
#include "VrMenuSeparator.h"
#include "VrPopup.h"
#include "VrTestRoundTrip.h"
#include "VrTextField.h"

TEST_F(MenusTest, MenusSurviveAStreamWithTheirPanesAndMarks)
{
    // The panes are owned by holder but are not among its children: the button is made last and is
    // still the first child of the copy. That is why the panes are reached through links and
    // deleted by hand.
    auto* holder = new VrComposite(app.get(), nullptr, 0, 0, 0, 200, 100);
    auto* pane = new VrMenuPane(holder);
    auto* sub = new VrMenuPane(holder);
    new VrMenuCommand(sub, "&Name");
    // Tabs split the text into label, accelerator and help, and the ampersand marks the mnemonic.
    // The checks on the copy expect "Open", "Ctrl+O", "Opens a file." and a lower-case 'o'.
    new VrMenuCommand(pane, "&Open\tCtrl+O\tOpens a file.", nullptr, 4);
    new VrMenuSeparator(pane);
    auto* check = new VrMenuCheck(pane, "&Hidden", nullptr, 5);
    check->setCheck(VrMenuMarked::Checked);
    new VrMenuCascade(pane, "Sort &by", sub);
    // For a button the part after the first tab is the tip, so the copy must give "File" as text
    // and "Files" as tip.
    new VrMenuButton(holder, "&File\tFiles\tThe file menu.", nullptr, pane);

    auto* loaded = vrTestRoundTrip<VrComposite>(holder);
    ASSERT_NE(loaded, nullptr);
    auto* button = dynamic_cast<VrMenuButton*>(loaded->getFirst());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getText(), VrString("File"));
    EXPECT_EQ(button->getTipText(), VrString("Files"));
    VrMenuPane* copy = button->getMenu();
    ASSERT_NE(copy, nullptr);
    // The link must lead to a new pane owned by the loaded composite. A pointer back to the
    // original would pass the null check but tie the two trees together.
    EXPECT_NE(copy, pane);
    EXPECT_EQ(copy->getOwner(), loaded);
    // The entries keep the order they were made in: command, separator, check, cascade. The
    // indices 0 to 3 below rely on it.
    ASSERT_EQ(copy->numChildren(), 4);
    auto* open = dynamic_cast<VrMenuCommand*>(copy->childAtIndex(0));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->getText(), VrString("Open"));
    EXPECT_EQ(open->getAccelText(), VrString("Ctrl+O"));
    EXPECT_EQ(open->getHelpText(), VrString("Opens a file."));
    EXPECT_EQ(open->getMnemonic(), uint32_t('o'));
    EXPECT_EQ(open->getSelector(), 4);
    EXPECT_NE(dynamic_cast<VrMenuSeparator*>(copy->childAtIndex(1)), nullptr);
    auto* checkCopy = dynamic_cast<VrMenuCheck*>(copy->childAtIndex(2));
    ASSERT_NE(checkCopy, nullptr);
    EXPECT_EQ(checkCopy->getCheck(), VrMenuMarked::Checked);
    auto* cascade = dynamic_cast<VrMenuCascade*>(copy->childAtIndex(3));
    ASSERT_NE(cascade, nullptr);
    ASSERT_NE(cascade->getSubPane(), nullptr);
    // The cascade's link is held to the same rule as the button's: a pane of the copy's own.
    EXPECT_NE(cascade->getSubPane(), sub);
    EXPECT_EQ(static_cast<VrMenuEntry*>(cascade->getSubPane()->getFirst())->getText(), VrString("Name"));
    // The panes are deleted before the windows that link to them: the links are forgotten.
    VrMenuPane* subCopy = cascade->getSubPane();
    // The cascade is an entry of copy and must not be used after this, so its pane was fetched
    // beforehand. The button outlives copy, which lets the test see its link turn null.
    delete copy;
    delete subCopy;
    EXPECT_EQ(button->getMenu(), nullptr);
    delete loaded;
    delete pane;
    delete sub;
    delete holder;
}

TEST_F(MenusTest, BoxesAndListsSurviveAStreamWithTheirParts)
{
    auto* holder = new VrComposite(app.get(), nullptr, 0, 0, 0, 300, 100);
    auto* combo = new VrComboBox(holder, 12, nullptr, 54, ComboBoxStatic | FrameThickSunken);
    combo->appendItem("All Files (*)");
    combo->appendItem("Images (*.png)");
    // Items count from 0, so this picks "Images (*.png)". A value other than the first item shows
    // that the choice itself was restored.
    combo->setCurrentItem(1);
    combo->setNumVisible(7);
    auto* box = new VrDirBox(holder, nullptr, 58);
    // The last name has letters outside ASCII, so the path also checks that multi-byte text comes
    // back whole.
    box->setDirectory("/usr/share/ünï");
    auto* list = new VrList(holder, nullptr, 3, ListNormal | ListSingleSelect);
    list->appendItem("one");
    list->appendItem("two", nullptr, 12);
    list->selectItem(1);

    auto* loaded = vrTestRoundTrip<VrComposite>(holder);
    ASSERT_NE(loaded, nullptr);
    // The three widgets come back as children in the order they were made, which the indices 0, 1
    // and 2 rely on.
    ASSERT_EQ(loaded->numChildren(), 3);
    auto* comboCopy = dynamic_cast<VrComboBox*>(loaded->childAtIndex(0));
    ASSERT_NE(comboCopy, nullptr);
    EXPECT_EQ(comboCopy->getNumItems(), 2);
    EXPECT_EQ(comboCopy->getCurrentItem(), 1);
    EXPECT_EQ(comboCopy->getText(), VrString("Images (*.png)"));
    EXPECT_EQ(comboCopy->getNumVisible(), 7);
    EXPECT_TRUE(comboCopy->isStatic());
    EXPECT_FALSE(comboCopy->getField()->isEditable());
    // The box's inner parts must be joined to each other in the copy: list inside pane, pane owned
    // by the copied box, and neither shared with the original.
    EXPECT_EQ(comboCopy->getList()->getParent(), comboCopy->getPane());
    EXPECT_EQ(comboCopy->getPane()->getOwner(), comboCopy);
    EXPECT_NE(comboCopy->getPane(), combo->getPane());

    auto* boxCopy = dynamic_cast<VrDirBox*>(loaded->childAtIndex(1));
    ASSERT_NE(boxCopy, nullptr);
    EXPECT_EQ(boxCopy->getDirectory(), VrString("/usr/share/ünï"));
    // There is one item for each level of the path: the root is 0, usr 1, share 2 and the
    // directory itself 3, so item 3 carries the full path.
    ASSERT_EQ(boxCopy->getNumItems(), 4);
    EXPECT_EQ(boxCopy->getItemPath(3), VrString("/usr/share/ünï"));
    EXPECT_NE(boxCopy->getList()->getItemIcon(3), nullptr);
    EXPECT_NE(boxCopy->getList()->getItemIcon(3), box->getList()->getItemIcon(3)) << "the icons are the copy's own";

    auto* listCopy = dynamic_cast<VrList*>(loaded->childAtIndex(2));
    ASSERT_NE(listCopy, nullptr);
    EXPECT_EQ(listCopy->getNumItems(), 2);
    EXPECT_EQ(listCopy->getItemText(1), VrString("two"));
    // Only the second item was given an indent, and it is also the selected one, so text, indent
    // and selection are all checked on index 1.
    EXPECT_EQ(listCopy->getItemIndent(1), 12);
    EXPECT_EQ(listCopy->getSelectedItem(), 1);
    EXPECT_EQ(listCopy->getSelector(), 3);
    delete loaded;
    delete holder;
}

TEST_F(MenusTest, ABookmarkListSurvivesAStreamThroughItsEntries)
{
    auto* holder = new VrComposite(app.get(), nullptr, 0, 0, 0, 200, 100);
    auto* pane = new VrMenuPane(holder);
    VrTestRecorder target;
    auto* bookmarks = new VrBookmarkList(app.get(), pane, nullptr, 65);
    bookmarks->appendBookmark("/srv/data");
    // The text starts with a tab, so the label is empty and the tip is "Bookmarks". The button is
    // what leads from the loaded composite to the pane.
    new VrMenuButton(holder, "\tBookmarks", nullptr, pane);

    auto* loaded = vrTestRoundTrip<VrComposite>(holder);
    ASSERT_NE(loaded, nullptr);
    VrMenuPane* copy = static_cast<VrMenuButton*>(loaded->getFirst())->getMenu();
    ASSERT_NE(copy, nullptr);
    // The separator comes first and is followed by an entry for each possible bookmark, though
    // only one is in use. The first bookmark is therefore at index 1.
    ASSERT_EQ(copy->numChildren(), 1 + VrBookmarkList::MaxBookmarks);
    auto* first = static_cast<VrMenuCommand*>(copy->childAtIndex(1));
    EXPECT_EQ(first->getText(), VrString("/srv/data"));
    EXPECT_TRUE(first->isShown());
    // The bookmark list is no child of the composite. The copy of it is found only as the target
    // of the loaded entries.
    auto* list = dynamic_cast<VrBookmarkList*>(first->getTarget());
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, bookmarks);
    EXPECT_EQ(list->getNumBookmarks(), 1) << "read from the running application's settings";
    EXPECT_EQ(list->getSeparator(), copy->getFirst());
    list->setTarget(&target);
    // Set before the message is sent, so that the recorder takes the data as text and texts() can
    // return it.
    target.dataIsText = true;
    // Stands in for choosing the entry: the list must turn its IdBookmark command into a command
    // to its own target, with the bookmark's text as data.
    list->handle(first, vrSelector(MsgCommand, VrBookmarkList::IdBookmark), nullptr);
    EXPECT_EQ(target.texts(MsgCommand), std::vector<std::string>{"/srv/data"});
    // Here, as with the originals below, the entries go before the bookmark list they have as
    // target. Neither list goes with its composite, so the test deletes both.
    delete copy;
    delete loaded;
    delete list;
    delete pane;
    delete bookmarks;
    delete holder;
}
