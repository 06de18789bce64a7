// "Save Image" as its user meets it on the private X server: a click on the button, a name
// typed into the file dialog and Enter write a PNG that outside tools accept; a directory that
// cannot be written shows the exception dialog, and "&Retry" saves once it can be.
#include "Window.h"

#include "DialogDriver.h"

#include "VrApp.h"
#include "VrButton.h"
#include "VrDialogWiring.h"
#include "VrExceptionDialog.h"
#include "VrFileDialog.h"
#include "VrGLViewer.h"
#include "VrGuiTest.h"
#include "VrKeys.h"
#include "VrRootWindow.h"
#include "VrTestSystem.h"
#include "VrTextField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the command through the shell with its error output merged in, so a failed check can print
// the tool's own complaint. The status is what pclose returns, a wait status where 0 means a clean
// exit, or -1 when no pipe could be opened.
std::string outputOf(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

// Takes the first child of the root window that is of the given kind and shown. Null means there
// is none yet, which lets the dialog steps ask again later.
template <class Kind> Kind* shownTop(VrApp* app)
{
    for (VrWindow* top = app->getRootWindow()->getFirst(); top; top = top->getNext())
        if (top->inheritsFrom(&Kind::metaClass) && top->isShown())
            return static_cast<Kind*>(top);
    return nullptr;
}

// Searches depth first: a child is compared before its own children, and the whole label must
// match. Null when the subtree holds no such button.
VrButton* buttonLabelled(VrWindow* window, const char* text)
{
    for (VrWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (child->inheritsFrom(&VrButton::metaClass) && static_cast<VrButton*>(child)->getText() == text)
            return static_cast<VrButton*>(child);
        if (VrButton* found = buttonLabelled(child, text))
            return found;
    }
    return nullptr;
}

class SaveImageTest : public VrGuiTest {
protected:
    SaveImageTest() : VrGuiTest("quadrivu") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VrGuiTest::SetUp());
        // The environment belongs to the whole process, so TearDown sets this back to "1" for the
        // tests that follow.
        setenv(VrDialogWiring::NonInteractiveVariable, "0", 1);
        scratch = vrTestMakeTemporaryDirectory("vr-save-image-");
        ASSERT_FALSE(scratch.empty());
        window = new Window(app.get());
        window->create();
        window->show(PlacementScreen);
        ASSERT_TRUE(pumpUntil([&] { return window->getQuickViewer()->framesDrawn() > 0; }, 5000));
    }

    void TearDown() override
    {
        // The mount has to go before the removal, since a mount point cannot be deleted.
        // MNT_DETACH takes it out of the tree even while something still uses it.
        if (!mounted.empty())
            ::umount2(mounted.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        setenv(VrDialogWiring::NonInteractiveVariable, "1", 1);
        VrGuiTest::TearDown();
    }

    // Types the name into the file dialog's field and presses Enter, once the dialog shows;
    // the field holds what it held before, the first time "Image.png".
    DialogDriver::Step typeName(const std::string& path, const std::string& before = "Image.png")
    {
        // The strings are captured by value because the step runs after typeName has returned.
        // False means the dialog is not there yet, and nothing has been typed.
        return [this, path, before] {
            auto* dialog = shownTop<VrFileDialog>(app.get());
            if (!dialog || !serverView(dialog).viewable)
                return false;
            VrTextField* field = dialog->getSelector()->nameField();
            EXPECT_EQ(std::string(dialog->getTitle().text()), "Save Image to:");
            EXPECT_EQ(std::string(field->getText().text()), before);
            // Emptied first, so that the typed path does not mix with the name already offered.
            field->setText(VrString());
            peer.movePointerIn(field->id(), 4, field->getHeight() / 2);
            peer.click(1);
            peer.type(path);
            peer.tap(VrKey::Return);
            return true;
        };
    }

    void clickSaveImage()
    {
        VrButton* save = buttonLabelled(window, "Save Image");
        ASSERT_NE(save, nullptr);
        peer.movePointerIn(save->id(), save->getWidth() / 2, save->getHeight() / 2);
        peer.click(1);
    }

    // The format has no line end, so the output is compared whole: a viewer of 640 by 480 must
    // give "640 480 8 srgba".
    void expectPngOfTheFancyViewer(const std::string& path)
    {
        int status = 0;
        const std::string checked = outputOf("pngcheck " + path, status);
        EXPECT_EQ(status, 0) << checked;
        const std::string identified = outputOf("identify -format '%w %h %z %[channels]' " + path, status);
        VrGLViewer* fancy = window->getFancyViewer();
        EXPECT_EQ(identified, std::to_string(fancy->getWidth()) + " " + std::to_string(fancy->getHeight()) + " 8 srgba");
    }

    Window* window = nullptr;
    std::string scratch;
    // Empty until a mount has succeeded; TearDown unmounts only what is named here.
    std::string mounted;
};

TEST_F(SaveImageTest, AClickATypedNameAndEnterWriteThePicture)
{
    const std::string path = scratch + "/attractor.png";
    DialogDriver user(app.get(), {typeName(path)});
    user.start();
    clickSaveImage();
    // A finished driver only means that the keys were sent, so the wait also covers the file's
    // appearance.
    ASSERT_TRUE(pumpUntil([&] { return user.finished() && fs::exists(path); }, 20000));
    expectPngOfTheFancyViewer(path);
}

TEST_F(SaveImageTest, AReadOnlyDirectoryShowsTheErrorAndRetrySavesOnceItIsWritable)
{
    const std::string place = scratch + "/disk";
    fs::create_directory(place);
    // The order matters: first a namespace of this thread's own, then private propagation so that
    // the mount does not reach the rest of the system, then the read-only tmpfs. Tools started
    // later from this thread inherit the namespace and so see the saved file.
    const bool ownMounts = ::unshare(CLONE_NEWNS) == 0 &&
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           ::mount("tmpfs", place.c_str(), "tmpfs", MS_RDONLY, "size=4m") == 0;
    if (!ownMounts)
        GTEST_SKIP() << "this system lets the test mount no read-only file system of its own";
    mounted = place;
    const std::string path = place + "/attractor.png";
    bool errorShown = false;
    // Three steps in turn: the first name fails on the read-only mount, the error is answered with
    // Retry, and the file dialog comes back. This time its field holds the full path typed before,
    // not "Image.png", hence the second argument.
    DialogDriver user(app.get(), {typeName(path),
                          [&] {
                              auto* error = shownTop<VrExceptionDialog>(app.get());
                              if (!error || !serverView(error).viewable)
                                  return false;
                              errorShown = true;
                              EXPECT_FALSE(fs::exists(path)) << "nothing is left behind";
                              // Remounting without MS_RDONLY makes the directory writable. It must
                              // come after the check that no file was left and before Retry.
                              EXPECT_EQ(::mount(nullptr, place.c_str(), nullptr, MS_REMOUNT, "size=4m"), 0);
                              error->handle(nullptr, vrSelector(MsgCommand, VrExceptionDialog::IdRetry), nullptr);
                              return true;
                          },
                          typeName(path, path)});
    user.start();
    clickSaveImage();
    ASSERT_TRUE(pumpUntil([&] { return user.finished() && fs::exists(path); }, 30000));
    EXPECT_TRUE(errorShown);
    expectPngOfTheFancyViewer(path);
}

} // namespace
