// The handed dialog on the server: the well's place for either hand, in a row or a column; the
// handed layout's numbers; the well sliding out when the window is made smaller than its default
// size and back when it is made larger, step by step on the loop's clock; alt-select; the handed
// message box and pop-up.
#include "DialogsFixture.h"

#include "VrComposite.h"
#include "VrFrame.h"
#include "VrHandedDialog.h"
#include "VrHandedMsgBox.h"
#include "VrHandedPopup.h"
#include "VrKeys.h"
#include "VrTopWindow.h"
#include "VrPacker.h"
#include "VrPrimaryButton.h"
#include "VrTestRoundTrip.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// Time in microseconds, as the loop sees it while frozenClock is installed: a 25 ms step adds
// 25000. The tests share this value and only add to it, so time does not run backwards from one
// test to the next.
std::atomic<int64_t> frozenNow{1000000};
int64_t frozenClock()
{
    return frozenNow.load();
}

// A content window that keeps the apply and reset requests passed to it.
class RequestRecorder : public VrFrame {
public:
    RequestRecorder(VrWindow* parent) : VrFrame(parent, LayoutFillX | LayoutFillY, 0, 0, 0, 0, 0, 0, 0, 0) {}
    int32_t handle(VrObject* sender, VrSelector selector, void* data) override
    {
        const uint16_t type = vrSelectorType(selector);
        if (type == MsgApply || type == MsgReset) {
            // The whole selector is kept, type and id together, so tests can compare it with
            // vrSelector(MsgApply, 0). Returning 1 reports the request as handled, and the frame's
            // own handler does not see it.
            got.push_back(selector);
            return 1;
        }
        return VrFrame::handle(sender, selector, data);
    }
    std::vector<VrSelector> got;
};

// The layout test rests on the numbers passed here: no padding at the edges and a spacing of 4.
// The content is registered through addApplyReset, which is how the apply and reset requests reach
// the recorder.
class TestDialog : public VrHandedDialog {
public:
    TestDialog(VrApp* application, uint32_t opts)
        : VrHandedDialog(application, "Handed", opts | DecorAll, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4)
    {
        content = new RequestRecorder(this);
        addApplyReset(content);
    }
    RequestRecorder* content = nullptr;
};

// The share drops by 1 when the slide starts, then by 2, 3, 4 and so on: 100 - 1 = 99, 99 - 2 =
// 97, 97 - 3 = 94. The last step of 14 would take 9 to -5 and is stopped at 4, the strip that
// stays visible.
const std::vector<int> SlideOut = {99, 97, 94, 90, 85, 79, 72, 64, 55, 45, 34, 22, 9, 4};
// The same growing steps upwards from the strip: 4 + 1 = 5, 5 + 2 = 7, 7 + 3 = 10. From 95 the
// step of 14 would give 109 and is stopped at 100.
const std::vector<int> SlideIn = {5, 7, 10, 14, 19, 25, 32, 40, 49, 59, 70, 82, 95, 100};

} // namespace

class HandedDialogTest : public DialogsTest {
protected:
    void TearDown() override
    {
        // Done here rather than in the tests that install the frozen clock, so that it is also
        // taken away after an ASSERT has left a test early, and before the base class tears down.
        loop->setClock(nullptr);
        DialogsTest::TearDown();
    }
    std::unique_ptr<TestDialog> dialog(uint32_t opts = HandedOkButton | HandedCancelButton)
    {
        return std::make_unique<TestDialog>(app.get(), opts);
    }
    // The well's shares after each 25 ms step of the slide under way, until it stops.
    std::vector<int> slideSteps(TestDialog& shown)
    {
        // The share is recorded once before time moves, because starting a slide already takes its
        // first step. With no slide under way the result is this single value.
        std::vector<int> steps{shown.wellShown()};
        while (loop->hasTimeout(&shown, VrHandedInterfaceI::IdHideWell) ||
               loop->hasTimeout(&shown, VrHandedInterfaceI::IdShowWell)) {
            // The caller must have installed frozenClock. Otherwise adding to frozenNow would not
            // bring the next step due.
            frozenNow += 25000;
            loop->fireTimers();
            steps.push_back(shown.wellShown());
        }
        return steps;
    }
};

