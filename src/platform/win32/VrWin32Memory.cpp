// The allocator's page mappings on Win32: committed, zeroed regions from VirtualAlloc. A region is
// released whole; a tail given back alone, or pages discarded, are decommitted (and committed again
// for a discard, which hands zeroed pages in).
#include "platform/VrOSMemory.h"

#include <windows.h>

namespace VrOSMemory {

size_t pageSize()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void* map(size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmap(void* base, size_t bytes)
{
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(base, &region, sizeof region) == sizeof region && region.AllocationBase == base &&
        region.RegionSize <= bytes)
        VirtualFree(base, 0, MEM_RELEASE);
    else
        VirtualFree(base, bytes, MEM_DECOMMIT);
}

void discard(void* base, size_t bytes)
{
    VirtualFree(base, bytes, MEM_DECOMMIT);
    VirtualAlloc(base, bytes, MEM_COMMIT, PAGE_READWRITE);
}

// Windows has no fork.
void atFork(void (*)(), void (*)(), void (*)()) {}

void yieldProcessor()
{
    SwitchToThread();
}

} // namespace VrOSMemory
