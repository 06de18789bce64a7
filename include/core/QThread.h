// QThread: the library's thread. A subclass supplies run() (the body) and
// cleanup() (called in the thread as it ends); the base starts the system
// thread, runs the creation upcalls, guards the body with the exception
// framework and ends the thread cooperatively at its cancellation points:
// sleep(), QWaitCondition and QSharedMutex waits, and checkForTermination().
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class QThreadPrivate;
class QWakeSignal;
class VrException;
class VrException_TIB;

class QThread {
public:
    // Mapped onto the scheduler's nice values; raising a priority above
    // normal needs the privilege to do so.
    enum Priority {
        PriorityIdle,
        PriorityLowest,
        PriorityLow,
        PriorityNormal,
        PriorityHigh,
        PriorityHighest,
        PriorityTimeCritical,
    };

    using CleanupFunction = void (*)(void* context);
    using CreationUpcall = void (*)(QThread* thread, void* context);

    // name must outlive the object (a string literal, as a rule). stackSize
    // 0 takes the system's default.
    explicit QThread(const char* name, bool autoDelete = false, size_t stackSize = 0);
    // Destroying the object of a running thread is an error: the thread is
    // asked to end and waited for first, then the error is thrown. A
    // subclass whose run() uses its own members waits in its destructor.
    virtual ~QThread() noexcept(false);
    QThread(const QThread&) = delete;
    QThread& operator=(const QThread&) = delete;

    // With waitTillStarted, returns only once the new thread has run its
    // in-thread creation upcalls.
    void start(bool waitTillStarted = false);
    // True when the thread has ended or never ran, false on time-out; -1
    // waits without limit. An auto-deleting thread deletes its object as it
    // ends, so nobody may wait on it.
    bool wait(int milliseconds = -1);

    bool isRunning() const { return runningFlag.load(); }
    bool isFinished() const { return finishedFlag.load(); }
    const char* name() const { return threadName; }
    // The system's id of the running thread, 0 when it does not run.
    uint64_t threadId() const;
    // What cleanup() returned, once the thread has ended.
    int32_t exitCode() const;

    Priority priority() const;
    // Applies at once to a running thread, else when it starts.
    void setPriority(Priority priority);

    // Asks the thread to end at its next cancellation point. The primary
    // thread cannot be ended this way; the request is ignored for it.
    void requestTermination();
    // Regions of the calling thread in which requests wait; they nest.
    static void disableTermination();
    static void enableTermination();
    // Ends the calling thread, by unwinding its stack, when a request is due.
    static void checkForTermination();
    // Sleeps, waking early to end the thread when a request arrives.
    static void sleep(int milliseconds);

    // Calls made in the thread as it ends (runInThreadAtEnd), or when the
    // object is destroyed. Calls run in the order they were added.
    void addCleanupCall(CleanupFunction function, void* context, bool runInThreadAtEnd);
    // Removes the first call with that function and context.
    bool removeCleanupCall(CleanupFunction function, void* context);
    // Process-wide calls for every new thread: in the new thread before its
    // run() (inNewThread), or in the creating thread right after creation.
    static void addCreationUpcall(CreationUpcall function, void* context, bool inNewThread);
    static bool removeCreationUpcall(CreationUpcall function, void* context);

    // The calling thread's object; null in a thread the library did not create.
    static QThread* current();
    static QThread* primaryThread();
    // The system's id of the calling thread, cached per thread.
    static uint64_t currentThreadId();

    // The exception framework's information block for this thread; the
    // framework creates it on first need and removes it as the thread ends.
    VrException_TIB* exceptionInfo() const { return exceptionBlock; }
    void setExceptionInfo(VrException_TIB* block) { exceptionBlock = block; }

protected:
    // Called by an auto-deleting thread as its very last action.
    virtual void selfDestruct();
    virtual void run() = 0;
    // Its result becomes the thread's exit code.
    virtual int32_t cleanup() = 0;

    // For VrPrimaryThread, whose thread the library did not start: makes
    // the object the calling thread's, running; and at its end runs the
    // calls meant for the thread's end and lets the thread go.
    void becomePrimaryThread();
    void leavePrimaryThread();

private:
    friend class QWaitCondition;

    static void* startRoutine(void* startRecord);
    void runGuarded();
    void endInThread();
    void runCleanupHandler();
    [[noreturn]] void endProcessAfter(const VrException& error);
    void finishStartedThread();
    void reapThread();

    // What a blocked wait of the calling thread sleeps on, and whether it
    // must give up to end the thread.
    static QWakeSignal& wakeSignalOf(QThread* thread);
    bool terminationDue() const;

    static constexpr uint32_t AliveMagic = 0x44524854;  // "THRD"

    const char* threadName;
    uint32_t magic = AliveMagic;
    std::shared_ptr<QThreadPrivate> d;
    std::atomic<bool> runningFlag{false};
    std::atomic<bool> finishedFlag{false};
    std::atomic<bool> inCleanup{false};
    // Touched only by the thread itself.
    int terminationDisabledDepth = 0;
    VrException_TIB* exceptionBlock = nullptr;
};
