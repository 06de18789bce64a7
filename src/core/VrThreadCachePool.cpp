// Thread caches over arenas. A thread's cache is found through its slot for
// the pool: 0 no cache yet, k > 0 cache record k - 1, and a negative value
// the complement of the arena index a thread without a cache uses.
#include "VrThreadCachePool.h"

#include "VrOutput.h"
#include "VrValgrind.h"
#include "platform/VrOSMemory.h"

#include <algorithm>
#include <cstring>

// A cached block is in use for its arena; the mark in it tells a second
// free of it from a free of a live block.
struct VrThreadCachePool::CachedBlock {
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
    void cache(CachedBlock* successor, uint32_t freeStamp)
    {
        next = successor;
        stamp = freeStamp;
        mark = markFor(this);
    }
    void uncache() { mark = 0; }
};

// Each thread writes its own record all the time: one cache line pair each.
struct alignas(128) VrThreadCachePool::CacheRecord {
    // -1 while the record is free.
    std::atomic<int32_t> arenaIndex;
    uintptr_t owner;
    uint32_t freeCounter;
    size_t held;
    CachedBlock* bins[ClassCount];
};

namespace {

// The system pool and the memory pools' own, by the index of their thread slot.
constexpr int MaxPools = 64;
std::atomic<VrThreadCachePool*> openPools[MaxPools];
constinit VrSpinLock poolTableLock;
std::atomic<uint32_t> lastGeneration{0};

struct ThreadSlot {
    uint32_t generation;
    int32_t value;
};
// A slot whose generation is not its pool's belongs to an earlier pool at
// that index and counts as 0.
thread_local ThreadSlot threadSlots[MaxPools];

// Gives a thread's caches back as the thread ends, also for threads the
// library did not start.
struct ThreadExitRelease {
    bool armed = false;
    ~ThreadExitRelease()
    {
        if (armed)
            VrThreadCachePool::releaseThreadCaches();
    }
};
thread_local ThreadExitRelease exitRelease;

constinit VrThreadCachePool systemPool;
std::atomic<bool> systemPoolOpen{false};
constinit VrSpinLock systemPoolOpening;

constexpr size_t classBytes(int sizeClass)
{
    return size_t(16) << sizeClass;
}

} // namespace

VrThreadCachePool& VrThreadCachePool::system()
{
    if (!systemPoolOpen.load(std::memory_order_acquire)) {
        VrSpinHold hold(systemPoolOpening);
        if (!systemPoolOpen.load(std::memory_order_relaxed)) {
            if (!systemPool.open(MaxArenas, nullptr))
                fatalError("FATAL ERROR: No memory for the system memory pool!\n");
            VrOSMemory::atFork(lockForFork, unlockAfterFork, unlockAfterFork);
            systemPoolOpen.store(true, std::memory_order_release);
        }
    }
    return systemPool;
}

// A child of a fork has only the forking thread: every lock another thread
// held at that moment would stay held there for ever, so the fork waits until
// the allocator holds none.
void VrThreadCachePool::lockForFork()
{
    poolTableLock.lock();
    for (std::atomic<VrThreadCachePool*>& entry : openPools) {
        VrThreadCachePool* pool = entry.load();
        if (!pool)
            continue;
        pool->lock.lock();
        for (int i = 0; i < pool->arenasMade.load(); ++i)
            pool->arenas[i].load()->lock.lock();
    }
}

void VrThreadCachePool::unlockAfterFork()
{
    for (int index = MaxPools; index-- > 0;) {
        VrThreadCachePool* pool = openPools[index].load();
        if (!pool)
            continue;
        for (int i = pool->arenasMade.load(); i-- > 0;)
            pool->arenas[i].load()->lock.unlock();
        pool->lock.unlock();
    }
    poolTableLock.unlock();
}

bool VrThreadCachePool::open(int limit, void* owner)
{
    threadLimit = (limit <= 0 || limit > MaxArenas) ? MaxArenas : limit;
    ownerRecord = owner;
    VrArena* first = VrArena::create(this, 0);
    if (!first)
        return false;
    arenas[0].store(first);
    arenasMade.store(1);
    VrSpinHold hold(poolTableLock);
    for (int i = 0; i < MaxPools; ++i) {
        if (!openPools[i].load()) {
            tableIndex = i;
            generation = ++lastGeneration;
            openPools[i].store(this);
            return true;
        }
    }
    first->destroy();
    return false;
}

void VrThreadCachePool::close()
{
    VR_QUIET_VALGRIND;
    VrSpinHold hold(poolTableLock);
    openPools[tableIndex].store(nullptr);
    for (int i = 0; i < arenasMade.load(); ++i)
        arenas[i].load()->destroy();
    const size_t pageBytes = sizeof(CacheRecord) * RecordsPerPage;
    for (CacheRecord*& page : recordPages) {
        if (page)
            VrOSMemory::unmap(page, pageBytes);
        page = nullptr;
    }
}

