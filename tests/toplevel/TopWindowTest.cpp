// Top-level windows on a real X server: the title, size and centred position as other clients
// read them, with and without a window manager; closing from the window manager; placements,
// the default size from packing, focus traversal and the default window.
#include "ToplevelFixture.h"

#include "VrAccelTable.h"
#include "VrEventRecord.h"
#include "VrImage.h"
#include "VrKeys.h"
#include "VrMainWindow.h"
#include "VrRootWindow.h"

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

// Windows are built on the fixture's application and checked from two sides: through the toolkit's
// getters and through what xwininfo and xprop, run as separate X clients, print about them. Some
// tests let the event loop carry requests to the server and wait for the outcome, others hand a
// made-up message to handle() and read its answer, 1 for taken and 0 for not. Windows live on the
// heap and are deleted by their test, except where closing is the subject, since a closed window
// deletes itself. The environment declared here is passed on to the helper program that one test
// spawns.
extern char** environ;

namespace {

// A leaf that takes the focus and counts the keys it is offered.
class FocusLeaf : public VrWindow {
public:
    // The size given here is only the starting one; packing asks for the preferred size below,
    // which a test can change before the window is created.
    FocusLeaf(VrWindow* parent, uint32_t opts, int32_t w, int32_t h) : VrWindow(parent, opts, 0, 0, w, h) {}
    bool canFocus() const override { return true; }
    int32_t getDefaultWidth() override { return preferredWidth; }
    int32_t getDefaultHeight() override { return preferredHeight; }
    int32_t handle(VrObject* sender, VrSelector selector, void* data) override
    {
        // Keys are taken and counted only on request. Everything else goes to the base class, so
        // focus and enter messages keep their normal effect on the leaf.
        if (vrSelectorType(selector) == MsgKeyPress && takesKeys) {
            keys++;
            return 1;
        }
        return VrWindow::handle(sender, selector, data);
    }

    int32_t preferredWidth = 10;
    int32_t preferredHeight = 10;
    bool takesKeys = false;
    int keys = 0;
};

// Answers MsgClose with the given result and counts it.
class CloseTarget : public VrObject {
public:
    explicit CloseTarget(int32_t answer) : answer(answer) {}
    int32_t handle(VrObject*, VrSelector selector, void*) override
    {
        if (vrSelectorType(selector) == MsgClose)
            closes++;
        // The answer is the same for every message, not just for a close, so the class can also
        // stand in as the target of an accelerator.
        return answer;
    }
    int32_t answer;
    int closes = 0;
};

std::string hexId(VrId::Handle handle)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(handle));
    return text;
}

VrEventRecord keyEvent(int32_t code, uint32_t state)
{
    // Fields not set here keep the record's defaults. The result is meant for a direct call of
    // handle(), so no real keyboard or server is involved.
    VrEventRecord event;
    event.type = MsgKeyPress;
    event.code = code;
    event.state = state;
    return event;
}

} // namespace

class TopWindowTest : public ToplevelTest {
protected:
    // Window managers and task bars group a window by its process and the machine it runs on.
    static void expectIdentityOfThisProcess(VrId::Handle window)
    {
        const std::string identity =
            commandOutput("xprop -id " + hexId(window) + " _NET_WM_PID WM_CLIENT_MACHINE");
        // The line end belongs to the search text, otherwise process 12 would also match a
        // property that says 123.
        EXPECT_NE(identity.find("_NET_WM_PID(CARDINAL) = " + std::to_string(getpid()) + "\n"), std::string::npos)
            << identity;
        // The buffer is zeroed and its last byte is withheld from gethostname, so the name stays
        // terminated even if it is cut short.
        char host[256] = {};
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
        EXPECT_NE(identity.find("WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\""), std::string::npos)
            << identity;
    }

