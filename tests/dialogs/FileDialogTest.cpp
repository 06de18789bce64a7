// The file dialog on the server: the filter's extension rewrite, the accept climb to the
// nearest existing directory and the select modes, the settings written on every hide (and
// clamped when read), the file operations that never overwrite, and the accelerators.
#include "DialogDriver.h"
#include "DialogsFixture.h"

#include "VrBookmarkList.h"
#include "VrButton.h"
#include "VrComboBox.h"
#include "VrFileDialog.h"
#include "VrFileList.h"
#include "VrInputDialog.h"
#include "VrKeys.h"
#include "VrMenuCommand.h"
#include "VrMenuPane.h"
#include "VrMessageBox.h"
#include "VrRegistry.h"
#include "VrRootWindow.h"
#include "VrTextField.h"
#include "VrTestRoundTrip.h"
#include "VrTopWindow.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives an empty string for a file that cannot be opened, so a missing file fails a comparison
// instead of throwing. A symbolic link is followed to its target.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& path, const std::string& bytes)
{
    // The temporary stream truncates an existing file and is closed at the end of the statement,
    // so the bytes are on disk before a dialog looks at them.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

// Each test works in a fresh temporary directory with dialogs that belong to one owner window. The
// file operations open further boxes and do not return until these are answered, so a DialogDriver
// has to be started before the operation is sent to the selector. Its steps find the box among the
// root's windows and send it the command of a button, without moving the pointer.
class FileDialogTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/vrfiledialog.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        owner = new VrTopWindow(app.get(), "Owner");
        realize(owner);
    }
    void TearDown() override
    {
        // The base class is torn down while the directory still exists; the files go last.
        DialogsTest::TearDown();
        // With an error code remove_all reports a failure through it instead of throwing out of
        // the tear-down.
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
    std::unique_ptr<VrFileDialog> dialog(uint32_t mode = SelectAnyFile)
    {
        auto made = std::make_unique<VrFileDialog>(owner, "Files");
        made->setSelectMode(mode);
        made->setDirectory(directory.c_str());
        return made;
    }
    // A dialog on the screen, as the file operations run from one.
    std::unique_ptr<VrFileDialog> shownDialog()
    {
        // The dialog is shown but not executed, so a test can send commands to its selector
        // directly and look at the result when the call returns.
        auto made = dialog();
        prepare(made.get());
        return made;
    }
    // A window of the class (a top window with the title, when one is given) that the root
    // holds, shown and viewable on the server.
    VrWindow* shownTop(const VrClassRecord* kind, const char* title = nullptr)
    {
        for (VrWindow* top = app->getRootWindow()->getFirst(); top; top = top->getNext()) {
            if (!top->inheritsFrom(kind) || !top->isShown() || !serverView(top).viewable)
                continue;
            // The cast rests on the caller: a title may be given only with a class that derives
            // from VrTopWindow. Menu panes are looked up without one.
            if (!title || static_cast<VrTopWindow*>(top)->getTitle() == title)
                return top;
        }
        return nullptr;
    }
    void selectItem(VrFileDialog& files, const char* name)
    {
        VrFileList* list = files.getSelector()->fileList();
        const int32_t index = list->findItem(name);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_GE(index, 0) << name;
        // Clearing the selection first makes the named item the one that the next file operation
        // works on.
        list->deselectAll();
        list->selectItem(index, true);
    }
    // Answers the input dialog with the text once it shows.
    DialogDriver::Step answerInput(const std::string& text)
    {
        // The text is copied into the step, since callers pass temporaries such as directory +
        // "/b" that are gone when the step runs.
        return [this, text] {
            auto* input = static_cast<VrInputDialog*>(shownTop(&VrInputDialog::metaClass));
            if (!input)
                return false;
            input->setText(text.c_str());
            input->handle(nullptr, vrSelector(MsgCommand, VrDialogBox::IdAccept), nullptr);
            return true;
        };
    }
    // Notes the box's title once one shows and answers it with the button of the answer.
    DialogDriver::Step answerBox(std::string& title, int answer)
    {
        // The title is written through a reference, so the caller's string has to outlive the
        // driver.
        return [this, &title, answer] {
            auto* box = static_cast<VrMessageBox*>(shownTop(&VrMessageBox::metaClass));
            if (!box)
                return false;
            // The title is noted before the answer is sent, because the answer ends the box.
            title = box->getTitle().text();
            // The button's id is found by offset: AnswerYes gives IdClickYes + 0, and an answer
            // one higher gives the next id. This needs the ids and the answers to be numbered in
            // the same order.
            box->handle(nullptr, vrSelector(MsgCommand, uint16_t(VrMessageBox::IdClickYes + answer - AnswerYes)),
                        nullptr);
            return true;
        };
    }
    std::string directory;
    VrTopWindow* owner = nullptr;
};

