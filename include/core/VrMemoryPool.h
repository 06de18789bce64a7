// VrMemoryPool: arenas of their own for a group of allocations, with an
// optional limit on the bytes in use. Its blocks carry a tag word just before
// them, so free finds their pool.
#pragma once

#include <cstdint>

class VrMemoryPoolPrivate;

class VrMemoryPool
{
public:
    // The bytes "VrMP" in memory order, in the word before each pool block.
    static constexpr uint32_t Tag = 0x504D7256;

    // maximum: the bytes that may be in use at once, -1 for no limit. With
    // lazyDelete, destroying the pool while blocks are allocated keeps its
    // arenas until the last block is freed. threadLimit: arenas, 1 to 16.
    explicit VrMemoryPool(int64_t maximum = -1, bool lazyDelete = false, int threadLimit = 16);
    ~VrMemoryPool();
    VrMemoryPool(const VrMemoryPool&) = delete;
    VrMemoryPool& operator=(const VrMemoryPool&) = delete;

    int64_t maximum() const;
    // Usable bytes of the blocks allocated and not yet freed.
    int64_t inUse() const;

    // Allocations of the calling thread that name no pool come from this one.
    void setCurrent();
    static void clearCurrent();
    static VrMemoryPool* current();

    // Pools alive, and the buckets of the registry that finds them.
    static int registeredPools();
    static int registryBuckets();

private:
    friend struct VrMemoryPoolAccess;
    VrMemoryPoolPrivate* d;
};
