// QSharedMutex: writers go before new readers, re-entry of holders, the
// upgrade's report of a writer that got in first, and cancelled waiters.
#include "MutexHold.h"
#include "QSharedMutex.h"
#include "ThreadsTestSupport.h"

#include <memory>
#include <vector>

namespace {

// Lets the test step a thread through lock operations one at a time.
class Stepper {
public:
    // The count goes up while the queue is still locked. The serving thread cannot take the step
    // before that, so done never runs ahead of posted.
    void post(std::function<void()> step)
    {
        std::lock_guard<std::mutex> hold(lock);
        steps.push_back(std::move(step));
        ++posted;
    }

    // Runs posted steps until told to stop; done counts the finished ones.
    void serve()
    {
        for (;;) {
            // The step is moved out under the lock but run after its release. A step may block for
            // long inside the mutex being tested, and post() has to go on working meanwhile.
            std::function<void()> step;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (!steps.empty()) {
                    step = std::move(steps.front());
                    steps.erase(steps.begin());
                }
            }
            if (step) {
                step();
                ++done;
            } else if (stopping.load()) {
                return;
            } else {
                QThread::sleep(1);
            }
        }
    }

    // A step counts only once it has returned, so one blocked on a lock keeps this false until the
    // time is up.
    bool finishedAll(int milliseconds = 5000)
    {
        return eventually([this] { return done.load() == posted.load(); }, milliseconds);
    }

    std::atomic<int> done{0};
    std::atomic<int> posted{0};
    std::atomic<bool> stopping{false};

private:
    std::mutex lock;
    std::vector<std::function<void()>> steps;
};

// A thread with its own queue of steps. Locks belong to the thread that took them, so taking and
// releasing have to be separate steps on the same actor.
struct Actor {
    Stepper stepper;
    // Declared after the stepper it serves, so it is constructed later and destroyed earlier.
    LambdaThread thread{[this] { stepper.serve(); }};

    Actor() { thread.start(); }
    ~Actor()
    {
        // The flag has to be set before the wait, otherwise serve() would go on polling.
        stepper.stopping = true;
        thread.wait(5000);
    }
};

} // namespace