struct FilterCase {
    const char* entry;
    const char* pattern;
    const char* extension;
};

TEST(FileSelectorNames, TheFilterEntryGivesThePatternAndTheExtension)
{
    // The last closed pair of parentheses holds the pattern, so "Old (x) (*.txt)" gives "*.txt";
    // without a closing one the whole entry is the pattern. Of several alternatives the first
    // gives the extension, "png" for "*.png,*.jpg". An extension with wildcard characters, as in
    // "*.p?g", counts as none.
    const FilterCase cases[] = {
        {"Images (*.png)", "*.png", "png"},
        {"Any (*.p?g)", "*.p?g", ""},
        {"Everything", "Everything", ""},
        {"Pictures (*.png,*.jpg)", "*.png,*.jpg", "png"},
        {"Pictures (*.jpg|*.png)", "*.jpg|*.png", "jpg"},
        {"Old (x) (*.txt)", "*.txt", "txt"},
        {"Unclosed (*.txt", "Unclosed (*.txt", ""},
        {"Sets (*.[ch])", "*.[ch]", ""},
        {"Not (*.^x)", "*.^x", ""},
        {"All (*)", "*", ""},
        {"Bare (*.)", "*.", ""},
    };
    for (const FilterCase& each : cases) {
        SCOPED_TRACE(each.entry);
        const VrString pattern = VrFileSelector::patternOfEntry(each.entry);
        EXPECT_EQ(pattern, VrString(each.pattern));
        // The extension is worked out from the pattern just obtained, so the two functions are
        // checked as a chain.
        EXPECT_EQ(VrFileSelector::extensionOfPattern(pattern), VrString(each.extension));
    }
    EXPECT_EQ(VrFileSelector::withExtension("photo.jpg", "png"), VrString("photo.png"));
    // Only the last extension is replaced, and in ".hidden" the leading dot does not begin one, so
    // the new extension is added.
    EXPECT_EQ(VrFileSelector::withExtension("archive.tar.gz", "png"), VrString("archive.tar.png"));
    EXPECT_EQ(VrFileSelector::withExtension("plain", "png"), VrString("plain.png"));
    EXPECT_EQ(VrFileSelector::withExtension(".hidden", "png"), VrString(".hidden.png"));
}

TEST_F(FileDialogTest, AChosenFilterRewritesTheExtensionOfTheName)
{
    auto files = dialog();
    VrFileSelector* selector = files->getSelector();
    selector->setPatternList({"Images (*.png)", "Any (*.p?g)", "Everything"});
    selector->setFilename((directory + "/photo.jpg").c_str());
    auto choose = [&](const char* entry) {
        // The filter command carries the entry's text as its data pointer, which is not const;
        // hence the cast.
        selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdFilter), const_cast<char*>(entry));
    };
    choose("Images (*.png)");
    EXPECT_EQ(selector->nameField()->getText(), VrString("photo.png"));
    EXPECT_EQ(selector->getPattern(), VrString("*.png"));
    choose("Any (*.p?g)");
    // "*.p?g" has no definite extension to put in, so the name keeps the "png" of the choice
    // before.
    EXPECT_EQ(selector->nameField()->getText(), VrString("photo.png"));
    EXPECT_EQ(selector->getPattern(), VrString("*.p?g"));
    choose("Everything");
    EXPECT_EQ(selector->getPattern(), VrString("Everything"));

    // Only a name being saved changes; one being opened stays as typed.
    selector->setSelectMode(SelectExistingFile);
    // The name is set back to "jpg" first, since the earlier choice had already made it "png" and
    // a second rewrite would not be noticed.
    selector->nameField()->setText("photo.jpg");
    choose("Images (*.png)");
    EXPECT_EQ(selector->nameField()->getText(), VrString("photo.jpg"));
}

