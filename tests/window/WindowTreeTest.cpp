// The window tree without the window system's part: initial states, links and keys, the
// commands every window understands with their update answers, focus and default windows,
// deletion from inside a handler, and saving and loading a tree.
#include "WindowFixture.h"

#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrRootWindow.h"
#include "VrTestRoundTrip.h"

namespace {

VrSelector command(uint16_t id)
{
    return vrSelector(MsgCommand, id);
}

} // namespace

using WindowTreeTest = WindowTest;

// Children start shown and enabled (0x67), so widgets can be seen and clicked; a shell stays
// hidden until shown (0x864); the root is shown (0x65).
TEST_F(WindowTreeTest, InitialStatesOfChildShellAndRoot)
{
    auto* shell = new TestShell(app.get(), 0, 0, 100, 100);
    auto* child = new VrWindow(shell, 0, 1, 2, 3, 4);
    EXPECT_EQ(child->getState(), 0x67u);
    EXPECT_EQ(shell->getState(), 0x864u);
    EXPECT_EQ(app->getRootWindow()->getState(), 0x65u);
    EXPECT_EQ(app->getRootWindow()->getOptions(), uint32_t(LayoutExplicit));
    EXPECT_TRUE(child->isShown());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_FALSE(shell->isShown());
    delete shell;
}

TEST_F(WindowTreeTest, LinksKeysQueriesAndWindowCount)
{
    int32_t before = VrWindow::windowCount();
    auto* shell = new TestShell(app.get(), 0, 0, 100, 100);
    auto* frame = new VrComposite(shell);
    auto* a = new VrWindow(frame, 0, 0, 0, 0, 0);
    auto* b = new VrWindow(frame);
    auto* c = new VrWindow(frame);
    EXPECT_EQ(VrWindow::windowCount(), before + 5);
    EXPECT_EQ(a->getWidth(), 1) << "sizes start at least 1";
    EXPECT_EQ(a->getKey(), 1);
    EXPECT_EQ(c->getKey(), 3);
    EXPECT_EQ(shell->getParent(), app->getRootWindow());
    EXPECT_EQ(a->getOwner(), frame);
    EXPECT_EQ(b->getShell(), shell);
    EXPECT_EQ(shell->getShell(), shell);
    EXPECT_EQ(c->getRoot(), app->getRootWindow());
    EXPECT_TRUE(c->isChildOf(shell));
    EXPECT_FALSE(shell->isChildOf(c));
    EXPECT_EQ(frame->numChildren(), 3);
    EXPECT_EQ(frame->indexOfChild(b), 1);
    EXPECT_EQ(frame->indexOfChild(shell), -1);
    EXPECT_EQ(frame->childAtIndex(2), c);
    EXPECT_EQ(frame->childAtIndex(3), nullptr);
    EXPECT_EQ(frame->childAtIndex(-1), nullptr);
    EXPECT_EQ(VrWindow::commonAncestor(a, c), frame);

    delete b;
    EXPECT_EQ(a->getNext(), c);
    EXPECT_EQ(c->getPrev(), a);
    auto* d = new VrWindow(frame);
    EXPECT_EQ(d->getKey(), 4) << "a new child numbers on from the last one";

    // Reordering within the same parent; before itself changes nothing.
    c->reparent(frame, a);
    EXPECT_EQ(frame->getFirst(), c);
    c->reparent(frame, c);
    EXPECT_EQ(frame->getFirst(), c);
    delete shell;
    EXPECT_EQ(VrWindow::windowCount(), before);
}