TEST_F(ThreadsTest, WaitingWriterHoldsBackNewReadersButNotReentry)
{
    QSharedMutex shared;
    // Declared after the mutex, so the actors' threads are ended before it is destroyed.
    Actor reader1, reader2, writer, reader4;
    reader1.stepper.post([&] { shared.lock(false); });
    reader2.stepper.post([&] { shared.lock(false); });
    ASSERT_TRUE(reader1.stepper.finishedAll());
    ASSERT_TRUE(reader2.stepper.finishedAll());

    std::atomic<bool> written{false};
    writer.stepper.post([&] {
        shared.lock(true);
        written = true;
    });
    // That something does not happen can only be shown by giving it time. The pause also lets the
    // writer join the queue before the fourth reader arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(written.load());

    std::atomic<bool> fourthRead{false};
    reader4.stepper.post([&] {
        shared.lock(false);
        fourthRead = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fourthRead.load());

    // Holders re-enter at once, the waiting writer notwithstanding.
    reader1.stepper.post([&] { shared.lock(false); });
    reader2.stepper.post([&] { shared.lock(false); });
    EXPECT_TRUE(reader1.stepper.finishedAll(1000));
    EXPECT_TRUE(reader2.stepper.finishedAll(1000));

    // Each reader holds two levels by now, so four unlocks are needed before the writer can get
    // in.
    for (Actor* reader : {&reader1, &reader2}) {
        reader->stepper.post([&] { shared.unlock(false); });
        reader->stepper.post([&] { shared.unlock(false); });
    }
    EXPECT_TRUE(eventually([&] { return written.load(); }));
    // The writer still holds the lock, so the reader that came after it has to go on waiting.
    EXPECT_FALSE(fourthRead.load());
    writer.stepper.post([&] { shared.unlock(true); });
    EXPECT_TRUE(eventually([&] { return fourthRead.load(); }));
    reader4.stepper.post([&] { shared.unlock(false); });
    EXPECT_TRUE(reader4.stepper.finishedAll());
}

TEST_F(ThreadsTest, UpgradeReportsAWriterThatGotInFirst)
{
    QSharedMutex shared;
    // Alone, an upgrade is not preempted.
    shared.lock(false);
    // The caller's own read does not stand in the way. The result false says that no other writer
    // came in between.
    EXPECT_FALSE(shared.lock(true));
    shared.unlock(true);
    shared.unlock(false);

    Actor upgrader, other;
    upgrader.stepper.post([&] { shared.lock(false); });
    ASSERT_TRUE(upgrader.stepper.finishedAll());
    // Held back by the upgrader's read lock, so this writer is already waiting when the upgrade is
    // asked for.
    std::atomic<bool> otherHasIt{false};
    other.stepper.post([&] {
        shared.lock(true);
        otherHasIt = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherHasIt.load());

    // -1 means the upgrade has not returned yet, 0 that it was not preempted and 1 that another
    // writer went first, in which case anything read before may be out of date.
    std::atomic<int> upgradeResult{-1};
    upgrader.stepper.post([&] { upgradeResult = shared.lock(true) ? 1 : 0; });
    // Setting its reads aside lets the other writer through first.
    EXPECT_TRUE(eventually([&] { return otherHasIt.load(); }));
    EXPECT_EQ(upgradeResult.load(), -1);
    other.stepper.post([&] { shared.unlock(true); });
    EXPECT_TRUE(eventually([&] { return upgradeResult.load() != -1; }));
    EXPECT_EQ(upgradeResult.load(), 1);
    // The read lock set aside for the upgrade is back once it succeeds, so both have to be
    // released; unlocking a read that is not held would be fatal.
    upgrader.stepper.post([&] {
        shared.unlock(true);
        shared.unlock(false);
    });
    EXPECT_TRUE(upgrader.stepper.finishedAll());
}

TEST_F(ThreadsTest, WriteLockNestsAndAdmitsItsOwnReads)
{
    QSharedMutex shared;
    // Nested requests by the write holder return false, as nobody can come in between.
    EXPECT_FALSE(shared.lock(true));
    EXPECT_FALSE(shared.lock(true));
    EXPECT_FALSE(shared.lock(false));
    shared.unlock(false);
    shared.unlock(true);
    std::atomic<bool> read{false};
    // Two writes and one read were taken, and one of each has been released. The remaining write
    // level has to keep this reader out until the last unlock.
    LambdaThread reader([&] {
        MutexHold hold(shared, false);
        read = true;
    });
    reader.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(read.load());
    shared.unlock(true);
    EXPECT_TRUE(reader.wait(5000));
    EXPECT_TRUE(read.load());
}

// A writer cancelled while it waits takes its request back: readers are
// no longer held back by it, and its set-aside reads count again.
TEST_F(ThreadsTest, CancelledWriterLeavesNoWaitingWriterBehind)
{
    QSharedMutex shared;
    shared.lock(false);
    std::atomic<bool> requesting{false};
    // The flag is set before the lock is requested, so the pause after seeing it gives the thread
    // time to start waiting. The test's own read lock keeps it there.
    LambdaThread writer([&] {
        requesting = true;
        MutexHold hold(shared, true);
    });
    writer.start();
    ASSERT_TRUE(eventually([&] { return requesting.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The request has to wake the thread inside its wait, since the read lock that blocks it is
    // still held.
    writer.requestTermination();
    EXPECT_TRUE(writer.wait(2000));

    std::atomic<bool> read{false};
    LambdaThread reader([&] {
        MutexHold hold(shared, false);
        read = true;
    });
    reader.start();
    EXPECT_TRUE(reader.wait(2000));
    EXPECT_TRUE(read.load());
    shared.unlock(false);
    // Once the read is released no trace of the cancelled writer may remain, or this lock would
    // block or report a preemption.
    EXPECT_FALSE(shared.lock(true));
    shared.unlock(true);
}

TEST_F(ThreadsTest, ReadersNeverSeeAHalfDoneWrite)
{
    QSharedMutex shared;
    // Both are plain integers, equal whenever no writer is at work. A reader that sees them differ
    // has been let in between the two additions.
    int64_t first = 0;
    int64_t second = 0;
    std::atomic<int> torn{0};
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int t = 0; t < 6; ++t) {
        const bool writes = t < 2;
        // writes is captured by value because it is a local of the loop body and is gone before
        // the threads start.
        threads.push_back(std::make_unique<LambdaThread>([&, writes] {
            for (int i = 0; i < 3000; ++i) {
                MutexHold hold(shared, writes);
                if (writes) {
                    ++first;
                    ++second;
                } else if (first != second) {
                    ++torn;
                }
            }
        }));
    }
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        EXPECT_TRUE(thread->wait(30000));
    EXPECT_EQ(torn.load(), 0);
    // Two of the six threads write 3000 times each, which makes 6000; a smaller number would mean
    // that writers overlapped.
    EXPECT_EQ(first, 6000);
}

TEST(SharedMutexDeathTest, ReleasingALockNotHeldIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QSharedMutex shared;
    // Each statement runs in a child process of its own, so the first death leaves the mutex here
    // untouched for the second.
    EXPECT_DEATH(shared.unlock(false), "QSharedMutex::unlock: the calling thread holds no read lock");
    EXPECT_DEATH(shared.unlock(true), "QSharedMutex::unlock: the calling thread does not hold the write lock");
}