TEST_F(FileDialogTest, AcceptingANameInAMissingDirectoryClimbsToTheNearestOneAndBeeps)
{
    auto files = dialog();
    VrFileSelector* selector = files->getSelector();
    bool climbed = false;
    peer.bells();
    DialogDriver user(app.get(), {
                                     [&] {
                                         // The driver starts before execute, so this step waits
                                         // until the modal loop has put the dialog on the screen.
                                         if (!shownTop(&VrFileDialog::metaClass))
                                             return false;
                                         selector->nameField()->setText("missing/sub/f.png");
                                         selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdAccept),
                                                          nullptr);
                                         const VrTextField* field = selector->nameField();
                                         // Neither "missing/sub" nor "missing" exists, so the
                                         // climb ends in the starting directory. The typed text
                                         // stays and is selected whole, from 0 to 17, the length
                                         // of "missing/sub/f.png". The results are gathered here
                                         // because the next step changes the field.
                                         climbed = files->isShown() &&
                                                   selector->getDirectory() == VrString(directory.c_str()) &&
                                                   field->getText() == "missing/sub/f.png" &&
                                                   field->getAnchorPos() == 0 && field->getCursorPos() == 17;
                                         return true;
                                     },
                                     [&] {
                                         // A plain name in an existing directory is accepted
                                         // although no such file exists, since the dialog is in
                                         // the SelectAnyFile mode.
                                         selector->nameField()->setText("new.png");
                                         selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdAccept),
                                                          nullptr);
                                         return true;
                                     },
                                 });
    user.start();
    EXPECT_EQ(files->execute(PlacementDefault), 1);
    EXPECT_TRUE(climbed);
    settle();
    // The refused name rings once and the accepted one does not ring.
    EXPECT_EQ(peer.bells(), 1);
    EXPECT_EQ(files->getFilename(), VrString((directory + "/new.png").c_str()));
}

TEST_F(FileDialogTest, TheClimbEndsAtTheTopWhateverTheNameHolds)
{
    auto files = dialog();
    VrFileSelector* selector = files->getSelector();
    // The names try an absolute path with nothing below the root, more ".." parts than the
    // directory is deep, and doubled slashes with dot parts. Each must come to an end in a
    // directory that exists.
    for (const char* typed : {"/no/such/place/at/all.png", "../../../../../../../../../nothing/x", "a//b/./../c"}) {
        SCOPED_TRACE(typed);
        // The climb for one name may move the selector, so every name starts again from the test's
        // directory.
        selector->setDirectory(directory.c_str());
        selector->nameField()->setText(typed);
        selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdAccept), nullptr);
        EXPECT_TRUE(fs::is_directory(selector->getDirectory().text()));
    }
}

TEST_F(FileDialogTest, OnlyAnExistingFileIsAcceptedWhenOneIsAskedFor)
{
    write(fs::path(directory) / "there.txt", "x");
    auto files = dialog(SelectExistingFile);
    VrFileSelector* selector = files->getSelector();
    bool refused = false;
    DialogDriver user(app.get(), {
                                     [&] {
                                         if (!shownTop(&VrFileDialog::metaClass))
                                             return false;
                                         selector->nameField()->setText("absent.txt");
                                         selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdAccept),
                                                          nullptr);
                                         // An accepted name would have hidden the dialog by now;
                                         // that it is still shown means the absent file was turned
                                         // down and the loop goes on.
                                         refused = files->isShown();
                                         return true;
                                     },
                                     [&] {
                                         selector->nameField()->setText("there.txt");
                                         selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdAccept),
                                                          nullptr);
                                         return true;
                                     },
                                 });
    user.start();
    EXPECT_EQ(files->execute(PlacementDefault), 1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(files->getFilename(), VrString((directory + "/there.txt").c_str()));
}