TEST_F(HandedDialogTest, TheLayoutGivesTheWellItsShareAtTheBottomAndTheRestToTheContent)
{
    auto shown = dialog();
    shown->resize(200, 100);
    shown->layout();
    const VrWindow* well = shown->buttonWell();
    const int dh = shown->buttonWell()->getDefaultHeight();
    EXPECT_EQ(well->getY(), 100 - dh);
    EXPECT_EQ(well->getWidth(), 200);
    EXPECT_EQ(well->getHeight(), dh);
    EXPECT_EQ(shown->content->getY(), 0);
    // The spacing is taken once, between content and well. With a well 30 high, the well starts at
    // 70 and the content gets 100 - 30 - 4 = 66.
    EXPECT_EQ(shown->content->getHeight(), 100 - dh - 4);
    // The default height counts the spacing once for each of the two children, so it is 4 more
    // than the layout above uses up.
    EXPECT_EQ(shown->getDefaultHeight(), (dh + 4) + (shown->content->getDefaultHeight() + 4));
}

TEST_F(HandedDialogTest, TheWellSitsOnTheSideOfTheUsersHand)
{
    // Both hands are tried in one test, and the dialogs are built inside the callback so that they
    // are made and laid out while that hand is set.
    for (int hand : {int(VrProcess::RightHanded), int(VrProcess::LeftHanded)})
        withHand(hand, [&] {
            auto row = dialog();
            row->resize(300, 150);
            prepare(row.get());
            const Rect well = onScreen(row->buttonWell());
            const Rect ok = onScreen(row->okButton());
            const Rect cancel = onScreen(row->cancelButton());
            EXPECT_EQ(ok.y, cancel.y) << "a row along the bottom";
            // Screen positions are compared, so the window's own y has to be added to its height
            // of 150 to get the bottom edge.
            EXPECT_EQ(well.y + well.height, onScreen(row.get()).y + 150);
            // The first button of the well is nearest the edge of the hand.
            if (hand == VrProcess::RightHanded) {
                EXPECT_LT(cancel.x, ok.x);
                EXPECT_EQ(ok.x + ok.width, well.x + well.width) << "at the right";
            } else {
                EXPECT_LT(ok.x, cancel.x);
                EXPECT_EQ(ok.x, well.x) << "at the left";
            }

            // With the vertical option the well moves from the bottom to a side of the window, so
            // the hand now decides the edge the whole well is on, not just the order of the
            // buttons in it.
            auto column = dialog(HandedOkButton | HandedCancelButton | HandedButtonsVertical);
            column->resize(300, 150);
            prepare(column.get());
            const Rect box = onScreen(column.get());
            const Rect side = onScreen(column->buttonWell());
            EXPECT_EQ(onScreen(column->okButton()).x, onScreen(column->cancelButton()).x) << "a column";
            if (hand == VrProcess::RightHanded)
                EXPECT_EQ(side.x + side.width, box.x + 300) << "at the right edge";
            else
                EXPECT_EQ(side.x, box.x) << "at the left edge";
        });
}

