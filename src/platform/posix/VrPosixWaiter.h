// The wait of the POSIX backends: one poll() over a wake-up eventfd, an optional window
// system connection and the caller's extra inputs, with a time-out.
#pragma once

#include "platform/VrPlatformTypes.h"

#include <poll.h>
#include <vector>

class VrPosixWaiter {
public:
    VrPosixWaiter();
    ~VrPosixWaiter();
    VrPosixWaiter(const VrPosixWaiter&) = delete;
    VrPosixWaiter& operator=(const VrPosixWaiter&) = delete;

    // Async-signal-safe and thread-safe: one write to the eventfd.
    void wake();
    void clearWake();
    // connectionFd -1 waits without a window system.
    VrWaitResult wait(int connectionFd, int timeoutMs, VrWaitInput* inputs, int inputCount);

private:
    int wakeFd = -1;
    // Kept between waits, so that waiting allocates nothing once it has seen its inputs.
    std::vector<pollfd> fds;
};