TEST_F(FileDialogTest, EnvironmentReferencesInTheNameAreExpandedAndNothingIsRun)
{
    // The environment belongs to the whole process, so the variable is removed again at the end
    // for the sake of later tests.
    setenv("VR_DIALOG_TEST_NAME", "picked", 1);
    auto files = dialog();
    VrFileSelector* selector = files->getSelector();
    selector->nameField()->setText("${VR_DIALOG_TEST_NAME}.png");
    EXPECT_EQ(selector->getFilename(), VrString((directory + "/picked.png").c_str()));
    selector->nameField()->setText("$(touch ran).png");
    // The "${...}" form is replaced by the variable's value, while "$(...)" stays in the name
    // letter by letter.
    EXPECT_EQ(selector->getFilename(), VrString((directory + "/$(touch ran).png").c_str()));
    EXPECT_FALSE(fs::exists(fs::path(directory) / "ran"));
    unsetenv("VR_DIALOG_TEST_NAME");
}

TEST_F(FileDialogTest, EscapeCancelsAndTheSizeIsWrittenEvenThen)
{
    auto files = dialog();
    prepare(files.get());
    peer.tap(VrKey::Escape);
    EXPECT_EQ(files->execute(PlacementDefault), 0);
    VrRegistry& settings = app->reg();
    // The default of -1 cannot be a real width, so an entry that was not written fails the
    // comparison.
    EXPECT_EQ(settings.readIntEntry("File Dialog", "width", -1), files->getWidth());
    EXPECT_EQ(settings.readIntEntry("File Dialog", "height", -1), files->getHeight());
    EXPECT_NE(settings.readStringEntry("File Dialog", "style"), nullptr);
    EXPECT_NE(settings.readStringEntry("File Dialog", "showhidden"), nullptr);
}

TEST_F(FileDialogTest, ASizeReadFromTheSettingsStaysOnTheScreen)
{
    const int screenWidth = app->getRootWindow()->getDefaultWidth();
    const int screenHeight = app->getRootWindow()->getDefaultHeight();
    struct SizeCase {
        int width, height;
    };
    for (SizeCase each : {SizeCase{0, 0}, SizeCase{-5, 40000}, SizeCase{1000000, 3}}) {
        SCOPED_TRACE(testing::Message() << each.width << " x " << each.height);
        // The settings have to be written before the dialog is made, because its constructor takes
        // the size from them.
        app->reg().writeIntEntry("File Dialog", "width", each.width);
        app->reg().writeIntEntry("File Dialog", "height", each.height);
        VrFileDialog files(owner, "Files");
        // Both sides are held between 100 and the screen's size: a stored width of -5 must come
        // out as at least 100, and a height of 40000 as no more than the screen's height.
        EXPECT_GE(files.getWidth(), 100);
        EXPECT_LE(files.getWidth(), screenWidth);
        EXPECT_GE(files.getHeight(), 100);
        EXPECT_LE(files.getHeight(), screenHeight);
    }
}

// Moving, copying or linking onto an existing file leaves both files as they were and says so.
TEST_F(FileDialogTest, AnOperationOntoAnExistingFileLeavesItAndSaysSo)
{
    struct OperationCase {
        uint16_t id;
        const char* error;
    };
    for (const OperationCase& each : {OperationCase{VrFileSelector::IdMove, "Error Moving File"},
                                      OperationCase{VrFileSelector::IdCopy, "Error Copying File"},
                                      OperationCase{VrFileSelector::IdLink, "Error Linking File"}}) {
        SCOPED_TRACE(each.error);
        // Both files are written afresh for each operation, so one case does not depend on what
        // the last one left.
        write(fs::path(directory) / "a", "first");
        write(fs::path(directory) / "b", "second");
        auto files = shownDialog();
        selectItem(*files, "a");
        std::string title;
        // Has to stay in scope until the operation returns; the boxes are shown only while it
        // exists.
        Interactive shown;
        // The order of the steps follows the boxes: first the one that asks for the target, then
        // the one that reports the error.
        DialogDriver user(app.get(), {answerInput(directory + "/b"), answerBox(title, AnswerNo)});
        user.start();
        files->getSelector()->handle(nullptr, vrSelector(MsgCommand, each.id), nullptr);
        // The operation could also return without any error box; only finished steps show that
        // both boxes came up.
        EXPECT_TRUE(user.finished());
        EXPECT_EQ(title, each.error);
        // is_symlink looks at the entry itself, whereas contents would read through a link to the
        // file behind it.
        EXPECT_FALSE(fs::is_symlink(fs::path(directory) / "b"));
        EXPECT_EQ(contents(fs::path(directory) / "b"), "second");
        EXPECT_EQ(contents(fs::path(directory) / "a"), "first");
    }
}

