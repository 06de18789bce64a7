// Console signals over sigaction and a pipe: the handler writes the signal's number into
// the pipe, which is all it may safely do.
#include "platform/VrOSSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int consoleSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int consoleSignalCount = sizeof(consoleSignals) / sizeof(consoleSignals[0]);

// Written into the pipe to end the channel; no signal has number 0.
constexpr unsigned char endMark = 0;

struct sigaction previousActions[consoleSignalCount];
std::atomic<int> pipeWrite{-1};
std::atomic<bool> quitRequested{false};

void onConsoleSignal(int signal)
{
    if (quitRequested.exchange(true))
        VrOSSignals::dieOf(signal);
    int savedErrno = errno;
    unsigned char byte = static_cast<unsigned char>(signal);
    int fd = pipeWrite.load();
    if (fd < 0 || ::write(fd, &byte, 1) != 1)
        VrOSSignals::dieOf(signal);
    errno = savedErrno;
}

class MaskRestore {
public:
    explicit MaskRestore(const sigset_t& previous) : previous(previous) {}
    ~MaskRestore() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    MaskRestore(const MaskRestore&) = delete;
    MaskRestore& operator=(const MaskRestore&) = delete;

private:
    sigset_t previous;
};

} // namespace

VrOSSignals::Channel VrOSSignals::openConsoleChannel()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return NoChannel;
    pipeWrite.store(fds[1]);
    quitRequested.store(false);
    return fds[0];
}

void VrOSSignals::catchConsoleSignals()
{
    struct sigaction action = {};
    action.sa_handler = onConsoleSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < consoleSignalCount; ++i)
        sigaction(consoleSignals[i], &action, &previousActions[i]);
}

void VrOSSignals::releaseConsoleSignals()
{
    for (int i = 0; i < consoleSignalCount; ++i)
        sigaction(consoleSignals[i], &previousActions[i], nullptr);
    int writeEnd = pipeWrite.exchange(-1);
    unsigned char end = endMark;
    while (::write(writeEnd, &end, 1) < 0 && errno == EINTR) {
    }
    close(writeEnd);
}

int VrOSSignals::awaitConsoleSignal(Channel channel)
{
    for (;;) {
        unsigned char byte = endMark;
        ssize_t n = ::read(int(channel), &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        return n <= 0 ? 0 : byte;
    }
}

void VrOSSignals::closeConsoleChannel(Channel channel)
{
    close(int(channel));
}

void VrOSSignals::dieOf(int signal)
{
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    kill(getpid(), signal);
    _exit(128 + signal);
}

void VrOSSignals::withSignalsBlocked(void (*start)(void* context), void* context)
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    MaskRestore restore(previous);
    start(context);
}
