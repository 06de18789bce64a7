// The error funnel: an X error outside a trap becomes a warning and the program goes on;
// one inside a trap becomes VrWindowException with the backend's text; a lost server
// connection ends the program with a message and exit status 1.
#include "PlatformFixture.h"

#include "VrWindowException.h"
#include "platform/x11/VrX11LostConnectionGuard.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Not a window of any client.
constexpr VrNativeHandle bogusWindow = 0x3fffff0;

class PlatformErrorTest : public PlatformTest {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PlatformErrorTest, AnErrorOutsideATrapIsAWarningAndTheProgramGoesOn)
{
    testing::internal::CaptureStderr();
    std::unique_ptr<VrNativeWindow> foreign = platform->attachWindow(bogusWindow);
    foreign->map();
    platform->sync();
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("X11: BadWindow"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("X_MapWindow"), std::string::npos) << warnings;

    // The connection still works.
    std::unique_ptr<VrNativeWindow> window = showTopLevel(VrRect{0, 0, 30, 30});
    EXPECT_NE(window->handle(), 0u);
}

TEST_F(PlatformErrorTest, CallsThatTrapTheirErrorsAnswerFalse)
{
    int x = 0, y = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform->translate(bogusWindow, platform->rootWindow(), 1, 2, x, y));
    platform->sync();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(platform->translate(platform->rootWindow(), platform->rootWindow(), 1, 2, x, y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST_F(PlatformErrorTest, AWindowThatCannotBeMadeRaisesVrWindowException)
{
    // Whether this exception ends the program when it is made is the exception class's
    // policy; the platform's part is to raise it with the native reason.
    EXPECT_EXIT(
        {
            VrNativeWindowSpec spec;
            spec.parent = bogusWindow;
            try {
                platform->createWindow(spec);
            } catch (const VrWindowException& error) {
                std::fprintf(stderr, "caught: %s\n", error.report().text());
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        [](int status) { return status != 0; }, "X11: cannot create window: BadWindow");
}

// Starts a server of its own, so that it can be killed under the connection.
pid_t startServer(std::string& displayName)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    char number[32] = "";
    ssize_t got = read(ready[0], number, sizeof number - 1);
    close(ready[0]);
    if (got <= 0)
        return -1;
    number[got] = '\0';
    // Built by appending: g++ 12 warns falsely (-Wrestrict) when a string is assigned or summed here.
    displayName.clear();
    displayName += ':';
    displayName += std::to_string(std::atoi(number));
    return pid;
}

// Connects to a server of its own, kills it and keeps talking: never returns.
[[noreturn]] void loseTheConnection()
{
    // A server started at the same moment elsewhere can take the display number first;
    // another try finds a free one.
    std::unique_ptr<VrPlatform> platform;
    pid_t server = -1;
    for (int attempt = 0; attempt < 5 && !platform; ++attempt) {
        std::string name;
        std::string failure;
        server = startServer(name);
        if (server > 0)
            platform = VrPlatform::connect(name.c_str(), failure);
        if (!platform && server > 0) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
    }
    if (!platform)
        std::_Exit(2);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    for (;;) {
        platform->sync();
        usleep(10000);
    }
}

TEST(PlatformConnectionLoss, EndsTheProgramWithAMessageAndStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loseTheConnection(), testing::ExitedWithCode(1), "X11: lost the connection to the X server");
}

// A fault the way the GL vendor library has one when an answer is missing.
__attribute__((noinline, no_sanitize("undefined"))) void faultOnMissingAnswer()
{
    volatile int* answer = nullptr;
    *answer = 1;
}

// Inside the guard, with the server killed under a connection of its own: never returns.
[[noreturn]] void faultWithTheServerGone()
{
    std::string name;
    pid_t server = -1;
    Display* display = nullptr;
    // Servers started at the same moment by other tests may take the display first.
    for (int attempt = 0; attempt < 3 && !display; attempt++) {
        server = startServer(name);
        display = server > 0 ? XOpenDisplay(name.c_str()) : nullptr;
        if (!display && server > 0) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
    }
    if (!display)
        std::_Exit(2);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    VrX11LostConnectionGuard guard(display);
    faultOnMissingAnswer();
    std::_Exit(3);
}

// Inside the guard, with the server alive: never returns.
[[noreturn]] void faultWithTheServerThere()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        std::_Exit(2);
    VrX11LostConnectionGuard guard(display);
    faultOnMissingAnswer();
    std::_Exit(3);
}

TEST(PlatformConnectionLoss, AFaultInGLXWithTheServerGoneEndsLikeALostConnection)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(faultWithTheServerGone(), testing::ExitedWithCode(1),
                "X11: lost the connection to the X server \":[0-9]+\"; the program ends.");
}

TEST(PlatformConnectionLoss, AnyOtherFaultInsideTheGuardGoesToTheHandlerBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sanitizer's report or the library's crash notice, whichever handler was there.
    EXPECT_DEATH(faultWithTheServerThere(), "SEGV|Access violation");
}

TEST(PlatformConnect, AnUnreachableDisplayGivesTheReason)
{
    std::string failure;
    EXPECT_EQ(VrPlatform::connect(":9999", failure), nullptr);
    EXPECT_NE(failure.find("X11: cannot open display \":9999\""), std::string::npos) << failure;
}

} // namespace
