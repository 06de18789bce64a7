// Shared set-up of the dialog tests: the GUI fixture with the user's hand fixed, the server's
// bells heard, and input that is queued on the server before a modal loop starts, so that the
// loop itself takes it in.
#pragma once

#include "VrGuiTest.h"
#include "VrProcess.h"

class VrDialogBox;

class DialogsTest : public VrGuiTest {
protected:
    DialogsTest() : VrGuiTest("dialogs") {}
    void SetUp() override;
    void TearDown() override;

    // The user's hand, as the "-vrhanded=" option would give it.
    static void setHand(int hand);
    // Creates and shows the dialog without running it, and gives it the keyboard focus.
    void prepare(VrDialogBox* dialog);
    // A click on the middle of the window, waiting only until the server has it.
    void queueClick(const VrWindow* window, unsigned number = 1);
    // Where a window lies on the screen, as the server holds it.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect onScreen(const VrWindow* window);
};
