// MutexHold: acquires and releases a QMutex or a QSharedMutex for a scope.
#include "MutexHold.h"

#include "QMutex.h"
#include "QSharedMutex.h"
#include "QThread.h"
#include "VrOutput.h"

MutexHold::MutexHold(QMutex& mutex) : mutex(&mutex)
{
    acquire();
}

MutexHold::MutexHold(QSharedMutex& mutex, bool write) : sharedMutex(&mutex), state(Shared | (write ? unsigned{Write} : 0u))
{
    acquire();
}

MutexHold::MutexHold(QMutex* mutex, unsigned options) : mutex(mutex), state(options & (Inverted | MayBeNull))
{
    if (!mutex && !(options & MayBeNull))
        fatalError("MutexHold: a null mutex needs the MayBeNull option.\n");
    if (!mutex)
        return;
    if (options & Inverted)
        mutex->unlock();
    else
        acquire();
}

MutexHold::MutexHold(QSharedMutex* mutex, bool write, unsigned options)
    : sharedMutex(mutex), state((options & (Inverted | MayBeNull)) | Shared | (write ? unsigned{Write} : 0u))
{
    if (!mutex && !(options & MayBeNull))
        fatalError("MutexHold: a null mutex needs the MayBeNull option.\n");
    if (!mutex)
        return;
    if (options & Inverted)
        mutex->unlock(write);
    else
        acquire();
}

MutexHold::~MutexHold()
{
    if (!mutex && !sharedMutex)
        return;
    if (!(state & Inverted)) {
        if (isHolding())
            release();
        return;
    }
    if (isHolding())
        return;
    // Re-acquiring a shared mutex waits, and a wait may end the thread; a
    // destructor must not throw, so the request waits for the next
    // cancellation point instead.
    QThread::disableTermination();
    acquire();
    QThread::enableTermination();
}

void MutexHold::unlock()
{
    if (isHolding())
        release();
}

void MutexHold::relock()
{
    if (!isHolding() && (mutex || sharedMutex))
        acquire();
}

void MutexHold::acquire()
{
    if (mutex)
        mutex->lock();
    else
        sharedMutex->lock((state & Write) != 0);
    state |= Holding;
}

void MutexHold::release()
{
    state &= ~Holding;
    if (mutex)
        mutex->unlock();
    else
        sharedMutex->unlock((state & Write) != 0);
}
