// One arena of the allocator: a boundary-tag heap in memory of its own, with
// segregated free lists, a top chunk, direct mappings for large requests and
// footers that name the owning arena, so a block finds its way home.
#pragma once

#include "VrSpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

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

    // The caller holds lock. Gives back the pages of the top and of every
    // free chunk, as a thread that used the arena ends.
    void releaseUnused();

    // The arena a block's footer names, or null when the footer names no live
    // arena; payload is 16-byte aligned. A block that is not in use is a
    // fatal error. Inline: every free passes here.
    static VrArena* ownerOf(const void* payload)
    {
        const size_t head = headOf(payload);
        const size_t size = head & ~FlagBits;
        if (!(head & InUse) || size >= ImpossibleSize || size < MinChunk) [[unlikely]]
            notInUse(payload);
        // The chunk's first word is the footer of the chunk before it: while
        // that one is in use it names this arena too, on the head's cache
        // line. A free neighbour leaves its size there, which names no
        // arena; the chunk's own footer decides then. Another thread may turn
        // the word from one into the other meanwhile: either answer holds.
        const char* chunk = static_cast<const char*>(payload) - Overhead;
        auto* before = reinterpret_cast<VrArena*>(wordAt(chunk) ^ FooterKey);
        if (!(head & Mapped) && isLastFound(before)) [[likely]]
            return before;
        auto* arena = reinterpret_cast<VrArena*>(wordAt(chunk + size) ^ FooterKey);
        return isLive(arena) ? arena : nullptr;
    }
    static size_t usableSize(const void* payload) { return (headOf(payload) & ~FlagBits) - Overhead; }
    [[noreturn]] static void notInUse(const void* payload);

    VrThreadCachePool* pool() const { return owningPool; }
    // Bytes mapped from the system for this arena, direct mappings included.
    size_t footprint() const { return mappedBytes; }

    VrSpinLock lock;

private:
    struct Chunk;
    struct Segment;
    static constexpr int BinCount = 128;
    // Bins below this hold chunks of one size each, 16 bytes apart.
    static constexpr int SmallBins = 64;
    static constexpr uintptr_t FooterKey = 0x58585858;
    static constexpr size_t PreviousInUse = 1;
    static constexpr size_t InUse = 2;
    static constexpr size_t Mapped = 8;
    static constexpr size_t FlagBits = 15;
    static constexpr size_t MinChunk = 32;
    // A chunk this large cannot come from any mapping.
    static constexpr size_t ImpossibleSize = size_t(1) << (std::numeric_limits<size_t>::digits - 1);

    VrArena() = default;
    // Only the arena writes heads, under its lock; caches and frees read the
    // size of the blocks they hold meanwhile.
    static size_t headOf(const void* payload)
    {
        const auto* head = reinterpret_cast<const size_t*>(static_cast<const char*>(payload) - Overhead) + 1;
        return std::atomic_ref<const size_t>(*head).load(std::memory_order_relaxed);
    }
    static uintptr_t footerValue(const VrArena* arena);
    static void enterLive(VrArena* arena);
    static void leaveLive(VrArena* arena);
    static uintptr_t wordAt(const char* address)
    {
        return std::atomic_ref<const uintptr_t>(*reinterpret_cast<const uintptr_t*>(address))
            .load(std::memory_order_relaxed);
    }
    static bool isLastFound(const VrArena* arena)
    {
        return arena == lastFoundLive && liveEpoch.load(std::memory_order_acquire) == lastFoundEpoch;
    }
    static bool isLive(const VrArena* arena) { return isLastFound(arena) || searchLive(arena); }
    static bool searchLive(const VrArena* arena);
    // Changes whenever an arena leaves the table of live ones, so that a
    // thread's memory of the last arena it found there holds until then.
    static std::atomic<uint32_t> liveEpoch;
    static constinit thread_local const VrArena* lastFoundLive VR_FAST_TLS;
    static constinit thread_local uint32_t lastFoundEpoch VR_FAST_TLS;

    // The chunk size for a request, or 0 when no chunk can be that large.
    static size_t chunkSizeFor(size_t bytes);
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
    // A free chunk came from these, each free or freed.
    struct Part {
        Chunk* chunk;
        size_t size;
    };
    static void discardFreed(Chunk* merged, size_t size, const Part* parts, int partCount);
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