// Each command of the table, as command, timer or chore where the map takes them.
TEST_F(WindowTreeTest, CommandsChangeTheWindow)
{
    auto* shell = new TestShell(app.get(), 0, 0, 100, 100);
    auto* w = new VrWindow(shell);
    struct Case {
        VrSelector selector;
        bool shown;
        bool enabled;
    };
    const Case cases[] = {
        {command(VrWindow::IdHide), false, true},
        {vrSelector(MsgTimeout, VrWindow::IdShow), true, true},
        {vrSelector(MsgChore, VrWindow::IdHide), false, true},
        {command(VrWindow::IdToggleShown), true, true},
        {command(VrWindow::IdToggleShown), false, true},
        {command(VrWindow::IdShow), true, true},
        {command(VrWindow::IdDisable), true, false},
        {command(VrWindow::IdToggleEnabled), true, true},
        {command(VrWindow::IdToggleEnabled), true, false},
        {command(VrWindow::IdEnable), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w->handle(nullptr, c.selector, nullptr), 1);
        EXPECT_EQ(w->isShown(), c.shown) << std::hex << c.selector;
        EXPECT_EQ(w->isEnabled(), c.enabled) << std::hex << c.selector;
    }
    // The identifiers for widgets mean nothing to a plain window.
    for (uint16_t id : {VrWindow::IdCheck, VrWindow::IdSetValue, VrWindow::IdGetIntValue, VrWindow::IdPost})
        EXPECT_EQ(w->handle(nullptr, command(id), nullptr), 0) << id;
    // Hiding and showing ask for a new layout of the shell.
    EXPECT_TRUE(loop->hasChore(shell, TestShell::IdLayout));
    delete shell;
}

TEST_F(WindowTreeTest, UpdateQueriesAnswerTheSender)
{
    auto* shell = new TestShell(app.get(), 0, 0, 100, 100);
    auto* w = new VrWindow(shell);
    Recorder sender;
    struct Case {
        uint16_t id;
        std::function<void()> prepare;
        std::vector<VrSelector> answers;
        intptr_t value;
    };
    const Case cases[] = {
        {VrWindow::IdToggleShown, [&] { w->show(); },
         {command(VrWindow::IdEnable), command(VrWindow::IdShow), command(VrWindow::IdSetValue)}, 1},
        {VrWindow::IdToggleShown, [&] { w->hide(); },
         {command(VrWindow::IdEnable), command(VrWindow::IdShow), command(VrWindow::IdSetValue)}, 0},
        {VrWindow::IdToggleEnabled, [&] { w->disable(); },
         {command(VrWindow::IdEnable), command(VrWindow::IdShow), command(VrWindow::IdSetValue)}, 0},
        {VrWindow::IdDeleteWindow, [] {}, {command(VrWindow::IdEnable), command(VrWindow::IdShow)}, -1},
    };
    for (const Case& c : cases) {
        c.prepare();
        sender.got.clear();
        EXPECT_EQ(w->handle(&sender, vrSelector(MsgUpdate, c.id), nullptr), 1);
        ASSERT_EQ(sender.got.size(), c.answers.size()) << c.id;
        for (size_t i = 0; i < c.answers.size(); i++) {
            EXPECT_EQ(sender.got[i].selector, c.answers[i]);
            EXPECT_EQ(sender.got[i].sender, w);
        }
        if (c.value >= 0) {
            EXPECT_EQ(reinterpret_cast<intptr_t>(sender.got.back().data), c.value);
        }
    }
    delete shell;
}

// MsgUpdate reaches the target under the window's own identifier only while 0x4 is set.
TEST_F(WindowTreeTest, UpdateIsPassedOnWhileTheUpdateBitIsSet)
{
    auto* shell = new TestShell(app.get(), 0, 0, 100, 100);
    auto* w = new VrWindow(shell);
    EXPECT_EQ(w->handle(nullptr, vrSelector(MsgUpdate, 0), nullptr), 0) << "no target";
    Recorder target;
    target.answer = 7;
    w->setTarget(&target);
    w->setSelector(321);
    EXPECT_EQ(w->handle(nullptr, vrSelector(MsgUpdate, 0), nullptr), 7);
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].selector, vrSelector(MsgUpdate, 321));
    EXPECT_EQ(target.got[0].sender, w);

    // A pressed widget clears 0x4: the target is not asked, the update counts as handled.
    struct PressedWindow : VrWindow {
        using VrWindow::VrWindow;
        void press() { clearStateBits(FlagUpdate | FlagPressed); }
    };
    auto* pressed = new PressedWindow(shell);
    pressed->setTarget(&target);
    pressed->press();
    target.got.clear();
    EXPECT_EQ(pressed->handle(nullptr, vrSelector(MsgUpdate, 0), nullptr), 1);
    EXPECT_TRUE(target.got.empty());
    delete shell;
}

