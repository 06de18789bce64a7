// Shared set-up of the platform tests: a connected platform, a second X connection that
// injects input with XTest, a watchdog, and helpers that pump events until one matches.
#pragma once

#include "platform/VrPlatform.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Ends the test binary when a test hangs, so a stuck wait fails fast instead of stalling CI.
class Watchdog {
public:
    explicit Watchdog(int seconds);
    ~Watchdog();

private:
    std::mutex lock;
    std::condition_variable disarmed;
    bool done = false;
    std::thread timer;
};

class PlatformTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the platform's events until one matches or the time is up; every event seen
    // is kept in seen.
    bool waitFor(const std::function<bool(const VrNativeEvent&)>& matches, VrNativeEvent* found = nullptr,
                 int timeoutMs = 3000);
    // Drains everything that arrives within the given time.
    void drain(int ms = 100);

    // A top-level window, mapped and exposed.
    std::unique_ptr<VrNativeWindow> showTopLevel(const VrRect& geometry);

    // Input through XTest on the test's own connection.
    void movePointer(int rootX, int rootY);
    void button(unsigned number, bool press);
    void key(unsigned long keysym, bool press);
    void tap(unsigned long keysym);

    std::unique_ptr<VrPlatform> platform;
    Display* injector = nullptr;
    std::vector<VrNativeEvent> seen;

private:
    std::unique_ptr<Watchdog> watchdog;
};