    // The main window of the test program, shown centred; answers what xwininfo and xprop read.
    void showMainWindowAndCheck()
    {
        // The window asks for 0, 0, so the expected position can only come from centring: (1280 -
        // 800) / 2 = 240 and (1024 - 600) / 2 = 212.
        auto* window = new VrMainWindow(app.get(), "Corvane Quadrivu", nullptr, nullptr, DecorAll, 0, 0, 800, 600);
        window->create();
        window->show(PlacementScreen);
        // Under a window manager the window is framed and moved some time after the show, so
        // becoming viewable is not enough; the poll also waits for the final position.
        EXPECT_TRUE(runUntil([&] {
            std::string info = commandOutput("xwininfo -id " + hexId(window->id()));
            return info.find("IsViewable") != std::string::npos &&
                   field(info, "Absolute upper-left X:") == 240 && field(info, "Absolute upper-left Y:") == 212;
        }));
        // The state is read afresh after the poll, so a time-out still reports each wrong value
        // with the full output.
        std::string info = commandOutput("xwininfo -id " + hexId(window->id()));
        EXPECT_EQ(field(info, "Absolute upper-left X:"), 240) << info;
        EXPECT_EQ(field(info, "Absolute upper-left Y:"), 212) << info;
        EXPECT_EQ(field(info, "Width:"), 800) << info;
        EXPECT_EQ(field(info, "Height:"), 600) << info;
        std::string names = commandOutput("xprop -id " + hexId(window->id()) + " _NET_WM_NAME WM_NAME WM_CLASS");
        EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"Corvane Quadrivu\""), std::string::npos) << names;
        EXPECT_NE(names.find("WM_NAME(STRING) = \"Corvane Quadrivu\""), std::string::npos) << names;
        EXPECT_NE(names.find("WM_CLASS(STRING) = \"toplevel\", \"Toplevel\""), std::string::npos) << names;
        expectIdentityOfThisProcess(window->id());
        // The toolkit's record has to agree with the server in root coordinates, also when a frame
        // lies between the window and the root.
        EXPECT_EQ(window->getX(), 240);
        EXPECT_EQ(window->getY(), 212);
        delete window;
    }
};

TEST_F(TopWindowTest, MainWindowIsTitledSizedAndCentredWithoutWindowManager)
{
    showMainWindowAndCheck();
}

TEST_F(TopWindowTest, MainWindowIsTitledSizedAndCentredUnderWindowManager)
{
    ASSERT_TRUE(startWindowManager()) << "openbox did not start";
    showMainWindowAndCheck();
    // The manager framed the window: the frame holds the client area where it was asked for.
    stopWindowManager();
}

