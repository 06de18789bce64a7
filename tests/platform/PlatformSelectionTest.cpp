// Selections against another client (xclip): text the library offers is read by xclip,
// text xclip offers is read by the library, and losing the selection is reported.
#include "PlatformFixture.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Passes text both ways between the library and xclip, run as a separate process, once for the
// clipboard and once for the primary selection. spawn() starts the command, feeds it its whole
// input and returns a Child; runServing() then reads that child's output to its end, closes the
// pipe and reaps the process. While it reads, it must keep the platform's events moving, because
// xclip gets the library's text only when this same thread answers the request. The last two tests
// need no xclip: one meets an owner that stays silent, the other checks the numbering of data
// types.
struct Child {
    pid_t pid = -1;
    int output = -1;  // the child's standard output
};

Child spawn(const std::vector<std::string>& command, const std::string& input)
{
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // xclip talks about waiting for requests; the test reads only its output.
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        // The child must drop its own copy of the write end. While any copy is open, reading
        // standard input never reaches end of file, even after the parent has closed its copy.
        close(in[1]);
        close(out[0]);
        // The pointers borrow from command, which stays alive until exec replaces the process.
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec fails. _exit skips the exit handlers and buffers inherited from
        // the test process, and the non-zero code makes runServing() report the failure.
        _exit(127);
    }
    // Without closing these copies the parent would hold the output's write end itself, and
    // runServing() would never read end of file.
    close(in[0]);
    close(out[1]);
    // A large input does not fit into the pipe at once, so this write may block until the child
    // has read enough of it.
    if (!input.empty() && write(in[1], input.data(), input.size()) != ssize_t(input.size()))
        ADD_FAILURE() << "cannot feed the child";
    // End of input for the child; with an empty input it comes at once.
    close(in[1]);
    return Child{pid, out[0]};
}

class PlatformSelectionTest : public PlatformTest, public testing::WithParamInterface<VrSelectionKind> {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = showTopLevel(VrRect{0, 0, 40, 40});
    }

    void TearDown() override
    {
        window.reset();
        PlatformTest::TearDown();
    }

    const char* xclipName() const { return GetParam() == VrSelectionKind::Clipboard ? "clipboard" : "primary"; }

    // Serves the platform's events while the child runs; answers its output.
    std::string runServing(Child child)
    {
        std::string output;
        // The read must not block: the child may be waiting for the library to answer, which
        // happens only when the loop comes round to the events again.
        fcntl(child.output, F_SETFL, O_NONBLOCK);
        VrEventSource& events = platform->events();
        for (int64_t deadline = VrPlatform::monotonicMs() + 10000; VrPlatform::monotonicMs() < deadline;) {
            VrNativeEvent event;
            while (events.nextEvent(event))
                seen.push_back(event);
            // The child's output is an extra input of the wait, so either an X event or new output
            // ends it. The 200 ms cap brings the loop back to its 10 s deadline when neither
            // comes.
            VrWaitInput input{child.output, WaitRead, 0};
            events.wait(200, &input, 1);
            char buffer[512];
            // Zero means that the writing side is closed and ends the loop; a negative result,
            // usually nothing to read yet, goes round again.
            ssize_t got = read(child.output, buffer, sizeof buffer);
            if (got > 0)
                output.append(buffer, size_t(got));
            else if (got == 0)
                break;
        }
        close(child.output);
        int status = 0;
        waitpid(child.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xclip failed";
        return output;
    }

    std::unique_ptr<VrNativeWindow> window;
};

TEST_P(PlatformSelectionTest, TextOfferedIsReadByAnotherClient)
{
    VrSelection& selection = platform->selection();
    const std::string text = "Grüße aus Corvane\nline two";
    int requests = 0;
    // own() receives a handler instead of the text: the text is produced when somebody asks for
    // it, which the request count proves.
    ASSERT_TRUE(selection.own(GetParam(), window->handle(), {selection.textType()},
                              [&](VrDataType type, std::string& data) {
                                  ++requests;
                                  EXPECT_EQ(type, selection.textType());
                                  data = text;
                                  return true;
                              }));
    EXPECT_TRUE(selection.owns(GetParam(), window->handle()));
    EXPECT_EQ(runServing(spawn({"xclip", "-o", "-selection", xclipName()}, "")), text);
    // At least one, because a client is free to ask more than once.
    EXPECT_GE(requests, 1);
    // Our own selection is read without going through the server.
    std::string data;
    EXPECT_TRUE(selection.read(GetParam(), window->handle(), selection.textType(), data, 1000));
    EXPECT_EQ(data, text);
    // TARGETS asks for the list of formats instead of the text. The reply must name UTF8_STRING,
    // the X name under which other clients look for this text.
    EXPECT_EQ(runServing(spawn({"xclip", "-o", "-selection", xclipName(), "-t", "TARGETS"}, "")).find("UTF8_STRING") !=
                  std::string::npos,
              true);
}

