// QThread and VrPrimaryThread: start and creation upcalls, wait, the
// cooperative termination at cancellation points, clean-up calls, errors
// escaping the body, auto-delete and the thread's system attributes.
#include "MutexHold.h"
#include "QMutex.h"
#include "QThread.h"
#include "QWaitCondition.h"
#include "ThreadsTestSupport.h"
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrPrimaryThread.h"
#include "VrTestSystem.h"


#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// Written by the new thread and by its creator and read by the test, hence atomics throughout.
struct UpcallRecord {
    std::atomic<int> inNewThread{0};
    std::atomic<int> inCreator{0};
    std::atomic<uint64_t> creatorThread{0};
    std::atomic<uint64_t> newThread{0};
};

// Creation upcalls are process-wide; this one registers for the test's scope.
class ScopedUpcalls {
public:
    // The last argument chooses the thread: true runs the upcall in the new thread, false in the
    // one that calls start(). Both get the record as their context.
    explicit ScopedUpcalls(UpcallRecord& record) : record(record)
    {
        QThread::addCreationUpcall(&inNew, &record, true);
        QThread::addCreationUpcall(&inCreator, &record, false);
    }
    // Removal names the same function and context as the registration. Declare this object after
    // its record, so that the upcalls are gone before the record is.
    ~ScopedUpcalls()
    {
        QThread::removeCreationUpcall(&inNew, &record);
        QThread::removeCreationUpcall(&inCreator, &record);
    }

private:
    static void inNew(QThread*, void* context)
    {
        auto* record = static_cast<UpcallRecord*>(context);
        // Slow on purpose: start(true) has to wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The id is stored before the counter goes up, so whoever sees the count also sees the id.
        record->newThread = QThread::currentThreadId();
        ++record->inNewThread;
    }
    static void inCreator(QThread*, void* context)
    {
        auto* record = static_cast<UpcallRecord*>(context);
        record->creatorThread = QThread::currentThreadId();
        ++record->inCreator;
    }

    UpcallRecord& record;
};

// A thread whose object does not wait for it: the base's destructor meets
// a running thread.
class SleepingThread : public QThread {
public:
    SleepingThread() : QThread("sleeper") {}

    // Set by the thread itself as its first step, so the test can be sure the body has been
    // reached.
    std::atomic<bool> entered{false};

protected:
    void run() override
    {
        entered = true;
        QThread::sleep(60000);
    }
    int32_t cleanup() override { return 0; }
};

class SelfDeletingThread : public QThread {
public:
    // The true passed to the base makes the object delete itself after the run. The flag is only
    // referred to and must outlive the object.
    explicit SelfDeletingThread(std::atomic<bool>& destroyed) : QThread("self-deleting", true), destroyed(destroyed) {}
    // A derived destructor runs before the base's, so the flag turns true while the base part is
    // still to be taken down; the flag is not touched after that.
    ~SelfDeletingThread() override { destroyed = true; }

protected:
    void run() override {}
    int32_t cleanup() override { return 0; }

private:
    std::atomic<bool>& destroyed;
};

class FailingCleanupThread : public QThread {
public:
    FailingCleanupThread() : QThread("failing cleanup") {}
    // The wait has to be here and not in the base: once this destructor is done the overrides are
    // gone, and the base's destructor treats a running thread as an error.
    ~FailingCleanupThread() override { wait(); }

protected:
    void run() override {}
    // Takes the place of an exit code: the error leaves cleanup() after run() has ended normally.
    int32_t cleanup() override { VRERRH_THROW(VrException, "cleanup failed", 0x5678u, 0u); }
};

// No object of this type is made. The using-declaration only makes the body accessible under a
// public name, so that its address can be taken; the resulting member pointer still belongs to
// VrPrimaryThread.
struct PrimaryRunner : VrPrimaryThread {
    using VrPrimaryThread::run;
};

} // namespace

TEST_F(ThreadsTest, StartWaitingReturnsAfterTheInThreadUpcalls)
{
    UpcallRecord record;
    ScopedUpcalls upcalls(record);
    LambdaThread thread([] {});
    thread.start(true);
    // The upcall sleeps for 50 ms before it counts, so a start(true) that did not wait for it
    // would still find 0 here.
    EXPECT_EQ(record.inNewThread.load(), 1);
    EXPECT_EQ(record.inCreator.load(), 1);
    EXPECT_EQ(record.creatorThread.load(), QThread::currentThreadId());
    EXPECT_TRUE(thread.wait(5000));
    EXPECT_NE(record.newThread.load(), QThread::currentThreadId());
}