TEST_F(HandedDialogTest, TheWellSlidesOutWhenTheWindowIsTooSmallAndBackWhenLargeEnough)
{
    loop->setClock(&frozenClock);
    auto shown = dialog();
    // The default height is the threshold for hiding the well. The test tries it exactly, then 10
    // below and 10 above.
    const int wanted = shown->getDefaultHeight();
    shown->resize(300, wanted);
    prepare(shown.get());
    EXPECT_FALSE(shown->wellHidden()) << "exactly the default size keeps the well";

    shown->resize(300, wanted - 10);
    // The well counts as hidden as soon as the slide begins, not when it ends. The clock stands
    // still while this pumps, so no further step comes due and slideSteps still finds the first
    // share, 99.
    ASSERT_TRUE(pumpUntil([&] { return shown->wellHidden(); })) << "made smaller, the well starts to slide";
    EXPECT_EQ(slideSteps(*shown), SlideOut);
    EXPECT_EQ(shown->buttonWell()->getBackColor(), VrHandedInterfaceI::HiddenWellColour);
    settle();
    const int dh = shown->buttonWell()->getDefaultHeight();
    // The strip is 4 percent of the well's height in whole pixels, but at least 1: a height of 50
    // gives 2, while 20 gives 80 / 100 = 0 and so 1. The well's top lies that far above the
    // window's bottom edge.
    EXPECT_EQ(serverView(shown->buttonWell()).y, wanted - 10 - std::max(1, dh * 4 / 100)) << "out of sight";

    shown->resize(300, wanted + 10);
    ASSERT_TRUE(pumpUntil([&] { return !shown->wellHidden(); })) << "made larger, it comes back";
    EXPECT_EQ(slideSteps(*shown), SlideIn);
    EXPECT_EQ(shown->buttonWell()->getBackColor(), app->getBaseColor());
    settle();
    // Fully back, the well's whole height fits above the bottom edge again.
    EXPECT_EQ(serverView(shown->buttonWell()).y, wanted + 10 - dh);
}

TEST_F(HandedDialogTest, SlidingOutDuringASlideInStopsTheSlideIn)
{
    loop->setClock(&frozenClock);
    auto shown = dialog();
    // The slide is started by sending the command directly, so this test needs neither a resize
    // nor a window on the screen.
    shown->handle(nullptr, vrSelector(MsgCommand, VrHandedInterfaceI::IdHideWell), nullptr);
    // The steps are not looked at; the call runs the slide to its end, so the slide in below
    // starts from 4.
    slideSteps(*shown);
    shown->handle(nullptr, vrSelector(MsgCommand, VrHandedInterfaceI::IdShowWell), nullptr);
    frozenNow += 25000;
    loop->fireTimers();
    // Two steps of the slide in are done: 4 + 1 = 5 when it started and 5 + 2 = 7 on the timer.
    EXPECT_EQ(shown->wellShown(), 7);
    shown->handle(nullptr, vrSelector(MsgCommand, VrHandedInterfaceI::IdHideWell), nullptr);
    // Only one of the two timers may be pending. If both ran, they would move the share in
    // opposite directions.
    EXPECT_FALSE(loop->hasTimeout(shown.get(), VrHandedInterfaceI::IdShowWell));
    EXPECT_TRUE(loop->hasTimeout(shown.get(), VrHandedInterfaceI::IdHideWell));
    // The step size starts over with each slide: 7 - 1 = 6. Had it carried on from the slide in,
    // the next step would have been 3.
    EXPECT_EQ(shown->wellShown(), 6) << "the new slide starts with a step of 1";
}

TEST_F(HandedDialogTest, AMiddleClickAppliesOrResetsWithoutClosing)
{
    auto shown = dialog();
    shown->resize(300, 150);
    prepare(shown.get());
    queueClick(shown->okButton(), 2);
    ASSERT_TRUE(runUntil([&] { return shown->content->got.size() == 1; }));
    // The recorder never clears its list, so the apply stays at index 0 and the reset that follows
    // is at index 1.
    EXPECT_EQ(shown->content->got[0], vrSelector(MsgApply, 0));
    queueClick(shown->cancelButton(), 2);
    ASSERT_TRUE(runUntil([&] { return shown->content->got.size() == 2; }));
    EXPECT_EQ(shown->content->got[1], vrSelector(MsgReset, 0));
    EXPECT_TRUE(shown->isShown()) << "alt-select leaves the dialog open";
}

