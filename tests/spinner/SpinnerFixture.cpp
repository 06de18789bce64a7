// The spinner tests' fixture over the GUI fixture: XTest keys, the bells the server rings and
// xclip as the other client of the clipboard; never a mock.
#include "SpinnerFixture.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

void SpinnerTest::SetUp()
{
    VrGuiTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(peer.hearBells());
}

void SpinnerTest::TearDown()
{
    // No key or button stays held for the next test.
    if (peer.display())
        peer.releaseAll();
    if (clipboardWriter > 0) {
        kill(clipboardWriter, SIGTERM);
        waitpid(clipboardWriter, nullptr, 0);
    }
    VrGuiTest::TearDown();
}

VrTopWindow* SpinnerTest::shell(int32_t w, int32_t h)
{
    return new VrTopWindow(app.get(), "Spinner", nullptr, nullptr, DecorAll, 40, 40, w, h);
}

void SpinnerTest::updatePass()
{
    app->refresh();
    while (loop->hasIdleWork())
        app->runPending();
}

void SpinnerTest::key(uint32_t symbol, bool press)
{
    peer.key(symbol, press);
    pump(10);
}

void SpinnerTest::tap(uint32_t symbol)
{
    key(symbol, true);
    key(symbol, false);
}

void SpinnerTest::chord(std::initializer_list<uint32_t> modifiers, uint32_t symbol)
{
    for (uint32_t modifier : modifiers)
        key(modifier, true);
    tap(symbol);
    for (uint32_t modifier : modifiers)
        key(modifier, false);
}

void SpinnerTest::type(const char* text)
{
    for (const char* c = text; *c; c++) {
        peer.type(std::string(1, *c));
        pump(10);
    }
}

std::string SpinnerTest::readClipboard(const char* selection)
{
    // xclip asks the owner, which is this process: the loop has to run while it waits.
    std::string command = std::string("xclip -o -selection ") + selection + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<popen failed>";
    int fd = fileno(pipe);
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 2000};
        if (select(fd + 1, &readable, nullptr, nullptr, &wait) > 0) {
            char buffer[256];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, size_t(n));
        }
    }
    pclose(pipe);
    return out;
}

void SpinnerTest::writeClipboard(const std::string& text, const char* selection)
{
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(input[0], 0);
        close(input[0]);
        close(input[1]);
        execlp("xclip", "xclip", "-quiet", "-i", "-selection", selection, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    ASSERT_EQ(write(input[1], text.data(), text.size()), ssize_t(text.size()));
    close(input[1]);
    clipboardWriter = pid;
    // Wait until the server names xclip's window as the owner.
    Atom atom = XInternAtom(peer.display(), selection[0] == 'c' ? "CLIPBOARD" : "PRIMARY", False);
    ASSERT_TRUE(pumpUntil([&] {
        Window owner = XGetSelectionOwner(peer.display(), atom);
        return owner != None && (!app->eventLoop()->clipboardOwner() || selection[0] != 'c');
    })) << "xclip never took the selection";
    pump(50);
}
