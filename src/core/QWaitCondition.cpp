// QWaitCondition: waiters queue on the condition, each with the wake signal
// of its own thread; wakeAll marks and rings every queued waiter, so a wake
// reaches each thread waiting at that moment and no later one.
#include "QWaitCondition.h"

#include "MutexHold.h"
#include "QThread.h"
#include "int_QMutexImpl.h"

struct QWaitCondition::Waiter {
    explicit Waiter(QWakeSignal& signal) : signal(signal) {}

    QWakeSignal& signal;
    // Set under the condition's guard before the ring, read by the sleeper.
    std::atomic<bool> woken{false};
    bool queued = false;
    Waiter* previous = nullptr;
    Waiter* next = nullptr;
};

QWaitCondition::QWaitCondition(bool autoReset, bool initiallySignalled)
    : signalled(initiallySignalled), autoReset(autoReset)
{
}

QWaitCondition::~QWaitCondition() = default;

bool QWaitCondition::wait(int milliseconds)
{
    return waitReleasing(nullptr, milliseconds);
}

bool QWaitCondition::wait(QMutex& mutex, int milliseconds)
{
    return waitReleasing(&mutex, milliseconds);
}

bool QWaitCondition::waitReleasing(QMutex* callerMutex, int milliseconds)
{
    QThread* self = QThread::current();
    Waiter waiter(QThread::wakeSignalOf(self));
    {
        MutexHold hold(guard);
        if (signalled) {
            if (autoReset)
                signalled = false;
            return true;
        }
        waiter.previous = lastWaiter;
        (lastWaiter ? lastWaiter->next : firstWaiter) = &waiter;
        lastWaiter = &waiter;
        waiter.queued = true;
        ++waiterCount;
    }
    bool woken = false;
    {
        MutexHold released(callerMutex, MutexHold::Inverted | MutexHold::MayBeNull);
        waiter.signal.sleepUntil(
            [&] { return waiter.woken.load() || (self && self->terminationDue()); }, milliseconds);
        // A waiter that gives up (time-out or termination) leaves the queue
        // before it unwinds, so later wakes still count the right threads.
        MutexHold hold(guard);
        if (waiter.queued) {
            (waiter.previous ? waiter.previous->next : firstWaiter) = waiter.next;
            (waiter.next ? waiter.next->previous : lastWaiter) = waiter.previous;
            --waiterCount;
        }
        woken = waiter.woken.load();
        if (autoReset)
            signalled = false;
    }
    if (!woken)
        QThread::checkForTermination();
    return woken;
}

void QWaitCondition::wakeAll()
{
    MutexHold hold(guard);
    if (!firstWaiter) {
        signalled = true;
        return;
    }
    while (Waiter* waiter = firstWaiter) {
        firstWaiter = waiter->next;
        waiter->queued = false;
        waiter->woken.store(true);
        // The waiter cannot leave before it takes the guard we hold, so its
        // record and signal stay valid for the ring.
        waiter->signal.ring();
    }
    lastWaiter = nullptr;
    waiterCount = 0;
    if (!autoReset)
        signalled = true;
}

int QWaitCondition::waiting() const
{
    MutexHold hold(guard);
    return waiterCount;
}
