// Recursive spin lock that yields the processor after every 64 failed tries.
#include "VrSpinLock.h"

#include "platform/VrOSMemory.h"

namespace {

// Every lock asks for it.
thread_local char threadMarker VR_FAST_TLS;

} // namespace

uintptr_t VrSpinLock::currentThread()
{
    return reinterpret_cast<uintptr_t>(&threadMarker);
}

bool VrSpinLock::tryLock()
{
    const uintptr_t self = currentThread();
    // A relaxed load is enough: the owner equals self only if this thread stored it, and then it
    // already holds the lock.
    if (owner.load(std::memory_order_relaxed) == self) {
        ++depth;
        return true;
    }
    if (word.exchange(1, std::memory_order_acquire) != 0)
        return false;
    owner.store(self, std::memory_order_relaxed);
    depth = 1;
    return true;
}

void VrSpinLock::lock()
{
    for (unsigned attempts = 1; !tryLock(); ++attempts) {
        if (attempts % 64 == 0)
            VrOSMemory::yieldProcessor();
    }
}

void VrSpinLock::unlock()
{
    if (--depth > 0)
        return;
    // The owner is cleared while the word is still taken; done afterwards, it could wipe out the
    // id of the next holder.
    owner.store(0, std::memory_order_relaxed);
    word.store(0, std::memory_order_release);
}
