// The exception dialog on the server: its answers to the buttons, Escape and the close box, the
// placement of its buttons for either hand, the guarded block that shows it and runs its body
// again on "&Retry", quitting with exit status 1 in a child process, and the full report that
// reaches another client through the clipboard.
#include "DialogDriver.h"
#include "DialogsFixture.h"

#include "VrButton.h"
#include "VrDialogWiring.h"
#include "VrExceptionDetails.h"
#include "VrExceptionDialog.h"
#include "VrGuardedBlock.h"
#include "VrIOException.h"
#include "VrKeys.h"
#include "VrLabel.h"
#include "VrPacker.h"
#include "VrPrimaryButton.h"
#include "VrRootWindow.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

// Puts a VrExceptionDialog on a live server and checks what its modal loop returns, shows or ends
// with. Simple tests queue a click or key first and then call execute, so the loop finds the input
// waiting. Longer ones hand a DialogDriver a list of steps: a step returns false while the screen
// is not ready for it and true once it has acted. Where the program is expected to end, the same
// actions run inside EXPECT_EXIT, in a child process.
class ExceptionDialogTest : public DialogsTest {
protected:
    // The dialog is given the error's address, so a test declares the error before the dialog and
    // the dialog is destroyed first.
    std::unique_ptr<VrExceptionDialog> dialog(VrException& error)
    {
        return std::make_unique<VrExceptionDialog>(app.get(), &error, DecorAll, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
    }
    // The shown exception dialog among the top-level windows, or null.
    VrExceptionDialog* shownDialog() const
    {
        // The class check comes before the cast, which is valid only for a VrExceptionDialog or a
        // class derived from it. Dialogs that exist but are hidden are passed over.
        for (VrWindow* top = app->getRootWindow()->getFirst(); top; top = top->getNext())
            if (top->inheritsFrom(&VrExceptionDialog::metaClass) && top->isShown())
                return static_cast<VrExceptionDialog*>(top);
        return nullptr;
    }
    // A step that waits for the dialog to be on the screen and clicks the chosen button.
    DialogDriver::Step clickWhenShown(std::function<VrWindow*(VrExceptionDialog&)> choose)
    {
        // The chooser is captured by copy because the step runs after this call has returned. It
        // is applied only at the click, to the dialog then found on the screen.
        return [this, choose] {
            VrExceptionDialog* shown = shownDialog();
            // Being shown is the client's view; the server may not have the window viewable yet,
            // and a click sent too early would miss it.
            if (!shown || !serverView(shown).viewable)
                return false;
            queueClick(choose(*shown));
            return true;
        };
    }
    // What another client reads from the clipboard; the loop must run meanwhile.
    std::thread readClipboard(std::string& text, std::atomic<bool>& done)
    {
        // Both references are used from the other thread, so the caller's variables have to
        // outlive it and the caller has to join it.
        return std::thread([&text, &done] {
            // The reading program gets the text from the clipboard's owner, which is this process.
            // Waiting for it on the main thread would stop the loop that has to answer it.
            if (FILE* pipe = popen("xclip -o -selection clipboard", "r")) {
                char buffer[512];
                size_t n = 0;
                while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
                    text.append(buffer, n);
                pclose(pipe);
            }
            // Set even when the pipe could not be opened, so a step that waits for it does not
            // wait for good.
            done = true;
        });
    }
};

TEST_F(ExceptionDialogTest, TheButtonsEscapeAndTheCloseBoxGiveTheirAnswers)
{
    VrIOException error(__FILE__, __LINE__, "Cannot write the file.");
    struct Case {
        const char* input;
        int answer;
    };
    for (const Case& each : {Case{"retry", 1}, Case{"cancel", 0}, Case{"escape", 0}, Case{"close", 0}}) {
        SCOPED_TRACE(each.input);
        auto shown = dialog(error);
        prepare(shown.get());
        // As a std::string the input is compared by its characters; comparing the const char
        // pointers would compare addresses.
        const std::string input = each.input;
        if (input == "retry")
            queueClick(shown->retryButton());
        else if (input == "cancel")
            queueClick(shown->cancelButton());
        else if (input == "escape")
            peer.tap(VrKey::Escape);
        else
            peer.sendDeleteWindow(shown->id());
        // The input is already queued here, so execute returns without a driver. Only "retry"
        // gives 1; the other three ways out give 0.
        EXPECT_EQ(shown->execute(PlacementDefault), each.answer);
        EXPECT_FALSE(shown->isShown());
    }
}

TEST_F(ExceptionDialogTest, TitleIconAndButtonsFollowTheErrorsFlags)
{
    VrIOException plain(__FILE__, __LINE__, "Plain.");
    auto plainDialog = dialog(plain);
    EXPECT_EQ(std::string(plainDialog->getTitle().text()), "Error from dialogs");
    EXPECT_TRUE(plainDialog->retryButton()->isEnabled());
    EXPECT_TRUE(plainDialog->cancelButton()->isEnabled());

    VrException noRetry(__FILE__, __LINE__, "No retry.", VrException::OSErrorCode, ErrNoRetry);
    auto noRetryDialog = dialog(noRetry);
    prepare(noRetryDialog.get());
    EXPECT_FALSE(noRetryDialog->retryButton()->isEnabled());
    EXPECT_TRUE(noRetryDialog->cancelButton()->isEnabled());
    // With retry disabled the focus is on the cancel button, and Escape still gives the cancel
    // answer, 0.
    EXPECT_TRUE(noRetryDialog->cancelButton()->hasFocus());
    peer.tap(VrKey::Escape);
    EXPECT_EQ(noRetryDialog->execute(PlacementDefault), 0);

    // A fatal error leaves quit as the one enabled choice of the three. This dialog is not
    // executed, because Escape would end the test process itself; the next test does that in a
    // child.
    VrException fatal(__FILE__, __LINE__, "Fatal.", VrException::OSErrorCode, ErrFatal);
    auto fatalDialog = dialog(fatal);
    prepare(fatalDialog.get());
    EXPECT_EQ(std::string(fatalDialog->getTitle().text()), "Fatal Error from dialogs");
    EXPECT_FALSE(fatalDialog->retryButton()->isEnabled());
    EXPECT_FALSE(fatalDialog->cancelButton()->isEnabled());
    EXPECT_TRUE(fatalDialog->quitButton()->hasFocus());
}

TEST_F(ExceptionDialogTest, EscapeInAFatalErrorsDialogEndsTheProgramWithStatusOne)
{
    VrException fatal(__FILE__, __LINE__, "Fatal.", VrException::OSErrorCode, ErrFatal);
    // If execute returned instead of ending the process, the child would leave the block alive and
    // the test would fail. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            auto shown = dialog(fatal);
            prepare(shown.get());
            peer.tap(VrKey::Escape);
            shown->execute(PlacementDefault);
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(ExceptionDialogTest, TheErrorsTextShowsAsItIsWithoutHotKeyOrTooltip)
{
    // The message holds an ampersand and a tab, which a label could take for a hot key mark and
    // the start of a tooltip. The ampersand has to stay and the tab to show as a space.
    VrIOException error(__FILE__, __LINE__, "Cannot save \"R&D\tplans\".");
    auto shown = dialog(error);
    const VrLabel* label = shown->messageLabel();
    EXPECT_EQ(std::string(label->getText().text()), "Cannot save \"R&D plans\".");
    EXPECT_EQ(label->getHotKey(), 0u);
    EXPECT_TRUE(label->getTipText().isEmpty());
}

TEST_F(ExceptionDialogTest, TheWellsButtonsSitOnTheSideOfTheUsersHand)
{
    VrIOException error(__FILE__, __LINE__, "Placement.");
    for (int hand : {int(VrProcess::RightHanded), int(VrProcess::LeftHanded)})
        withHand(hand, [&] {
        auto shown = dialog(error);
        prepare(shown.get());
        // The widgets have different parents, so their places are compared in screen coordinates,
        // where y grows downwards.
        const Rect well = onScreen(shown->buttonWell());
        const Rect cancel = onScreen(shown->cancelButton());
        const Rect retry = onScreen(shown->retryButton());
        const Rect quit = onScreen(shown->quitButton());
        const Rect detail = onScreen(shown->fullDetailButton());
        const Rect frame = onScreen(shown->fullDetailButton()->getParent());
        EXPECT_EQ(cancel.y, retry.y) << "one row";
        EXPECT_EQ(quit.y, retry.y);
        EXPECT_GE(cancel.y, frame.y + frame.height) << "the well is below the framed area";
        if (hand == VrProcess::RightHanded) {
            EXPECT_LT(quit.x, retry.x);
            EXPECT_LT(retry.x, cancel.x);
            // The right edge is x plus width. For the left hand the order is mirrored, and
            // comparing x alone is enough.
            EXPECT_EQ(cancel.x + cancel.width, well.x + well.width) << "at the right edge";
            EXPECT_GT(detail.x, frame.x + frame.width / 2) << "full detail at the right";
        } else {
            EXPECT_LT(cancel.x, retry.x);
            EXPECT_LT(retry.x, quit.x);
            EXPECT_EQ(cancel.x, well.x) << "at the left edge";
            EXPECT_LT(detail.x + detail.width, frame.x + frame.width / 2) << "full detail at the left";
        }
        });
}

TEST_F(ExceptionDialogTest, AGuardedBlockShowsTheErrorAndRetryRunsTheBodyAgain)
{
    Interactive interactive;
    std::string shownText;
    // The first step only notes the text and leaves the dialog up, so the second finds the same
    // dialog and presses retry.
    DialogDriver user(app.get(), {[&] {
                                      VrExceptionDialog* shown = shownDialog();
                                      if (!shown || !serverView(shown).viewable)
                                          return false;
                                      shownText = shown->messageLabel()->getText().text();
                                      return true;
                                  },
                                  clickWhenShown([](VrExceptionDialog& d) { return d.retryButton(); })});
    int passes = 0;
    // The driver has to be started before the block, which does not come back until its dialog is
    // answered.
    user.start();
    VRERRH_TRY(nullptr)
    {
        // Pass 1 throws and brings up the dialog; retry starts pass 2, where the condition is
        // false and the block ends normally.
        if (++passes == 1)
            throw VrIOException(__FILE__, __LINE__, "Disk full while saving.");
    }
    VRERRH_CATCH
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(shownText, "Disk full while saving.");
    EXPECT_TRUE(user.finished());
}

TEST_F(ExceptionDialogTest, QuitInTheGuardedBlocksDialogEndsTheProgramWithStatusOne)
{
    EXPECT_EXIT(
        {
            Interactive interactive;
            DialogDriver user(app.get(), {clickWhenShown([](VrExceptionDialog& d) { return d.quitButton(); })});
            user.start();
            VRERRH_TRY(nullptr)
            {
                throw VrIOException(__FILE__, __LINE__, "Disk full while saving.");
            }
            VRERRH_CATCH
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(ExceptionDialogTest, AnAutomatedRunPrintsTheReportAndNeverWaits)
{
    // No Interactive is in scope here, so the block prints the report and goes on. One pass shows
    // that it did not retry.
    int passes = 0;
    testing::internal::CaptureStderr();
    VRERRH_TRY(nullptr)
    {
        ++passes;
        throw VrIOException(__FILE__, __LINE__, "Nobody is looking.");
    }
    VRERRH_CATCH
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(passes, 1);
    EXPECT_NE(printed.find("Nobody is looking."), std::string::npos) << printed;
    EXPECT_EQ(shownDialog(), nullptr);
}

TEST_F(ExceptionDialogTest, FullDetailShowsTheReportAndCopiesItToTheClipboard)
{
    VrIOException error(__FILE__, __LINE__, "First line.\nSecond line.");
    auto shown = dialog(error);
    std::string copied;
    std::atomic<bool> read{false};
    std::thread reader;
    VrExceptionDetails* details = nullptr;
    VrExceptionDetails* detailsAgain = nullptr;
    // The steps run in order: open the details, copy, read the clipboard, close the details, open
    // and close them once more, then cancel. They share the locals above by reference.
    DialogDriver user(
        app.get(),
        {clickWhenShown([](VrExceptionDialog& d) { return d.fullDetailButton(); }),
         [&] {
             details = shown->getDetails();
             if (!details || !details->isShown() || !serverView(details).viewable)
                 return false;
             queueClick(details->copyButton());
             return true;
         },
         [&] {
             // Reading has to wait until the details box owns the clipboard, or the reader could
             // ask before there is anything to get.
             if (loop->clipboardOwner() != details)
                 return false;
             reader = readClipboard(copied, read);
             return true;
         },
         [&] { return read.load(); },
         [&] {
             peer.sendDeleteWindow(details->id());
             return true;
         },
         [&] { return !details->isShown(); },
         clickWhenShown([](VrExceptionDialog& d) { return d.fullDetailButton(); }),
         [&] {
             detailsAgain = shown->getDetails();
             if (!detailsAgain || !detailsAgain->isShown() || !serverView(detailsAgain).viewable)
                 return false;
             peer.sendDeleteWindow(detailsAgain->id());
             return true;
         },
         [&] { return !detailsAgain->isShown(); },
         clickWhenShown([](VrExceptionDialog& d) { return d.cancelButton(); })});
    user.start();
    EXPECT_EQ(shown->execute(PlacementScreen), 0);
    // A started thread must be joined before it is destroyed, or the program terminates; one that
    // was not started must not be joined. This stands before the ASSERT, which may leave the test.
    if (reader.joinable())
        reader.join();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(detailsAgain, details) << "a second press shows the same box";
    EXPECT_EQ(std::string(details->getReport().text()), std::string(error.report().text()));
    std::string expected;
    // The clipboard text ends its lines with a carriage return and a line feed, so each "\n" of
    // the report becomes "\r\n" in the expected text.
    for (char c : std::string(error.report().text())) {
        if (c == '\n')
            expected += '\r';
        expected += c;
    }
    EXPECT_EQ(copied, expected);
    EXPECT_NE(copied.find("First line.\r\nSecond line."), std::string::npos);
}
