// A thread-caching pool: up to 16 arenas, and per thread a cache of small
// blocks in ten power-of-two classes (16 to 8192 bytes) that the thread
// serves without a lock. The process has one system pool; each memory pool
// owns one more.
#pragma once

#include "VrArena.h"
#include "VrSpinLock.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

class VrThreadCachePool
{
public:
    static constexpr int ClassCount = 10;
    static constexpr size_t LargestClass = 8192;
    // Freed blocks up to this usable size go into the cache.
    static constexpr size_t CacheableSize = 8200;
    // More cached than this and the cache sheds its oldest blocks.
    static constexpr size_t HeldLimit = 0x7FFFF;
    static constexpr int MaxArenas = 16;
    // The system pool and the memory pools' own, open at once.
    static constexpr int MaxPools = 64;

    struct CacheStats {
        bool hasCache = false;
        int record = -1;
        size_t held = 0;
        size_t classBytes[ClassCount] = {};
    };

    constexpr VrThreadCachePool() = default;

    // Creates arena 0; false when the system has no memory or the process
    // already has as many pools as threads can keep caches for. owner: the
    // memory pool this one belongs to, null for the system pool.
    bool open(int threadLimit, void* owner);
    // Gives every arena back; blocks still allocated from it are lost.
    void close();

    static bool isSystem(const VrThreadCachePool* pool) { return pool == &systemInstance; }
    // The process's pool, opened on first use.
    static VrThreadCachePool& system()
    {
        return systemOpen.load(std::memory_order_acquire) ? systemInstance : openSystem();
    }

    // Inline: a cache hit is a few loads and stores, no lock and no atomic.
    void* allocate(size_t bytes)
    {
        if (bytes <= LargestClass) {
            if (CacheRecord* record = ownRecord()) {
                if (void* block = record->take(requestClass(bytes))) [[likely]]
                    return block;
            }
        }
        return allocateFromArena(bytes);
    }
    // The same for the system pool, without the check that it is open: the
    // thread's record for it is at hand, and one exists only once it is.
    static void* allocateSystem(size_t bytes)
    {
        if (bytes <= LargestClass) {
            if (CacheRecord* record = systemRecord) {
                if (void* block = record->take(requestClass(bytes))) [[likely]]
                    return block;
            }
        }
        return system().allocateFromArena(bytes);
    }
    // arena: the block's owner as its footer names it.
    void release(void* payload, VrArena* arena) { releaseWith(ownRecord(), payload, arena); }
    // A block whose footer names an arena of the system pool.
    static void releaseSystem(void* payload, VrArena* arena)
    {
        systemInstance.releaseWith(systemRecord, payload, arena);
    }
    void* resize(void* payload, size_t bytes);

    // The calling thread leaves this pool: its cached blocks go back to their
    // arenas and its cache record becomes free for another thread.
    void releaseThreadCache();
    // The same in every open pool, the system pool last.
    static void releaseThreadCaches();

    CacheStats threadStats();
    int arenaCount() const { return arenasMade.load(); }
    size_t footprint() const;
    // What open was given, e.g. the memory pool this one belongs to.
    void* owner() const { return ownerRecord; }

    // The size class 2^(i+4) a freed block of that usable size is cached in.
    static int freeClass(size_t usable)
    {
        const int log = std::bit_width((usable >> 4) | 1) - 1;
        return log < ClassCount - 1 ? log : ClassCount - 1;
    }
    // The class whose blocks all hold a request of 1 to 8192 bytes.
    static int requestClass(size_t bytes) { return std::bit_width((bytes - 1) | 15) - 4; }
    static constexpr size_t classBytes(int sizeClass) { return size_t(16) << sizeClass; }

private:
    // A cached block is in use for its arena; the mark in it tells a second
    // free of it from a free of a live block.
    struct CachedBlock {
        CachedBlock* next;
        uint32_t stamp;
        uint32_t mark;