TEST_F(TopWindowTest, DeleteRequestFromAnotherClientEndsRunWithZero)
{
    auto* window = new VrMainWindow(app.get(), "Corvane Quadrivu", nullptr, nullptr, DecorAll, 0, 0, 800, 600);
    window->create();
    window->show(PlacementScreen);
    pumpIdle();
    // The count is taken with the window in place, so its own deletion shows as exactly one less.
    int32_t windowsBefore = VrWindow::windowCount();
    std::string id = hexId(window->id());
    // The helper waits this many milliseconds before it sends, which gives run() below time to
    // start.
    std::string delay = "300";
    // The array has to end in null and hold non-const pointers, as posix_spawn requires; id and
    // delay own the text it points to and so must outlive the spawn.
    char* argv[] = {const_cast<char*>(VR_SEND_DELETE_HELPER), id.data(), delay.data(), nullptr};
    pid_t helper = -1;
    ASSERT_EQ(posix_spawn(&helper, VR_SEND_DELETE_HELPER, nullptr, nullptr, argv, environ), 0);
    // This blocks until the helper's request closes the window. Nothing else here ends the loop,
    // so a lost request would hang at this point.
    int result = app->run();
    int status = 0;
    // Collecting the helper leaves no zombie and yields its exit code, which is 1 when it could
    // not open the display and 2 for wrong arguments.
    waitpid(helper, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(VrWindow::windowCount(), windowsBefore - 1) << "the closed window deletes itself";
}

TEST_F(TopWindowTest, ClosingOneOfTwoMainWindowsDeletesOnlyIt)
{
    auto* first = new VrMainWindow(app.get(), "first");
    auto* second = new VrMainWindow(app.get(), "second");
    // Both windows are counted before the close, and first must not be touched after it, because a
    // successful close deletes the window.
    int32_t windowsBefore = VrWindow::windowCount();
    EXPECT_TRUE(first->close(true));
    EXPECT_EQ(VrWindow::windowCount(), windowsBefore - 1);
    // The first window headed the root's list of children; finding second there shows that the
    // closed one was unlinked as well as freed.
    EXPECT_EQ(app->getRootWindow()->getFirst(), second);
    delete second;
}

TEST_F(TopWindowTest, TargetTakingCloseKeepsTheWindow)
{
    auto* window = new VrMainWindow(app.get(), "kept");
    // The target lives on the stack and the window keeps a pointer to it, so the window is deleted
    // before the scope ends.
    CloseTarget keeper(1);
    window->setTarget(&keeper);
    int32_t windowsBefore = VrWindow::windowCount();
    window->handle(nullptr, vrSelector(MsgClose, 0), nullptr);
    EXPECT_EQ(keeper.closes, 1);
    EXPECT_EQ(VrWindow::windowCount(), windowsBefore);
    // A target that answers 1 has taken the close over, so close() reports false and the window
    // still has to be deleted by hand.
    EXPECT_FALSE(window->close(true));
    delete window;
}

TEST_F(TopWindowTest, PlacementsInTheWorkArea)
{
    struct Case {
        uint32_t placement;
        int32_t x, y, w, h;
        int32_t wantX, wantY, wantW, wantH;
    };
    // The private server's screen is 1280 x 1024 with no panels.
    const Case cases[] = {
        {PlacementScreen, 0, 0, 400, 300, 440, 362, 400, 300},
        {PlacementVisible, 930, 100, 400, 300, 870, 100, 400, 300},
        {PlacementVisible, -30, -5, 400, 300, 10, 10, 400, 300},
        {PlacementOwner, 5, 5, 400, 300, 440, 362, 400, 300},
        {PlacementMaximized, 5, 5, 400, 300, 0, 0, 1280, 1024},
        {PlacementDefault, 17, 19, 400, 300, 17, 19, 400, 300},
    };
    // Centring 400 x 300 gives 440, 362, which is also the result for an owner placement without
    // an owner. The visible placement keeps 10 pixels from the edge: 930 + 400 runs past 1280, so
    // x becomes 1280 - 400 - 10 = 870, and -30, -5 becomes 10, 10. The default placement leaves
    // 17, 19 alone.
    for (const Case& c : cases) {
        auto* window = new VrTopWindow(app.get(), "placed", nullptr, nullptr, DecorAll, c.x, c.y, c.w, c.h);
        window->create();
        // Placing works on a created window that was never shown, so no event needs to be handled
        // before the getters are read.
        window->place(c.placement);
        EXPECT_EQ(window->getX(), c.wantX) << "placement " << c.placement;
        EXPECT_EQ(window->getY(), c.wantY) << "placement " << c.placement;
        EXPECT_EQ(window->getWidth(), c.wantW) << "placement " << c.placement;
        EXPECT_EQ(window->getHeight(), c.wantH) << "placement " << c.placement;
        delete window;
    }
}

TEST_F(TopWindowTest, PlacementNearTheCursor)
{
    // Centred on the screen, then pulled to the pointer: 20 pixels of the window lie beyond it.
    peer.movePointer(100, 900);
    auto* window = new VrTopWindow(app.get(), "cursor", nullptr, nullptr, DecorAll, 0, 0, 200, 100);
    window->create();
    window->place(PlacementCursor);
    // Centred, the window would start at 540, 462. The pointer at 100 is left of it, so the left
    // edge moves to 100 - 20 = 80. It is also below the bottom edge at 562, so y becomes 900 - 100
    // + 20 = 820 and the window ends 20 pixels past the pointer.
    EXPECT_EQ(window->getX(), 80);
    EXPECT_EQ(window->getY(), 900 - 100 + 20);
    // Shown with the pointer inside, it stays where it is.
    window->show(PlacementDefault);
    pumpIdle();
    peer.movePointer(150, 850);
    // The window now covers 80 to 279 across and 820 to 919 down, so 150, 850 is inside and gives
    // no reason to move.
    window->place(PlacementCursor);
    EXPECT_EQ(window->getX(), 80);
    EXPECT_EQ(window->getY(), 820);
    delete window;
}

TEST_F(TopWindowTest, ShellWithoutSizeTakesThePackedDefaultSize)
{
    // A child across the bottom, then two side by side above it: 4 + 30 + 3 + 20 + 6 wide,
    // 5 + 15 + 2 + 7 + 8 high.
    auto* window = new VrTopWindow(app.get(), "packed", nullptr, nullptr, DecorAll, 0, 0, 0, 0, 4, 6, 5, 8, 3, 2);
    // The order of creation is the order of packing: made first, this child takes the full width
    // at the bottom, and the other two share what is left above it.
    auto* bottom = new FocusLeaf(window, LayoutSideBottom | LayoutFillX, 0, 0);
    bottom->preferredWidth = 5;
    bottom->preferredHeight = 7;
    auto* left = new FocusLeaf(window, LayoutSideLeft, 0, 0);
    left->preferredWidth = 30;
    left->preferredHeight = 15;
    // This child is 12 high in a row of 15, and the bottom flag makes it rest on the lower edge of
    // that row instead of the upper.
    auto* right = new FocusLeaf(window, LayoutSideRight | LayoutBottom, 0, 0);
    right->preferredWidth = 20;
    right->preferredHeight = 12;
    window->create();
    EXPECT_EQ(window->getWidth(), 63);
    EXPECT_EQ(window->getHeight(), 37);
    // Creating the window fixes its size, but the children get their places only when the loop
    // runs the layout.
    pumpIdle();
    struct Placed {
        FocusLeaf* leaf;
        int32_t x, y, w, h;
    };
    // Without the margins 63 leaves 53 across for the bottom child, which starts at 37 - 8 - 7 =
    // 22. Two pixels of spacing above it, the upper row ends at 20, so the right child starts at
    // 20 - 12 = 8 down and at 4 + 30 + 3 = 37 across.
    const Placed placed[] = {
        {bottom, 4, 22, 53, 7},
        {left, 4, 5, 30, 15},
        {right, 37, 20 - 12, 20, 12},
    };
    for (const Placed& p : placed) {
        EXPECT_EQ(p.leaf->getX(), p.x);
        EXPECT_EQ(p.leaf->getY(), p.y);
        EXPECT_EQ(p.leaf->getWidth(), p.w);
        EXPECT_EQ(p.leaf->getHeight(), p.h);
    }
    delete window;
}

TEST_F(TopWindowTest, RecalculationsCostOneLayoutChore)
{
    auto* window = new VrTopWindow(app.get(), "chores", nullptr, nullptr, DecorAll, 0, 0, 100, 100);
    auto* child = new FocusLeaf(window, LayoutFillX | LayoutFillY, 0, 0);
    window->create();
    // This runs the layout left over from creation, so whatever is pending afterwards comes from
    // the calls below.
    pumpIdle();
    child->recalc();
    child->recalc();
    window->recalc();
    // Two of the three calls were made on the child, yet the chore is queued for the window: a
    // recalculation climbs to the shell, which does the layout for all its children.
    EXPECT_TRUE(loop->hasChore(window, VrShell::IdLayout));
    EXPECT_TRUE(window->isDirty());
    pumpIdle();
    EXPECT_FALSE(window->isDirty());
    EXPECT_EQ(child->getWidth(), 100);
    delete window;
    // A chore left behind under the old address would make the loop call into a deleted window.
    EXPECT_FALSE(loop->hasChore(window, VrShell::IdLayout));
}

class FocusTest : public TopWindowTest {
protected:
    void SetUp() override
    {
        TopWindowTest::SetUp();
        window = new VrTopWindow(app.get(), "focus", nullptr, nullptr, DecorAll, 0, 0, 200, 100);
        // The loop variable is a reference to the pointer, so each new leaf is stored in the
        // array. The order of creation is both the Tab order and the order from left to right.
        for (FocusLeaf*& leaf : leaves)
            leaf = new FocusLeaf(window, LayoutSideLeft, 0, 0);
        window->create();
        window->show(PlacementScreen);
        pumpIdle();
    }
    void TearDown() override
    {
        // The leaves are children of the window and go with it, so they are not deleted one by
        // one.
        delete window;
        TopWindowTest::TearDown();
    }

    // Tab on the last focusable child wraps to the first, Shift+Tab back, Right moves on.
    void expectFocusKeysWork(uint32_t locks)
    {
        // The focus runs from leaf 2 to 0 by Tab, back to 2 by Shift+Tab, and after being set to 0
        // it goes to 1 by Right. The lock bits are mixed into every key state, so a comparison of
        // the whole state would fail as soon as one is set.
        leaves[2]->setFocus();
        VrEventRecord tab = keyEvent(int32_t(VrKey::Tab), locks);
        EXPECT_EQ(window->handle(nullptr, vrSelector(MsgKeyPress, 0), &tab), 1) << "locks " << locks;
        EXPECT_EQ(window->getFocus(), leaves[0]) << "locks " << locks;
        VrEventRecord backTab = keyEvent(int32_t(VrKey::Tab), locks | StateShift);
        EXPECT_EQ(window->handle(nullptr, vrSelector(MsgKeyPress, 0), &backTab), 1) << "locks " << locks;
        EXPECT_EQ(window->getFocus(), leaves[2]) << "locks " << locks;
        leaves[0]->setFocus();
        VrEventRecord right = keyEvent(int32_t(VrKey::Right), locks);
        EXPECT_EQ(window->handle(nullptr, vrSelector(MsgKeyPress, 0), &right), 1) << "locks " << locks;
        EXPECT_EQ(window->getFocus(), leaves[1]) << "locks " << locks;
    }

    VrTopWindow* window = nullptr;
    FocusLeaf* leaves[3] = {};
};

TEST_F(FocusTest, TabWrapsRoundTheChildren)
{
    // The run without any lock comes first as the base case, then each lock on its own.
    for (uint32_t locks : {0u, uint32_t(StateCapsLock), uint32_t(StateNumLock)})
        expectFocusKeysWork(locks);
    // Control is a real modifier: Control+Tab is not a focus key.
    VrEventRecord controlTab = keyEvent(int32_t(VrKey::Tab), StateControl);
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgKeyPress, 0), &controlTab), 0);
}

