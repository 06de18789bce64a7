// The platform tests' fixture: real X server, input through XTest, never a mock.
#include "PlatformFixture.h"

// Connects the platform and then the peer before a test, closes them in reverse after it, and
// offers one event pump, waitFor, on which drain and showTopLevel are built. The pump appends what
// it reads to seen and stops at the first match, so later events stay queued for the next call.
// Waits therefore have to follow the order in which events arrive: one that was passed over is
// found only in seen.
void PlatformTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    std::string failure;
    platform = VrPlatform::connect(nullptr, failure);
    ASSERT_TRUE(platform) << failure;
    ASSERT_NO_FATAL_FAILURE(peer.open());
    injector = peer.display();
}

void PlatformTest::TearDown()
{
    // The pointer is borrowed from the peer, so it is dropped before the peer closes.
    injector = nullptr;
    peer.close();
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
        // The queue is emptied before the clock is read, so even a timeout of 0 checks what is
        // already there.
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
    // Nothing matches, so the pump runs for the full time.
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

std::unique_ptr<VrNativeWindow> PlatformTest::mapChild(const VrNativeWindow& parent, const VrRect& geometry)
{
    VrNativeWindowSpec spec;
    spec.parent = parent.handle();
    spec.geometry = geometry;
    std::unique_ptr<VrNativeWindow> window = platform->createWindow(spec);
    window->map();
    return window;
}
