// The test program loses its X server at points spread over its start-up: whatever it was
// doing, it ends with exit status 1 and says why, never by a signal. Each run has a private
// server of its own, killed outright.
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* LostText = "X11: lost the connection to the X server \"";
constexpr const char* NotOpenedText = "unable to open display";

// An Xvfb that tells its display number on its standard output.
std::unique_ptr<ChildProcess> startServer(std::string& display)
{
    auto server = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                                 "+extension", "GLX"},
        ChildProcess::Environment{});
    if (!server->waitForOutput("\n"))
        return nullptr;
    // Built by appending: g++ 12 warns falsely (-Wrestrict) when a string is summed here.
    display.clear();
    display += ':';
    display += server->out().substr(0, server->out().find('\n'));
    return server;
}

} // namespace

TEST(LostServer, EveryPointOfStartUpEndsWithStatusOneAndTheReason)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("lostserver_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    int lost = 0;
    for (int point = 0; point < 20; point++) {
        const auto delay = std::chrono::milliseconds(5 + point * 10);
        std::string display;
        std::unique_ptr<ChildProcess> server = startServer(display);
        ASSERT_TRUE(server) << "Xvfb did not start";
        const auto started = std::chrono::steady_clock::now();
        ChildProcess program(VR_QUADRIVU, {},
                             {{"DISPLAY", display.c_str()},
                              {"HOME", home.c_str()},
                              {"XDG_CONFIG_HOME", home.c_str()}});
        std::this_thread::sleep_until(started + delay);
        server->sendSignal(SIGKILL);
        server->finish();
        program.finish();
        SCOPED_TRACE("killed " + std::to_string(delay.count()) + " ms after start");
        ASSERT_TRUE(program.exited()) << program.describe();
        EXPECT_EQ(program.exitCode(), 1) << program.describe();
        const bool saysLost = program.err().find(LostText) != std::string::npos;
        const bool saysNotOpened = program.err().find(NotOpenedText) != std::string::npos;
        EXPECT_TRUE(saysLost || saysNotOpened) << program.describe();
        lost += saysLost ? 1 : 0;
    }
    // Most points fall after the connection was made, when the server goes mid-start-up.
    EXPECT_GE(lost, 5);
    std::filesystem::remove_all(home);
}