// Copy and link suggest a name beside the original; what they make is checked per case.
TEST_F(FileDialogTest, CopyAndLinkGoToTheSuggestedNameBesideTheOriginal)
{
    struct OperationCase {
        uint16_t id;
        const char* title;
        const char* made;
        bool link;
    };
    for (const OperationCase& each : {OperationCase{VrFileSelector::IdCopy, "Copy File", "CopyOfa", false},
                                      OperationCase{VrFileSelector::IdLink, "Link File", "LinkToa", true}}) {
        SCOPED_TRACE(each.title);
        write(fs::path(directory) / "a", "first");
        auto files = shownDialog();
        selectItem(*files, "a");
        std::string suggested;
        Interactive shown;
        DialogDriver user(app.get(), {[&] {
            // Asking for the title as well makes sure that the box belongs to this operation.
            auto* input = static_cast<VrInputDialog*>(shownTop(&VrInputDialog::metaClass, each.title));
            if (!input)
                return false;
            // The suggestion is read before the box is accepted unchanged, so the file made must
            // bear exactly this name.
            suggested = input->getText().text();
            input->handle(nullptr, vrSelector(MsgCommand, VrDialogBox::IdAccept), nullptr);
            return true;
        }});
        user.start();
        files->getSelector()->handle(nullptr, vrSelector(MsgCommand, each.id), nullptr);
        const fs::path made = fs::path(directory) / each.made;
        EXPECT_EQ(suggested, made.string());
        // For the copy this reads the new file, for the link the original through it; the next
        // check tells the two apart.
        EXPECT_EQ(contents(made), "first");
        EXPECT_EQ(fs::is_symlink(made), each.link);
        if (each.link) {
            // The link holds the full path of the original, not a path relative to its own
            // directory.
            EXPECT_EQ(fs::read_symlink(made), fs::path(directory) / "a");
        }
        EXPECT_GE(files->getSelector()->fileList()->findItem(each.made), 0) << "the list shows what was made";
    }
}

TEST_F(FileDialogTest, DeletingAsksAndRemovesOnlyThatFile)
{
    write(fs::path(directory) / "a", "first");
    // The second file is not selected and has to come through the deletion untouched.
    write(fs::path(directory) / "b", "second");
    auto files = shownDialog();
    selectItem(*files, "a");
    std::string title;
    Interactive shown;
    DialogDriver user(app.get(), {answerBox(title, AnswerYes)});
    user.start();
    files->getSelector()->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdDelete), nullptr);
    EXPECT_EQ(title, "Deleting files");
    EXPECT_FALSE(fs::exists(fs::path(directory) / "a"));
    EXPECT_EQ(contents(fs::path(directory) / "b"), "second");
}

