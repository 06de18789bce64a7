// QThread: thread objects, their start routine and clean-up handler,
// cooperative termination, and the process-wide creation upcalls.
#include "QThread.h"

#include "MutexHold.h"
#include "QMutex.h"
#include "QThreadIntException.h"
#include "QWaitCondition.h"
#include "VrAllocGuard.h"
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrMemoryException.h"
#include "VrProcess.h"
#include "int_QMutexImpl.h"
#include "platform/VrOSThread.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <iterator>
#include <vector>

namespace {

constinit thread_local QThread* currentThread __attribute__((tls_model("initial-exec"))) = nullptr;
std::atomic<QThread*> primary{nullptr};

// How long start(true) and the destructor of a running thread wait.
constexpr int StartTimeout = 10000;
constexpr int DestroyTimeout = 10000;

constexpr uint32_t ErrorStartFailed = 0xED526608;
constexpr uint32_t ErrorDestroyedRunning = 0xED526607;
constexpr uint32_t ErrorCleanupFailed = 0xED526605;

int niceValueOf(QThread::Priority priority)
{
    static constexpr int nice[] = {19, 10, 5, 0, -5, -10, -20};
    return nice[std::clamp(static_cast<int>(priority), 0, static_cast<int>(std::size(nice)) - 1)];
}

struct CreationUpcallEntry {
    QThread::CreationUpcall function;
    void* context;
    bool inNewThread;
};

// Process-wide, and used by threads that may still end while static objects
// are destroyed, so it is created on first use and never destroyed.
struct CreationUpcallList {
    QMutex lock;
    std::vector<CreationUpcallEntry> entries;
};

CreationUpcallList& creationUpcalls()
{
    static CreationUpcallList* list = new CreationUpcallList;
    return *list;
}

// Calls run on a copy taken under the list's lock, so an upcall may add or
// remove upcalls without breaking the walk.
void callCreationUpcalls(QThread* thread, bool inNewThread)
{
    CreationUpcallList& list = creationUpcalls();
    std::vector<CreationUpcallEntry> snapshot;
    {
        MutexHold hold(list.lock);
        snapshot = VR_ALLOC_GUARDED(list.entries);
    }
    for (const CreationUpcallEntry& entry : snapshot) {
        if (entry.inNewThread == inNewThread)
            entry.function(thread, entry.context);
    }
}

} // namespace

struct CleanupCallEntry {
    QThread::CleanupFunction function;
    void* context;
    bool runInThreadAtEnd;
};

// The state a running thread shares with its object. The start routine
// keeps its own reference, so what it touches after the object may have
// gone (the exit signal of an auto-deleting thread) stays valid.
class QThreadPrivate {
public:
    QThreadPrivate(bool autoDelete, size_t stackSize) : autoDelete(autoDelete), stackSize(stackSize) {}

    QMutex mutex;
    // The thread's termination event: rung on every request, slept on by
    // the thread's waits.
    QWakeSignal wakeSignal;
    std::atomic<bool> terminationRequested{false};
    std::atomic<bool> terminationDisabled{false};
    const bool autoDelete;
    const size_t stackSize;
    bool isPrimary = false;
    std::atomic<uint64_t> threadId{0};
    std::atomic<QThread::Priority> priority{QThread::PriorityNormal};
    std::atomic<int32_t> result{0};

    // The fields below are guarded by the mutex.
    VrOSThread::Handle handle = 0;
    bool joinable = false;
    // Set when the object is being destroyed under a running thread: the
    // thread must not call the object's virtual operations any more.
    bool destroying = false;
    bool cleanupRan = false;
    std::unique_ptr<QWaitCondition> started;
    std::vector<CleanupCallEntry> cleanupCalls;

    // Set by the start routine as its last touch of the object.
    std::atomic<bool> exited{false};
    QWakeSignal exitSignal;

    // Pops the first call of the given kind; false when none is left.
    bool takeCleanupCall(bool atEnd, CleanupCallEntry& call)
    {
        MutexHold hold(mutex);
        const auto found = std::find_if(cleanupCalls.begin(), cleanupCalls.end(),
                                        [atEnd](const CleanupCallEntry& entry) { return entry.runInThreadAtEnd == atEnd; });
        if (found == cleanupCalls.end())
            return false;
        call = *found;
        cleanupCalls.erase(found);
        return true;
    }

    // Calls run with the mutex released: they may use the thread object.
    void runCleanupCalls(bool atEnd)
    {
        CleanupCallEntry call{};
        while (takeCleanupCall(atEnd, call))
            call.function(call.context);
    }

