// poll() with a wake-up eventfd: a post from another thread ends the wait at once.
#include "platform/posix/VrPosixWaiter.h"

#include "VrOSError.h"
#include "VrString.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

// Blocks a thread in poll() until the window connection, a caller's input, a wake-up or the
// time-out ends the wait. wake() adds to the eventfd's counter and wait() resets it when it
// reports Woken. The descriptor is non-blocking, so neither side can hang on it.
VrPosixWaiter::VrPosixWaiter() : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (wakeFd < 0)
        VRERRH_THROW_OS(errno, 0, "eventfd");
}

VrPosixWaiter::~VrPosixWaiter()
{
    close(wakeFd);
}

void VrPosixWaiter::wake()
{
    uint64_t one = 1;
    // A full counter already means "woken"; nothing else can go wrong here.
    while (write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// One read takes the whole counter back to zero, so several wake() calls before it count as one.
// With nothing pending the read fails with EAGAIN and the loop ends.
void VrPosixWaiter::clearWake()
{
    uint64_t count = 0;
    while (read(wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

VrWaitResult VrPosixWaiter::wait(int connectionFd, int timeoutMs, VrWaitInput* inputs, int inputCount)
{
    fds.clear();
    // The order is fixed: wake-up at 0, connection at 1, input i at i + 2. poll() skips a negative
    // descriptor, so connection -1 needs no special case.
    fds.push_back({wakeFd, POLLIN, 0});
    fds.push_back({connectionFd, POLLIN, 0});
    for (int i = 0; i < inputCount; ++i) {
        short events = 0;
        if (inputs[i].watch & WaitRead)
            events |= POLLIN;
        if (inputs[i].watch & WaitWrite)
            events |= POLLOUT;
        if (inputs[i].watch & WaitException)
            events |= POLLPRI;
        inputs[i].ready = 0;
        fds.push_back({int(inputs[i].handle), events, 0});
    }
    int result = poll(fds.data(), nfds_t(fds.size()), timeoutMs < 0 ? -1 : timeoutMs);
    if (result < 0)
        // A signal arrived: its handler has set what it wants the loop to see.
        return errno == EINTR ? VrWaitResult::Woken : VrWaitResult::Timeout;
    if (result == 0)
        return VrWaitResult::Timeout;

    bool anyInput = false;
    for (int i = 0; i < inputCount; ++i) {
        short revents = fds[size_t(i) + 2].revents;
        unsigned ready = 0;
        // A hang-up counts as readable, so that the reader comes to see the end of the stream.
        if (revents & (POLLIN | POLLHUP))
            ready |= inputs[i].watch & WaitRead;
        if (revents & POLLOUT)
            ready |= inputs[i].watch & WaitWrite;
        if (revents & (POLLPRI | POLLERR | POLLNVAL))
            ready |= inputs[i].watch & WaitException;
        inputs[i].ready = ready;
        anyInput |= ready != 0;
    }
    // The connection goes before the wake-up. A wake-up pending at the same time is not cleared
    // and ends the next wait at once; the inputs' ready bits are already filled in either way.
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
        return VrWaitResult::NativeEvent;
    if (fds[0].revents & POLLIN) {
        clearWake();
        return VrWaitResult::Woken;
    }
    return anyInput ? VrWaitResult::Input : VrWaitResult::Timeout;
}