TEST_F(FileDialogTest, FileOperationsAreDisabledWithNothingSelected)
{
    write(fs::path(directory) / "a", "first");
    auto files = dialog();
    VrFileSelector* selector = files->getSelector();
    // The probe stands in for a menu entry or button: the selector answers an update message by
    // enabling or disabling its sender.
    auto* probe = new VrButton(owner, "probe", nullptr, selector, VrFileSelector::IdCopy, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    probe->create();
    selector->fileList()->deselectAll();
    for (uint16_t id : {VrFileSelector::IdCopy, VrFileSelector::IdMove, VrFileSelector::IdLink,
                        VrFileSelector::IdDelete}) {
        SCOPED_TRACE(id);
        // Enabled again on each pass, so that the disabled state left by the previous id cannot
        // pass for an answer to this one.
        probe->enable();
        selector->handle(probe, vrSelector(MsgUpdate, id), nullptr);
        EXPECT_FALSE(probe->isEnabled());
    }
    selectItem(*files, "a");
    // The same kind of update now enables the probe, which shows that the selection decides and
    // not the message.
    selector->handle(probe, vrSelector(MsgUpdate, VrFileSelector::IdDelete), nullptr);
    EXPECT_TRUE(probe->isEnabled());
}

TEST_F(FileDialogTest, ANewDirectoryThatExistsIsRefusedAndTheListStays)
{
    fs::create_directory(fs::path(directory) / "taken");
    auto files = shownDialog();
    std::string title;
    Interactive shown;
    // The typed name has no directory part and is taken as lying in the directory shown, where
    // "taken" already exists.
    DialogDriver user(app.get(), {answerInput("taken"), answerBox(title, AnswerOk)});
    user.start();
    files->getSelector()->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdNewDirectory), nullptr);
    EXPECT_EQ(title, "Already Exists");
    EXPECT_EQ(files->getDirectory(), VrString(directory.c_str()));

    // The first driver has used up its steps, so the second attempt gets its own. One step is
    // enough, as a successful creation brings no message box, and the dialog moves into the new
    // directory.
    DialogDriver again(app.get(), {answerInput("fresh")});
    again.start();
    files->getSelector()->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdNewDirectory), nullptr);
    EXPECT_TRUE(fs::is_directory(fs::path(directory) / "fresh"));
    EXPECT_EQ(files->getDirectory(), VrString((directory + "/fresh").c_str()));
}

TEST_F(FileDialogTest, BackspaceGoesUpAndEnterInTheFieldAccepts)
{
    fs::create_directory(fs::path(directory) / "inner");
    auto files = std::make_unique<VrFileDialog>(owner, "Files");
    files->setDirectory((directory + "/inner").c_str());
    prepare(files.get());
    // Backspace means "up" while the list has the focus; in the name field it would be an editing
    // key.
    files->getSelector()->fileList()->setFocus();
    peer.tap(VrKey::BackSpace);
    // The directory has to have changed before the name is accepted, or "chosen.png" would be
    // looked for in "inner".
    ASSERT_TRUE(runUntil([&] { return files->getDirectory() == VrString(directory.c_str()); }));

    files->getSelector()->nameField()->setFocus();
    files->getSelector()->nameField()->setText("chosen.png");
    // The key is queued before execute, whose loop takes it in and ends with 1.
    peer.tap(VrKey::Return);
    EXPECT_EQ(files->execute(PlacementDefault), 1);
    EXPECT_EQ(files->getFilename(), VrString((directory + "/chosen.png").c_str()));
}

TEST_F(FileDialogTest, APatternIndexOutsideTheListIsAProgrammingError)
{
    auto files = dialog();
    VrFileSelector* selector = files->getSelector();
    selector->setPatternList({"One (*.a)", "Two (*.b)"});
    // Two entries have the indices 0 and 1, so 2 is the first one outside. The call runs in a
    // child process, which leaves this selector as it was for the valid index below.
    EXPECT_DEATH(selector->setCurrentPattern(2), "VrFileSelector::setCurrentPattern: index out of range.");
    selector->setCurrentPattern(1);
    EXPECT_EQ(selector->getPattern(), VrString("*.b"));
}