// Scroll Lock is a lock like the others: with it on, Tab and the arrows still move the focus,
// accelerators still fire and tooltips are still allowed.
TEST_F(FocusTest, ScrollLockLeavesFocusKeysAcceleratorsAndTooltips)
{
    expectFocusKeysWork(StateScrollLock);
    expectFocusKeysWork(StateScrollLock | StateCapsLock | StateNumLock);

    // The target answers 1 to any message, so it can receive the command of the accelerator
    // although it counts only closes.
    CloseTarget saver(1);
    window->getAccelTable()->addAccel(VrAccelTable::makeCode(StateControl, 's'), &saver, vrSelector(MsgCommand, 7));
    // The key is registered with Control alone, so it can match only if Scroll Lock is dropped
    // from the state before the lookup.
    VrEventRecord controlS = keyEvent('s', StateControl | StateScrollLock);
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgKeyPress, 0), &controlS), 1);

    VrEventRecord enter;
    enter.type = MsgEnter;
    enter.state = StateScrollLock;
    // The enter message goes straight to the leaf, so the real pointer does not matter; the leaf
    // marks itself for a tooltip unless the state holds something that forbids it.
    leaves[1]->handle(nullptr, vrSelector(MsgEnter, 0), &enter);
    EXPECT_NE(leaves[1]->getState() & VrWindow::FlagTip, 0u) << "tooltips stay allowed";
}

