// The test program run as its user runs it, as a child process on the private X server: the
// options "-help" lists are the ones it takes, a word nobody knows is reported on standard
// error and the program still starts, and closing its window ends it with 0.
#include "ChildProcess.h"
#include "VrTestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* const program = VR_QUADRIVU;

// The program's own leak report would change its exit code; its settings go to a scratch place.
const std::string& settingsDirectory()
{
    static const std::string directory = "/tmp/quadrivu-program-test-" + std::to_string(getpid());
    return directory;
}

ChildProcess::Environment quietEnvironment(const char* display)
{
    return {{"ASAN_OPTIONS", "detect_leaks=0"}, {"DISPLAY", display}, {"XDG_CONFIG_HOME", settingsDirectory().c_str()}};
}

std::string commandOutput(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

// The window of that title as xwininfo finds it, waiting up to the time for it to appear.
unsigned long waitForWindow(const std::string& title, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        const std::string report = commandOutput("xwininfo -name '" + title + "' 2>/dev/null");
        const size_t at = report.find("Window id: ");
        if (at != std::string::npos && report.find("IsViewable") != std::string::npos)
            return std::strtoul(report.c_str() + at + 11, nullptr, 16);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

} // namespace

TEST(Program, HelpListsEveryOptionAndEndsWithoutAWindow)
{
    ChildProcess child(program, {"-help"}, quietEnvironment(nullptr));
    child.finish();
    ASSERT_EQ(child.exitCode(), 0) << child.describe();
    for (const char* entry : {"  -sysinfo ", "  -vrhanded=<left|right> ", "  -vrmemoryfull=<fpno> ",
                              "  -vrscreenscale=<%> ", "  -vrscreensize=w,h ", "  -vrtrans-language=<ll> ",
                              "  -vrtrans-country=<cc> ", "  -vrtrans-dump<n> ", "  -vrtrans-dumpgzip<n> ",
                              "  -tracelevel <n> ", "  -maxcolors <n> "})
        EXPECT_NE(child.out().find(std::string("\n") + entry), std::string::npos) << entry << "\n" << child.out();
    EXPECT_EQ(child.err().find("Unknown option"), std::string::npos) << child.err();
}

TEST(Program, DumpOptionWithoutAnEmbeddedFileSaysSoAndEnds)
{
    // The program embeds no translation file: the dump says so and ends the program as failed.
    ChildProcess child(program, {"-vrtrans-dump0"}, quietEnvironment(nullptr));
    child.finish();
    ASSERT_EQ(child.exitCode(), 1) << child.describe();
    EXPECT_NE(child.err().find("There is no embedded translation file no 0"), std::string::npos) << child.describe();
}

TEST(Program, UnknownOptionIsReportedAndTheProgramStillStarts)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the GUI tests run on the private X server";
    ChildProcess child(program, {"-nosuchoption", "-vrscreenscale=120", "-tracelevel", "1", "-vrtrans-dumpx"},
                       quietEnvironment(display));
    const unsigned long window = waitForWindow("Corvane Quadrivu", 20000);
    ASSERT_NE(window, 0ul) << "the program did not start";
    VrTestPeer peer;
    ASSERT_NO_FATAL_FAILURE(peer.open());
    peer.sendDeleteWindow(window);
    child.finish();
    // The settings it wrote at the end go with the test.
    std::filesystem::remove_all(settingsDirectory());
    ASSERT_EQ(child.exitCode(), 0) << child.describe();
    const std::string& err = child.err();
    EXPECT_NE(err.find("Unknown option '-nosuchoption' passed to quadrivu; -help lists the options\n"),
              std::string::npos)
        << err.substr(0, 2000);
    EXPECT_NE(err.find("Unknown option '-vrtrans-dumpx' passed to quadrivu; -help lists the options\n"),
              std::string::npos)
        << err.substr(0, 2000);
    EXPECT_EQ(err.find("'-vrscreenscale=120'"), std::string::npos) << "a library option is not unknown";
    EXPECT_EQ(err.find("'1'"), std::string::npos) << "the trace level's value went with it";
    // "-tracelevel 1" does what "-help" says: the messages the loop hands to windows, on stderr.
    EXPECT_NE(err.find("): message "), std::string::npos) << err.substr(0, 2000);
}
