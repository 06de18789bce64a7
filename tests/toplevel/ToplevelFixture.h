// Shared set-up of the top-level window tests: an application on the private X server with its
// settings in a directory of its own, a watchdog, XTest input and the X utilities that read
// back what the window manager sees.
#pragma once

#include "VrApp.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

class ToplevelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the loop without waiting until no idle work is left.
    void pumpIdle();
    // Runs the loop until the condition holds or the time is up.
    bool runUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

    // Input through XTest on a connection of the test's own.
    void movePointer(int rootX, int rootY);
    void click(unsigned button);
    void key(unsigned long keysym);
    // Whether another client can grab the pointer now, i.e. nobody holds it.
    bool pointerFree();

    // The standard output of a shell command.
    static std::string commandOutput(const std::string& command);
    // The integer after the label in the output ("Absolute upper-left X:"), or -99999.
    static int field(const std::string& output, const std::string& label);

    // A window manager on the test's display, stopped by stopWindowManager or TearDown.
    bool startWindowManager();
    void stopWindowManager();

    std::string configDirectory;
    std::unique_ptr<VrApp> app;
    VrEventLoop* loop = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
    void* injector = nullptr;
    pid_t windowManager = -1;
};
