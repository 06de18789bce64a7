// What the synchronisation classes share behind their headers: the wake
// signal a blocked thread sleeps on. The state a sleeper waits for lives in
// atomics that the waker sets before it rings, and the ring takes the
// signal's lock, so a sleeper that checked its state cannot miss it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class QWakeSignal {
public:
    void ring()
    {
        std::lock_guard<std::mutex> hold(lock);
        changed.notify_all();
    }

    // Sleeps until ready() holds; false when the time-out passed first.
    // A negative time-out waits without limit.
    template <typename Ready>
    bool sleepUntil(Ready ready, int milliseconds)
    {
        std::unique_lock<std::mutex> hold(lock);
        if (milliseconds < 0) {
            changed.wait(hold, ready);
            return true;
        }
        return changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ready);
    }

private:
    std::mutex lock;
    std::condition_variable changed;
};

#include "platform/VrOSThread.h"

#include <cstdint>

// The system's id of the calling thread. Asking the kernel costs a system
// call, and every lock needs it, so each thread asks once.
inline uint64_t callerThreadId()
{
    static constinit thread_local uint64_t cached __attribute__((tls_model("initial-exec"))) = 0;
    if (cached == 0)
        cached = VrOSThread::callerId();
    return cached;
}
