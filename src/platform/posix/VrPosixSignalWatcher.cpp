// The handler writes the signal's number into a pipe; nothing else is safe
// there. A watcher thread of the library reads the pipe and runs the quit
// hook outside the signal context.
#include "VrSignalWatcher.h"

#include "QThread.h"
#include "VrAllocGuard.h"
#include "VrException.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int consoleSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int consoleSignalCount = sizeof(consoleSignals) / sizeof(consoleSignals[0]);

// Written into the pipe to stop the watcher; no signal has number 0.
constexpr unsigned char stopByte = 0;

struct sigaction previousActions[consoleSignalCount];
std::atomic<int> pipeWrite{-1};
std::atomic<bool> quitRequested{false};
std::mutex hookMutex;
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
        std::lock_guard<std::mutex> hold(hookMutex);
        hook = quitHook;
    }
    if (!hook)
        dieOf(signal);
    hook(signal);
}

// Reads signal numbers from the pipe until the stop byte arrives.
class SignalWatcherThread : public QThread
{
public:
    explicit SignalWatcherThread(int readEnd)
        : QThread("Console events")
        , pipeRead(readEnd)
    {
    }

    ~SignalWatcherThread() noexcept(false) override { wait(); }

protected:
    void run() override
    {
        for (;;) {
            unsigned char byte = stopByte;
            ssize_t n = ::read(pipeRead, &byte, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || byte == stopByte)
                return;
            try {
                deliver(byte);
            } catch (const VrException& e) {
                // The watcher must outlive a failing hook: the next event
                // still has to end the program.
                printMessage("%s\n", e.report().text());
            }
        }
    }

    int32_t cleanup() override { return 0; }

private:
    int pipeRead;
};

std::mutex stateMutex; // guards install and uninstall
int pipeRead = -1;
SignalWatcherThread* watcher = nullptr;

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

    // The watcher takes none of the process's signals itself.
    sigset_t all, previousMask;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previousMask);
    watcher = VR_ALLOC_GUARDED(new SignalWatcherThread(pipeRead));
    try {
        watcher->start(true);
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        throw;
    }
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
    std::lock_guard<std::mutex> hold(stateMutex);
    if (pipeRead < 0)
        return;
    for (int i = 0; i < consoleSignalCount; ++i)
        sigaction(consoleSignals[i], &previousActions[i], nullptr);
    int writeEnd = pipeWrite.exchange(-1);
    unsigned char stop = stopByte;
    while (::write(writeEnd, &stop, 1) < 0 && errno == EINTR) {
    }
    // A hook that tears the process down runs on the watcher itself, which
    // then must not wait for itself; it ends with the process.
    if (QThread::current() != watcher) {
        delete watcher;
        close(pipeRead);
    }
    watcher = nullptr;
    close(writeEnd);
    pipeRead = -1;
}

void VrSignalWatcher::setQuitHook(QuitHook hook)
{
    std::lock_guard<std::mutex> hold(hookMutex);
    quitHook = std::move(hook);
}
