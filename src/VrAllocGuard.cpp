// VrAllocGuard: the memory-exception throw and the per-thread failure injection.
#include "VrAllocGuard.h"

#include "VrException.h"
#include "VrMemoryException.h"

namespace {
// Guarded allocations still allowed before the injected failure; -1 when none is armed.
thread_local int allowedBeforeFailure = -1;
}

void VrAllocGuard::raise(const char* file, int line)
{
    vrThrow(VrMemoryException(file, line));
}

bool VrAllocGuard::injectedFailure()
{
    if (allowedBeforeFailure < 0)
        return false;
    if (allowedBeforeFailure > 0) {
        --allowedBeforeFailure;
        return false;
    }
    allowedBeforeFailure = -1;
    return true;
}

void VrAllocGuard::failAfter(int allowed)
{
    allowedBeforeFailure = allowed < 0 ? -1 : allowed;
}