TEST_F(HandedDialogTest, PeekingAtAHiddenWellShowsItAtOnceAndLeavingHidesItAgain)
{
    loop->setClock(&frozenClock);
    auto shown = dialog();
    shown->resize(300, 150);
    prepare(shown.get());
    shown->handle(nullptr, vrSelector(MsgCommand, VrHandedInterfaceI::IdHideWell), nullptr);
    slideSteps(*shown);
    settle();
    // The window is 150 high, so y = 149 is its last row of pixels, which belongs to the strip
    // even when that is only 1 pixel high.
    moveTo(shown.get(), 150, 149);
    // A peek gives a share of 96, not the 100 of a well that has slid back. The clock is not
    // advanced here, so the share has to jump there without the timed steps.
    ASSERT_TRUE(runUntil([&] { return shown->wellShown() == 96; })) << "the pointer on the strip";
    EXPECT_EQ(shown->buttonWell()->getBackColor(), app->getBaseColor());
    moveTo(shown.get(), 150, 20);
    ASSERT_TRUE(runUntil([&] { return shown->wellShown() == 4; })) << "the pointer off the well";
    EXPECT_EQ(shown->buttonWell()->getBackColor(), VrHandedInterfaceI::HiddenWellColour);
    // A peek does not change the hidden state, which is why leaving the well is enough to put it
    // away again.
    EXPECT_TRUE(shown->wellHidden());
}

TEST_F(HandedDialogTest, AHandedMessageBoxAnswersOneTwoOrZero)
{
    auto* owner = new VrTopWindow(app.get(), "Owner");
    realize(owner);
    struct Case {
        const char* input;
        int answer;
    };
    // Accept and the second answer give 1 and 2. Cancel, Escape and the close box all give 0, so a
    // caller cannot tell these three apart.
    for (const Case& each : {Case{"accept", 1}, Case{"second", 2}, Case{"cancel", 0}, Case{"escape", 0},
                             Case{"close", 0}}) {
        SCOPED_TRACE(each.input);
        // A new box for each input, on the stack, so each one is gone before the owner is deleted
        // after the loop.
        VrHandedMsgBox box(owner, "Box", HandedOkButton | HandedCancelButton | DecorAll, 0, 0, 300, 120, 0, 0, 0,
                           0, 4, 4);
        prepare(&box);
        // The input is queued before execute is called, because execute does not return until the
        // box has been answered.
        const std::string input = each.input;
        if (input == "accept")
            queueClick(box.okButton());
        else if (input == "second")
            app->post(nullptr, &box, vrSelector(MsgCommand, VrHandedMsgBox::IdSecondAnswer));
        else if (input == "cancel")
            queueClick(box.cancelButton());
        else if (input == "escape")
            peer.tap(VrKey::Escape);
        else
            peer.sendDeleteWindow(box.id());
        EXPECT_EQ(box.execute(PlacementDefault), each.answer);
    }
    delete owner;
}

TEST_F(HandedDialogTest, APrimaryButtonFollowsTheHandUnlessItsPlacementIsFixed)
{
    for (int hand : {int(VrProcess::RightHanded), int(VrProcess::LeftHanded)})
        withHand(hand, [&] {
            // For the right hand LayoutRight is added even where it was not asked for, and for the
            // left hand it is removed even where it was. LayoutBottom passes through in both
            // cases, and a centred button stays centred.
            const uint32_t right = hand == VrProcess::RightHanded ? uint32_t(LayoutRight) : 0u;
            EXPECT_EQ(VrPrimaryButton::handedOptions(LayoutRight | LayoutBottom), right | LayoutBottom);
            EXPECT_EQ(VrPrimaryButton::handedOptions(LayoutBottom), right | LayoutBottom);
            EXPECT_EQ(VrPrimaryButton::handedOptions(LayoutCenterX), uint32_t(LayoutCenterX));
            EXPECT_EQ(VrPrimaryButton::handedOptions(LayoutRight | PrimaryKeepPlacement),
                      LayoutRight | PrimaryKeepPlacement);
        });
}