TEST_F(TopWindowTest, ReturnNobodyTookReachesTheDefaultWindow)
{
    auto* window = new VrTopWindow(app.get(), "default", nullptr, nullptr, DecorAll, 0, 0, 200, 100);
    auto* field = new FocusLeaf(window, LayoutSideTop, 0, 0);
    auto* button = new FocusLeaf(window, LayoutSideTop, 0, 0);
    button->takesKeys = true;
    button->setDefault(1);
    window->create();
    // The focused field is offered the key first and does not take it, and only then does the
    // window turn to its default child.
    field->setFocus();
    VrEventRecord enter = keyEvent(int32_t(VrKey::Return), 0);
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgKeyPress, 0), &enter), 1);
    VrEventRecord keypadEnter = keyEvent(int32_t(VrKey::KP_Enter), StateScrollLock);
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgKeyPress, 0), &keypadEnter), 1);
    // Both Return and the keypad's Enter have to arrive, the second one with Scroll Lock on.
    EXPECT_EQ(button->keys, 2);
    EXPECT_EQ(field->keys, 0);
    delete window;
}

TEST_F(TopWindowTest, SizeLimitsFollowTheDecorations)
{
    struct Case {
        uint32_t decorations;
        int32_t width, height;
        const char* minimum;  // null: no limit
        const char* maximum;
    };
    // A size the program gives the window beyond its default size widens the limits to it, or
    // the window manager would change it.
    const Case cases[] = {
        {DecorAll, 0, 0, nullptr, nullptr},
        {DecorTitle | DecorShrinkable, 0, 0, nullptr, "maximum size: 120 by 80"},
        {DecorTitle | DecorStretchable, 0, 0, "minimum size: 120 by 80", nullptr},
        {DecorTitle, 0, 0, "minimum size: 120 by 80", "maximum size: 120 by 80"},
        {DecorTitle, 300, 50, "minimum size: 120 by 50", "maximum size: 300 by 80"},
    };
    // A zero size takes the default of 120 x 80, which comes from the single child. In the last
    // row 300 x 50 is wider and lower than that, so the minimum height drops to 50 and the maximum
    // width grows to 300, while the other two limits stay at the default.
    for (const Case& c : cases) {
        auto* window = new VrTopWindow(app.get(), "limits", nullptr, nullptr, c.decorations, 0, 0, c.width, c.height);
        auto* child = new FocusLeaf(window, LayoutSideTop, 0, 0);
        child->preferredWidth = 120;
        child->preferredHeight = 80;
        window->create();
        pumpIdle();
        std::string hints = commandOutput("xprop -id " + hexId(window->id()) + " WM_NORMAL_HINTS");
        // Without a limit even the label has to be missing, since any number printed there would
        // still bind the window manager.
        if (c.minimum)
            EXPECT_NE(hints.find(c.minimum), std::string::npos) << hints;
        else
            EXPECT_EQ(hints.find("minimum size"), std::string::npos) << hints;
        if (c.maximum)
            EXPECT_NE(hints.find(c.maximum), std::string::npos) << hints;
        else
            EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
        delete window;
    }
}

