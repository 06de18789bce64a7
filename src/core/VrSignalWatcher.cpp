// The system's handler records a console signal in a channel; a watcher thread of the
// library reads the channel and runs the quit hook outside the signal context.
#include "VrSignalWatcher.h"

#include "QThread.h"
#include "VrAllocGuard.h"
#include "VrException.h"
#include "platform/VrOSSignals.h"

#include <mutex>

namespace {

std::mutex hookMutex;
VrSignalWatcher::QuitHook quitHook;

void deliver(int signal)
{
    VrSignalWatcher::QuitHook hook;
    {
        std::lock_guard<std::mutex> hold(hookMutex);
        hook = quitHook;
    }
    if (!hook)
        VrOSSignals::dieOf(signal);
    hook(signal);
}

// Reads signals from the channel until its end.
class SignalWatcherThread : public QThread
{
public:
    explicit SignalWatcherThread(VrOSSignals::Channel channel) : QThread("Console events"), channel(channel) {}

    ~SignalWatcherThread() noexcept(false) override { wait(); }

protected:
    void run() override
    {
        while (int signal = VrOSSignals::awaitConsoleSignal(channel)) {
            try {
                deliver(signal);
            } catch (const VrException& e) {
                // The watcher must outlive a failing hook: the next event
                // still has to end the program.
                printMessage("%s\n", e.report().text());
            }
        }
    }

    int32_t cleanup() override { return 0; }

private:
    VrOSSignals::Channel channel;
};

std::mutex stateMutex; // guards install and uninstall
VrOSSignals::Channel channel = VrOSSignals::NoChannel;
SignalWatcherThread* watcher = nullptr;

void startWatcher(void* thread)
{
    static_cast<SignalWatcherThread*>(thread)->start(true);
}

} // namespace

void VrSignalWatcher::install()
{
    std::lock_guard<std::mutex> hold(stateMutex);
    if (channel != VrOSSignals::NoChannel)
        return;
    channel = VrOSSignals::openConsoleChannel();
    if (channel == VrOSSignals::NoChannel)
        return; // Without the channel the signals keep their default action.
    // The watcher takes none of the process's signals itself.
    watcher = VR_ALLOC_GUARDED(new SignalWatcherThread(channel));
    VrOSSignals::withSignalsBlocked(startWatcher, watcher);
    VrOSSignals::catchConsoleSignals();
}

void VrSignalWatcher::uninstall()
{
    std::lock_guard<std::mutex> hold(stateMutex);
    if (channel == VrOSSignals::NoChannel)
        return;
    VrOSSignals::releaseConsoleSignals();
    // A hook that tears the process down runs on the watcher itself, which
    // then must not wait for itself; it ends with the process.
    if (QThread::current() != watcher) {
        delete watcher;
        VrOSSignals::closeConsoleChannel(channel);
    }
    watcher = nullptr;
    channel = VrOSSignals::NoChannel;
}

void VrSignalWatcher::setQuitHook(QuitHook hook)
{
    std::lock_guard<std::mutex> hold(hookMutex);
    quitHook = std::move(hook);
}