VrThreadCachePool::CacheRecord* VrThreadCachePool::recordOf(int position) const
{
    return recordPages[position / RecordsPerPage] + position % RecordsPerPage;
}

VrThreadCachePool::CacheRecord* VrThreadCachePool::threadRecord(bool assign)
{
    ThreadSlot& slot = threadSlots[tableIndex];
    if (slot.generation != generation) {
        slot.generation = generation;
        slot.value = 0;
    }
    if (slot.value > 0)
        return recordOf(slot.value - 1);
    if (slot.value == 0 && assign)
        return assignRecord(slot.value);
    return nullptr;
}

VrThreadCachePool::CacheRecord* VrThreadCachePool::assignRecord(int32_t& slot)
{
    VrSpinHold hold(lock);
    int position = 0;
    const int made = recordsMade.load();
    while (position < made && recordOf(position)->arenaIndex.load() != -1)
        ++position;
    if (position == made) {
        if (made == RecordsPerPage * RecordPages) {
            slot = ~0;
            return nullptr;
        }
        CacheRecord*& page = recordPages[made / RecordsPerPage];
        if (!page) {
            page = static_cast<CacheRecord*>(VrOSMemory::map(sizeof(CacheRecord) * RecordsPerPage));
            if (!page) {
                slot = ~0;
                return nullptr;
            }
        }
        recordsMade.store(made + 1);
    }
    CacheRecord* record = recordOf(position);
    // Threads start on arenas of their own, made when first needed.
    record->arenaIndex.store(position % threadLimit);
    record->owner = VrSpinLock::currentThread();
    record->freeCounter = 0;
    record->held = 0;
    std::fill(std::begin(record->bins), std::end(record->bins), nullptr);
    slot = position + 1;
    exitRelease.armed = true;
    return record;
}

int VrThreadCachePool::freeClass(size_t usable)
{
    const size_t sixteenths = std::max<size_t>(usable / 16, 1);
    return std::min(63 - __builtin_clzl(sixteenths), ClassCount - 1);
}

VrArena* VrThreadCachePool::addArena(int& index)
{
    VrSpinHold hold(lock);
    const int count = arenasMade.load();
    if (count >= threadLimit)
        return nullptr;
    VrArena* fresh = VrArena::create(this, 0);
    if (!fresh)
        return nullptr;
    fresh->lock.lock();
    arenas[count].store(fresh, std::memory_order_release);
    arenasMade.store(count + 1, std::memory_order_release);
    index = count;
    return fresh;
}

VrArena* VrThreadCachePool::lockArena(int& index)
{
    const int made = arenasMade.load(std::memory_order_acquire);
    if (index >= made) {
        if (VrArena* fresh = addArena(index))
            return fresh;
    }
    if (index < 0 || index >= made)
        index = index < 0 ? 0 : index % made;
    VrArena* own = arenas[index].load(std::memory_order_acquire);
    if (own->lock.tryLock())
        return own;
    for (int i = 0; i < made; ++i) {
        VrArena* other = arenas[i].load(std::memory_order_acquire);
        if (other->lock.tryLock()) {
            index = i;
            return other;
        }
    }
    if (VrArena* fresh = addArena(index))
        return fresh;
    own->lock.lock();
    return own;
}

void* VrThreadCachePool::takeCached(CacheRecord& record, size_t bytes)
{
    // The class a block of this usable size is cached in holds blocks from
    // its size to twice that: its newest may be large enough. The blocks of
    // the next classes all are.
    const int own = freeClass(bytes);
    for (int sizeClass = own; sizeClass <= std::min(own + 2, ClassCount - 1); ++sizeClass) {
        CachedBlock* block = record.bins[sizeClass];
        if (!block || (sizeClass == own && VrArena::usableSize(block) < bytes))
            continue;
        record.bins[sizeClass] = block->next;
        record.held -= classBytes(sizeClass);
        block->uncache();
        return block;
    }
    return nullptr;
}

void* VrThreadCachePool::allocate(size_t bytes)
{
    VR_QUIET_VALGRIND;
    bytes = std::max<size_t>(bytes, 16);
    CacheRecord* record = threadRecord(true);
    if (record && bytes <= LargestClass) {
        if (void* block = takeCached(*record, bytes))
            return block;
    }
    int32_t& slot = threadSlots[tableIndex].value;
    int index = record ? record->arenaIndex.load(std::memory_order_relaxed) : ~slot;
    VrArena* arena = lockArena(index);
    if (record)
        record->arenaIndex.store(index, std::memory_order_relaxed);
    else
        slot = ~index;
    void* block = arena->allocate(bytes);
    arena->lock.unlock();
    return block;
}

