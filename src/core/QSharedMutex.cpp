// QSharedMutex: read-write locking over one guard mutex and three wait
// conditions; every wait releases the guard only once the waiter is queued.
#include "QSharedMutex.h"

#include "MutexHold.h"
#include "QMutex.h"
#include "QWaitCondition.h"
#include "VrAllocGuard.h"
#include "VrOutput.h"
#include "int_QMutexImpl.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

struct QSharedMutex::Private {
    QMutex guard;
    QWaitCondition readersMayProceed;
    QWaitCondition writersMayProceed;
    QWaitCondition readersDrained;
    // Read locks per thread, kept in the mutex rather than in a thread-local
    // slot per mutex: slots are a scarce, process-wide resource. An
    // upgrading thread's reads stay listed while the total leaves them out.
    std::unordered_map<uint64_t, int> readsOf;
    int totalReads = 0;
    uint64_t writeOwner = 0;
    int writeRecursion = 0;
    // Threads waiting for or holding the write lock.
    int writers = 0;
    // Writers are served in the order they asked, so an upgrade does not
    // overtake a writer that was already waiting for the readers to leave.
    std::deque<uint64_t> writerQueue;
    uint64_t nextTicket = 0;
    // Counts grants of the write lock, so an upgrade learns whether another
    // writer went first.
    uint32_t writeGrants = 0;

    int readsOfCaller(uint64_t self) const
    {
        const auto found = readsOf.find(self);
        return found == readsOf.end() ? 0 : found->second;
    }
};

QSharedMutex::QSharedMutex() : d(VR_ALLOC_GUARDED(std::make_unique<Private>()))
{
}

QSharedMutex::~QSharedMutex() = default;

bool QSharedMutex::lock(bool write)
{
    const uint64_t self = callerThreadId();
    MutexHold hold(d->guard);
    if (!write) {
        const bool reentry = d->readsOfCaller(self) > 0 || d->writeOwner == self;
        if (!reentry) {
            while (d->writers > 0)
                d->readersMayProceed.wait(d->guard);
        }
        int& reads = VR_ALLOC_GUARDED(d->readsOf[self]);
        ++reads;
        ++d->totalReads;
        return false;
    }

    if (d->writeOwner == self) {
        ++d->writeRecursion;
        return false;
    }
    const int mine = d->readsOfCaller(self);
    const bool ownedAtRequest = d->writeOwner != 0;
    const uint32_t grantsAtRequest = d->writeGrants;
    const uint64_t ticket = d->nextTicket++;
    VR_ALLOC_GUARDED(d->writerQueue.push_back(ticket));
    ++d->writers;
    d->totalReads -= mine;
    if (mine > 0 && d->totalReads == 0)
        d->readersDrained.wakeAll();
    // A wait that ends the thread unwinds through here with the guard held
    // again: take the request back so that others are not left waiting.
    struct Withdraw {
        Private& state;
        uint64_t ticket;
        int mine;
        bool granted = false;
        ~Withdraw()
        {
            if (granted)
                return;
            std::erase(state.writerQueue, ticket);
            --state.writers;
            state.totalReads += mine;
            state.writersMayProceed.wakeAll();
            if (state.writers == 0)
                state.readersMayProceed.wakeAll();
        }
    } withdraw{*d, ticket, mine};
    for (;;) {
        if (d->writerQueue.front() != ticket || d->writeOwner != 0)
            d->writersMayProceed.wait(d->guard);
        else if (d->totalReads > 0)
            d->readersDrained.wait(d->guard);
        else
            break;
    }
    withdraw.granted = true;
    d->writerQueue.pop_front();
    const bool preempted = mine > 0 && (ownedAtRequest || d->writeGrants != grantsAtRequest);
    d->writeOwner = self;
    d->writeRecursion = 1;
    ++d->writeGrants;
    d->totalReads += mine;
    return preempted;
}

void QSharedMutex::unlock(bool write)
{
    const uint64_t self = callerThreadId();
    MutexHold hold(d->guard);
    if (!write) {
        const auto found = d->readsOf.find(self);
        if (found == d->readsOf.end())
            fatalError("QSharedMutex::unlock: the calling thread holds no read lock.\n");
        if (--found->second == 0)
            d->readsOf.erase(found);
        if (--d->totalReads == 0)
            d->readersDrained.wakeAll();
        return;
    }
    if (d->writeOwner != self)
        fatalError("QSharedMutex::unlock: the calling thread does not hold the write lock.\n");
    if (--d->writeRecursion > 0)
        return;
    d->writeOwner = 0;
    --d->writers;
    d->writersMayProceed.wakeAll();
    if (d->writers == 0)
        d->readersMayProceed.wakeAll();
}
