// Native input through the loop: XTest clicks and keys reach the right window with the
// right event record; crossings, modal filtering, self-deleting handlers, the clipboard.
#include "AppFixture.h"

#include "VrComposite.h"
#include "VrRootWindow.h"
#include "VrKeys.h"
#include "VrWindow.h"
#include "platform/VrNativeWindow.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Keeps a copy of the event record of every input message its window passes on.
class InputRecorder : public VrObject {
public:
    // The id is the selector number of the window that passed the message on: 1 for the shell, 2
    // for the left child and 3 for the right one. The record stays at its initial values when a
    // message brings no data.
    struct Seen {
        uint16_t type;
        uint16_t id;
        VrEventRecord record;
    };

    int32_t handle(VrObject*, VrSelector selector, void* data) override
    {
        // The record is copied, so tests can look at it after the sender's event is gone.
        Seen seen{vrSelectorType(selector), vrSelectorId(selector), {}};
        // An update's data is not read as an event record, and updates are kept out of the list so
        // that they do not disturb counts and positions.
        if (data && seen.type != MsgUpdate)
            seen.record = *static_cast<VrEventRecord*>(data);
        if (seen.type != MsgUpdate)
            messages.push_back(seen);
        // Called while the message is still being delivered, after it was recorded. The clipboard
        // tests rely on this to supply their data before the request returns.
        if (onMessage)
            onMessage(seen);
        // Updates are answered with 0, as not handled, and everything else with 1.
        return seen.type == MsgUpdate ? 0 : 1;
    }
    // Searches from the newest message back, with 0xFFFF standing for any id, and returns null if
    // there is none. The pointer leads into the vector, so fetch it again after the loop has run:
    // another message may move the elements.
    const Seen* last(uint16_t type, uint16_t id = 0xFFFF) const
    {
        for (auto each = messages.rbegin(); each != messages.rend(); ++each)
            if (each->type == type && (id == 0xFFFF || each->id == id))
                return &*each;
        return nullptr;
    }
    size_t count(uint16_t type, uint16_t id = 0xFFFF) const
    {
        size_t n = 0;
        for (const Seen& seen : messages)
            if (seen.type == type && (id == 0xFFFF || seen.id == id))
                n++;
        return n;
    }

    std::vector<Seen> messages;
    std::function<void(const Seen&)> onMessage;
};

// A shell that also reports the close requests a plain window does not pass on.
class ClosableShell : public VrComposite {
public:
    using VrComposite::VrComposite;
    int32_t handle(VrObject* sender, VrSelector selector, void* data) override
    {
        // Counts the request and still lets the base class handle it.
        if (vrSelectorType(selector) == MsgClose)
            closeRequests++;
        return VrComposite::handle(sender, selector, data);
    }
    int closeRequests = 0;
};

// A child that keeps the rectangle and flag of every paint it gets.
class PaintRecorder : public VrWindow {
public:
    using VrWindow::VrWindow;
    int32_t handle(VrObject* sender, VrSelector selector, void* data) override
    {
        // The record is copied before the base class gets the paint, so later checks do not depend
        // on the event.
        if (vrSelectorType(selector) == MsgPaint)
            paints.push_back(*static_cast<VrEventRecord*>(data));
        return VrWindow::handle(sender, selector, data);
    }
    std::vector<VrEventRecord> paints;
};

// A child that deletes its whole shell when pressed.
class ShellDeleter : public VrWindow {
public:
    using VrWindow::VrWindow;
    int32_t handle(VrObject* sender, VrSelector selector, void* data) override
    {
        if (vrSelectorType(selector) == MsgLeftButtonPress) {
            // Deleting the shell deletes this child too, so nothing after this line may touch a
            // member or call the base class; the handler returns at once.
            delete getShell();
            return 1;
        }
        return VrWindow::handle(sender, selector, data);
    }
};

// Lists the messages as type/id pairs for failure texts, for example "seen: 5/2" for one message
// of type 5 from the left child.
std::string describe(const InputRecorder& recorder)
{
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a literal + a temporary string.
    std::string text = "seen:";
    for (const InputRecorder::Seen& seen : recorder.messages) {
        text += ' ';
        text += std::to_string(seen.type);
        text += '/';
        text += std::to_string(seen.id);
    }
    return text;
}

