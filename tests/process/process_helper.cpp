// A program entry like the test program's, run as a child process by the
// process tests: start-up, options and exit paths need a process of their own.
// VR_HELPER_ACTION chooses what it does after start-up; VR_HELPER_DEPENDENCIES
// adds initialisers with broken dependencies.
#include "QThread.h"
#ifdef VR_HELPER_APPLICATION
#include "VrApp.h"
#include "VrRootWindow.h"
#endif
#include "VrProcess.h"
#include "VrProcess_StaticDepend.h"
#include "VrProcess_StaticInitBase.h"
#include "VrRegistry.h"
#include "VrSignalWatcher.h"
#include "VrStream.h"

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

// Logs its init and deinit to standard error, and whether the primary
// thread object already existed when it ran.
class LoggingInit : public VrProcess_StaticInitBase
{
public:
    explicit LoggingInit(const char* name, const char* consoleText = nullptr)
        : VrProcess_StaticInitBase(name)
        , consoleText(consoleText)
    {
    }

    bool init(int, char**, VrStream& out) override
    {
        std::fprintf(stderr, "init %s primary=%s\n", initName(), QThread::current() ? "yes" : "no");
        if (consoleText)
            out << consoleText;
        return false;
    }

    void deinit() override { std::fprintf(stderr, "deinit %s\n", initName()); }

private:
    const char* consoleText;
};

// Registered against their dependency order: C needs B, B needs A.
LoggingInit initC("TestC");
LoggingInit initB("TestB", "Console text of TestB\n");
LoggingInit initA("TestA");
VrProcess_StaticDepend cNeedsB(&initC, "TestB", "tests/process/process_helper.cpp", 1001);
VrProcess_StaticDepend bNeedsA(&initB, "TestA", "tests/process/process_helper.cpp", 1002);

// Broken declarations, made only when the test asks for them.
bool declareBrokenDependencies()
{
    const char* kind = std::getenv("VR_HELPER_DEPENDENCIES");
    if (!kind)
        return false;
    if (std::strcmp(kind, "cycle") == 0) {
        static LoggingInit cycleX("CycleX");
        static LoggingInit cycleY("CycleY");
        static VrProcess_StaticDepend xNeedsY(&cycleX, "CycleY", "tests/process/process_helper.cpp", 2001);
        static VrProcess_StaticDepend yNeedsX(&cycleY, "CycleX", "tests/process/process_helper.cpp", 2002);
        // Outside the cycle, but it depends on a member of it.
        static LoggingInit cycleW("CycleW");
        static VrProcess_StaticDepend wNeedsX(&cycleW, "CycleX", "tests/process/process_helper.cpp", 2003);
    } else if (std::strcmp(kind, "unknown") == 0) {
        static VrProcess_StaticDepend aNeedsNobody(&initA, "Nobody", "tests/process/unknown.cpp", 77);
    }
    return true;
}
const bool brokenDependenciesDeclared = declareBrokenDependencies();

void printState()
{
    VrProcess::ScreenSize limit = VrProcess::screenSizeLimit();
    std::printf("handedness=%d scale=%u scaled4=%u scaled2=%u size=%d,%d level=%d\n",
                VrProcess::userHandedness(), VrProcess::screenScale(), VrProcess::scaled(4),
                VrProcess::scaled(2), limit.width, limit.height, VrProcess::memoryFullLevel());
}

