// VrTestWatchdog: ends a test binary whose test hangs, naming the test, so
// that a deadlock fails fast instead of stalling the run.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class VrTestWatchdog {
public:
    explicit VrTestWatchdog(int seconds);
    ~VrTestWatchdog();
    VrTestWatchdog(const VrTestWatchdog&) = delete;
    VrTestWatchdog& operator=(const VrTestWatchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable disarmed;
    bool done = false;
    std::thread guard;
};
