// VrAllocGuard: the memory-exception throw and the per-thread failure injection.
#include "VrAllocGuard.h"

#include "VrException.h"
#include "VrMemoryException.h"

#include <atomic>

namespace {
// Guarded allocations still allowed before the injected failure; -1 when none is armed.
thread_local int allowedBeforeFailure = -1;
// Threads with a failure armed: lets every other allocation skip the thread-local look-up.
std::atomic<int> armedThreads = 0;
}

void VrAllocGuard::raise(const char* file, int line)
{
    vrThrow(VrMemoryException(file, line));
}

bool VrAllocGuard::injectedFailure()
{
    if (armedThreads.load(std::memory_order_relaxed) == 0 || allowedBeforeFailure < 0)
        return false;
    if (allowedBeforeFailure > 0) {
        --allowedBeforeFailure;
        return false;
    }
    failAfter(-1);
    return true;
}

void VrAllocGuard::failAfter(int allowed)
{
    bool wasArmed = allowedBeforeFailure >= 0;
    allowedBeforeFailure = allowed < 0 ? -1 : allowed;
    bool armed = allowedBeforeFailure >= 0;
    if (armed != wasArmed)
        armedThreads.fetch_add(armed ? 1 : -1, std::memory_order_relaxed);
}
