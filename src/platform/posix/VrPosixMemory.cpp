// Page mappings for the allocator through anonymous mmap.
#include "platform/VrOSMemory.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace VrOSMemory {

size_t pageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* map(size_t bytes)
{
    void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

void unmap(void* base, size_t bytes)
{
    munmap(base, bytes);
}

void discard(void* base, size_t bytes)
{
    madvise(base, bytes, MADV_DONTNEED);
}

void atFork(void (*prepare)(), void (*parent)(), void (*child)())
{
    pthread_atfork(prepare, parent, child);
}

void yieldProcessor()
{
    sched_yield();
}

} // namespace VrOSMemory
