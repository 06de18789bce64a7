// Shared set-up of the dialog tests: the GUI fixture with the user's hand fixed, the server's
// bells heard, and input that is queued on the server before a modal loop starts, so that the
// loop itself takes it in.
#pragma once

#include "VrGuiTest.h"
#include "VrProcess.h"

#include <functional>

class VrDialogBox;

// The library's boxes are shown in this scope, as to a user at the screen.
class Interactive {
public:
    Interactive();
    ~Interactive();
};

class DialogsTest : public VrGuiTest {
protected:
    // The children that the exit tests start run the test binary anew, with a display of their own.
    DialogsTest() : VrGuiTest("dialogs") { testing::FLAGS_gtest_death_test_style = "threadsafe"; }
    void SetUp() override;
    void TearDown() override;

    // The user's hand, as the "-vrhanded=" option would give it.
    static void setHand(int hand);
    // Runs the check in a child process whose user has that hand: a process settles on one hand
    // the first time it is asked, so each hand needs a process of its own.
    void withHand(int hand, const std::function<void()>& check);
    // Creates and shows the dialog without running it, and gives it the keyboard focus.
    void prepare(VrWindow* dialog);
    // A click on the middle of the window, waiting only until the server has it.
    void queueClick(const VrWindow* window, unsigned number = 1);
    // Where a window lies on the screen, as the server holds it.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect onScreen(const VrWindow* window);
};