    // 0, or the system's error number.
    int applyPriority()
    {
        const uint64_t id = threadId.load();
        return id == 0 ? 0 : VrOSThread::setNiceness(id, niceValueOf(priority.load()));
    }
};

namespace {

struct StartRecord {
    QThread* thread;
    std::shared_ptr<QThreadPrivate> d;
};

} // namespace

QThread::QThread(const char* name, bool autoDelete, size_t stackSize)
    : threadName(name), d(VR_ALLOC_GUARDED(std::make_shared<QThreadPrivate>(autoDelete, stackSize)))
{
}

QThread::~QThread() noexcept(false)
{
    VRERRH_DESTRUCTOR_BEGIN
    bool destroyedRunning = false;
    if (runningFlag.load() && !finishedFlag.load() && !d->isPrimary) {
        if (currentThread == this)
            fatalError("QThread: Possibly a 'delete this' was called during thread cleanup?\n");
        destroyedRunning = true;
        {
            MutexHold hold(d->mutex);
            d->destroying = true;
        }
        requestTermination();
        if (!wait(DestroyTimeout))
            fatalError("QThread::~QThread: thread '%s' is still running %d ms after its object was destroyed.\n",
                       threadName, DestroyTimeout);
    }
    reapThread();
    d->runCleanupCalls(false);
    magic = 0;
    if (destroyedRunning)
        vrThrow(VrException(__FILE__, __LINE__, VrException::translate("QThread", "You cannot destruct a running thread"),
                            ErrorDestroyedRunning, ErrInternal));
    VRERRH_DESTRUCTOR_END
}

void QThread::selfDestruct()
{
    delete this;
}

void QThread::start(bool waitTillStarted)
{
    // An auto-deleting thread may end and delete its object as soon as the
    // mutex is released; from then on only this reference is used.
    const std::shared_ptr<QThreadPrivate> keep = d;
    QWaitCondition* startedCondition = nullptr;
    {
        MutexHold hold(keep->mutex);
        if (runningFlag.load() && !finishedFlag.load())
            fatalError("QThread::start: thread '%s' is already running.\n", threadName);
        reapThread();
        if (waitTillStarted && !keep->started)
            keep->started = VR_ALLOC_GUARDED(std::make_unique<QWaitCondition>(false, false));
        startedCondition = keep->started.get();
        finishedFlag.store(false);
        inCleanup.store(false);
        keep->exited.store(false);
        keep->terminationRequested.store(false);
        keep->cleanupRan = false;
        keep->result.store(0);
        exceptionBlock = nullptr;
        // Running from here on, so that wait() and the destructor see a
        // thread that has not yet got as far as its first instruction.
        runningFlag.store(true);

        auto* record = VR_ALLOC_GUARDED(new StartRecord{this, keep});
        const int failure = VrOSThread::start(keep->handle, startRoutine, record, keep->stackSize, keep->autoDelete);
        if (failure != 0) {
            delete record;
            runningFlag.store(false);
            keep->started.reset();
            throwOSError(__FILE__, __LINE__, failure, 0, threadName);
        }
        keep->joinable = !keep->autoDelete;
        callCreationUpcalls(this, false);
    }
    if (!startedCondition)
        return;

    struct DropCondition {
        QThreadPrivate& state;
        ~DropCondition()
        {
            MutexHold hold(state.mutex);
            state.started.reset();
        }
    } dropCondition{*keep};
    if (!startedCondition->wait(StartTimeout)) {
        // The thread may still start later; it is asked to end at once.
        keep->terminationRequested.store(true);
        keep->wakeSignal.ring();
        vrThrow(VrException(__FILE__, __LINE__, VrException::translate("QThread", "Failed to start thread"),
                            ErrorStartFailed, 0));
    }
}

void* QThread::startRoutine(void* startRecord)
{
    auto* record = static_cast<StartRecord*>(startRecord);
    QThread* thread = record->thread;
    const std::shared_ptr<QThreadPrivate> d = std::move(record->d);
    delete record;
    if (thread->magic != AliveMagic) {
        printWarning("Thread appears to have been destructed before it could start!\n");
        return reinterpret_cast<void*>(intptr_t{-1});
    }
    thread->runGuarded();
    thread->finishStartedThread();
    return reinterpret_cast<void*>(static_cast<intptr_t>(d->result.load()));
}

