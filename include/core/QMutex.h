// QMutex: a recursive mutex that spins before it blocks. An uncontended lock
// and unlock are one atomic add each; a blocked thread sleeps on an event
// borrowed from a process-wide cache, so mutexes are cheap to create.
#pragma once

#include "AtomicInt.h"

#include <atomic>
#include <cstdint>

struct QMutexEvent;

class QMutex {
public:
    // Every mutex of the library spins 4000 times before it blocks.
    static constexpr int DefaultSpinCount = 4000;

    explicit QMutex(int spinCount = DefaultSpinCount);
    ~QMutex();
    QMutex(const QMutex&) = delete;
    QMutex& operator=(const QMutex&) = delete;

    // The owner may lock again; each lock needs its unlock.
    void lock();
    void unlock();

    bool isHeldByCaller() const;

    // How many blocking events the process has created so far: destroyed
    // mutexes give theirs back to the cache, so this stays flat while
    // mutexes come and go.
    static int32_t eventsCreated();

private:
    void lockContended(uint64_t self);
    bool claim();

    // -1 when free; each lock attempt adds 1 and each release takes 1 away,
    // so 0 or more means held, the value counting the attempts in progress.
    AtomicInt lockCount{-1};
    // Set by a release that found attempts in progress; a waiter takes the
    // mutex over by exchanging it back to 0.
    AtomicInt wakeFlag{0};
    // Lockers asleep on the event (or about to be): a release that finds
    // none saves itself the event's system call.
    AtomicInt sleepers{0};
    // Lockers spinning now: more spinners than other processors would only take turns away from
    // the owner they wait for, so the rest go to sleep at once.
    AtomicInt spinners{0};
    // Read by other threads to tell the owner's re-entry from contention.
    std::atomic<uint64_t> owner{0};
    int32_t recursion = 0;
    int32_t spinCount;
    QMutexEvent* event;
};
