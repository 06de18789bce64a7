// QWaitCondition: pending wakes, time-outs, the wake of every waiter of the
// moment under stress, and waiters that are cancelled inside wait.
#include "MutexHold.h"
#include "QMutex.h"
#include "QWaitCondition.h"
#include "ThreadsTestSupport.h"

#include <memory>
#include <vector>

struct PendingCase {
    const char* name;
    bool autoReset;
    bool secondWaitWakes;
};

class PendingWake : public ThreadsTest, public testing::WithParamInterface<PendingCase> {};

// A wake nobody waited for is kept: the next wait returns at once. An
// auto-reset condition then has used it up; a manual one stays signalled.
TEST_P(PendingWake, WakeWithoutWaiterIsKeptForTheNextWait)
{
    QWaitCondition condition(GetParam().autoReset, false);
    condition.wakeAll();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(condition.wait(1000));
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_EQ(condition.wait(10), GetParam().secondWaitWakes);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingWake,
                         testing::Values(PendingCase{"AutoReset", true, false}, PendingCase{"Manual", false, true}),
                         [](const testing::TestParamInfo<PendingCase>& info) { return info.param.name; });

TEST_F(ThreadsTest, InitiallySignalledConditionWakesTheFirstWait)
{
    QWaitCondition condition(true, true);
    EXPECT_TRUE(condition.wait(0));
    EXPECT_FALSE(condition.wait(0));
}

TEST_F(ThreadsTest, WaitTimesOutWithFalse)
{
    QWaitCondition condition;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(condition.wait(40));
    EXPECT_GE(millisecondsSince(start), 40);
    EXPECT_EQ(condition.waiting(), 0);
}

// Every round, sixteen threads block in wait and one wakeAll must release
// all of them: a lost wake-up shows as a wait that times out.
TEST_F(ThreadsTest, WakeAllReachesEveryWaiterInEachOfAThousandRounds)
{
    constexpr int Waiters = 16;
    constexpr int Rounds = 1000;
    QWaitCondition condition(true, false);
    std::atomic<int> returned{0};
    std::atomic<int> lost{0};
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int t = 0; t < Waiters; ++t) {
        threads.push_back(std::make_unique<LambdaThread>([&] {
            for (int round = 0; round < Rounds; ++round) {
                if (!condition.wait(10000))
                    ++lost;
                ++returned;
            }
        }));
    }
    for (auto& thread : threads)
        thread->start();
    for (int round = 0; round < Rounds; ++round) {
        ASSERT_TRUE(eventually([&] { return condition.waiting() == Waiters; }, 20000)) << "round " << round;
        condition.wakeAll();
        ASSERT_TRUE(eventually([&] { return returned.load() == Waiters * (round + 1); }, 20000)) << "round " << round;
    }
    for (auto& thread : threads)
        EXPECT_TRUE(thread->wait(5000));
    EXPECT_EQ(lost.load(), 0);
}

// The condition-variable form: the caller's mutex is let go only once the
// caller is queued, so a ping-pong over one flag never stalls.
TEST_F(ThreadsTest, WaitReleasingTheCallersMutexMissesNoWake)
{
    constexpr int Exchanges = 5000;
    QMutex mutex;
    QWaitCondition changed;
    int turn = 0;
    int stalls = 0;
    auto player = [&](int me) {
        for (int i = 0; i < Exchanges; ++i) {
            MutexHold hold(mutex);
            while (turn != me) {
                if (!changed.wait(mutex, 10000))
                    ++stalls;
            }
            turn = 1 - me;
            changed.wakeAll();
        }
    };
    LambdaThread first([&] { player(0); });
    LambdaThread second([&] { player(1); });
    first.start();
    second.start();
    EXPECT_TRUE(first.wait(30000));
    EXPECT_TRUE(second.wait(30000));
    EXPECT_EQ(stalls, 0);
    EXPECT_FALSE(mutex.isHeldByCaller());
}

// A thread blocked in wait, holding a mutex, is asked to end: it unwinds at
// once, the mutex is free, its clean-ups ran once, and the condition no
// longer counts it, so the next wake is kept for the next waiter.
TEST_F(ThreadsTest, CancellingAWaiterEndsItPromptlyAndReleasesWhatItHeld)
{
    QMutex held;
    QWaitCondition condition;
    std::atomic<bool> waiting{false};
    std::atomic<bool> returnedFromWait{false};
    std::atomic<int> endCalls{0};
    LambdaThread waiter([&] {
        MutexHold hold(held);
        waiting = true;
        condition.wait(-1);
        returnedFromWait = true;
    });
    waiter.addCleanupCall([](void* calls) { ++*static_cast<std::atomic<int>*>(calls); }, &endCalls, true);
    waiter.start();
    ASSERT_TRUE(eventually([&] { return waiting.load() && condition.waiting() == 1; }));

    const auto start = std::chrono::steady_clock::now();
    waiter.requestTermination();
    EXPECT_TRUE(waiter.wait(2000));
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_FALSE(returnedFromWait.load());
    EXPECT_EQ(waiter.cleanups.load(), 1);
    EXPECT_EQ(endCalls.load(), 1);
    EXPECT_EQ(condition.waiting(), 0);

    std::atomic<bool> locked{false};
    LambdaThread other([&] {
        MutexHold hold(held);
        locked = true;
    });
    other.start();
    EXPECT_TRUE(other.wait(2000));
    EXPECT_TRUE(locked.load());

    condition.wakeAll();
    EXPECT_TRUE(condition.wait(0));
}

// The request arrives while termination is disabled; the wait that follows
// the region returns at once and ends the thread.
TEST_F(ThreadsTest, WaitInAThreadAskedToEndReturnsAtOnce)
{
    QWaitCondition never;
    std::atomic<bool> inRegion{false};
    std::atomic<bool> requested{false};
    std::atomic<bool> pastWait{false};
    LambdaThread thread([&] {
        QThread::disableTermination();
        inRegion = true;
        while (!requested.load())
            std::this_thread::yield();
        QThread::enableTermination();
        never.wait(60000);
        pastWait = true;
    });
    thread.start();
    ASSERT_TRUE(eventually([&] { return inRegion.load(); }));
    thread.requestTermination();
    const auto start = std::chrono::steady_clock::now();
    requested = true;
    EXPECT_TRUE(thread.wait(2000));
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_FALSE(pastWait.load());
    EXPECT_EQ(never.waiting(), 0);
}