// The shell's place on the screen. Tests add a child's offset and a point inside it to get the
// root coordinates for the pointer.
constexpr int ShellX = 100;
constexpr int ShellY = 120;

// Sets up a shell with two children side by side that all report to one recorder, and offers
// helpers that send input and wait for its effect. Input comes from the X server some time after
// it was sent, so tests wait with runUntil before they check.
class InputTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        shell = new ClosableShell(app.get(), noOwner, 0, ShellX, ShellY, 300, 200);
        // Shells start disabled; a top-level window class would enable itself.
        shell->enable();
        // The children cover x from 20 to 79 and from 100 to 159 within the shell, with a gap
        // between them, and share the same rows.
        left = new VrWindow(shell, LayoutExplicit, 20, 30, 60, 50);
        right = new VrWindow(shell, LayoutExplicit, 100, 30, 60, 50);
        for (VrWindow* window : {static_cast<VrWindow*>(shell), left, right})
            window->setTarget(&recorder);
        // These numbers come back as the ids in the recorder and tell the three windows apart.
        shell->setSelector(1);
        left->setSelector(2);
        right->setSelector(3);
    }
    void TearDown() override
    {
        // The windows go before the application they belong to. A test that has already lost its
        // shell sets the pointer to null, which makes this delete do nothing.
        delete shell;
        AppTest::TearDown();
    }

    void showShell()
    {
        shell->create();
        shell->show();
        // Pointer input needs a mapped window, so this waits for the map message and then lets the
        // work left over from showing finish.
        ASSERT_TRUE(runUntil([&] { return recorder.count(MsgMap, 1) > 0; }));
        pumpIdle();
    }
    void focusShell()
    {
        shell->nativeWindow()->setFocus();
        // The focus change has to come back from the server before keys can be expected to arrive.
        ASSERT_TRUE(runUntil([&] { return loop->focusWindow() == shell; }));
    }
    void click(unsigned number, int rootX, int rootY)
    {
        // The pointer moves first, because the click goes to whatever window lies under it.
        peer.movePointer(rootX, rootY);
        peer.click(number);
    }
    // What another client reads from the selection ("clipboard", "primary") while the loop serves it.
    std::string readByAnotherClient(const std::string& selection)
    {
        std::string read;
        std::atomic<bool> done{false};
        // The read runs on a second thread because xclip gets its answer from this program's own
        // loop. Waiting for it on this thread without running the loop would block both sides.
        std::thread reader([&] {
            if (FILE* pipe = popen(("xclip -o -selection " + selection).c_str(), "r")) {
                char buffer[256];
                size_t n = 0;
                while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
                    read.append(buffer, n);
                pclose(pipe);
            }
            // Set even when popen failed, so the waiting loop ends and the caller gets an empty
            // string.
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done.load(); }, 5000));
        reader.join();
        return read;
    }

    ClosableShell* shell = nullptr;
    VrWindow* left = nullptr;
    VrWindow* right = nullptr;
    InputRecorder recorder;
};

} // namespace

TEST_F(InputTest, ClickReachesTheChildUnderThePointerWithItsRecord)
{
    showShell();
    // The left child starts at 120, 150 on the screen, so this point, 125, 157, is 5, 7 inside it.
    click(1, ShellX + 20 + 5, ShellY + 30 + 7);
    // The release comes after the press, so once it is here both can be checked.
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgLeftButtonRelease, 2) > 0; }));
    const InputRecorder::Seen* press = recorder.last(MsgLeftButtonPress);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->id, 2);
    EXPECT_EQ(press->record.type, uint32_t(MsgLeftButtonPress));
    EXPECT_EQ(press->record.winX, 5);
    EXPECT_EQ(press->record.winY, 7);
    EXPECT_EQ(press->record.rootX, ShellX + 25);
    EXPECT_EQ(press->record.rootY, ShellY + 37);
    EXPECT_EQ(press->record.code, 1);
    // The state after the event: the press holds the button, the release no longer does.
    EXPECT_EQ(press->record.state & (StateLeftButton | StateMiddleButton | StateRightButton), uint32_t(StateLeftButton));
    EXPECT_EQ(press->record.clickCount, 1u);
    const InputRecorder::Seen* release = recorder.last(MsgLeftButtonRelease);
    EXPECT_EQ(release->record.state & StateLeftButton, 0u);
    // The child's target handled the press, so it must not reach the shell as well.
    EXPECT_EQ(recorder.count(MsgLeftButtonPress, 1), 0u);

    click(3, ShellX + 100 + 1, ShellY + 30 + 2);
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgRightButtonRelease, 3) > 0; }));
    const InputRecorder::Seen* rightPress = recorder.last(MsgRightButtonPress);
    EXPECT_EQ(rightPress->id, 3);
    EXPECT_EQ(rightPress->record.code, 3);
    EXPECT_EQ(rightPress->record.winX, 1);
    EXPECT_EQ(rightPress->record.state & StateRightButton, uint32_t(StateRightButton));
}

