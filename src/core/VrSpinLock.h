// The allocator's recursive spin lock: owner, depth and lock word. It never
// allocates, so it can guard the allocator's own structures.
#pragma once

#include <atomic>
#include <cstdint>

// Thread-locals of the allocator's fast paths: the library is loaded with
// the program, so on ELF systems they are found without a call.
#if defined(__ELF__)
#define VR_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define VR_FAST_TLS
#endif

class VrSpinLock
{
public:
    constexpr VrSpinLock() = default;

    void lock();
    // Takes the lock only when it is free or already the caller's.
    bool tryLock();
    void unlock();

    // A non-zero id unique among the running threads.
    static uintptr_t currentThread();

private:
    std::atomic<uintptr_t> owner{0};
    int depth = 0;
    std::atomic<int> word{0};
};

class VrSpinHold
{
public:
    explicit VrSpinHold(VrSpinLock& held) : lock(held) { lock.lock(); }
    ~VrSpinHold() { lock.unlock(); }
    VrSpinHold(const VrSpinHold&) = delete;
    VrSpinHold& operator=(const VrSpinHold&) = delete;

private:
    VrSpinLock& lock;
};