TEST_F(TopWindowTest, MaximiseAndRestoreWithoutWindowManager)
{
    auto* window = new VrTopWindow(app.get(), "states", nullptr, nullptr, DecorAll, 30, 40, 300, 200);
    window->create();
    window->show(PlacementDefault);
    pumpIdle();
    EXPECT_TRUE(window->maximize());
    // The second call changes nothing and says so with false; restore() below behaves the same
    // way.
    EXPECT_FALSE(window->maximize());
    EXPECT_TRUE(window->isMaximized());
    // No window manager has to agree here, so the new size holds as soon as the call returns.
    EXPECT_EQ(window->getWidth(), 1280);
    EXPECT_EQ(window->getHeight(), 1024);
    EXPECT_TRUE(window->restore());
    EXPECT_FALSE(window->restore());
    EXPECT_EQ(window->getX(), 30);
    EXPECT_EQ(window->getWidth(), 300);
    EXPECT_TRUE(window->minimize());
    EXPECT_TRUE(window->isMinimized());
    // Minimising without a manager unmaps the window. The server is asked about it, because the
    // toolkit's flag alone would not prove the unmap.
    EXPECT_TRUE(runUntil([&] {
        return commandOutput("xwininfo -id " + hexId(window->id())).find("IsUnMapped") != std::string::npos;
    }));
    // The window was restored from maximised before it was minimised, so this brings it back on
    // screen.
    EXPECT_TRUE(window->restore());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(runUntil([&] {
        return commandOutput("xwininfo -id " + hexId(window->id())).find("IsViewable") != std::string::npos;
    }));
    delete window;
}

