// A thread-caching pool: up to 16 arenas, and per thread a cache of small
// blocks in ten power-of-two classes (16 to 8192 bytes) that the thread
// serves without a lock. The process has one system pool; each memory pool
// owns one more.
#pragma once

#include "VrArena.h"
#include "VrSpinLock.h"

#include <atomic>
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

    struct CacheStats {
        bool hasCache = false;
        int record = -1;
        size_t held = 0;
        size_t classBytes[ClassCount] = {};
    };

    constexpr VrThreadCachePool() = default;

    // Creates arena 0; false when the system has no memory or the process
    // already has as many pools as threads can keep caches for.
    bool open(int threadLimit, void* owner);
    // Gives every arena back; blocks still allocated from it are lost.
    void close();

    // The process's pool, opened on first use.
    static VrThreadCachePool& system();

    void* allocate(size_t bytes);
    // arena: the block's owner as its footer names it.
    void release(void* payload, VrArena* arena);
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
    static int freeClass(size_t usable);

private:
    struct CacheRecord;
    struct CachedBlock;
    static constexpr int RecordsPerPage = 64;
    static constexpr int RecordPages = 64;

    static void lockForFork();
    static void unlockAfterFork();
    CacheRecord* recordOf(int position) const;
    CacheRecord* threadRecord(bool assign);
    CacheRecord* assignRecord(int32_t& slot);
    void* takeCached(CacheRecord& record, size_t bytes);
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
    std::atomic<int> recordsMade{0};
    CacheRecord* recordPages[RecordPages] = {};
    std::atomic<int> arenasMade{0};
    std::atomic<VrArena*> arenas[MaxArenas] = {};
};