// Waits for the console event to reach the quit hook, as the event loop
// would, and returns from the entry like the loop's run().
int waitForQuit()
{
    std::mutex mutex;
    std::condition_variable quit;
    int signalSeen = 0;
    VrSignalWatcher::setQuitHook([&](int signal) {
        std::lock_guard<std::mutex> hold(mutex);
        signalSeen = signal;
        quit.notify_all();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    std::unique_lock<std::mutex> hold(mutex);
    // Watchdog: a hook that is never called fails the test instead of hanging it.
    if (!quit.wait_for(hold, std::chrono::seconds(20), [&] { return signalSeen != 0; }))
        return 3;
    std::printf("quit by signal %d\n", signalSeen);
    VrSignalWatcher::setQuitHook(nullptr);
    return 0;
}

// Recurses until the stack runs out, on a library thread.
class OverflowingThread : public QThread
{
public:
    OverflowingThread()
        : QThread("Overflowing thread")
    {
    }
    ~OverflowingThread() noexcept(false) override { wait(); }

protected:
    void run() override { recurse(1); }
    int32_t cleanup() override { return 0; }

private:
    __attribute__((noinline)) static int recurse(int depth)
    {
        volatile char frame[1024];
        frame[0] = char(depth);
        if (depth == stopDepth)
            return frame[0];
        return recurse(depth + 1) + frame[0];
    }

    // Never reached; read at run time so that the recursion is not infinite
    // as far as the compiler can tell.
    static inline volatile int stopDepth = -1;
};

// Ends the process from a thread other than the primary one.
class ExitingThread : public QThread
{
public:
    ExitingThread()
        : QThread("Exiting thread")
    {
    }
    ~ExitingThread() noexcept(false) override { wait(); }

protected:
    void run() override { VrProcess::exit(5); }
    int32_t cleanup() override { return 0; }
};

#ifdef VR_HELPER_APPLICATION
// Keeps the loop busy as a program drawing without pause does: its timer is re-armed for
// 0 ms and a paint is queued on every pass, so the loop never waits.
class BusyWork : public VrObject
{
public:
    explicit BusyWork(VrApp& app)
        : app(app)
    {
    }

    int32_t handle(VrObject*, VrSelector selector, void*) override
    {
        if (vrSelectorType(selector) != MsgTimeout)
            return 0;
        if (++passes == 100) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
        app.addTimeout(this, 1, 0);
        app.eventLoop()->invalidate(app.getRootWindow(), 0, 0, 1, 1);
        return 1;
    }

private:
    VrApp& app;
    long passes = 0;
};

// Runs the busy loop until the console event's quit ends it; the quit writes the settings.
int runBusyUntilQuit()
{
    VrProcess::addExitCallback([](bool fatal) { std::printf("exit callback fatal=%d\n", fatal); });
    VrApp app("BusyHelper", "ProcessTests");
    app.reg().writeStringEntry("State", "Changed", "yes");
    BusyWork work(app);
    app.addTimeout(&work, 1, 0);
    int code = app.run();
    std::printf("loop ended with %d\n", code);
    return code;
}

#endif

} // namespace

// Exported (the helper links with its symbols visible) so that the crash
// backtrace can name it; the undefined-behaviour checks would stop the
// store before it faults.
__attribute__((noinline, no_sanitize("undefined"))) void helperDereferenceNull()
{
    volatile int* nothing = nullptr;
    *nothing = 1;
}

// Another tool's fault handler, there before the process object.
void previousFaultHandler(int)
{
    const char text[] = "previous handler ran\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, text, sizeof(text) - 1);
    _exit(42);
}

int main(int argc, char** argv)
{
    if (std::getenv("VR_HELPER_PREVIOUS_HANDLER"))
        signal(SIGSEGV, previousFaultHandler);
    VrProcess process(argc, argv);
    const char* action = std::getenv("VR_HELPER_ACTION");
    if (!action || std::strcmp(action, "state") == 0) {
        printState();
        return 0;
    }
    if (std::strcmp(action, "wait-quit") == 0)
        return waitForQuit();
#ifdef VR_HELPER_APPLICATION
    if (std::strcmp(action, "busy-quit") == 0)
        return runBusyUntilQuit();
#endif
    if (std::strcmp(action, "wait-forever") == 0) {
        std::printf("ready\n");
        std::fflush(stdout);
        for (int i = 0; i < 200; ++i)
            QThread::sleep(100);
        return 3;
    }
    if (std::strcmp(action, "crash-null") == 0) {
        VrProcess::addExitCallback([](bool fatal) {
            const char* text = fatal ? "exit callback fatal=1\n" : "exit callback fatal=0\n";
            [[maybe_unused]] ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
        });
        helperDereferenceNull();
        return 3;
    }
    if (std::strcmp(action, "overflow-in-thread") == 0) {
        OverflowingThread thread;
        thread.start(true);
        thread.wait();
        return 3;
    }
    if (std::strcmp(action, "exit-from-thread") == 0) {
        VrProcess::addExitCallback([](bool fatal) { std::printf("callback fatal=%d\n", fatal); });
        ExitingThread thread;
        thread.start(true);
        thread.wait();
        return 3;
    }
    if (std::strcmp(action, "stuck-quit") == 0) {
        // A hook that never gets the program to quit.
        VrSignalWatcher::setQuitHook([](int) {
            std::printf("quit requested\n");
            std::fflush(stdout);
        });
        std::printf("ready\n");
        std::fflush(stdout);
        for (int i = 0; i < 200; ++i)
            QThread::sleep(100);
        return 3;
    }
    if (std::strcmp(action, "exit-callbacks") == 0) {
        VrProcess::addExitCallback([](bool fatal) { std::printf("callback 1 fatal=%d\n", fatal); });
        VrProcess::addExitCallback([](bool) { throw 42; });
        VrProcess::addExitCallback([](bool fatal) { std::printf("callback 3 fatal=%d\n", fatal); });
        return 0;
    }
    std::fprintf(stderr, "unknown action %s\n", action);
    return 2;
}
