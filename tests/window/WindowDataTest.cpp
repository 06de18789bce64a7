// The clipboard and the primary selection between a window and another X client (xclip):
// what the window offers is read by xclip, what xclip offers is read by the window, and the
// owner inside the process is told when it gains and loses ownership.
#include "WindowFixture.h"

#include "VrEventRecord.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs xclip as a child process beside the window's event loop and checks the text passed in both
// directions. The fixture's owner window announces a type, and its recording target builds the
// text when a request message arrives, while Child holds the pipes and gathers what xclip prints.
// The tests poll the child from inside pumpUntil, because a blocking wait for xclip would stop the
// loop that has to answer it.
extern char** environ;

namespace {

// A child process with its standard input and output on pipes.
class Child {
public:
    // The arguments come by value because argv points into these strings, which must be writable
    // and stay in place until the spawn call returns.
    explicit Child(std::vector<std::string> arguments)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // If the child kept the write end of its own input open, it would not see end of file when
        // write() closes this side's end.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn leaves pid unspecified, so it goes back to -1, which the destructor takes
        // as nothing to stop.
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
        // poll() runs inside the event loop, so a read with nothing to fetch has to return at once
        // instead of waiting.
        fcntl(output, F_SETFL, O_NONBLOCK);
    }
    ~Child()
    {
        if (input >= 0)
            close(input);
        if (output >= 0)
            close(output);
        // Calling kill with -1 would signal every process it may reach, and the number of a child
        // already waited for may belong to another process by now.
        if (pid > 0 && !finished) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // Works once per child: closing the pipe tells the child that its input is complete, and the
    // -1 keeps the destructor from closing the descriptor again.
    void write(const std::string& text)
    {
        ssize_t written = ::write(input, text.data(), text.size());
        (void) written;
        close(input);
        input = -1;
    }
    // Reads what arrived; true once the child has ended.
    bool poll()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(output, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
        if (!finished && waitpid(pid, &status, WNOHANG) == pid)
            finished = true;
        return finished;
    }

    pid_t pid = -1;
    int input = -1;
    int output = -1;
    // The raw value from waitpid, to be read through WEXITSTATUS once finished is true.
    int status = 0;
    bool finished = false;
    std::string text;
};

bool haveXclip()
{
    return system("command -v xclip >/dev/null 2>&1") == 0;
}

} // namespace

class WindowDataTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (!haveXclip())
            GTEST_SKIP() << "xclip is not installed";
        shell = new TestShell(app.get(), 0, 0, 100, 100);
        owner = new VrWindow(shell, 0, 0, 0, 50, 50);
        owner->setTarget(&target);
        // The owner's target renders the text on request.
        target.react = [this](VrObject*, VrSelector selector, void* data) -> int32_t {
            uint16_t type = vrSelectorType(selector);
            // The -1 leaves the answer to the Recorder, whose default of 1 reports the other
            // messages as handled.
            if (type != MsgClipboardRequest && type != MsgSelectionRequest)
                return -1;
            const auto* event = static_cast<const VrEventRecord*>(data);
            if (event->target != VrWindow::textType)
                return 0;
            // The length travels with the bytes, so no terminating zero is copied. The block is
            // not freed here after it is handed to the window.
            auto* bytes = static_cast<uint8_t*>(std::malloc(offered.size()));
            std::memcpy(bytes, offered.data(), offered.size());
            owner->setDNDData(type == MsgClipboardRequest ? VrWindow::DataClipboard : VrWindow::DataSelection,
                              VrWindow::textType, bytes, uint32_t(offered.size()));
            return 1;
        };
        realize(shell);
    }
    void TearDown() override
    {
        // The shell takes owner with it, while target, being a member, is still there for any
        // message sent during the deletion.
        delete shell;
        WindowTest::TearDown();
    }

    // Runs the loop while the child runs, so the window can answer it.
    bool runWith(Child& child, int ms = 5000)
    {
        return pumpUntil([&] { return child.poll(); }, ms);
    }

    TestShell* shell = nullptr;
    VrWindow* owner = nullptr;
    Recorder target;
    // The two non-ASCII letters take two bytes each in UTF-8, 23 bytes for 21 characters, so a
    // length counted in characters would cut the text.
    std::string offered = "Grüße from the window";
};