void QThread::runGuarded()
{
    currentThread = this;
    d->threadId.store(callerThreadId());
    VrOSThread::nameCaller(threadName);
    if (d->priority.load() != PriorityNormal) {
        if (const int failure = d->applyPriority())
            printWarning("WARNING: QThread: cannot set the priority of thread '%s': %s\n", threadName, strerror(failure));
    }

    enterTryLevel(__FILE__, __LINE__);
    try {
        // The creating thread holds the mutex through its own upcalls; ours
        // follow them but run unlocked, so that a stalled one cannot hold up
        // a start that gave up on it.
        { MutexHold afterCreator(d->mutex); }
        callCreationUpcalls(this, true);
        bool destroying = false;
        {
            MutexHold hold(d->mutex);
            if (d->started)
                d->started->wakeAll();
            destroying = d->destroying;
        }
        if (!destroying)
            run();
    } catch (const QThreadIntException&) {
    } catch (const VrException& error) {
        if (error.flags() & ErrFatal)
            endProcessAfter(error);
        printMessage("%s\n", error.report().text());
    } catch (const std::exception& error) {
        printMessage("QThread: thread '%s' ended by an exception: %s\n", threadName, error.what());
    }
    endInThread();
    leaveTryLevel();
    VrException_TIB::detachThread();
}

void QThread::endInThread()
{
    // An error raised by the clean-up itself is handled like one from run();
    // the handler then only has the calls for the thread's end left to run.
    for (bool done = false; !done;) {
        try {
            if (inCleanup.load())
                d->runCleanupCalls(true);
            else
                runCleanupHandler();
            done = true;
        } catch (const QThreadIntException&) {
        } catch (const VrException& error) {
            if (error.flags() & ErrFatal)
                endProcessAfter(error);
            printMessage("%s\n", error.report().text());
        } catch (const std::exception& error) {
            printMessage("QThread: clean-up of thread '%s' failed: %s\n", threadName, error.what());
        }
    }
    MutexHold hold(d->mutex);
    d->cleanupRan = true;
}

void QThread::runCleanupHandler()
{
    if (inCleanup.load()) {
        printWarning("WARNING: QThread: cleanup() handler for thread %u reentered!\n",
                     static_cast<unsigned>(d->threadId.load()));
        return;
    }
    disableTermination();
    struct EnableAtEnd {
        ~EnableAtEnd() { enableTermination(); }
    } enableAtEnd;
    bool destroying = false;
    {
        MutexHold hold(d->mutex);
        if (inCleanup.load())
            vrThrow(VrException(__FILE__, __LINE__, "Exception occured during thread cleanup", ErrorCleanupFailed,
                                ErrFatal));
        inCleanup.store(true);
        destroying = d->destroying;
    }
    if (!destroying)
        d->result.store(cleanup());
    d->runCleanupCalls(true);
}

void QThread::endProcessAfter(const VrException& error)
{
    d->runCleanupCalls(true);
    printMessage("%s\n", error.report().text());
    VrProcess::exit(1);
}

void QThread::finishStartedThread()
{
    // After these stores another thread may destroy the object (and an
    // auto-deleting one destroys it here), so they come last.
    const std::shared_ptr<QThreadPrivate> keep = d;
    currentThread = nullptr;
    keep->threadId.store(0);
    finishedFlag.store(true);
    runningFlag.store(false);
    if (keep->autoDelete) {
        selfDestruct();
        return;
    }
    keep->exited.store(true);
    keep->exitSignal.ring();
}

void QThread::reapThread()
{
    VrOSThread::Handle handle = 0;
    {
        MutexHold hold(d->mutex);
        if (!d->joinable)
            return;
        d->joinable = false;
        handle = d->handle;
    }
    VrOSThread::join(handle);
}

bool QThread::wait(int milliseconds)
{
    if (finishedFlag.load() || !runningFlag.load())
        return true;
    if (currentThread == this)
        fatalError("QThread::wait: thread '%s' cannot wait for itself.\n", threadName);
    const std::shared_ptr<QThreadPrivate> keep = d;
    if (!keep->exitSignal.sleepUntil([&keep] { return keep->exited.load(); }, milliseconds))
        return false;
    reapThread();
    bool cleanupRan = false;
    {
        MutexHold hold(keep->mutex);
        cleanupRan = keep->cleanupRan;
    }
    if (!cleanupRan)
        printWarning("WARNING: Thread appears to have been terminated unnaturally\n");
    runningFlag.store(false);
    inCleanup.store(false);
    finishedFlag.store(true);
    return true;
}

uint64_t QThread::threadId() const
{
    return d->threadId.load();
}

int32_t QThread::exitCode() const
{
    return d->result.load();
}

QThread::Priority QThread::priority() const
{
    return d->priority.load();
}

