// What a memory pool is to the allocator: its own thread-caching pool, the
// limit, the bytes in use and the lazy-deletion state.
#pragma once

#include "VrMemoryPool.h"
#include "VrThreadCachePool.h"

#include <atomic>
#include <cstdint>

class VrMemoryPoolPrivate
{
public:
    VrThreadCachePool pool;
    int64_t maximum = -1;
    bool lazyDelete = false;
    std::atomic<bool> deleteWhenEmpty{false};
    std::atomic<int64_t> inUse{0};

    // Takes bytes from the limit; false when they would pass it.
    bool reserve(int64_t bytes);
    // Destroys the record when its pool was deleted and nothing is in use.
    void destroyIfAbandoned();
    // Removes it from the registry, gives its arenas back and frees it.
    void destroy();

private:
    std::atomic<bool> destroyed{false};
};

struct VrMemoryPoolAccess {
    static VrMemoryPoolPrivate* of(VrMemoryPool* pool) { return pool->d; }
    // The thread's current pool while the registry is enabled, else null.
    // Inline: every allocation that names no pool asks.
    static VrMemoryPoolPrivate* currentRecord()
    {
        return current && registryEnabled.load(std::memory_order_relaxed) ? current->d : nullptr;
    }

    static constinit thread_local VrMemoryPool* current VR_FAST_TLS;
    static std::atomic<bool> registryEnabled;
};
