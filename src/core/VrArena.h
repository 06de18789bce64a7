// One arena of the allocator: a boundary-tag heap in memory of its own, with
// segregated free lists, a top chunk, direct mappings for large requests and
// footers that name the owning arena, so a block finds its way home.
#pragma once

#include "VrSpinLock.h"

#include <cstddef>
#include <cstdint>

class VrThreadCachePool;

class VrArena
{
public:
    // Requests of this size or more get a mapping of their own.
    static constexpr size_t DirectThreshold = 0x40000;
    // Free memory at the top beyond this is given back to the system.
    static constexpr size_t TrimThreshold = 0x200000;
    static constexpr size_t Granularity = 0x100000;
    // Bytes between a chunk's start and its payload; also the usable-size loss.
    static constexpr size_t Overhead = 16;

    // Maps a new arena with room for at least firstRequest bytes; null when
    // the system has no memory.
    static VrArena* create(VrThreadCachePool* pool, size_t firstRequest);
    // Gives every mapping back, the arena's own included.
    void destroy();

    // The caller holds lock. Payloads are 16-byte aligned; null when out of memory.
    void* allocate(size_t bytes);
    void release(void* payload);
    // Resizes in place where it can, else moves within this arena; null
    // (block untouched) when out of memory.
    void* resize(void* payload, size_t bytes);

    // The arena a block's footer names, or null when the footer names no live
    // arena. A block that is not in use is a fatal error.
    // The caller holds lock. Gives back the pages of the top chunk, as a
    // thread that used the arena ends.
    void releaseUnused();

    static VrArena* ownerOf(const void* payload);
    static size_t usableSize(const void* payload);
    [[noreturn]] static void notInUse(const void* payload);

    VrThreadCachePool* pool() const { return owningPool; }
    // Bytes mapped from the system for this arena, direct mappings included.
    size_t footprint() const { return mappedBytes; }

    VrSpinLock lock;

private:
    struct Chunk;
    struct Segment;
    static constexpr int BinCount = 128;

    VrArena() = default;
    static uintptr_t footerValue(const VrArena* arena);
    static void enterLive(VrArena* arena);
    static void leaveLive(VrArena* arena);
    static bool isLive(const VrArena* arena);

    static int binIndex(size_t size);
    void insertFree(Chunk* chunk, size_t size);
    void unlinkFree(Chunk* chunk, size_t size);
    Chunk* takeFromBins(size_t size);
    Chunk* takeFromTop(size_t size);
    bool growTop(size_t size);
    void setInUse(Chunk* chunk, size_t size);
    void splitOff(Chunk* chunk, size_t size);
    void freeChunk(Chunk* chunk);
    void trimTop();
    static void discardFreed(Chunk* merged, size_t size, Chunk* freed, size_t freedSize, size_t largestPart);
    // Within from and to only, when given.
    static void discardInside(Chunk* chunk, size_t size, uintptr_t from = 0, uintptr_t to = UINTPTR_MAX);
    bool releaseSegment(Chunk* chunk, Chunk* fence);
    void* allocateDirect(size_t bytes);
    void releaseDirect(Chunk* chunk);
    void* resizeDirect(Chunk* chunk, size_t bytes);

    VrThreadCachePool* owningPool = nullptr;
    Chunk* bins[BinCount] = {};
    uint64_t binMap[BinCount / 64] = {};
    Chunk* top = nullptr;
    Segment* topSegment = nullptr;
    Segment* segments = nullptr;
    size_t mappedBytes = 0;
};