// A button whose target is a frame with IdToggleShown: the update pass asks the button, which
// asks the frame, which answers the button; the button is then enabled and shown.
TEST_F(WindowTreeTest, UpdatePassReachesTargetsThroughTheLoop)
{
    auto* shell = new TestShell(app.get(), 0, 0, 100, 100);
    auto* frame = new VrComposite(shell);
    auto* button = new VrWindow(shell);
    button->setTarget(frame);
    button->setSelector(VrWindow::IdToggleShown);
    button->disable();
    Recorder* spy = new Recorder;
    auto* watched = new VrWindow(shell);
    watched->setTarget(spy);
    app->refresh();
    pumpUntil([&] { return button->isEnabled() && spy->count(vrSelector(MsgUpdate, 0)) == 1; }, 2000);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(spy->count(vrSelector(MsgUpdate, 0)), 1);
    delete shell;
    delete spy;
}

TEST_F(WindowTreeTest, FocusMovesDownTheChainAndBetweenSiblings)
{
    auto* shell = new TestShell(app.get(), 0, 0, 200, 100);
    auto* frame = new VrComposite(shell);
    auto* a = new FocusWindow(frame);
    auto* b = new FocusWindow(frame);
    Recorder ta, tb;
    ta.answer = tb.answer = 0;  // the widgets' targets take no keys
    a->setTarget(&ta);
    b->setTarget(&tb);

    a->setFocus();
    EXPECT_EQ(frame->getFocus(), a);
    EXPECT_EQ(shell->getFocus(), frame);
    EXPECT_TRUE(a->getState() & VrWindow::FlagHelp);
    EXPECT_FALSE(a->hasFocus()) << "the shell has no keyboard focus yet";

    // The shell gets the keyboard focus: it runs down the focus chain.
    shell->handle(nullptr, vrSelector(MsgFocusIn, 0), &loop->eventRecord());
    EXPECT_TRUE(shell->hasFocus());
    EXPECT_TRUE(frame->hasFocus());
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(ta.count(vrSelector(MsgFocusIn, 0)), 1);

    b->setFocus();
    EXPECT_FALSE(a->hasFocus());
    EXPECT_EQ(ta.count(vrSelector(MsgFocusOut, 0)), 1);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(frame->getFocus(), b);

    // Shift+Tab in the frame: b does not take the key, the frame moves the focus back to a.
    VrEventRecord& event = loop->eventRecord();
    event.code = int32_t(VrKey::Tab);
    event.state = StateShift;
    EXPECT_EQ(frame->handle(nullptr, vrSelector(MsgKeyPress, 0), &event), 1);
    EXPECT_TRUE(a->hasFocus());
    // Tab with Control is not a focus key.
    event.state = StateControl;
    EXPECT_EQ(frame->handle(nullptr, vrSelector(MsgKeyPress, 0), &event), 0);
    EXPECT_TRUE(a->hasFocus());

    a->killFocus();
    EXPECT_EQ(frame->getFocus(), nullptr);
    EXPECT_FALSE(a->hasFocus());
    delete shell;
}