TEST_F(HandedDialogTest, APrimaryButtonKeepsItsColourThroughAStreamInEitherByteOrder)
{
    auto* shell = new VrComposite(app.get(), nullptr, 0, 0, 0, 200, 100);
    new VrPrimaryButton(shell, "&Ok", nullptr, nullptr, 56, PrimaryCommit | FrameThickRaised);
    new VrPrimaryButton(shell, "&Cancel", nullptr, nullptr, 55, PrimaryCancel | FrameThickRaised);
    new VrPrimaryButton(shell, "&Both", nullptr, nullptr, 57, PrimaryCommit | PrimaryCancel);
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "native");
        // The buttons are loaded afresh for each byte order, and loaded frees that copy at the end
        // of the pass while shell stays the source for both.
        std::unique_ptr<VrComposite> loaded(vrTestRoundTrip<VrComposite>(shell, swapped));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->numChildren(), 3);
        // In the order the buttons were made: commit, cancel, and both together, which has a
        // colour of its own rather than one of the other two.
        const uint32_t colours[] = {0xFF87FF87, 0xFF8787FF, 0xFF51C8FF};
        for (int i = 0; i < 3; i++) {
            auto* button = dynamic_cast<VrPrimaryButton*>(loaded->childAtIndex(i));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getColour(), colours[i]);
        }
        // The loop above has already confirmed the type of child 1, so the static cast holds. The
        // ampersand of the label is not part of the text.
        EXPECT_EQ(std::string(static_cast<VrPrimaryButton*>(loaded->childAtIndex(1))->getText().text()), "Cancel");
    }
    delete shell;
}

TEST_F(HandedDialogTest, AClickOnAHandedPopupsAcceptButtonAppliesAndUnpostsIt)
{
    auto* owner = new VrTopWindow(app.get(), "Owner");
    realize(owner);
    auto* popup = new VrHandedPopup(owner, HandedOkButton | HandedCancelButton | FrameRaised, 0, 0, 0, 0, 2, 2, 2, 2,
                                    4, 4);
    auto* content = new RequestRecorder(popup);
    popup->addApplyReset(content);
    // The owner was realized before the popup existed, so the popup has to be created on its own
    // before it is posted.
    popup->create();
    popup->popup(nullptr, 200, 200, 240, 100);
    settle();
    ASSERT_TRUE(popup->isShown());
    VrWindow* ok = popup->okButton();
    // Unlike execute, popup returns at once, so the pointer can be moved and the button pressed
    // after posting, once the layout has given the accept button its size.
    moveTo(ok, ok->getWidth() / 2, ok->getHeight() / 2);
    button(true);
    button(false);
    EXPECT_TRUE(runUntil([&] { return !popup->isShown(); })) << "the click accepts";
    ASSERT_EQ(content->got.size(), 1u);
    EXPECT_EQ(content->got[0], vrSelector(MsgApply, 0));
    delete popup;
    delete owner;
}

TEST_F(HandedDialogTest, AHandedPopupUnpostsOnEscapeAndAppliesItsListOnAccept)
{
    auto* owner = new VrTopWindow(app.get(), "Owner");
    realize(owner);
    auto* popup = new VrHandedPopup(owner, HandedOkButton | HandedCancelButton | FrameRaised, 0, 0, 0, 0, 2, 2, 2, 2,
                                    4, 4);
    auto* content = new RequestRecorder(popup);
    popup->addApplyReset(content);
    popup->create();

    popup->popup(nullptr, 200, 200, 240, 100);
    settle();
    ASSERT_TRUE(popup->isShown());
    peer.tap(VrKey::Escape);
    EXPECT_TRUE(runUntil([&] { return !popup->isShown(); })) << "Escape unposts it";
    // Being empty here also means that the single request counted after the second posting can
    // only come from accepting.
    EXPECT_TRUE(content->got.empty()) << "cancelling does not reset";

    // The same popup is posted a second time, which shows that unposting leaves it usable.
    popup->popup(nullptr, 200, 200, 240, 100);
    settle();
    // What the accept button sends when it is clicked.
    popup->handle(popup->okButton(), vrSelector(MsgCommand, VrHandedInterfaceI::IdHandedAccept), nullptr);
    EXPECT_TRUE(runUntil([&] { return !popup->isShown(); })) << "accepting unposts it";
    ASSERT_EQ(content->got.size(), 1u);
    EXPECT_EQ(content->got[0], vrSelector(MsgApply, 0));
    delete popup;
    delete owner;
}
