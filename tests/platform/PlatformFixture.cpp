// The platform tests' fixture: real X server, input through XTest, never a mock.
#include "PlatformFixture.h"

#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog(int seconds)
    : timer([this, seconds] {
          std::unique_lock<std::mutex> hold(lock);
          if (!disarmed.wait_for(hold, std::chrono::seconds(seconds), [this] { return done; })) {
              std::fprintf(stderr, "watchdog: test hung for %d s\n", seconds);
              std::abort();
          }
      })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    disarmed.notify_all();
    timer.join();
}

void PlatformTest::SetUp()
{
    watchdog = std::make_unique<Watchdog>(60);
    std::string failure;
    platform = VrPlatform::connect(nullptr, failure);
    ASSERT_TRUE(platform) << failure;
    injector = XOpenDisplay(nullptr);
    ASSERT_NE(injector, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(injector, &event, &error, &major, &minor));
}

void PlatformTest::TearDown()
{
    if (injector)
        XCloseDisplay(injector);
    platform.reset();
    watchdog.reset();
}

bool PlatformTest::waitFor(const std::function<bool(const VrNativeEvent&)>& matches, VrNativeEvent* found,
                           int timeoutMs)
{
    int64_t deadline = VrPlatform::monotonicMs() + timeoutMs;
    VrEventSource& events = platform->events();
    for (;;) {
        VrNativeEvent event;
        while (events.nextEvent(event)) {
            seen.push_back(event);
            if (matches(event)) {
                if (found)
                    *found = event;
                return true;
            }
        }
        int64_t left = deadline - VrPlatform::monotonicMs();
        if (left <= 0)
            return false;
        events.wait(int(left), nullptr, 0);
    }
}

void PlatformTest::drain(int ms)
{
    waitFor([](const VrNativeEvent&) { return false; }, nullptr, ms);
}

std::unique_ptr<VrNativeWindow> PlatformTest::showTopLevel(const VrRect& geometry)
{
    VrNativeWindowSpec spec;
    spec.kind = VrNativeWindowKind::TopLevel;
    spec.geometry = geometry;
    spec.className = "VrTopWindow";
    spec.instanceName = "platformtest";
    std::unique_ptr<VrNativeWindow> window = platform->createWindow(spec);
    window->map();
    VrNativeHandle handle = window->handle();
    EXPECT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Exposed && e.window == handle;
    }));
    return window;
}

void PlatformTest::movePointer(int rootX, int rootY)
{
    XTestFakeMotionEvent(injector, -1, rootX, rootY, CurrentTime);
    XFlush(injector);
}

void PlatformTest::button(unsigned number, bool press)
{
    XTestFakeButtonEvent(injector, number, press, CurrentTime);
    XFlush(injector);
}

void PlatformTest::key(unsigned long keysym, bool press)
{
    KeyCode code = XKeysymToKeycode(injector, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(injector, code, press, CurrentTime);
    XFlush(injector);
}

void PlatformTest::tap(unsigned long keysym)
{
    key(keysym, true);
    key(keysym, false);
}
