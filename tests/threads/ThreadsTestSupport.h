// Helpers of the threading tests: a watchdog that fails a hung test fast,
// a QThread that runs a lambda and counts its clean-ups, and a poll with a
// deadline for states another thread reaches.
#pragma once

#include "QThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

// Aborts the test binary when the scope is still open after the time-out.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : guard([this, seconds] {
              std::unique_lock<std::mutex> hold(lock);
              if (!disarmed.wait_for(hold, std::chrono::seconds(seconds), [this] { return done; })) {
                  std::fprintf(stderr, "Watchdog: test still running after %d s, giving up.\n", seconds);
                  std::abort();
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        disarmed.notify_all();
        guard.join();
    }

private:
    std::mutex lock;
    std::condition_variable disarmed;
    bool done = false;
    std::thread guard;
};

class ThreadsTest : public testing::Test {
protected:
    Watchdog watchdog{60};
};

// Runs body as the thread's run(); its destructor ends the thread first, so
// the body's captures stay valid while it runs.
class LambdaThread : public QThread {
public:
    explicit LambdaThread(std::function<void()> body, const char* name = "lambda thread", bool autoDelete = false)
        : QThread(name, autoDelete), body(std::move(body))
    {
    }

    ~LambdaThread() override
    {
        requestTermination();
        wait();
    }

    std::atomic<int> cleanups{0};
    std::atomic<uint64_t> cleanupThread{0};
    int32_t cleanupResult = 0;

protected:
    void run() override { body(); }

    int32_t cleanup() override
    {
        ++cleanups;
        cleanupThread = currentThreadId();
        return cleanupResult;
    }

private:
    std::function<void()> body;
};

// Polls until ready() holds; false after the time-out.
template <typename Ready>
bool eventually(Ready ready, int milliseconds = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline int64_t millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