TEST_F(WindowTreeTest, FocusKeysTable)
{
    struct Case {
        uint32_t state;
        uint32_t code;
        uint16_t message;
    };
    const Case cases[] = {
        {0, VrKey::Tab, MsgFocusNext},         {StateShift, VrKey::Tab, MsgFocusPrev},
        {StateShift, VrKey::ISO_Left_Tab, MsgFocusPrev}, {0, VrKey::Prior, MsgFocusPrev},
        {0, VrKey::Next, MsgFocusNext},        {0, VrKey::KP_Left, MsgFocusLeft},
        {0, VrKey::Up, MsgFocusUp},            {0, VrKey::Right, MsgFocusRight},
        {0, VrKey::KP_Down, MsgFocusDown},     {StateControl, VrKey::Tab, 0},
        {StateShift, VrKey::Left, 0},          {StateAlt, VrKey::Down, 0},
        {StateNumLock | StateCapsLock, VrKey::Down, MsgFocusDown}, {0, VrKey::Return, 0},
        // Scroll Lock's bits include 0x40: a lock state, which leaves the focus keys working.
        {StateScrollLock, VrKey::Tab, MsgFocusNext}, {StateScrollLock | StateShift, VrKey::Tab, MsgFocusPrev},
        {StateScrollLock, VrKey::Up, MsgFocusUp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VrComposite::focusMessageForKey(c.state, int32_t(c.code)), c.message) << std::hex << c.code;
}

// The tooltip bit follows the modifiers at the crossing; Scroll Lock is a lock state and
// leaves tooltips allowed. A crossing with code 1 (enter) or 2 (leave) leaves the bits alone.
TEST_F(WindowTreeTest, CrossingsSetAndClearTipAndHelp)
{
    auto* shell = new TestShell(app.get(), 0, 0, 200, 100);
    auto* w = new VrWindow(shell);
    struct Case {
        uint16_t type;
        uint32_t state;
        int32_t code;
        bool tip;
        bool help;
    };
    const Case cases[] = {
        {MsgEnter, 0, 0, true, true},
        {MsgLeave, 0, 0, false, false},
        {MsgEnter, StateScrollLock | StateNumLock, 0, true, true},
        {MsgLeave, 0, 2, true, true},
        {MsgLeave, 0, 0, false, false},
        {MsgEnter, StateShift, 0, false, true},
        {MsgLeave, 0, 0, false, false},
        {MsgEnter, StateLeftButton, 0, false, true},
        {MsgLeave, 0, 0, false, false},
        {MsgEnter, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        VrEventRecord event;
        event.type = c.type;
        event.state = c.state;
        event.code = c.code;
        EXPECT_EQ(w->handle(nullptr, vrSelector(c.type, 0), &event), 1);
        EXPECT_EQ((w->getState() & VrWindow::FlagTip) != 0, c.tip) << c.type << " " << c.state << " " << c.code;
        EXPECT_EQ((w->getState() & VrWindow::FlagHelp) != 0, c.help) << c.type << " " << c.state << " " << c.code;
    }
    delete shell;
}

TEST_F(WindowTreeTest, DefaultGoesBackToTheInitialWindow)
{
    auto* shell = new TestShell(app.get(), 0, 0, 200, 100);
    auto* frame = new VrComposite(shell);
    auto* ok = new VrWindow(frame);
    auto* cancel = new VrWindow(frame);
    ok->setInitial(true);
    ok->setDefault(1);
    cancel->setDefault(1);
    EXPECT_FALSE(ok->isDefault());
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_EQ(shell->findDefault(), cancel);
    cancel->setDefault(2);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    cancel->setInitial(true);
    EXPECT_FALSE(ok->isInitial());
    EXPECT_EQ(shell->findInitial(), cancel);
    delete shell;
}

// A window deletes itself inside its own handler: by command, by its timer and by its chore;
// the loop goes on without touching it (run under AddressSanitizer).
TEST_F(WindowTreeTest, WindowDeletesItselfInItsOwnHandler)
{
    auto* shell = new TestShell(app.get(), 0, 0, 200, 100);
    int32_t before = VrWindow::windowCount();
    auto* byCommand = new VrWindow(shell);
    EXPECT_EQ(byCommand->handle(nullptr, command(VrWindow::IdDeleteWindow), nullptr), 1);
    EXPECT_EQ(VrWindow::windowCount(), before);

    auto* byTimer = new VrWindow(shell);
    auto* byChore = new VrWindow(shell);
    app->addTimeout(byTimer, VrWindow::IdDeleteWindow, 1);
    app->addChore(byChore, VrWindow::IdDeleteWindow);
    // The timer's window also has a chore pending, and the chore's window a timer: both go
    // with their windows.
    app->addChore(byTimer, VrWindow::IdShow);
    app->addTimeout(byChore, VrWindow::IdShow, 5);
    EXPECT_TRUE(pumpUntil([&] { return VrWindow::windowCount() == before; }, 2000));
    pump(30);
    EXPECT_EQ(shell->numChildren(), 0);
    EXPECT_FALSE(loop->hasTimeout(byChore, VrWindow::IdShow));
    delete shell;
}

// Deleting a window takes its timers, chores and posted messages with it.
TEST_F(WindowTreeTest, DeletedWindowLeavesNothingInTheLoop)
{
    auto* shell = new TestShell(app.get(), 0, 0, 200, 100);
    auto* w = new VrWindow(shell);
    app->addTimeout(w, VrWindow::IdHide, 1);
    app->addChore(w, VrWindow::IdHide);
    app->post(nullptr, w, command(VrWindow::IdHide));
    delete w;
    EXPECT_FALSE(loop->hasTimeout(w, VrWindow::IdHide));
    EXPECT_FALSE(loop->hasChore(w, VrWindow::IdHide));
    pump(30);

    // Any native resource object as well.
    auto* resource = new VrId(app.get());
    app->addTimeout(resource, 5, 1);
    app->addChore(resource, 5);
    app->post(nullptr, resource, command(5));
    delete resource;
    EXPECT_FALSE(loop->hasTimeout(resource, 5));
    EXPECT_FALSE(loop->hasChore(resource, 5));
    pump(30);
    delete shell;
}

TEST_F(WindowTreeTest, SaveAndLoadRoundTripOfATree)
{
    auto* shell = new TestShell(app.get(), 10, 20, 300, 200);
    auto* frame = new VrComposite(shell, LayoutSideLeft | LayoutFillY, 5, 6, 150, 100);
    auto* a = new VrWindow(frame, LayoutFixWidth, 1, 2, 30, 40);
    auto* b = new FocusWindow(frame, 40, 2, 25, 26);
    frame->setDescription("the frame");
    a->setTarget(b);
    a->setSelector(77);
    a->setBackColor(0xFF112233u);
    b->setFocus();

    TestShell* loaded = vrTestRoundTrip<TestShell>(shell);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getParent(), app->getRootWindow());
    EXPECT_EQ(app->getRootWindow()->getLast(), loaded);
    EXPECT_EQ(loaded->getState(), 0x864u);
    EXPECT_EQ(loaded->getX(), 10);
    EXPECT_EQ(loaded->getHeight(), 200);

    ASSERT_EQ(loaded->numChildren(), 1);
    auto* lf = dynamic_cast<VrComposite*>(loaded->getFirst());
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(lf->getParent(), loaded);
    EXPECT_EQ(lf->getOptions(), uint32_t(LayoutSideLeft | LayoutFillY));
    EXPECT_EQ(lf->getDescription(), "the frame");
    EXPECT_EQ(lf->getState(), 0x67u);
    ASSERT_EQ(lf->numChildren(), 2);
    VrWindow* la = lf->getFirst();
    auto* lb = dynamic_cast<FocusWindow*>(la->getNext());
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lf->getLast(), lb);
    EXPECT_EQ(lb->getPrev(), la);
    EXPECT_EQ(lf->getFocus(), lb);
    EXPECT_EQ(la->getTarget(), lb);
    EXPECT_EQ(la->getSelector(), 77);
    EXPECT_EQ(la->getBackColor(), 0xFF112233u);
    EXPECT_EQ(la->getOptions(), uint32_t(LayoutFixWidth));
    EXPECT_EQ(lb->getKey(), 2);
    EXPECT_EQ(lb->getX(), 40);
    EXPECT_EQ(lb->getWidth(), 25);
    EXPECT_EQ(la->getDefaultCursor(), app->getCursor(VrApp::CursorArrow));
    EXPECT_EQ(la->getVisual(), app->getDefaultVisual());
    delete loaded;
    delete shell;
}
