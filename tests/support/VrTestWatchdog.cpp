// VrTestWatchdog: a thread that waits for the test to finish or gives up.
#include "VrTestWatchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// Waits on a second thread until the destructor sets done or the time runs out, in which case
// abort() ends the whole process. The test's name is copied beforehand for the message.
VrTestWatchdog::VrTestWatchdog(int seconds)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "the test";
    guard = std::thread([this, seconds, name] {
        std::unique_lock<std::mutex> hold(mutex);
        // The predicate covers spurious wake-ups and a done set before the wait began.
        if (!disarmed.wait_for(hold, std::chrono::seconds(seconds), [this] { return done; })) {
            std::fprintf(stderr, "Watchdog: %s still running after %d s, giving up.\n", name.c_str(), seconds);
            std::abort();
        }
    });
}

VrTestWatchdog::~VrTestWatchdog()
{
    {
        std::lock_guard<std::mutex> hold(mutex);
        done = true;
    }
    disarmed.notify_all();
    // The thread uses the mutex and the condition, so it must end before they are destroyed.
    guard.join();
}