TEST_F(FileDialogTest, ARightClickOnTheListOffersTheMenuAndItsEntriesWork)
{
    fs::create_directory(fs::path(directory) / "inner");
    auto files = std::make_unique<VrFileDialog>(owner, "Files");
    files->setDirectory((directory + "/inner").c_str());
    prepare(files.get());
    VrFileList* list = files->getSelector()->fileList();
    std::vector<std::string> entries;
    DialogDriver user(app.get(), {[&] {
        // An open menu is a window of its own under the root, so it is found in the same way as a
        // dialog.
        auto* menu = static_cast<VrMenuPane*>(shownTop(&VrMenuPane::metaClass));
        if (!menu)
            return false;
        VrMenuCommand* up = nullptr;
        // The pane's children may include windows that are not entries, such as separators; these
        // are skipped and do not appear in the collected texts.
        for (VrWindow* child = menu->getFirst(); child; child = child->getNext())
            if (child->inheritsFrom(&VrMenuEntry::metaClass)) {
                auto* entry = static_cast<VrMenuEntry*>(child);
                entries.push_back(entry->getText().text());
                if (entry->getText() == "Up one level")
                    up = static_cast<VrMenuCommand*>(entry);
            }
        // Without the entry the step still ends; the directory then stays the same and the wait
        // below fails.
        if (!up)
            return true;
        // The pointer is moved onto the entry, halfway down its height, before the click, since
        // the click goes to whatever lies under the pointer.
        peer.movePointerIn(up->id(), 10, up->getHeight() / 2);
        peer.click(1);
        return true;
    }});
    user.start();
    peer.movePointerIn(list->id(), list->getWidth() / 2, list->getHeight() / 2);
    peer.click(3);
    // Both conditions are needed: the steps end with the click, but the directory changes only
    // when the loop has handled it.
    ASSERT_TRUE(runUntil([&] { return user.finished() && files->getDirectory() == VrString(directory.c_str()); },
                         10000));
    const std::vector<std::string> expected = {
        "Up one level", "Home directory", "Work directory", "Select all", "Sort by", "View", "Bookmarks",
        "New directory...", "Copy...", "Move...", "Link...", "Delete...",
    };
    // Comparing whole vectors checks the order and the number of the entries as well as their
    // texts.
    EXPECT_EQ(entries, expected);
}

TEST_F(FileDialogTest, ABookmarkIsKeptInTheSettingsAndVisitingItShowsTheDirectory)
{
    fs::create_directory(fs::path(directory) / "marked");
    auto files = shownDialog();
    VrFileSelector* selector = files->getSelector();
    selector->setDirectory((directory + "/marked").c_str());
    selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdBookmark), nullptr);
    // The first bookmark is stored under "FILE1" as a full path.
    EXPECT_EQ(std::string(app->reg().readStringEntry("Visited Directories", "FILE1", "")), directory + "/marked");
    ASSERT_EQ(selector->bookmarkList()->getNumBookmarks(), 1);

    // The selector leaves the marked directory first, so that the visit has something to change.
    selector->setDirectory(directory.c_str());
    std::string chosen = directory + "/marked";
    // The path travels as the command's data pointer; data() gives a writable, null-terminated
    // buffer, which lives until the end of the test.
    selector->handle(nullptr, vrSelector(MsgCommand, VrFileSelector::IdVisit), chosen.data());
    EXPECT_EQ(files->getDirectory(), VrString(chosen.c_str()));
}

TEST_F(FileDialogTest, ADialogSurvivesAStreamWithItsSelectorAndItsParts)
{
    // SelectDirectory differs from the helper's default mode, so the later comparison shows that
    // the mode really went through the stream.
    auto files = dialog(SelectDirectory);
    auto* loaded = vrTestRoundTrip<VrFileDialog>(files.get());
    ASSERT_NE(loaded, nullptr);
    VrFileSelector* selector = loaded->getSelector();
    ASSERT_NE(selector, nullptr);
    // The parent has to be the loaded dialog, not the one that was written; a link to the original
    // would be left dangling once that is deleted.
    EXPECT_EQ(selector->getParent(), loaded);
    EXPECT_EQ(selector->getSelectMode(), uint32_t(SelectDirectory));
    ASSERT_NE(selector->fileList(), nullptr);
    EXPECT_TRUE(selector->fileList()->isChildOf(selector));
    ASSERT_NE(selector->nameField(), nullptr);
    ASSERT_NE(selector->bookmarkList(), nullptr);
    // The loaded dialog is a second object that no smart pointer holds, so the test deletes it;
    // the original goes with its unique_ptr.
    delete loaded;
}