void QThread::setPriority(Priority priority)
{
    d->priority.store(priority);
    if (runningFlag.load() && !finishedFlag.load())
        throwOSError(__FILE__, __LINE__, d->applyPriority(), 0, threadName);
}

void QThread::requestTermination()
{
    MutexHold hold(d->mutex);
    if (d->isPrimary || !runningFlag.load() || finishedFlag.load())
        return;
    d->terminationRequested.store(true);
    d->wakeSignal.ring();
}

bool QThread::terminationDue() const
{
    return d->terminationRequested.load() && !d->terminationDisabled.load();
}

void QThread::disableTermination()
{
    QThread* self = currentThread;
    if (self && self->terminationDisabledDepth++ == 0)
        self->d->terminationDisabled.store(true);
}

void QThread::enableTermination()
{
    QThread* self = currentThread;
    if (!self || self->terminationDisabledDepth == 0)
        return;
    if (--self->terminationDisabledDepth == 0)
        self->d->terminationDisabled.store(false);
}

void QThread::checkForTermination()
{
    QThread* self = currentThread;
    if (self && self->terminationDue())
        throw QThreadIntException();
}

void QThread::sleep(int milliseconds)
{
    QThread* self = currentThread;
    wakeSignalOf(self).sleepUntil([self] { return self && self->terminationDue(); }, milliseconds);
    checkForTermination();
}

namespace {

// The wake signal of a thread without a QThread object, made on first use and freed when the
// thread ends.
constinit thread_local QWakeSignal* ownWakeSignal = nullptr;

void dropOwnWakeSignal(void*)
{
    delete ownWakeSignal;
    ownWakeSignal = nullptr;
}

} // namespace

QWakeSignal& QThread::wakeSignalOf(QThread* thread)
{
    if (thread)
        return thread->d->wakeSignal;
    if (!ownWakeSignal) {
        ownWakeSignal = new QWakeSignal;
        VrOSThread::atThreadEnd(dropOwnWakeSignal, nullptr);
    }
    return *ownWakeSignal;
}

void QThread::addCleanupCall(CleanupFunction function, void* context, bool runInThreadAtEnd)
{
    if (!function)
        VRERRH_THROW_MEMORY();
    MutexHold hold(d->mutex);
    VR_ALLOC_GUARDED(d->cleanupCalls.push_back({function, context, runInThreadAtEnd}));
}

bool QThread::removeCleanupCall(CleanupFunction function, void* context)
{
    MutexHold hold(d->mutex);
    const auto found = std::find_if(d->cleanupCalls.begin(), d->cleanupCalls.end(), [&](const CleanupCallEntry& entry) {
        return entry.function == function && entry.context == context;
    });
    if (found == d->cleanupCalls.end())
        return false;
    d->cleanupCalls.erase(found);
    return true;
}

void QThread::addCreationUpcall(CreationUpcall function, void* context, bool inNewThread)
{
    if (!function)
        VRERRH_THROW_MEMORY();
    CreationUpcallList& list = creationUpcalls();
    MutexHold hold(list.lock);
    VR_ALLOC_GUARDED(list.entries.push_back({function, context, inNewThread}));
}

bool QThread::removeCreationUpcall(CreationUpcall function, void* context)
{
    CreationUpcallList& list = creationUpcalls();
    MutexHold hold(list.lock);
    const auto found = std::find_if(list.entries.begin(), list.entries.end(), [&](const CreationUpcallEntry& entry) {
        return entry.function == function && entry.context == context;
    });
    if (found == list.entries.end())
        return false;
    list.entries.erase(found);
    return true;
}

QThread* QThread::current()
{
    return currentThread;
}

QThread* QThread::primaryThread()
{
    return primary.load();
}

uint64_t QThread::currentThreadId()
{
    return callerThreadId();
}

void QThread::becomePrimaryThread()
{
    if (primary.load())
        fatalError("VrPrimaryThread: the process already has a primary thread.\n");
    if (currentThread)
        fatalError("VrPrimaryThread: the calling thread already has the thread object '%s'.\n", currentThread->name());
    d->isPrimary = true;
    d->threadId.store(callerThreadId());
    currentThread = this;
    runningFlag.store(true);
    primary.store(this);
}

void QThread::leavePrimaryThread()
{
    d->runCleanupCalls(true);
    {
        MutexHold hold(d->mutex);
        d->cleanupRan = true;
    }
    VrException_TIB::detachThread();
    d->threadId.store(0);
    finishedFlag.store(true);
    runningFlag.store(false);
    if (currentThread == this)
        currentThread = nullptr;
    primary.store(nullptr);
}