TEST_F(InputTest, ClicksCountUntilThePointerMovesTheDragDistance)
{
    showShell();
    // This is 10, 10 inside the left child, and six pixels further right is still inside it.
    int x = ShellX + 30, y = ShellY + 40;
    click(1, x, y);
    click(1, x, y);
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgLeftButtonRelease, 2) == 2; }));
    EXPECT_EQ(recorder.last(MsgLeftButtonPress)->record.clickCount, 2u);
    // Six pixels is the drag threshold: the next press starts a new sequence.
    peer.movePointer(x + 6, y);
    // Waits until the move has been taken in as a drag, so that the next press is certain to come
    // after it.
    ASSERT_TRUE(runUntil([&] { return recorder.last(MsgMotion, 2) && recorder.last(MsgMotion, 2)->record.moved; }));
    click(1, x + 6, y);
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgLeftButtonRelease, 2) == 3; }));
    EXPECT_EQ(recorder.last(MsgLeftButtonPress)->record.clickCount, 1u);
    // The new press also clears the moved flag that the motion had set.
    EXPECT_FALSE(recorder.last(MsgLeftButtonPress)->record.moved);
}

TEST_F(InputTest, KeysReachTheFocusedShellWithSymbolTextAndModifiers)
{
    showShell();
    focusShell();
    // Left Shift held around the a key, then the b key alone.
    peer.type("Ab");
    // Three keys go down and up: Shift, A and b. The wait is for the releases, since by the third
    // one all presses are in.
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgKeyRelease, 1) >= 3; })) << describe(recorder);
    std::vector<InputRecorder::Seen> presses;
    for (const InputRecorder::Seen& seen : recorder.messages)
        if (seen.type == MsgKeyPress)
            presses.push_back(seen);
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].record.code, int32_t(VrKey::Shift_L));
    // The state is the one after the event, so Shift already counts in its own press.
    EXPECT_EQ(presses[0].record.state & StateShift, uint32_t(StateShift));
    EXPECT_EQ(presses[1].record.code, int32_t('A'));
    EXPECT_STREQ(presses[1].record.text.text(), "A");
    // Masked to the modifiers in question, so lock keys and other bits cannot upset the
    // comparison.
    EXPECT_EQ(presses[1].record.state & (StateShift | StateControl | StateAlt), uint32_t(StateShift));
    EXPECT_EQ(presses[2].record.code, int32_t('b'));
    EXPECT_STREQ(presses[2].record.text.text(), "b");
    EXPECT_EQ(presses[2].record.state & StateShift, 0u);
    const InputRecorder::Seen* release = recorder.last(MsgKeyRelease);
    EXPECT_TRUE(release->record.text.isEmpty());
}

TEST_F(InputTest, ModalLoopRefusesInputForOtherWindows)
{
    showShell();
    focusShell();
    VrWindow* dialog = new VrWindow(app.get(), noOwner, 0, 500, 120, 100, 100);
    dialog->create();
    InputRecorder stopper;
    // The timeout is the only way out of the modal loop here, and the 2 given to endModal is what
    // runModal returns.
    stopper.onMessage = [&](const InputRecorder::Seen&) { loop->endModal(dialog, 2); };
    loop->addTimeout(&stopper, 1, 300);
    // Keys and click are sent before the modal loop starts, so they wait in the queue and are read
    // while it is running.
    peer.key(VrKey::c, true);
    peer.key(VrKey::c, false);
    click(1, ShellX + 25, ShellY + 35);
    EXPECT_EQ(loop->runModal(dialog), 2);
    EXPECT_EQ(recorder.count(MsgKeyPress), 0u);
    EXPECT_EQ(recorder.count(MsgLeftButtonPress), 0u);
    delete dialog;
    // Without the modal loop the same input goes through.
    click(1, ShellX + 25, ShellY + 35);
    // Exactly one press: the one refused earlier was dropped and not held back for later.
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgLeftButtonPress, 2) == 1; }));
}

