// The handler writes the signal's number into a pipe; nothing else is safe
// there. A watcher thread reads the pipe and runs the quit hook outside the
// signal context.
#include "VrSignalWatcher.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int consoleSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int consoleSignalCount = sizeof(consoleSignals) / sizeof(consoleSignals[0]);

// Written into the pipe to stop the watcher; no signal has number 0.
constexpr unsigned char stopByte = 0;

struct sigaction previousActions[consoleSignalCount];
int pipeRead = -1;
std::atomic<int> pipeWrite{-1};
std::atomic<bool> quitRequested{false};
std::atomic<bool> stopWatching{false};
std::thread watcher;
std::mutex stateMutex; // guards install/uninstall and the hook
VrSignalWatcher::QuitHook quitHook;

[[noreturn]] void dieOf(int signal)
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

void onConsoleSignal(int signal)
{
    if (quitRequested.exchange(true))
        dieOf(signal);
    int savedErrno = errno;
    unsigned char byte = static_cast<unsigned char>(signal);
    int fd = pipeWrite.load();
    if (fd < 0 || ::write(fd, &byte, 1) != 1)
        dieOf(signal);
    errno = savedErrno;
}

void deliver(int signal)
{
    VrSignalWatcher::QuitHook hook;
    {
        std::lock_guard<std::mutex> hold(stateMutex);
        hook = quitHook;
    }
    if (!hook)
        dieOf(signal);
    hook(signal);
}

void watch(int fd)
{
    for (;;) {
        unsigned char byte = stopByte;
        ssize_t n = ::read(fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || byte == stopByte || stopWatching.load())
            return;
        deliver(byte);
        if (stopWatching.load())
            return;
    }
}

} // namespace

void VrSignalWatcher::install()
{
    std::lock_guard<std::mutex> hold(stateMutex);
    if (pipeRead >= 0)
        return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return; // Without the pipe the signals keep their default action.
    pipeRead = fds[0];
    pipeWrite.store(fds[1]);
    quitRequested.store(false);
    stopWatching.store(false);

    // The watcher takes none of the process's signals itself.
    sigset_t all, previousMask;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previousMask);
    watcher = std::thread(watch, pipeRead);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

    struct sigaction action = {};
    action.sa_handler = onConsoleSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < consoleSignalCount; ++i)
        sigaction(consoleSignals[i], &action, &previousActions[i]);
}

void VrSignalWatcher::uninstall()
{
    std::unique_lock<std::mutex> hold(stateMutex);
    if (pipeRead < 0)
        return;
    for (int i = 0; i < consoleSignalCount; ++i)
        sigaction(consoleSignals[i], &previousActions[i], nullptr);
    stopWatching.store(true);
    int writeEnd = pipeWrite.exchange(-1);
    unsigned char stop = stopByte;
    while (::write(writeEnd, &stop, 1) < 0 && errno == EINTR) {
    }
    std::thread finished = std::move(watcher);
    int readEnd = pipeRead;
    pipeRead = -1;
    hold.unlock(); // the watcher may be inside the hook, which takes the lock
    if (finished.joinable()) {
        if (finished.get_id() == std::this_thread::get_id())
            finished.detach(); // the hook itself is tearing the process down
        else
            finished.join();
    }
    close(writeEnd);
    close(readEnd);
}

void VrSignalWatcher::setQuitHook(QuitHook hook)
{
    std::lock_guard<std::mutex> hold(stateMutex);
    quitHook = std::move(hook);
}