TEST_F(ThreadsTest, WaitTimesOutOnARunningThreadAndSucceedsOnceItEnded)
{
    std::atomic<bool> release{false};
    LambdaThread thread([&] {
        while (!release.load())
            QThread::sleep(1);
    });
    // Set before the start, because the thread reads it at its end. It comes back as the exit
    // code.
    thread.cleanupResult = 42;
    EXPECT_TRUE(thread.wait(0)) << "a thread never started counts as ended";
    thread.start();
    EXPECT_TRUE(thread.isRunning());
    // A time of 0 only asks for the state; the next call really waits and runs into its limit.
    EXPECT_FALSE(thread.wait(0));
    EXPECT_FALSE(thread.wait(30));
    EXPECT_FALSE(thread.isFinished());
    release = true;
    EXPECT_TRUE(thread.wait(5000));
    EXPECT_TRUE(thread.isFinished());
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.exitCode(), 42);
    EXPECT_EQ(thread.cleanups.load(), 1);
}

// The thread ends at its cancellation point by unwinding, so the hold on
// the mutex is released; cleanup runs once, in that thread.
TEST_F(ThreadsTest, RequestEndsASleepingThreadThroughItsCleanup)
{
    // Declared before the threads so that it outlives them.
    QMutex mutex;
    std::atomic<uint64_t> runThread{0};
    std::atomic<bool> sleptOut{false};
    LambdaThread thread([&] {
        runThread = QThread::currentThreadId();
        MutexHold hold(mutex);
        QThread::sleep(60000);
        sleptOut = true;
    });
    thread.start(true);
    ASSERT_TRUE(eventually([&] { return runThread.load() != 0; }));
    // The id is stored before the mutex is taken and the sleep begins. The pause gives the thread
    // time to get there, so the request finds it asleep and holding the mutex.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    thread.requestTermination();
    EXPECT_TRUE(thread.wait(2000));
    // Ending within a second shows that the request broke into the sleep of 60 seconds.
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_FALSE(sleptOut.load());
    EXPECT_EQ(thread.cleanups.load(), 1);
    EXPECT_EQ(thread.cleanupThread.load(), runThread.load());
    EXPECT_TRUE(thread.isFinished());

    // A second thread can take the mutex only if unwinding released the first one's hold;
    // otherwise the wait below would time out.
    std::atomic<bool> locked{false};
    LambdaThread other([&] {
        MutexHold hold(mutex);
        locked = true;
    });
    other.start();
    EXPECT_TRUE(other.wait(1000));
    EXPECT_TRUE(locked.load());
}

