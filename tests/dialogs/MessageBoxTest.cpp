// The message box on the server: each of the eight button sets in its order with the focus on its
// button, the answers of a click on each button, of Escape and of the close box, and a box whose
// owner goes away while it runs.
#include "DialogDriver.h"
#include "DialogsFixture.h"

#include "VrButton.h"
#include "VrKeys.h"
#include "VrMessageBox.h"
#include "VrOutput.h"
#include "VrRootWindow.h"
#include "VrTopWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Labels and answers run in parallel from left to right, and focus is an index into both.
struct SetCase {
    uint32_t set;
    std::vector<std::string> labels;
    std::vector<int> answers;
    int focus;
};

// The focus is on the first button except in the two sets with a Save button, where it is on Save:
// index 1 in one and 2 in the other. "Don't Save" has no answer of its own and gives AnswerNo.
const SetCase Sets[] = {
    {BoxButtonsOk, {"OK"}, {AnswerOk}, 0},
    {BoxButtonsOkCancel, {"OK", "Cancel"}, {AnswerOk, AnswerCancel}, 0},
    {BoxButtonsYesNo, {"Yes", "No"}, {AnswerYes, AnswerNo}, 0},
    {BoxButtonsYesNoCancel, {"Yes", "No", "Cancel"}, {AnswerYes, AnswerNo, AnswerCancel}, 0},
    {BoxButtonsQuitCancel, {"Quit", "Cancel"}, {AnswerQuit, AnswerCancel}, 0},
    {BoxButtonsQuitSaveCancel, {"Quit", "Save", "Cancel"}, {AnswerQuit, AnswerSave, AnswerCancel}, 1},
    {BoxButtonsSkipSkipAllCancel, {"Skip", "Skip All", "Cancel"}, {AnswerSkip, AnswerSkipAll, AnswerCancel}, 0},
    {BoxButtonsDontSaveCancelSave, {"Don't Save", "Cancel", "Save"}, {AnswerNo, AnswerCancel, AnswerSave}, 2},
};

// The window at the end of the focus chain from the box down.
const VrWindow* focusLeaf(const VrWindow* top)
{
    // Follows the focus from parent to child. A window without a focused child is its own leaf, so
    // the result is never null for a valid top.
    const VrWindow* leaf = top;
    while (leaf->getFocus())
        leaf = leaf->getFocus();
    return leaf;
}

// Deletes a window when its timer fires, as a program may do from inside a running dialog.
class WindowDeleter : public VrObject {
public:
    VrWindow* victim = nullptr;
    int32_t handleDefault(VrObject*, VrSelector selector, void*) override
    {
        if (vrSelectorType(selector) != MsgTimeout)
            return 0;
        // The pointer is cleared after the delete, so a second timeout would delete nothing, and
        // the test can see that the deletion took place.
        delete victim;
        victim = nullptr;
        return 1;
    }
};

} // namespace

class MessageBoxTest : public DialogsTest {
protected:
    std::unique_ptr<VrMessageBox> box(uint32_t set)
    {
        return std::make_unique<VrMessageBox>(app.get(), "Question", "Go on?", nullptr, set);
    }
};

TEST_F(MessageBoxTest, EachSetShowsItsButtonsInOrderWithTheFocusOnItsButton)
{
    for (const SetCase& each : Sets) {
        SCOPED_TRACE(testing::Message() << "set 0x" << std::hex << each.set);
        auto dialog = box(each.set);
        prepare(dialog.get());
        const auto& buttons = dialog->buttons();
        ASSERT_EQ(buttons.size(), each.labels.size());
        for (size_t i = 0; i < buttons.size(); i++) {
            EXPECT_EQ(buttons[i]->getText().text(), each.labels[i]);
            if (i > 0) {
                EXPECT_GT(onScreen(buttons[i]).x, onScreen(buttons[i - 1]).x) << "left to right";
            }
        }
        // The box itself only knows which child leads to the focus, so the chain is followed down
        // to the button.
        EXPECT_EQ(focusLeaf(dialog.get()), buttons[size_t(each.focus)]);
    }
}

TEST_F(MessageBoxTest, AClickOnEachButtonAnswersItsAnswer)
{
    for (const SetCase& each : Sets)
        for (size_t i = 0; i < each.answers.size(); i++) {
            SCOPED_TRACE(testing::Message() << "set 0x" << std::hex << each.set << " button " << i);
            // A new box for each button, since execute ends with the box answered and hidden.
            auto dialog = box(each.set);
            prepare(dialog.get());
            // Queued before execute, which blocks until an answer arrives.
            queueClick(dialog->buttons()[i]);
            EXPECT_EQ(dialog->execute(PlacementDefault), each.answers[i]);
            EXPECT_FALSE(dialog->isShown());
        }
}

