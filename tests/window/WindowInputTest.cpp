// Input through XTest on real windows: presses grab the pointer and reach the target, hiding
// the grab window releases the grab on the server, the window system's focus runs down the
// focus chain, and a target may delete the window being clicked, shell and all.
#include "VrKeys.h"
#include "WindowFixture.h"

#include <X11/Xlib.h>

#include "VrEventRecord.h"
#include "platform/VrNativeWindow.h"

using WindowInputTest = WindowTest;

TEST_F(WindowInputTest, PressGrabsAndHidingReleasesTheGrab)
{
    auto* shell = new TestShell(app.get(), 40, 40, 200, 150);
    auto* w = new VrWindow(shell, 0, 20, 30, 60, 40);
    Recorder target;
    w->setTarget(&target);
    w->setSelector(5);
    realize(shell);

    peer.movePointer(40 + 20 + 7, 40 + 30 + 9);
    peer.button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return target.count(vrSelector(MsgLeftButtonPress, 5)) == 1; }));
    const VrEventRecord press = target.ofType(MsgLeftButtonPress).front().event;
    EXPECT_EQ(press.winX, 7);
    EXPECT_EQ(press.winY, 9);
    EXPECT_EQ(press.code, 1);
    EXPECT_TRUE(w->grabbed());
    EXPECT_EQ(loop->mouseGrabWindow(), w);
    // Another client cannot take the pointer while the window holds it.
    Display* other = peer.display();
    EXPECT_EQ(XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              AlreadyGrabbed);

    w->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdHide), nullptr);
    EXPECT_EQ(target.count(vrSelector(MsgUngrabbed, 5)), 1);
    EXPECT_EQ(loop->mouseGrabWindow(), nullptr);
    XSync(other, False);
    EXPECT_EQ(XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(other, CurrentTime);
    peer.button(1, false);
    pump(30);

    // Disabling the window holding the grabs gives both up the same way.
    w->show();
    ASSERT_TRUE(pumpUntil([&] { return serverView(w).viewable; }));
    peer.button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return w->grabbed(); }));
    loop->setKeyboardGrabWindow(w);
    w->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdDisable), nullptr);
    EXPECT_EQ(target.count(vrSelector(MsgUngrabbed, 5)), 2);
    EXPECT_EQ(loop->mouseGrabWindow(), nullptr);
    EXPECT_EQ(loop->keyboardGrabWindow(), nullptr);
    peer.button(1, false);
    pump(30);
    delete shell;
}

// A click on a disabled window neither grabs nor reaches the target.
TEST_F(WindowInputTest, DisabledWindowIgnoresButtons)
{
    auto* shell = new TestShell(app.get(), 40, 40, 200, 150);
    auto* w = new VrWindow(shell, 0, 20, 30, 60, 40);
    Recorder target;
    w->setTarget(&target);
    w->disable();
    realize(shell);
    peer.movePointer(70, 80);
    peer.button(1, true);
    peer.button(1, false);
    pump(100);
    EXPECT_TRUE(target.ofType(MsgLeftButtonPress).empty());
    EXPECT_EQ(loop->mouseGrabWindow(), nullptr);
    delete shell;
}

// The window system's focus on the shell runs down to the focused widget.
TEST_F(WindowInputTest, WindowSystemFocusReachesTheFocusChild)
{
    auto* shell = new TestShell(app.get(), 40, 40, 200, 150);
    auto* frame = new VrComposite(shell, 0, 0, 0, 200, 150);
    auto* a = new FocusWindow(frame, 10, 10, 30, 30);
    auto* b = new FocusWindow(frame, 50, 10, 30, 30);
    realize(shell);
    b->setFocus();
    shell->nativeWindow()->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return b->hasFocus(); }));
    EXPECT_TRUE(shell->hasFocus());
    EXPECT_TRUE(frame->hasFocus());
    EXPECT_FALSE(a->hasFocus());
    // A click on a focusable window moves the focus there.
    peer.movePointer(40 + 15, 40 + 15);
    peer.button(1, true);
    peer.button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return a->hasFocus(); }));
    EXPECT_FALSE(b->hasFocus());
    // Tab typed on the keyboard moves the focus on to the next focusable sibling.
    peer.key(VrKey::Tab, true);
    peer.key(VrKey::Tab, false);
    ASSERT_TRUE(pumpUntil([&] { return b->hasFocus(); }));
    EXPECT_FALSE(a->hasFocus());
    delete shell;
}

// The target deletes the clicked window's whole shell while the press is being handled.
TEST_F(WindowInputTest, TargetDeletesTheShellOfTheClickedWindow)
{
    auto* shell = new TestShell(app.get(), 40, 40, 200, 150);
    auto* w = new VrWindow(shell, 0, 20, 30, 60, 40);
    Recorder target;
    bool deleted = false;
    target.react = [&](VrObject*, VrSelector selector, void*) {
        if (vrSelectorType(selector) == MsgLeftButtonPress && !deleted) {
            deleted = true;
            delete shell;
        }
        return -1;
    };
    w->setTarget(&target);
    realize(shell);
    int32_t before = VrWindow::windowCount();
    peer.movePointer(70, 80);
    peer.button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return deleted; }));
    peer.button(1, false);
    peer.movePointer(75, 85);
    pump(100);
    EXPECT_EQ(VrWindow::windowCount(), before - 2);
    EXPECT_EQ(loop->mouseGrabWindow(), nullptr);
}

// Crossing into a window allows its tooltip and help and tells the target; leaving takes both back.
TEST_F(WindowInputTest, EnterAndLeaveSetTheTipAndHelpBits)
{
    auto* shell = new TestShell(app.get(), 40, 40, 200, 150);
    auto* w = new VrWindow(shell, 0, 20, 30, 60, 40);
    Recorder target;
    w->setTarget(&target);
    w->setSelector(9);
    peer.movePointer(5, 5);
    realize(shell);
    target.got.clear();
    peer.movePointer(40 + 20 + 10, 40 + 30 + 10);
    ASSERT_TRUE(pumpUntil([&] { return target.count(vrSelector(MsgEnter, 9)) == 1; }));
    EXPECT_TRUE(w->getState() & VrWindow::FlagTip);
    EXPECT_TRUE(w->getState() & VrWindow::FlagHelp);
    peer.movePointer(40 + 150, 40 + 120);
    ASSERT_TRUE(pumpUntil([&] { return target.count(vrSelector(MsgLeave, 9)) == 1; }));
    EXPECT_FALSE(w->getState() & VrWindow::FlagTip);
    EXPECT_FALSE(w->getState() & VrWindow::FlagHelp);
    delete shell;
}
