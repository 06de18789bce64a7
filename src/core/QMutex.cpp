// QMutex: the recursive spinning mutex and the process-wide cache of the
// events that blocked lockers sleep on.
#include "QMutex.h"

#include "VrException.h"
#include "VrMemoryException.h"
#include "int_QMutexImpl.h"
#include "platform/VrOSThread.h"

#include <algorithm>

// An auto-reset event: a set wakes one sleeper, or the next one to come
// when nobody sleeps yet.
struct QMutexEvent {
    void set()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            signalled = true;
        }
        changed.notify_one();
    }

    void reset()
    {
        std::lock_guard<std::mutex> hold(lock);
        signalled = false;
    }

    void wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return signalled; });
        signalled = false;
    }

    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
    QMutexEvent* next = nullptr;
};

namespace {

AtomicInt createdEvents;
std::atomic<int> processorCount{0};

// A stack of idle events. Its lock is held for one push or pop only, so a
// spin that yields is enough. Once the process ends the cache is dead and
// events handed back are freed instead of kept.
class KernelWaitObjectCache {
public:
    constexpr KernelWaitObjectCache() = default;

    ~KernelWaitObjectCache()
    {
        acquire();
        dead = true;
        while (top) {
            QMutexEvent* event = top;
            top = event->next;
            delete event;
        }
        release();
    }

    QMutexEvent* pop()
    {
        acquire();
        QMutexEvent* event = top;
        if (event)
            top = event->next;
        release();
        if (event)
            return event;
        event = new (std::nothrow) QMutexEvent;
        if (!event)
            VRERRH_THROW_MEMORY();
        createdEvents.increment();
        return event;
    }

    void push(QMutexEvent* event)
    {
        event->reset();
        acquire();
        if (!dead) {
            event->next = top;
            top = event;
            event = nullptr;
        }
        release();
        delete event;
    }

private:
    void acquire()
    {
        while (locked.exchange(true, std::memory_order_acquire))
            VrOSThread::yield();
    }

    void release() { locked.store(false, std::memory_order_release); }

    std::atomic<bool> locked{false};
    bool dead = false;
    QMutexEvent* top = nullptr;
};

constinit KernelWaitObjectCache eventCache;

bool singleProcessor()
{
    return processorCount.load(std::memory_order_relaxed) == 1;
}

// As many lockers may spin at once as there are processors besides the owner's.
int spinnersAllowed()
{
    return std::max(1, processorCount.load(std::memory_order_relaxed) - 1);
}

// Spinners back off between claims, doubling the pause up to a limit, so
// that they do not pull the flag's cache line away from the owner on every
// turn; the spin as a whole stays within a budget of pauses.
constexpr int LongestBackOff = 256;
constexpr int PausesPerSpin = 4;

void pauseSpin(int pauses)
{
    for (int i = 0; i < pauses; ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace

QMutex::QMutex(int spinCount) : spinCount(spinCount), event(eventCache.pop())
{
    if (processorCount.load(std::memory_order_relaxed) == 0) {
        processorCount.store(static_cast<int>(VrOSThread::processorCount()), std::memory_order_relaxed);
    }
}

QMutex::~QMutex()
{
    eventCache.push(event);
}

void QMutex::lock()
{
    const uint64_t self = callerThreadId();
    if (lockCount.increment() == 0) {
        owner.store(self, std::memory_order_relaxed);
        recursion = 1;
        return;
    }
    // Only the calling thread ever stores its own id, so a stale read can
    // never make another thread's mutex look like ours.
    if (owner.load(std::memory_order_relaxed) == self) {
        ++recursion;
        return;
    }
    lockContended(self);
}

void QMutex::unlock()
{
    if (owner.load(std::memory_order_relaxed) != callerThreadId())
        fatalError("QMutex::unlock: the calling thread does not hold this mutex.\n");
    if (--recursion > 0) {
        lockCount.subtract(1);
        return;
    }
    owner.store(0, std::memory_order_relaxed);
    if (lockCount.subtract(1) >= 0) {
        // Someone is trying to lock: hand the mutex over. A locker counts
        // itself asleep before its last claim, so either it sees the flag
        // or we see it and wake it.
        wakeFlag.exchange(1);
        if (sleepers.read() > 0)
            event->set();
    }
}

bool QMutex::isHeldByCaller() const
{
    return owner.load(std::memory_order_relaxed) == callerThreadId();
}

int32_t QMutex::eventsCreated()
{
    return createdEvents.read();
}

bool QMutex::claim()
{
    return wakeFlag.read() == 1 && wakeFlag.exchange(0) == 1;
}

void QMutex::lockContended(uint64_t self)
{
    while (!claim()) {
        bool claimed = false;
        const int64_t budget = int64_t{spinCount} * PausesPerSpin;
        int64_t paused = 0;
        int backOff = 1;
        const bool spin = spinners.increment() <= spinnersAllowed();
        for (int attempt = 0; spin && attempt < spinCount && paused < budget && !claimed; ++attempt) {
            if (singleProcessor()) {
                VrOSThread::yield();
            } else {
                pauseSpin(backOff);
                paused += backOff;
                backOff = std::min(backOff * 2, LongestBackOff);
            }
            claimed = claim();
        }
        spinners.subtract(1);
        if (claimed)
            break;
        sleepers.increment();
        if (claim()) {
            sleepers.subtract(1);
            break;
        }
        event->wait();
        sleepers.subtract(1);
    }
    owner.store(self, std::memory_order_relaxed);
    recursion = 1;
}
