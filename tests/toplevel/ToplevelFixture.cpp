// The top-level window tests' fixture: a real X server, XTest input and a real window manager
// when a test asks for one; never a mock.
#include "ToplevelFixture.h"

#include "platform/VrNativeEvent.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

Display* displayOf(void* injector)
{
    return static_cast<Display*>(injector);
}

} // namespace

void ToplevelTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    char pattern[] = "/tmp/vrtoplevel.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDirectory = pattern;
    setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
    app = std::make_unique<VrApp>("toplevel", "Corvane");
    static char name[] = "toplevel";
    char* argv[] = {name, nullptr};
    int argc = 1;
    app->init(argc, argv);
    app->create();
    loop = app->eventLoop();
    injector = XOpenDisplay(nullptr);
    ASSERT_NE(injector, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(displayOf(injector), &event, &error, &major, &minor));
}

void ToplevelTest::TearDown()
{
    app.reset();
    stopWindowManager();
    if (injector)
        XCloseDisplay(displayOf(injector));
    std::filesystem::remove_all(configDirectory);
    watchdog.reset();
}

void ToplevelTest::pumpIdle()
{
    for (int turns = 0; turns < 100000; turns++)
        if (loop->runPending() && !loop->hasIdleWork())
            return;
    FAIL() << "the loop never ran out of idle work";
}

bool ToplevelTest::runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    int64_t deadline = VrPlatform::monotonicMs() + timeoutMs;
    VrObject ticker;
    while (!condition()) {
        if (VrPlatform::monotonicMs() > deadline) {
            loop->removeTimeout(&ticker, 1);
            return false;
        }
        // A short timer bounds the wait, so the condition is looked at again soon.
        loop->addTimeout(&ticker, 1, 10);
        VrNativeEvent event;
        if (loop->nextEvent(event, true))
            loop->dispatchMessage(event);
    }
    loop->removeTimeout(&ticker, 1);
    return true;
}

void ToplevelTest::movePointer(int rootX, int rootY)
{
    XTestFakeMotionEvent(displayOf(injector), -1, rootX, rootY, CurrentTime);
    XSync(displayOf(injector), False);
}

void ToplevelTest::click(unsigned button)
{
    XTestFakeButtonEvent(displayOf(injector), button, True, CurrentTime);
    XTestFakeButtonEvent(displayOf(injector), button, False, CurrentTime);
    XSync(displayOf(injector), False);
}

void ToplevelTest::key(unsigned long keysym)
{
    Display* display = displayOf(injector);
    KeyCode code = XKeysymToKeycode(display, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

bool ToplevelTest::pointerFree()
{
    Display* display = displayOf(injector);
    int status = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                              GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess)
        XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return status == GrabSuccess;
}

std::string ToplevelTest::commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

int ToplevelTest::field(const std::string& output, const std::string& label)
{
    size_t at = output.find(label);
    if (at == std::string::npos)
        return -99999;
    return std::atoi(output.c_str() + at + label.size());
}

bool ToplevelTest::startWindowManager()
{
    char program[] = "openbox";
    char option[] = "--sm-disable";
    char* argv[] = {program, option, nullptr};
    if (posix_spawnp(&windowManager, "openbox", nullptr, nullptr, argv, environ) != 0) {
        windowManager = -1;
        return false;
    }
    // Ready means it has announced its check window and, last of its start-up, the work area.
    Display* display = displayOf(injector);
    auto announced = [display](const char* name) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        bool found = XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1,
                                        False, AnyPropertyType, &type, &format, &items, &after, &value) == Success &&
                     items > 0;
        if (value)
            XFree(value);
        return found;
    };
    bool started = false;
    for (int tries = 0; tries < 500 && !started; tries++) {
        started = announced("_NET_SUPPORTING_WM_CHECK") && announced("_NET_WORKAREA");
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!started)
        return false;
    // It may still drop what arrives while it settles: a probe window that it takes over shows
    // that it handles requests now.
    Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    bool managed = false;
    for (int tries = 0; tries < 300 && !managed; tries++) {
        XMapWindow(display, probe);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        managed = XGetWindowProperty(display, probe, wmState, 0, 2, False, AnyPropertyType, &type, &format, &items,
                                     &after, &value) == Success &&
                  items > 0;
        if (value)
            XFree(value);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return managed;
}

void ToplevelTest::stopWindowManager()
{
    if (windowManager <= 0)
        return;
    kill(windowManager, SIGTERM);
    int status = 0;
    waitpid(windowManager, &status, 0);
    windowManager = -1;
}