TEST_F(InputTest, MovingToASiblingLeavesOneAndEntersTheOther)
{
    showShell();
    peer.movePointer(ShellX + 25, ShellY + 35);
    ASSERT_TRUE(runUntil([&] { return loop->cursorWindow() == left; }));
    // Forgets the crossings into the shell and the left child, so that only the move between the
    // siblings is counted.
    recorder.messages.clear();
    peer.movePointer(ShellX + 105, ShellY + 35);
    ASSERT_TRUE(runUntil([&] { return loop->cursorWindow() == right; }));
    // One leave and one enter in all: the shell contains both children, so the pointer never
    // leaves it and it hears nothing.
    ASSERT_EQ(recorder.count(MsgLeave), 1u);
    ASSERT_EQ(recorder.count(MsgEnter), 1u);
    EXPECT_EQ(recorder.last(MsgLeave)->id, 2);
    EXPECT_EQ(recorder.last(MsgEnter)->id, 3);
    EXPECT_EQ(recorder.last(MsgEnter)->record.winX, 5);
    EXPECT_EQ(recorder.last(MsgEnter)->record.winY, 5);
}

TEST_F(InputTest, WheelNotchesComeInMultiplesOf120)
{
    showShell();
    peer.movePointer(ShellX + 25, ShellY + 35);
    // X reports a wheel notch as a press and release of button 4 (up) or 5 (down); each pair must
    // give one message.
    peer.button(4, true);
    peer.button(4, false);
    peer.button(5, true);
    peer.button(5, false);
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgMouseWheel, 2) == 2; }));
    // The two wheel messages are expected to be the last in the list, the upward one first.
    EXPECT_EQ(recorder.messages[recorder.messages.size() - 2].record.code, 120);
    EXPECT_EQ(recorder.last(MsgMouseWheel)->record.code, -120);
    EXPECT_EQ(recorder.last(MsgMouseWheel)->record.winX, 5);
}

TEST_F(InputTest, WindowMayDeleteItsShellInsideItsOwnHandler)
{
    // Added before the shell is shown, so it is created and mapped together with the rest.
    ShellDeleter* deleter = new ShellDeleter(shell, LayoutExplicit, 200, 30, 40, 40);
    showShell();
    click(1, ShellX + 210, ShellY + 40);
    peer.movePointer(ShellX + 215, ShellY + 45);
    // One window left means the root window alone: the shell and all its children are gone.
    ASSERT_TRUE(runUntil([&] { return VrWindow::windowCount() == 1; }));
    (void)deleter;
    // Already deleted by the handler; without this TearDown would delete it a second time.
    shell = nullptr;
    // The release and the motion after it find no window and are dropped.
    pumpIdle();
    // The press had made the deleted child the grab window, so the loop must have dropped that
    // pointer along with its cursor window.
    EXPECT_EQ(loop->mouseGrabWindow(), nullptr);
    EXPECT_EQ(loop->cursorWindow(), static_cast<VrWindow*>(app->getRootWindow()));
}

TEST_F(InputTest, CloseRequestBecomesMsgCloseUnlessAModalLoopRefusesIt)
{
    showShell();
    peer.sendDeleteWindow(shell->id());
    ASSERT_TRUE(runUntil([&] { return shell->closeRequests == 1; }));

    VrWindow* dialog = new VrWindow(app.get(), noOwner, 0, 500, 120, 100, 100);
    InputRecorder stopper;
    stopper.onMessage = [&](const InputRecorder::Seen&) { loop->endModal(dialog, 1); };
    loop->addTimeout(&stopper, 1, 300);
    // Sent before runModal, so the request is read inside the modal loop; the count then has to
    // stay at 1.
    peer.sendDeleteWindow(shell->id());
    EXPECT_EQ(loop->runModal(dialog), 1);
    EXPECT_EQ(shell->closeRequests, 1);
    delete dialog;
}