TEST_F(ThreadsTest, RequestInsideADisabledRegionWaitsForItsEnd)
{
    std::atomic<bool> enabledAgain{false};
    LambdaThread thread([&] {
        // Disabling nests: the depth goes 2, then 1 after the first enable, then 0 after the
        // second. The third enable is one too many and must do no harm.
        QThread::disableTermination();
        QThread::disableTermination();
        QThread::sleep(100);
        QThread::enableTermination();
        QThread::sleep(100);
        QThread::enableTermination();
        QThread::enableTermination();
        enabledAgain = true;
        QThread::sleep(60000);
    });
    thread.start(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    thread.requestTermination();
    // The request is made about 50 ms into the body and the check follows at about 150 ms, in the
    // second sleep, where one of the two levels is still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(thread.isFinished()) << "the request must wait for the outer region's end";
    EXPECT_TRUE(thread.wait(2000));
    // The flag being set means that leaving the region did not itself end the thread; the pending
    // request took effect at the long sleep after it.
    EXPECT_TRUE(enabledAgain.load());
    EXPECT_EQ(thread.cleanups.load(), 1);
}

TEST_F(ThreadsTest, CheckForTerminationIsACancellationPoint)
{
    std::atomic<bool> requested{false};
    std::atomic<int> checks{0};
    LambdaThread thread([&] {
        for (;;) {
            QThread::checkForTermination();
            if (requested.load())
                ++checks;
        }
    });
    thread.start();
    thread.requestTermination();
    // Raised only after the request has been made, so a pass counted from then on began its check
    // before the request or should have been ended by it.
    requested = true;
    EXPECT_TRUE(thread.wait(2000));
    // One pass may be counted, when the thread was between its check and the load as the flag went
    // up. The next check has to end it, so two would mean that a check had missed the request.
    EXPECT_LE(checks.load(), 1);
}

namespace {

// The mutex guards the text, which calls from different threads append to.
struct CallLog {
    std::mutex lock;
    std::string entries;
};

// One clean-up call with its letter, passed as the context of run(). It also notes which thread
// made the call, since that is half of what the test wants to know.
struct LoggedCall {
    CallLog& log;
    const char* text;
    std::atomic<uint64_t> thread{0};

    static void run(void* context)
    {
        auto* call = static_cast<LoggedCall*>(context);
        call->thread = QThread::currentThreadId();
        std::lock_guard<std::mutex> hold(call->log.lock);
        call->log.entries += call->text;
    }
};

void neverRuns(void*)
{
    ADD_FAILURE() << "a removed clean-up call ran";
}

} // namespace

TEST_F(ThreadsTest, CleanupCallsRunAtTheirTimeAndInOrder)
{
    CallLog log;
    LoggedCall first{log, "a"};
    LoggedCall second{log, "b"};
    LoggedCall atDestruction{log, "D"};
    auto thread = std::make_unique<LambdaThread>([] {});
    // True puts a call at the end of the thread, false at the destruction of the object. Calls of
    // the same kind run in the order they were added.
    thread->addCleanupCall(&LoggedCall::run, &first, true);
    thread->addCleanupCall(&neverRuns, nullptr, true);
    thread->addCleanupCall(&LoggedCall::run, &atDestruction, false);
    thread->addCleanupCall(&LoggedCall::run, &second, true);
    EXPECT_TRUE(thread->removeCleanupCall(&neverRuns, nullptr));
    // The call is already gone, so removing it a second time reports false and disturbs nothing.
    EXPECT_FALSE(thread->removeCleanupCall(&neverRuns, nullptr));

    thread->start();
    EXPECT_TRUE(thread->wait(5000));
    {
        std::lock_guard<std::mutex> hold(log.lock);
        EXPECT_EQ(log.entries, "ab") << "the thread-end calls ran before wait saw the end";
    }
    EXPECT_NE(first.thread.load(), 0u);
    EXPECT_NE(first.thread.load(), QThread::currentThreadId());
    // Destroying the object makes the remaining call, in the thread that destroys it, here the
    // test's own.
    thread.reset();
    EXPECT_EQ(log.entries, "abD");
    EXPECT_EQ(atDestruction.thread.load(), QThread::currentThreadId());
}

TEST_F(ThreadsTest, DestroyingARunningThreadIsAnError)
{
    auto* thread = new SleepingThread;
    thread->start(true);
    // Wait for the body and not merely for the start, so the destructor certainly meets a thread
    // that is running.
    ASSERT_TRUE(eventually([&] { return thread->entered.load(); }));
    try {
        delete thread;
        FAIL() << "no error";
    } catch (const VrException& error) {
        EXPECT_EQ(error.code(), 0xED526607u);
        EXPECT_STREQ(error.message().text(), "You cannot destruct a running thread");
        EXPECT_TRUE(error.flags() & ErrInternal);
    }
}

TEST_F(ThreadsTest, CurrentIsTheObjectInsideRunAndNullInForeignThreads)
{
    std::atomic<QThread*> seen{nullptr};
    LambdaThread thread([&] { seen = QThread::current(); });
    thread.start();
    EXPECT_TRUE(thread.wait(5000));
    EXPECT_EQ(seen.load(), &thread);

    // Starts as a pointer that is not null, so the null expected below can only have come from
    // current().
    QThread* foreign = &thread;
    std::thread([&] { foreign = QThread::current(); }).join();
    EXPECT_EQ(foreign, nullptr);
    EXPECT_EQ(QThread::current(), QThread::primaryThread());
}

// The exception framework keeps each library thread's block in its thread
// object; the body runs inside a guarded level of the start routine.
TEST_F(ThreadsTest, ExceptionBlockLivesInTheThreadObject)
{
    EXPECT_EQ(QThread::primaryThread()->exceptionInfo(), VrException_TIB::current());
    std::atomic<VrException_TIB*> seen{nullptr};
    std::atomic<bool> kept{false};
    std::atomic<int> levels{0};
    LambdaThread thread([&] {
        VrException_TIB* block = VrException_TIB::current();
        seen = block;
        // The block found through the thread and the one kept in its object must be the same; both
        // are compared from inside the thread, while the block exists.
        kept = block && QThread::current()->exceptionInfo() == block;
        levels = block ? block->levelCount() : 0;
    });
    thread.start();
    EXPECT_TRUE(thread.wait(5000));
    EXPECT_NE(seen.load(), nullptr);
    EXPECT_TRUE(kept.load());
    EXPECT_EQ(levels.load(), 1);
    // The old address is only compared, not followed, as the block it named is gone.
    EXPECT_NE(thread.exceptionInfo(), seen.load()) << "the block is removed as the thread ends";

    VrException_TIB* foreign = seen.load();
    std::thread([&] { foreign = VrException_TIB::current(); }).join();
    EXPECT_EQ(foreign, nullptr);
}

TEST_F(ThreadsTest, PrimaryThreadNeverRunsItsBody)
{
    QThread* primary = QThread::primaryThread();
    ASSERT_NE(primary, nullptr);
    EXPECT_STREQ(primary->name(), "Primary thread");
    EXPECT_TRUE(primary->isRunning());
    EXPECT_EQ(primary->threadId(), QThread::currentThreadId());
    // The primary thread is not ended by a request: the check after it has to return, or the test
    // would not get any further.
    primary->requestTermination();
    QThread::checkForTermination();
    try {
        (static_cast<VrPrimaryThread*>(primary)->*(&PrimaryRunner::run))();
        FAIL() << "no error";
    } catch (const VrException& error) {
        EXPECT_EQ(error.code(), 0xED526603u);
        EXPECT_STREQ(error.message().text(), "Should never be called");
        EXPECT_TRUE(error.flags() & ErrFatal);
    }
}

TEST_F(ThreadsTest, NonFatalErrorEndsOnlyItsThread)
{
    LambdaThread thread([] { VRERRH_THROW(VrException, "disc on fire", 0x1234u, 0u); });
    // Standard error is captured before the thread starts, because the message is printed from the
    // thread.
    testing::internal::CaptureStderr();
    thread.start();
    EXPECT_TRUE(thread.wait(5000));
    const std::string printed = testing::internal::GetCapturedStderr();
    // An error that escapes the body does not skip the cleanup.
    EXPECT_EQ(thread.cleanups.load(), 1);
    EXPECT_NE(printed.find("disc on fire (code 0x1234"), std::string::npos) << printed;
}

// An error from cleanup() itself ends the thread as well: the calls for the
// thread's end still run, once.
TEST_F(ThreadsTest, ErrorFromTheCleanupStillRunsTheThreadEndCalls)
{
    // Declared before the thread, which waits in its destructor, so the counter is there for as
    // long as a call could reach it.
    std::atomic<int> endCalls{0};
    FailingCleanupThread thread;
    // A lambda without captures converts to the plain function pointer wanted here, and the
    // counter travels as the context.
    thread.addCleanupCall([](void* calls) { ++*static_cast<std::atomic<int>*>(calls); }, &endCalls, true);
    testing::internal::CaptureStderr();
    thread.start();
    EXPECT_TRUE(thread.wait(5000));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(endCalls.load(), 1);
    EXPECT_NE(printed.find("cleanup failed (code 0x5678"), std::string::npos) << printed;
    // The thread ended in good order despite the error, so the message for an unnatural end must
    // be missing.
    EXPECT_EQ(printed.find("Thread appears to have been terminated unnaturally"), std::string::npos) << printed;
}

// GoogleTest runs suites whose names end in DeathTest before the others, which keeps the process
// free of threads from other tests.
TEST(ThreadDeathTest, FatalErrorInAThreadEndsTheProcessWithCodeOne)
{
    // In this style the child runs the test program afresh up to the statement below, instead of
    // going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LambdaThread thread([] { VRERRH_THROW(VrException, "core melted", 0x4321u, uint32_t{ErrFatal}); });
            thread.start();
            thread.wait(5000);
        },
        testing::ExitedWithCode(1), "FATAL ERROR: core melted");
}