void VrThreadCachePool::release(void* payload, VrArena* arena)
{
    VR_QUIET_VALGRIND;
    const size_t usable = VrArena::usableSize(payload);
    CacheRecord* record = threadRecord(true);
    if (!record || usable > CacheableSize) {
        VrSpinHold hold(arena->lock);
        arena->release(payload);
        return;
    }
    if (CachedBlock::isCached(payload))
        VrArena::notInUse(payload);
    const int sizeClass = freeClass(usable);
    auto* block = static_cast<CachedBlock*>(payload);
    block->cache(record->bins[sizeClass], ++record->freeCounter);
    record->bins[sizeClass] = block;
    record->held += classBytes(sizeClass);
    if (record->held > HeldLimit)
        trim(*record);
}

void* VrThreadCachePool::resize(void* payload, size_t bytes)
{
    VR_QUIET_VALGRIND;
    if (CachedBlock::isCached(payload))
        VrArena::notInUse(payload);
    bytes = std::max<size_t>(bytes, 16);
    const size_t usable = VrArena::usableSize(payload);
    VrArena* home = VrArena::ownerOf(payload);
    CacheRecord* record = threadRecord(true);
    if (record && bytes <= LargestClass) {
        if (void* block = takeCached(*record, bytes)) {
            std::memcpy(block, payload, std::min(usable, bytes));
            release(payload, home);
            return block;
        }
    }
    VrSpinHold hold(home->lock);
    return home->resize(payload, bytes);
}

namespace {

// Blocks at least this old (in frees) leave the bins, oldest at the tail.
template <typename Block, typename Free>
void dropOlderThan(Block** bins, int classCount, uint32_t now, uint32_t age, size_t& held, Free&& free)
{
    for (int sizeClass = 0; sizeClass < classCount; ++sizeClass) {
        Block** link = &bins[sizeClass];
        while (*link && now - (*link)->stamp < age)
            link = &(*link)->next;
        Block* old = *link;
        *link = nullptr;
        while (old) {
            Block* next = old->next;
            held -= classBytes(sizeClass);
            free(old);
            old = next;
        }
    }
}

} // namespace

void VrThreadCachePool::dropCached(CacheRecord& record, uint32_t minimumAge)
{
    // Consecutive blocks of one arena are freed under one hold of its lock.
    VrArena* locked = nullptr;
    auto free = [&](CachedBlock* block) {
        block->uncache();
        VrArena* arena = VrArena::ownerOf(block);
        if (arena != locked) {
            if (locked)
                locked->lock.unlock();
            arena->lock.lock();
            locked = arena;
        }
        arena->release(block);
    };
    dropOlderThan(record.bins, ClassCount, record.freeCounter, minimumAge, record.held, free);
    if (locked)
        locked->lock.unlock();
}

void VrThreadCachePool::trim(CacheRecord& record)
{
    for (uint32_t age = 64; age >= 1 && record.held > HeldLimit; age /= 2)
        dropCached(record, age);
}

void VrThreadCachePool::releaseThreadCache()
{
    CacheRecord* record = threadRecord(false);
    int32_t& slot = threadSlots[tableIndex].value;
    if (!record) {
        if (slot == 0)
            slot = ~0;
        return;
    }
    dropCached(*record, 0);
    const int index = record->arenaIndex.load();
    if (index >= 0 && index < arenasMade.load()) {
        VrArena* arena = arenas[index].load();
        VrSpinHold arenaHold(arena->lock);
        arena->releaseUnused();
    }
    {
        VrSpinHold hold(lock);
        record->owner = 0;
        record->arenaIndex.store(-1);
    }
    slot = ~index;
}

void VrThreadCachePool::releaseThreadCaches()
{
    VR_QUIET_VALGRIND;
    VrSpinHold hold(poolTableLock);
    for (int i = MaxPools; i-- > 0;) {
        if (VrThreadCachePool* pool = openPools[i].load())
            pool->releaseThreadCache();
    }
}

VrThreadCachePool::CacheStats VrThreadCachePool::threadStats()
{
    VR_QUIET_VALGRIND;
    CacheStats stats;
    CacheRecord* record = threadRecord(false);
    if (!record)
        return stats;
    stats.hasCache = true;
    stats.record = threadSlots[tableIndex].value - 1;
    stats.held = record->held;
    for (int sizeClass = 0; sizeClass < ClassCount; ++sizeClass) {
        for (CachedBlock* block = record->bins[sizeClass]; block; block = block->next)
            stats.classBytes[sizeClass] += classBytes(sizeClass);
    }
    return stats;
}

size_t VrThreadCachePool::footprint() const
{
    size_t bytes = 0;
    for (int i = 0; i < arenasMade.load(); ++i)
        bytes += arenas[i].load()->footprint();
    return bytes;
}