TEST_P(PlatformSelectionTest, TextSetByAnotherClientIsReadAndOwnershipLossReported)
{
    VrSelection& selection = platform->selection();
    // The library owns the selection first, so that xclip's claim takes something away.
    ASSERT_TRUE(selection.own(GetParam(), window->handle(), {selection.textType()}, [](VrDataType, std::string& d) {
        d = "ours";
        return true;
    }));
    const std::string text = "set by xclip: ✓ ünïcode";
    // -quiet keeps xclip in the foreground, serving until someone else owns the selection.
    Child xclip = spawn({"xclip", "-i", "-quiet", "-selection", xclipName()}, text);
    VrNativeEvent lost;
    // The loss also shows that xclip has taken over. Reading before it could still return "ours".
    ASSERT_TRUE(waitFor([&](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::SelectionLost && e.window == window->handle();
    }, &lost, 5000));
    EXPECT_EQ(lost.selection, GetParam());
    EXPECT_FALSE(selection.owns(GetParam(), window->handle()));

    std::vector<VrDataType> types = selection.offeredTypes(GetParam(), window->handle(), 2000);
    // Only membership is checked; xclip may offer further types in its own order.
    EXPECT_NE(std::find(types.begin(), types.end(), selection.textType()), types.end());
    std::string data;
    ASSERT_TRUE(selection.read(GetParam(), window->handle(), selection.textType(), data, 2000));
    EXPECT_EQ(data, text);

    // Taking the selection back ends xclip.
    ASSERT_TRUE(selection.own(GetParam(), window->handle(), {selection.textType()}, [](VrDataType, std::string&) {
        return false;
    }));
    // With -i xclip prints nothing, so the output is empty; the call is here to see it exit with
    // code 0 and to reap it.
    EXPECT_EQ(runServing(xclip), "");
}

TEST_P(PlatformSelectionTest, AMegabyteCrossesBothWays)
{
    // Large enough that xclip hands it over in pieces (INCR).
    std::string big;
    for (int i = 0; big.size() < 1 << 20; ++i)
        big += "line " + std::to_string(i) + " äöü\n";
    Child xclip = spawn({"xclip", "-i", "-quiet", "-selection", xclipName()}, big);
    VrSelection& selection = platform->selection();
    std::string data;
    bool read = false;
    // Until xclip owns the selection, whoever owned it before (an earlier test's xclip) answers.
    for (int attempt = 0; attempt < 100 && !(read && data.size() == big.size()); ++attempt) {
        read = selection.read(GetParam(), window->handle(), selection.textType(), data, 5000);
        if (!read || data.size() != big.size())
            drain(20);
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(data.size(), big.size());
    EXPECT_TRUE(data == big);

    ASSERT_TRUE(selection.own(GetParam(), window->handle(), {selection.textType()}, [&](VrDataType, std::string& d) {
        d = big;
        return true;
    }));
    EXPECT_EQ(runServing(xclip), "");
    std::string out = runServing(spawn({"xclip", "-o", "-selection", xclipName()}, ""));
    EXPECT_EQ(out.size(), big.size());
    EXPECT_TRUE(out == big);
}

TEST_F(PlatformTest, AnOwnerThatNeverAnswersCostsOnlyTheTimeOut)
{
    std::unique_ptr<VrNativeWindow> window = showTopLevel(VrRect{0, 0, 20, 20});
    // The test's own connection owns the clipboard and never looks at its events.
    Window mute = XCreateSimpleWindow(injector, DefaultRootWindow(injector), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(injector, XInternAtom(injector, "CLIPBOARD", False), mute, CurrentTime);
    // The claim must reach the server before the library asks over its own connection; requests on
    // two connections have no fixed order otherwise.
    XSync(injector, False);
    VrSelection& selection = platform->selection();
    // Starts non-empty to show that a failed read clears the string.
    std::string data = "stale";
    int64_t start = VrPlatform::monotonicMs();
    EXPECT_FALSE(selection.read(VrSelectionKind::Clipboard, window->handle(), selection.textType(), data, 300));
    int64_t spent = VrPlatform::monotonicMs() - start;
    // The read may not give up before its 300 ms; the upper bound leaves room for a slow machine.
    EXPECT_GE(spent, 300);
    EXPECT_LT(spent, 1000);
    EXPECT_EQ(data, "");
    EXPECT_TRUE(selection.offeredTypes(VrSelectionKind::Clipboard, window->handle(), 100).empty());
    XDestroyWindow(injector, mute);
    XSync(injector, False);
    window.reset();
}

TEST_F(PlatformTest, DataTypesAreNumberedOncePerName)
{
    VrSelection& selection = platform->selection();
    VrDataType color = selection.registerType("application/x-color");
    EXPECT_NE(color, 0);
    EXPECT_NE(color, selection.textType());
    EXPECT_EQ(selection.registerType("application/x-color"), color);
    // The plain text type is already registered, so its name gives the existing number.
    EXPECT_EQ(selection.registerType("text/plain"), selection.textType());
    EXPECT_STREQ(selection.typeName(color), "application/x-color");
    // 0 stands for no type, which is why a real type must differ from it.
    EXPECT_EQ(selection.registerType(""), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlatformSelectionTest,
                         testing::Values(VrSelectionKind::Clipboard, VrSelectionKind::Primary),
                         [](const testing::TestParamInfo<VrSelectionKind>& info) {
                             // Becomes the last part of the test's name, where letters and digits
                             // are allowed but spaces and dashes are not.
                             return info.param == VrSelectionKind::Clipboard ? "Clipboard" : "Primary";
                         });

} // namespace