TEST_F(ThreadsTest, AutoDeletingThreadDeletesItsObjectLast)
{
    // Even rounds wait for the start and odd ones do not. In the waiting ones the body may be over
    // and the object due for deletion while start() is still on its way back.
    for (int i = 0; i < 50; ++i) {
        std::atomic<bool> destroyed{false};
        (new SelfDeletingThread(destroyed))->start(i % 2 == 0);
        ASSERT_TRUE(eventually([&] { return destroyed.load(); }));
    }
}

// The thread counts as running from start() on: a wait or destruction
// right after it can never miss the thread nor free what it still uses.
TEST_F(ThreadsTest, WaitRightAfterStartSeesTheWholeRun)
{
    // The body is almost empty, so many rounds are needed to meet the different orders in which
    // thread and caller can get ahead of each other.
    for (int i = 0; i < 200; ++i) {
        std::atomic<bool> ran{false};
        LambdaThread thread([&] { ran = true; });
        thread.start();
        ASSERT_TRUE(thread.wait(5000));
        ASSERT_TRUE(ran.load()) << "round " << i;
    }
}

TEST_F(ThreadsTest, FinishedThreadCanStartAgain)
{
    std::atomic<int> runs{0};
    LambdaThread thread([&] { ++runs; });
    for (int i = 0; i < 3; ++i) {
        thread.start(true);
        EXPECT_TRUE(thread.wait(5000));
    }
    EXPECT_EQ(runs.load(), 3);
    // Each run ends with its own cleanup.
    EXPECT_EQ(thread.cleanups.load(), 3);
}