TEST_F(TopWindowTest, IconsReachTheWindowManager)
{
    VrImage big(app.get(), nullptr, ImageKeep | ImageOwned, 32, 32);
    VrImage small(app.get(), nullptr, ImageKeep | ImageOwned, 16, 16);
    // The property holds alpha, red, green and blue from the top byte down, while red is the
    // lowest byte in the image's colour. Opaque red 0xFF0000FF must therefore arrive as
    // 0xFFFF0000, which is 4294901760. Green looks the same in both orders, so only the big icon
    // proves the swap.
    big.fill(0xFF0000FFu);
    small.fill(0xFF00FF00u);
    auto* window = new VrTopWindow(app.get(), "icons", &big, nullptr, DecorAll, 0, 0, 100, 100);
    window->create();
    pumpIdle();
    // The format makes xprop print plain decimal numbers: width, height, then the pixels row by
    // row.
    std::string icons = commandOutput("xprop -id " + hexId(window->id()) + " -notype 32c _NET_WM_ICON");
    EXPECT_NE(icons.find("_NET_WM_ICON = 32, 32, 4294901760"), std::string::npos) << icons.substr(0, 200);
    window->setMiniIcon(&small);
    pumpIdle();
    icons = commandOutput("xprop -id " + hexId(window->id()) + " -notype 32c _NET_WM_ICON");
    // The leading comma shows that the small icon follows other data, so setting it has not
    // replaced the big one. Only the start of the output goes into a failure message, as the icons
    // make over a thousand numbers.
    EXPECT_NE(icons.find(", 16, 16, 4278255360"), std::string::npos) << icons.substr(0, 200);
    EXPECT_EQ(window->getMiniIcon(), &small);
    VrImage* asked = nullptr;
    // The answer is written through the data pointer, so the address of the image pointer is
    // passed.
    window->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdGetIconValue), &asked);
    EXPECT_EQ(asked, &small);
    delete window;
}

