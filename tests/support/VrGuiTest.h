// VrGuiTest: the base fixture of the tests on the X server: an application with its settings
// in a private directory, a connection of the test's own for input and readback, a watchdog,
// and loops that run until a condition holds or for a time.
#pragma once

#include "VrApp.h"
#include "VrTestPeer.h"
#include "VrTestPixels.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class VrWindow;

class VrGuiTest : public testing::Test {
protected:
    // Whether SetUp starts the application, or the test does once it has prepared its settings.
    enum class Start { InSetUp, ByTest };

    explicit VrGuiTest(std::string name, Start start = Start::InSetUp, int watchdogSeconds = 60);

    void SetUp() override;
    void TearDown() override;

    // Opens the display and makes the application's resources; settings written before are read.
    void start();

    // Runs the loop without waiting until no idle work is left.
    void pumpIdle();
    // Waits on the loop, one event at a time, until the condition holds or the time is up.
    bool runUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
    // Runs whatever is pending, idle work included, for the given time.
    void pump(int ms = 50);
    // Runs whatever is pending until the condition holds or the time is up.
    bool pumpUntil(const std::function<bool()>& condition, int ms = 3000);
    // Puts the loop's timers on a clock that only passTime moves, so that a test of what timers
    // do never waits for real time to pass. It stays until the application goes.
    void freezeClock();
    // Moves the frozen clock on a millisecond at a time, running what is pending at each step, so
    // that every timer falling due on the way fires at its own moment.
    void passTime(int ms);

    // Creates and shows the window, waits until the server shows it, gives it the keyboard focus
    // as a window manager would and lets the paints finish.
    void realize(VrWindow* window);
    // Runs the loop until the requests of both connections are done and no idle work is left.
    void settle();
    // Pointer input through XTest, each step followed by a turn of the loop; positions are in
    // the window's coordinates.
    void moveTo(const VrWindow* window, int x, int y);
    void button(bool press, unsigned number = 1);

    // What the X server knows of a window: geometry in its parent, and whether it is viewable.
    struct ServerView {
        int x = 0, y = 0, width = 0, height = 0;
        int rootX = 0, rootY = 0;
        bool viewable = false;
        bool mapped = false;
    };
    ServerView serverView(const VrWindow* window);
    // A rectangle of the window as the server holds it once the application's drawing is done;
    // a width or height of 0 stands for the window's own.
    VrTestPixels read(const VrWindow* window, int x = 0, int y = 0, int w = 0, int h = 0);

    std::string configDirectory;
    std::unique_ptr<VrApp> app;
    VrEventLoop* loop = nullptr;
    VrTestPeer peer;

private:
    std::string name;
    Start when;
    int watchdogSeconds;
    std::unique_ptr<VrTestWatchdog> watchdog;
};
