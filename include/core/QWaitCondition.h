// QWaitCondition: an event-like condition. A wakeAll reaches every thread
// waiting at that moment; one that finds nobody waiting stays pending for the
// next wait. Waits are cancellation points of the calling QThread.
#pragma once

#include "QMutex.h"

class QWaitCondition {
public:
    // An auto-reset condition lets a successful wait consume the pending
    // wake; a manual one stays signalled once woken.
    explicit QWaitCondition(bool autoReset = true, bool initiallySignalled = false);
    ~QWaitCondition();
    QWaitCondition(const QWaitCondition&) = delete;
    QWaitCondition& operator=(const QWaitCondition&) = delete;

    // True when woken or a wake was pending, false on time-out; -1 waits
    // without limit. Ends the calling QThread (by unwinding) when its
    // termination has been requested.
    bool wait(int milliseconds = -1);
    // The same, for a caller that holds mutex once: the mutex is released
    // only after the caller counts as waiting, so a wakeAll issued under it
    // cannot be missed, and it is held again when wait returns or unwinds.
    bool wait(QMutex& mutex, int milliseconds = -1);

    void wakeAll();

    // The number of threads blocked in wait right now.
    int waiting() const;

private:
    struct Waiter;

    bool waitReleasing(QMutex* callerMutex, int milliseconds);

    mutable QMutex guard;
    Waiter* firstWaiter = nullptr;
    Waiter* lastWaiter = nullptr;
    int waiterCount = 0;
    bool signalled;
    bool autoReset;
};
