// The wait: a wake-up from another thread ends it at once, events Xlib already holds are
// seen without sleeping, extra inputs and time-outs end it, and the clock never goes back.
#include "PlatformFixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using PlatformWaitTest = PlatformTest;

// How long after wake() a blocked wait returns; a stray native event restarts the measure.
int64_t wakeToReturnMs(VrEventSource& events)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        VrNativeEvent ignored;
        while (events.nextEvent(ignored)) {
        }
        std::atomic<int64_t> wokenAt{0};
        std::thread poster([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            wokenAt = VrPlatform::monotonicMs();
            events.wake();
        });
        VrWaitResult result = events.wait(-1, nullptr, 0);
        int64_t returnedAt = VrPlatform::monotonicMs();
        poster.join();
        if (result == VrWaitResult::NativeEvent) {
            events.clearWake();
            continue;
        }
        EXPECT_EQ(result, VrWaitResult::Woken);
        return returnedAt - wokenAt;
    }
    ADD_FAILURE() << "native events kept ending the wait";
    return 1000;
}

TEST_F(PlatformWaitTest, AWakeFromAnotherThreadEndsAWaitWithoutTimeOut)
{
    EXPECT_LT(wakeToReturnMs(platform->events()), 50);
    // The wake-up is used up: the next wait runs into its time-out.
    EXPECT_EQ(platform->events().wait(20, nullptr, 0), VrWaitResult::Timeout);
}

TEST_F(PlatformWaitTest, EventsAlreadyReadByXlibEndTheWaitAtOnce)
{
    VrNativeWindowSpec spec;
    spec.kind = VrNativeWindowKind::TopLevel;
    spec.geometry = VrRect{10, 10, 50, 50};
    std::unique_ptr<VrNativeWindow> window = platform->createWindow(spec);
    window->map();
    // The round trip reads the map and expose events into Xlib's queue; the socket is empty.
    platform->sync();
    int64_t start = VrPlatform::monotonicMs();
    EXPECT_EQ(platform->events().wait(5000, nullptr, 0), VrWaitResult::NativeEvent);
    EXPECT_LT(VrPlatform::monotonicMs() - start, 50);
    EXPECT_TRUE(platform->events().pending());
    VrNativeEvent event;
    EXPECT_TRUE(platform->events().nextEvent(event));
}

TEST_F(PlatformWaitTest, AnInputHandleEndsTheWait)
{
    drain(50);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    VrWaitInput inputs[] = {{pipeEnds[0], WaitRead, 0}, {pipeEnds[1], WaitException, 0}};
    EXPECT_EQ(platform->events().wait(20, inputs, 2), VrWaitResult::Timeout);
    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    EXPECT_EQ(platform->events().wait(5000, inputs, 2), VrWaitResult::Input);
    EXPECT_EQ(inputs[0].ready, unsigned(WaitRead));
    EXPECT_EQ(inputs[1].ready, 0u);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(PlatformWaitTest, ATimeOutIsKept)
{
    drain(50);
    int64_t start = VrPlatform::monotonicMs();
    EXPECT_EQ(platform->events().wait(40, nullptr, 0), VrWaitResult::Timeout);
    EXPECT_GE(VrPlatform::monotonicMs() - start, 40);
}

TEST(PlatformHeadlessWait, WaitsForWakeUpsAndTimeOutsWithoutADisplay)
{
    VrTestWatchdog watchdog(20);
    std::unique_ptr<VrEventSource> events = VrPlatform::createHeadlessEventSource();
    VrNativeEvent event;
    EXPECT_FALSE(events->pending());
    EXPECT_FALSE(events->nextEvent(event));
    EXPECT_EQ(events->wait(10, nullptr, 0), VrWaitResult::Timeout);
    EXPECT_LT(wakeToReturnMs(*events), 50);
    events->wake();
    events->clearWake();
    EXPECT_EQ(events->wait(10, nullptr, 0), VrWaitResult::Timeout);
}

TEST(PlatformClock, IsMonotonicInMilliseconds)
{
    int64_t before = VrPlatform::monotonicMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int64_t after = VrPlatform::monotonicMs();
    EXPECT_GE(after - before, 20);
    EXPECT_LT(after - before, 1000);
}

} // namespace
