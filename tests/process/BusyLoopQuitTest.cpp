// A console event ends a program whose loop never waits: the quit it posts is handled on
// the next pass although timers and paints keep every pass busy.
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(BusyLoopQuit, SigtermEndsALoopKeptBusyByTimersAndPaintsWithinItsCleanUp)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("busyquit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string config = (home / "config").string();
    ChildProcess child(VR_PROCESS_HELPER, {},
                       {{"DISPLAY", nullptr},
                        {"VR_HELPER_ACTION", "busy-quit"},
                        {"HOME", home.c_str()},
                        {"XDG_CONFIG_HOME", config.c_str()}});
    ASSERT_TRUE(child.waitForOutput("ready\n")) << child.describe();

    const auto signalled = std::chrono::steady_clock::now();
    child.sendSignal(SIGTERM);
    ASSERT_TRUE(child.waitForOutput("loop ended with 0\n", 5000)) << child.describe();
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - signalled).count(), 200);

    child.finish();
    ASSERT_EQ(child.exitCode(), 0) << child.describe();
    EXPECT_NE(child.out().find("loop ended with 0\nexit callback fatal=0\n"), std::string::npos)
        << child.describe();
    const std::filesystem::path written = std::filesystem::path(config) / "zeltrc" / "ProcessTests" / "BusyHelper.ini";
    EXPECT_NE(readWholeFile(written).find("Changed=yes"), std::string::npos) << written;
    std::filesystem::remove_all(home);
}