TEST_F(WindowDataTest, ClipboardOfferedByTheWindowIsReadByXclip)
{
    uint16_t types[] = {VrWindow::textType};
    ASSERT_TRUE(owner->acquireClipboard(types, 1));
    EXPECT_EQ(loop->clipboardOwner(), owner);
    EXPECT_EQ(target.ofType(MsgClipboardGained).size(), 1u);

    Child xclip({"xclip", "-o", "-selection", "clipboard"});
    ASSERT_TRUE(runWith(xclip));
    EXPECT_EQ(xclip.text, offered);
    EXPECT_EQ(WEXITSTATUS(xclip.status), 0);

    // Inside the process the owner is asked directly.
    VrString text;
    ASSERT_TRUE(owner->getDNDText(VrWindow::DataClipboard, text));
    EXPECT_STREQ(text.text(), offered.c_str());
    EXPECT_TRUE(owner->offeredDNDType(VrWindow::DataClipboard, VrWindow::textType));
}

TEST_F(WindowDataTest, SelectionOfferedByTheWindowIsReadByXclip)
{
    uint16_t types[] = {VrWindow::textType};
    ASSERT_TRUE(owner->acquireSelection(types, 1));
    EXPECT_EQ(loop->selectionOwner(), owner);
    Child xclip({"xclip", "-o", "-selection", "primary"});
    ASSERT_TRUE(runWith(xclip));
    EXPECT_EQ(xclip.text, offered);

    // The first release succeeds and sends one loss message; the second finds nothing to give up
    // and returns false.
    EXPECT_TRUE(owner->releaseSelection());
    EXPECT_EQ(loop->selectionOwner(), nullptr);
    EXPECT_EQ(target.ofType(MsgSelectionLost).size(), 1u);
    EXPECT_FALSE(owner->releaseSelection());
}

TEST_F(WindowDataTest, ClipboardSetByXclipIsReadByTheWindowAndTakesOwnershipAway)
{
    uint16_t types[] = {VrWindow::textType};
    ASSERT_TRUE(owner->acquireClipboard(types, 1));
    // With -quiet xclip stays in the foreground, so the process being polled is the one that owns
    // the clipboard, and -loops 1 makes it end after serving a request.
    Child xclip({"xclip", "-i", "-selection", "clipboard", "-quiet", "-loops", "1"});
    xclip.write("set by xclip");
    // xclip's ownership reaches the window as the loss of its own.
    ASSERT_TRUE(pumpUntil([&] { return loop->clipboardOwner() == nullptr; }));
    EXPECT_EQ(target.ofType(MsgClipboardLost).size(), 1u);

    VrString text;
    // The read has to come before the wait below, since xclip stays until its text has been asked
    // for.
    ASSERT_TRUE(owner->getDNDText(VrWindow::DataClipboard, text));
    EXPECT_STREQ(text.text(), "set by xclip");
    ASSERT_TRUE(runWith(xclip));
}

// A second window taking the clipboard: the first is told it lost it.
TEST_F(WindowDataTest, NewOwnerInsideTheProcessReplacesTheOld)
{
    auto* other = new VrWindow(shell, 0, 50, 0, 50, 50);
    Recorder otherTarget;
    other->setTarget(&otherTarget);
    // The shell was created in SetUp, before this child existed, so the child needs its own call.
    other->create();
    uint16_t types[] = {VrWindow::textType};
    ASSERT_TRUE(owner->acquireClipboard(types, 1));
    ASSERT_TRUE(other->acquireClipboard(types, 1));
    EXPECT_EQ(target.ofType(MsgClipboardLost).size(), 1u);
    EXPECT_EQ(otherTarget.ofType(MsgClipboardGained).size(), 1u);
    EXPECT_EQ(loop->clipboardOwner(), other);
    pump(50);
    EXPECT_EQ(loop->clipboardOwner(), other) << "the window system's late notice about the first owner is ignored";
    // Deleting the owner must clear the loop's pointer to it. It also has to happen before
    // otherTarget, which the window refers to, leaves scope.
    delete other;
    EXPECT_EQ(loop->clipboardOwner(), nullptr);
}
