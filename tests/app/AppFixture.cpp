// The application tests' fixture: a real X server and XTest input, never a mock.
#include "AppFixture.h"

#include "platform/VrNativeEvent.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <filesystem>

// The application's fonts load fontconfig's configuration, parts of which fontconfig itself
// never frees; those blocks are fontconfig's, not the application's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

size_t Recorder::count(uint16_t type) const
{
    size_t n = 0;
    for (const Message& message : messages)
        if (vrSelectorType(message.selector) == type)
            n++;
    return n;
}

void AppTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    char pattern[] = "/tmp/vrapptest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDirectory = pattern;
    // The settings written at exit go here, never to the user's own.
    setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
    app = std::make_unique<VrApp>("apptest", "Corvane");
    static char name[] = "apptest";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    app->init(argc, argv);
    app->create();
    loop = app->eventLoop();
    injector = XOpenDisplay(nullptr);
    ASSERT_NE(injector, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(static_cast<Display*>(injector), &event, &error, &major, &minor));
}

void AppTest::TearDown()
{
    if (injector)
        XCloseDisplay(static_cast<Display*>(injector));
    app.reset();
    std::filesystem::remove_all(configDirectory);
    watchdog.reset();
}

void AppTest::pumpIdle()
{
    for (int turns = 0; turns < 100000; turns++)
        if (loop->runPending() && !loop->hasIdleWork())
            return;
    FAIL() << "the loop never ran out of idle work";
}

bool AppTest::runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    int64_t deadline = VrPlatform::monotonicMs() + timeoutMs;
    Recorder ticker;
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

void AppTest::movePointer(int rootX, int rootY)
{
    XTestFakeMotionEvent(static_cast<Display*>(injector), -1, rootX, rootY, CurrentTime);
    XFlush(static_cast<Display*>(injector));
}

void AppTest::button(unsigned number, bool press)
{
    XTestFakeButtonEvent(static_cast<Display*>(injector), number, press, CurrentTime);
    XFlush(static_cast<Display*>(injector));
}

void AppTest::key(unsigned long keysym, bool press)
{
    Display* display = static_cast<Display*>(injector);
    KeyCode code = XKeysymToKeycode(display, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(display, code, press, CurrentTime);
    XFlush(display);
}

void AppTest::sync()
{
    XSync(static_cast<Display*>(injector), False);
}

void AppTest::sendDeleteWindow(uintptr_t window)
{
    Display* display = static_cast<Display*>(injector);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, Window(window), False, NoEventMask, &event);
    XFlush(display);
}