TEST_F(InputTest, ClipboardTextReachesOtherClientsAndBack)
{
    showShell();
    const char* offered = "text from the library";
    recorder.onMessage = [&](const InputRecorder::Seen& seen) {
        // The text is not handed over when the clipboard is acquired but made when a client asks
        // for it.
        if (seen.type == MsgClipboardRequest && seen.record.target == VrWindow::textType) {
            size_t size = std::strlen(offered);
            // The buffer is handed to setDNDData and not freed here. Its length goes along, so no
            // terminator is copied.
            uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size));
            std::memcpy(bytes, offered, size);
            shell->setDNDData(VrWindow::DataClipboard, VrWindow::textType, bytes, uint32_t(size));
        }
    };
    ASSERT_TRUE(shell->acquireClipboard(&VrWindow::textType, 1));
    EXPECT_EQ(readByAnotherClient("clipboard"), offered);

    // Another client takes the clipboard: the window hears of it, then reads the new text.
    int input[2];
    // The pipe feeds xclip the text that it will offer as the new clipboard owner.
    ASSERT_EQ(pipe(input), 0);
    pid_t xclip = fork();
    ASSERT_GE(xclip, 0);
    if (xclip == 0) {
        dup2(input[0], 0);
        close(input[0]);
        // The child's copy of the write end has to go as well; while it is open xclip would never
        // see the end of its input.
        close(input[1]);
        // With -quiet xclip stays in the foreground, so the process id from fork is the one to end
        // later.
        execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", static_cast<char*>(nullptr));
        // Reached only if xclip could not be started. It leaves without running the destructors
        // and exit handlers that the child inherited from the test.
        _exit(127);
    }
    close(input[0]);
    const char* theirs = "text from xclip";
    ASSERT_EQ(write(input[1], theirs, std::strlen(theirs)), ssize_t(std::strlen(theirs)));
    // Ends the input, upon which xclip can take the clipboard over.
    close(input[1]);
    // The outcomes are kept in variables and asserted later, because a failed ASSERT here would
    // return and leave xclip running.
    bool lost = runUntil([&] { return loop->clipboardOwner() == nullptr; });
    VrString text;
    // Skipped if the clipboard was never lost, since the window would then be asking itself.
    bool got = lost && shell->getDNDText(VrWindow::DataClipboard, text);
    kill(xclip, SIGTERM);
    // Collects the ended process so that it does not remain as a zombie.
    waitpid(xclip, nullptr, 0);
    ASSERT_TRUE(lost);
    EXPECT_EQ(recorder.count(MsgClipboardLost, 1), 1u);
    ASSERT_TRUE(got);
    EXPECT_STREQ(text.text(), theirs);
}

TEST_F(InputTest, PointerLeavingTheApplicationLeavesEveryWindowBelowTheRoot)
{
    showShell();
    peer.movePointer(ShellX + 25, ShellY + 35);
    ASSERT_TRUE(runUntil([&] { return loop->cursorWindow() == left; }));
    recorder.messages.clear();
    // Outside every window of the application: no motion arrives, the hover check notices.
    peer.movePointer(1000, 900);
    ASSERT_TRUE(runUntil([&] { return loop->cursorWindow() == static_cast<VrWindow*>(app->getRootWindow()); }));
    std::vector<uint16_t> leftIds;
    for (const InputRecorder::Seen& seen : recorder.messages)
        if (seen.type == MsgLeave)
            leftIds.push_back(seen.id);
    // The inner window is left first and the shell that holds it second.
    EXPECT_EQ(leftIds, (std::vector<uint16_t>{2, 1})) << describe(recorder);
    EXPECT_EQ(recorder.last(MsgLeave)->record.rootX, 1000);
    // With the pointer outside, the hover check has nothing left to watch and must not keep
    // running.
    EXPECT_FALSE(loop->hasTimeout(app.get(), VrApp::IdHover));
}

TEST_F(InputTest, ExposuresMergeIntoOnePaintSentWhenIdle)
{
    PaintRecorder* canvas = new PaintRecorder(shell, LayoutExplicit, 180, 100, 80, 60);
    showShell();
    // The first paint after showing covers the whole canvas, 80 by 60.
    ASSERT_TRUE(runUntil([&] { return !canvas->paints.empty(); }));
    EXPECT_TRUE(canvas->paints.back().synthetic);
    EXPECT_EQ(canvas->paints.back().rect.w, 80);
    EXPECT_EQ(canvas->paints.back().rect.h, 60);
    canvas->paints.clear();
    // The two areas span x from 5 to 35 and y from 6 to 25, so the single paint has to cover 5, 6
    // with a size of 30 by 19, including the untouched part between them.
    canvas->update(5, 6, 10, 10);
    canvas->update(30, 20, 5, 5);
    pumpIdle();
    ASSERT_EQ(canvas->paints.size(), 1u);
    EXPECT_EQ(canvas->paints[0].rect.x, 5);
    EXPECT_EQ(canvas->paints[0].rect.y, 6);
    EXPECT_EQ(canvas->paints[0].rect.w, 30);
    EXPECT_EQ(canvas->paints[0].rect.h, 19);
}