TEST_F(MessageBoxTest, EscapeCancelsAndTheCloseBoxAnswersZero)
{
    for (const SetCase& each : Sets) {
        SCOPED_TRACE(testing::Message() << "set 0x" << std::hex << each.set);
        auto escaped = box(each.set);
        prepare(escaped.get());
        peer.tap(VrKey::Escape);
        // Escape gives AnswerCancel for each set, including OK alone and Yes/No, which have no
        // Cancel button.
        EXPECT_EQ(escaped->execute(PlacementDefault), AnswerCancel);

        auto closed = box(each.set);
        prepare(closed.get());
        peer.sendDeleteWindow(closed->id());
        // The close box is kept apart from Escape: it gives a plain 0 and not the answer of a
        // button.
        EXPECT_EQ(closed->execute(PlacementDefault), 0);
    }
}

TEST_F(MessageBoxTest, TheButtonsShareTheRowEquallyWhateverTheHand)
{
    for (int hand : {int(VrProcess::LeftHanded), int(VrProcess::RightHanded)})
        withHand(hand, [&] {
        auto dialog = box(BoxButtonsYesNoCancel);
        // Wider than three buttons need, so there is spare room whose sharing can be measured.
        dialog->resize(420, 160);
        prepare(dialog.get());
        const auto& buttons = dialog->buttons();
        const VrWindow* row = buttons[0]->getParent();
        std::vector<int> centres;
        for (const VrButton* each : buttons) {
            EXPECT_EQ(each->getWidth(), buttons[0]->getWidth()) << "uniform width";
            // Centres relative to the row. With equal shares of a row 420 wide they would lie at
            // 70, 210 and 350, which is 140 apart; the tolerances below allow for rounding to
            // whole pixels.
            centres.push_back(each->getX() + each->getWidth() / 2);
        }
        EXPECT_NEAR(centres[2] - centres[1], centres[1] - centres[0], 1) << "equal shares";
        EXPECT_NEAR(centres[1], row->getWidth() / 2, 2) << "spread over the whole row";
        // Centres further apart than one button's width mean there is a gap between neighbours, so
        // the buttons are spread and not packed together.
        EXPECT_GT(centres[2] - centres[1], buttons[0]->getWidth());
        });
}

TEST_F(MessageBoxTest, AnOwnerDeletedWhileTheBoxRunsEndsItWithTheCancelAnswer)
{
    auto* owner = new VrTopWindow(app.get(), "Owner");
    realize(owner);
    // The box is held by the test and not by its owner, as it must still exist after the owner is
    // gone for its answer and its owner pointer to be read.
    auto dialog = std::make_unique<VrMessageBox>(owner, "Question", "Go on?", nullptr, BoxButtonsYesNo);
    WindowDeleter deleter;
    deleter.victim = owner;
    // Set before execute so that the timer fires inside the box's own loop, with the box still
    // waiting.
    app->addTimeout(&deleter, 1, 0);
    // Yes/No has no Cancel button, yet losing the owner still counts as a cancel.
    EXPECT_EQ(dialog->execute(PlacementOwner), AnswerCancel);
    // Shows that the timer really ran, so the answer came from the deletion.
    EXPECT_EQ(deleter.victim, nullptr);
    EXPECT_EQ(dialog->getOwner(), nullptr);
}

TEST_F(MessageBoxTest, ShowErrorWithoutADisplayAnswersAtOnce)
{
    // With the application gone there is nothing to show a box on, so the call must return 0
    // instead of waiting for an answer.
    app.reset();
    EXPECT_EQ(showError(nullptr, BoxButtonsYesNo, "Error", "Cannot open %s", "/tmp/a&b\tc"), 0);
}

TEST_F(MessageBoxTest, AWarningShowsItsTextInABoxWhereSomeoneCanAnswer)
{
    Interactive interactive;
    std::vector<std::string> shownButtons;
    // Starts as a text no box would have, so an empty caption that was read differs from one never
    // read.
    std::string caption = "unset";
    DialogDriver user(app.get(), {[&] {
        for (VrWindow* top = app->getRootWindow()->getFirst(); top; top = top->getNext()) {
            // Other windows at the top level are passed over. If no box is viewable yet, the step
            // returns false and is tried again.
            if (!top->inheritsFrom(&VrMessageBox::metaClass) || !top->isShown() || !serverView(top).viewable)
                continue;
            auto* shown = static_cast<VrMessageBox*>(top);
            caption = shown->getTitle().text();
            for (const VrButton* each : shown->buttons())
                shownButtons.push_back(each->getText().text());
            queueClick(shown->buttons().front());
            return true;
        }
        return false;
    }});
    user.start();
    // Capturing starts after the driver but before the warning, so printed holds what printWarning
    // wrote, with the ampersand left single.
    testing::internal::CaptureStderr();
    printWarning("Settings of %s were reset.\n", "R&D");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(user.finished()) << "the box was shown and answered";
    EXPECT_EQ(caption, "") << "no caption";
    EXPECT_EQ(shownButtons, std::vector<std::string>{"OK"});
    EXPECT_EQ(printed, "Settings of R&D were reset.\n") << "standard error still gets the text";
}