        static uint32_t markFor(const void* block)
        {
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block) >> 4) ^ 0x48434143;
        }
        static bool isCached(const void* block)
        {
            return static_cast<const CachedBlock*>(block)->mark == markFor(block);
        }
        void uncache() { mark = 0; }
    };

    // Each thread writes its own record all the time: one cache line pair each.
    struct alignas(128) CacheRecord {
        // -1 while the record is free.
        std::atomic<int32_t> arenaIndex;
        uintptr_t owner;
        uint32_t freeCounter;
        // freeCounter at the last miss that went to the arena.
        uint32_t freesAtMiss;
        size_t held;
        CachedBlock* bins[ClassCount];

        // The newest block of the class, else of the next larger one.
        void* take(int sizeClass)
        {
            CachedBlock* block = bins[sizeClass];
            if (!block && sizeClass < ClassCount - 1)
                block = bins[++sizeClass];
            if (!block)
                return nullptr;
            bins[sizeClass] = block->next;
            held -= classBytes(sizeClass);
            block->uncache();
            return block;
        }
        // True when the record now holds more than its limit.
        bool put(CachedBlock* block, int sizeClass)
        {
            block->next = bins[sizeClass];
            block->stamp = ++freeCounter;
            block->mark = CachedBlock::markFor(block);
            bins[sizeClass] = block;
            held += classBytes(sizeClass);
            return held > HeldLimit;
        }
    };

    // A thread's slot for one pool. A slot whose generation is not its pool's
    // belongs to an earlier pool at that index and counts as 0.
    struct ThreadSlot {
        uint32_t generation;
        int32_t value;
        CacheRecord* record;
    };
    static constinit thread_local ThreadSlot threadSlots[MaxPools] VR_FAST_TLS;
    // The thread's record in the system pool, as its slot there holds it.
    static constinit thread_local CacheRecord* systemRecord VR_FAST_TLS;

    static constexpr int RecordsPerPage = 64;
    static constexpr int RecordPages = 64;

    // record: the calling thread's in this pool, or null.
    void releaseWith(CacheRecord* record, void* payload, VrArena* arena)
    {
        const size_t usable = VrArena::usableSize(payload);
        if (!record || usable > CacheableSize) [[unlikely]] {
            releaseToArena(payload, arena);
            return;
        }
        if (CachedBlock::isCached(payload)) [[unlikely]]
            VrArena::notInUse(payload);
        if (record->put(static_cast<CachedBlock*>(payload), freeClass(usable))) [[unlikely]]
            trim(*record);
    }
    CacheRecord* ownRecord() const
    {
        const ThreadSlot& slot = threadSlots[tableIndex];
        return slot.generation == generation ? slot.record : nullptr;
    }
    static VrThreadCachePool& openSystem();
    static VrThreadCachePool systemInstance;
    static std::atomic<bool> systemOpen;
    void* allocateFromArena(size_t bytes);
    // Blocks of the class for the cache, taken under the same hold.
    void refill(CacheRecord& record, VrArena& arena, size_t classSize);
    void releaseToArena(void* payload, VrArena* arena);

    static void lockForFork();
    static void unlockAfterFork();
    CacheRecord* recordOf(int position) const;
    CacheRecord* threadRecord(bool assign);
    CacheRecord* assignRecord(ThreadSlot& slot);
    VrArena* lockArena(int& index);
    // A new arena, locked, in the next slot; null at the limit or without memory.
    VrArena* addArena(int& index);
    void trim(CacheRecord& record);
    void dropCached(CacheRecord& record, uint32_t minimumAge);

    VrSpinLock lock;
    int threadLimit = MaxArenas;
    int tableIndex = -1;
    uint32_t generation = 0;
    void* ownerRecord = nullptr;
    bool wholeClasses = false;
    std::atomic<int> recordsMade{0};
    CacheRecord* recordPages[RecordPages] = {};
    std::atomic<int> arenasMade{0};
    std::atomic<VrArena*> arenas[MaxArenas] = {};
};