TEST_F(InputTest, MovedShellHearsItsNewGeometry)
{
    showShell();
    shell->position(ShellX + 40, ShellY + 10, 320, 210);
    // Waits for the new width and not just for a configure message, since showing the shell may
    // already have produced one with the old size.
    ASSERT_TRUE(runUntil([&] {
        const InputRecorder::Seen* configure = recorder.last(MsgConfigure, 1);
        return configure && configure->record.rect.w == 320;
    }));
    const InputRecorder::Seen* configure = recorder.last(MsgConfigure, 1);
    // A shell's position is given in root coordinates: 140, 130 after the move.
    EXPECT_EQ(configure->record.rect.x, ShellX + 40);
    EXPECT_EQ(configure->record.rect.y, ShellY + 10);
    EXPECT_EQ(configure->record.rect.h, 210);
}

TEST_F(InputTest, PressedWindowKeepsThePointerUntilRelease)
{
    showShell();
    peer.movePointer(ShellX + 25, ShellY + 35);
    peer.button(1, true);
    // The grab has to be in place before the pointer moves on, or the motion would belong to the
    // sibling.
    ASSERT_TRUE(runUntil([&] { return loop->mouseGrabWindow() == left; }));
    // Over the sibling, the motion and the release still go to the pressed window.
    peer.movePointer(ShellX + 110, ShellY + 40);
    ASSERT_TRUE(runUntil([&] {
        const InputRecorder::Seen* motion = recorder.last(MsgMotion);
        return motion && motion->record.rootX == ShellX + 110;
    }));
    const InputRecorder::Seen* motion = recorder.last(MsgMotion);
    EXPECT_EQ(motion->id, 2);
    // Still measured from the pressed window, whose corner is at 120, 150: the pointer at 210, 160
    // gives 90, 10, beyond its width of 60.
    EXPECT_EQ(motion->record.winX, 90);
    EXPECT_EQ(motion->record.winY, 10);
    EXPECT_TRUE(motion->record.moved);
    EXPECT_EQ(motion->record.state & StateLeftButton, uint32_t(StateLeftButton));
    peer.button(1, false);
    ASSERT_TRUE(runUntil([&] { return recorder.count(MsgLeftButtonRelease) == 1; }));
    EXPECT_EQ(recorder.last(MsgLeftButtonRelease)->id, 2);
    EXPECT_EQ(recorder.last(MsgLeftButtonRelease)->record.winX, 90);
    // The release is delivered to the grabbing window first and then ends the grab.
    EXPECT_EQ(loop->mouseGrabWindow(), nullptr);
    // The sibling heard no motion although the pointer was over it.
    EXPECT_EQ(recorder.count(MsgMotion, 3), 0u);
}

TEST_F(InputTest, PrimarySelectionIsServedToOtherClients)
{
    showShell();
    recorder.onMessage = [&](const InputRecorder::Seen& seen) {
        // Works as for the clipboard, but with the selection's own request message and data kind,
        // which must not be mixed with the clipboard's.
        if (seen.type == MsgSelectionRequest && seen.record.target == VrWindow::textType) {
            const char* selected = "selected words";
            uint8_t* bytes = static_cast<uint8_t*>(std::malloc(std::strlen(selected)));
            std::memcpy(bytes, selected, std::strlen(selected));
            shell->setDNDData(VrWindow::DataSelection, VrWindow::textType, bytes, uint32_t(std::strlen(selected)));
        }
    };
    ASSERT_TRUE(shell->acquireSelection(&VrWindow::textType, 1));
    EXPECT_EQ(readByAnotherClient("primary"), "selected words");
    // At least one, because the number of requests is up to the client that reads.
    EXPECT_GE(recorder.count(MsgSelectionRequest, 1), 1u);
}