TEST_F(ThreadsTest, SystemThreadCarriesTheNameAndPriority)
{
    // A plain string is enough: the thread writes it and the test reads it only after wait() has
    // seen the end.
    std::string name;
    std::atomic<bool> release{false};
    LambdaThread thread([&] {
        name = vrTestCallerThreadName();
        while (!release.load())
            QThread::sleep(1);
    }, "a rather long thread name");
    // Set before the start, so it has to be kept and applied to the new thread. The later change
    // to PriorityLowest acts on a thread already running, which the release flag keeps alive for
    // the queries.
    thread.setPriority(QThread::PriorityLow);
    thread.start(true);
    ASSERT_TRUE(eventually([&] { return thread.threadId() != 0; }));
    errno = 0;
    EXPECT_EQ(vrTestThreadNiceness(thread.threadId()), 5);
    thread.setPriority(QThread::PriorityLowest);
    EXPECT_EQ(vrTestThreadNiceness(thread.threadId()), 10);
    EXPECT_EQ(thread.priority(), QThread::PriorityLowest);
    release = true;
    EXPECT_TRUE(thread.wait(5000));
#ifdef _WIN32
    EXPECT_EQ(name, "a rather long thread name");
#else
    // Linux keeps 15 characters of a thread's name.
    EXPECT_EQ(name, "a rather long t");
#endif
}

// An in-thread upcall that stalls makes start(true) give up after ten
// seconds; the late thread is asked to end and does so at its first
// cancellation point instead of running on.
TEST_F(ThreadsTest, ThreadThatCannotStartInTimeFailsTheStart)
{
    struct Stall {
        static void upcall(QThread* thread, void*)
        {
            // Upcalls apply to every thread of the process, so the name picks out the one that is
            // to stall.
            if (std::strcmp(thread->name(), "stalling") == 0)
                QThread::sleep(60000);
        }
    };
    QThread::addCreationUpcall(&Stall::upcall, nullptr, true);
    std::atomic<bool> ran{false};
    LambdaThread thread([&] { ran = true; }, "stalling");
    const auto start = std::chrono::steady_clock::now();
    try {
        thread.start(true);
        ADD_FAILURE() << "no error";
    } catch (const VrException& error) {
        EXPECT_EQ(error.code(), 0xED526608u);
        EXPECT_STREQ(error.message().text(), "Failed to start thread");
        // Neither fatal nor internal: the caller may catch this error and carry on.
        EXPECT_EQ(error.flags(), 0u);
    }
    // A little under the ten seconds, to leave room for the clocks.
    EXPECT_GE(millisecondsSince(start), 9900);
    // The sleep inside the upcall is itself a cancellation point, so the thread ends there within
    // the two seconds and does not sleep out its minute.
    EXPECT_TRUE(thread.wait(2000));
    EXPECT_FALSE(ran.load());
    QThread::removeCreationUpcall(&Stall::upcall, nullptr);
}

TEST(ThreadDeathTest, StartingARunningThreadIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first start leaves the thread asleep for a minute, so the second one is bound to find it
    // running. Any exit other than a success counts here, as long as the message matches.
    EXPECT_DEATH(
        {
            LambdaThread thread([] { QThread::sleep(60000); }, "started twice");
            thread.start();
            thread.start();
        },
        "QThread::start: thread 'started twice' is already running");
}