TEST_F(TopWindowTest, MaximiseMinimiseAndRestoreUnderWindowManager)
{
    ASSERT_TRUE(startWindowManager()) << "openbox did not start";
    auto* window = new VrTopWindow(app.get(), "managed states", nullptr, nullptr, DecorAll, 30, 40, 300, 200);
    window->create();
    window->show(PlacementDefault);
    std::string id = hexId(window->id());
    // The manager sets this property once it has taken the window over. The state changes below
    // are requests to it, so they have to wait for that.
    ASSERT_TRUE(runUntil([&] { return commandOutput("xprop -id " + id + " WM_STATE").find("Normal") != std::string::npos; }));
    // The manager maximises; the window learns its new size from the manager's configure.
    EXPECT_TRUE(window->maximize());
    // The exact width depends on the frame the manager draws, so anything above 1000 counts as
    // maximised.
    EXPECT_TRUE(runUntil([&] { return window->getWidth() > 1000; })) << window->getWidth();
    EXPECT_TRUE(window->restore());
    // Restoring is answered by the manager too, so the old size returns only after its reply has
    // been handled.
    EXPECT_TRUE(runUntil([&] { return window->getWidth() == 300 && window->getHeight() == 200; }))
        << window->getWidth() << " x " << window->getHeight();
    EXPECT_TRUE(window->minimize());
    // The property is the manager's own word that it has iconified the window; the toolkit's view
    // is checked separately after it.
    EXPECT_TRUE(runUntil([&] { return commandOutput("xprop -id " + id + " WM_STATE").find("Iconic") != std::string::npos; }));
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->restore());
    EXPECT_TRUE(runUntil([&] { return commandOutput("xprop -id " + id + " WM_STATE").find("Normal") != std::string::npos; }));
    // The window is told by the map, which may come after an unmap still on its way.
    EXPECT_TRUE(runUntil([&] { return !window->isMinimized(); }));
    delete window;
}

TEST_F(TopWindowTest, TitleChangesReachTheWindowManager)
{
    auto* window = new VrTopWindow(app.get(), "before", nullptr, nullptr, DecorAll, 0, 0, 100, 100);
    window->create();
    // The title holds two accented letters as UTF-8 byte pairs. Each hex escape ends by itself,
    // because neither the t nor the closing quote is a hex digit.
    VrString title("Quadrivu \xc3\xa9t\xc3\xa9");
    // The title is changed by message instead of by a setter, the way another widget would do it,
    // and is read back by the matching message below.
    window->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetStringValue), &title);
    pumpIdle();
    std::string names = commandOutput("xprop -id " + hexId(window->id()) + " _NET_WM_NAME");
    EXPECT_NE(names.find("Quadrivu \xc3\xa9t\xc3\xa9"), std::string::npos) << names;
    VrString asked;
    window->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdGetStringValue), &asked);
    EXPECT_EQ(asked, title);
    delete window;
}

// Up and Down go to the nearest shown child above or below, stepping over those that refuse.
TEST_F(TopWindowTest, ArrowsMoveTheFocusByPosition)
{
    auto* window = new VrTopWindow(app.get(), "grid", nullptr, nullptr, DecorAll, 0, 0, 100, 200);
    FocusLeaf* rows[4];
    for (FocusLeaf*& row : rows)
        row = new FocusLeaf(window, LayoutSideTop, 0, 0);
    window->create();
    // Moving by position compares where the children lie, so the layout has to run before the
    // first arrow.
    pumpIdle();
    rows[2]->disable();
    rows[0]->setFocus();
    // The rows lie one under the other and row 2 is disabled, so Down goes from 0 to 1 and then to
    // 3. There it answers 0 and does not wrap as Tab does, and Up steps over row 2 again to reach
    // 1.
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgFocusDown, 0), nullptr), 1);
    EXPECT_EQ(window->getFocus(), rows[1]);
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgFocusDown, 0), nullptr), 1);
    EXPECT_EQ(window->getFocus(), rows[3]) << "the disabled row is stepped over";
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgFocusDown, 0), nullptr), 0) << "nothing below the last";
    EXPECT_EQ(window->handle(nullptr, vrSelector(MsgFocusUp, 0), nullptr), 1);
    EXPECT_EQ(window->getFocus(), rows[1]);
    delete window;
}
