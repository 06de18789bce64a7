// AtomicInt, QMutex and MutexHold: exact counts under contention, recursion,
// hand-over to blocked lockers, and the recycling of blocking events.
#include "AtomicInt.h"
#include "MutexHold.h"
#include "QMutex.h"
#include "QSharedMutex.h"
#include "ThreadsTestSupport.h"

#include <climits>
#include <memory>
#include <vector>

TEST(AtomicInt, OperationsReturnTheValuesOfTheirContract)
{
    AtomicInt value(5);
    EXPECT_EQ(value.exchange(9), 5);
    EXPECT_EQ(value.read(), 9);
    // exchange() returns the old value, while increment(), add() and subtract() return the new
    // one.
    EXPECT_EQ(value.increment(), 10);
    EXPECT_EQ(value.add(5), 15);
    EXPECT_EQ(value.subtract(20), -5);

    // Arithmetic wraps modulo 2^32 at both ends. In the last step INT32_MAX minus INT32_MIN is
    // 2^32 - 1, which reads as -1.
    AtomicInt edge(INT32_MAX);
    EXPECT_EQ(edge.increment(), INT32_MIN);
    EXPECT_EQ(edge.subtract(1), INT32_MAX);
    EXPECT_EQ(edge.subtract(INT32_MIN), -1);
}

// One run of the counting test: how long a lock spins before it blocks, and how many times each
// thread nests it.
struct CounterCase {
    const char* name;
    int spinCount;
    int depth;
};

class MutexCounter : public ThreadsTest, public testing::WithParamInterface<CounterCase> {};

// Eight threads add under the mutex; a spin count of 1 sends nearly every
// contended lock through the blocking event, and nested locks must not
// let another thread in between.
TEST_P(MutexCounter, EightThreadsCountExactly)
{
    constexpr int Threads = 8;
    constexpr int Increments = 50000;
    QMutex mutex(GetParam().spinCount);
    const int depth = GetParam().depth;
    // Deliberately a plain integer, so the mutex is all that protects it: a single lapse in
    // exclusion can lose an addition and leave the total short.
    int64_t counter = 0;
    AtomicInt atomicCounter;
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.push_back(std::make_unique<LambdaThread>([&] {
            for (int i = 0; i < Increments; ++i) {
                for (int level = 0; level < depth; ++level)
                    mutex.lock();
                ++counter;
                for (int level = 0; level < depth; ++level)
                    mutex.unlock();
                // Done outside the lock, so this counter depends on AtomicInt alone.
                atomicCounter.increment();
            }
        }));
    }
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        EXPECT_TRUE(thread->wait(30000));
    // 8 × 50000 = 400000, whatever the nesting depth, as each pass adds once inside all its locks.
    EXPECT_EQ(counter, int64_t{Threads} * Increments);
    EXPECT_EQ(atomicCounter.read(), Threads * Increments);
    EXPECT_FALSE(mutex.isHeldByCaller());
}

// gtest appends the name to the test's own, so each has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MutexCounter,
                         testing::Values(CounterCase{"Spinning", QMutex::DefaultSpinCount, 1},
                                         CounterCase{"Blocking", 1, 1},
                                         CounterCase{"Recursive", QMutex::DefaultSpinCount, 3}),
                         [](const testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

TEST_F(ThreadsTest, RecursiveLockNeedsAsManyUnlocks)
{
    QMutex mutex;
    mutex.lock();
    mutex.lock();
    mutex.lock();
    std::atomic<bool> acquired{false};
    LambdaThread other([&] {
        mutex.lock();
        acquired = true;
        mutex.unlock();
    });
    other.start();
    // Two of the three unlocks happen in here. The other thread must still be shut out after none
    // and after one; the state after two is checked below, before the final unlock.
    for (int remaining = 3; remaining > 1; --remaining) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(acquired.load()) << "after " << 3 - remaining << " unlocks";
        mutex.unlock();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(acquired.load());
    EXPECT_TRUE(mutex.isHeldByCaller());
    mutex.unlock();
    EXPECT_TRUE(eventually([&] { return acquired.load(); }));
    EXPECT_TRUE(other.wait(5000));
}

TEST_F(ThreadsTest, DestroyedMutexGivesItsEventToTheNextOne)
{
    { QMutex warmUp; }
    // The mutex destroyed just above leaves at least one event to be reused, so the hundred that
    // follow, one alive at a time, need no new one.
    const int32_t before = QMutex::eventsCreated();
    for (int i = 0; i < 100; ++i) {
        QMutex reused;
        reused.lock();
        reused.unlock();
    }
    EXPECT_EQ(QMutex::eventsCreated(), before);
}

TEST(MutexDeathTest, UnlockByAThreadThatDoesNotHoldItIsFatal)
{
    // In this style gtest runs the test binary again for the child process instead of only
    // forking, which matters where other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QMutex mutex;
    EXPECT_DEATH(mutex.unlock(), "QMutex::unlock: the calling thread does not hold this mutex");
}

TEST_F(ThreadsTest, MutexHoldReleasesAtScopeEndAndAcrossUnlockRelock)
{
    QMutex mutex;
    {
        MutexHold hold(mutex);
        EXPECT_TRUE(hold.isHolding());
        EXPECT_TRUE(mutex.isHeldByCaller());
        // relock() has to undo this before the scope ends, as the check after the scope expects
        // one release in all.
        hold.unlock();
        EXPECT_FALSE(mutex.isHeldByCaller());
        hold.relock();
        EXPECT_TRUE(mutex.isHeldByCaller());
    }
    EXPECT_FALSE(mutex.isHeldByCaller());
    {
        // The destructor must notice that the hold has already let go: a second unlock by a thread
        // that does not hold the mutex is fatal.
        MutexHold hold(mutex);
        hold.unlock();
    }
    EXPECT_FALSE(mutex.isHeldByCaller());
}

TEST_F(ThreadsTest, InvertedHoldLetsAnotherThreadInForItsScope)
{
    QMutex mutex;
    MutexHold outer(mutex);
    std::atomic<bool> entered{false};
    LambdaThread other([&] {
        MutexHold hold(mutex);
        entered = true;
    });
    {
        // An inverted hold unlocks when constructed and locks again when destroyed. The other
        // thread can get in only during this scope, so it is started and awaited inside it.
        MutexHold calledOut(&mutex, MutexHold::Inverted);
        EXPECT_FALSE(mutex.isHeldByCaller());
        other.start();
        EXPECT_TRUE(eventually([&] { return entered.load(); }));
        EXPECT_TRUE(other.wait(5000));
    }
    EXPECT_TRUE(mutex.isHeldByCaller());
}

TEST_F(ThreadsTest, MayBeNullHoldIgnoresANullTarget)
{
    // The cast picks the overload, since a bare nullptr would not say which kind of mutex is
    // meant.
    MutexHold none(static_cast<QMutex*>(nullptr), MutexHold::MayBeNull);
    EXPECT_FALSE(none.isHolding());
    // Both calls have to do nothing, for there is no mutex behind the hold.
    none.relock();
    none.unlock();
    MutexHold noneShared(static_cast<QSharedMutex*>(nullptr), true, MutexHold::MayBeNull | MutexHold::Inverted);
    EXPECT_FALSE(noneShared.isHolding());
}

TEST(MutexDeathTest, NullHoldWithoutMayBeNullIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Options of 0 leave MayBeNull out, so the constructor itself is expected to end the process.
    EXPECT_DEATH(MutexHold(static_cast<QMutex*>(nullptr), 0u), "MutexHold: a null mutex needs the MayBeNull option");
}
