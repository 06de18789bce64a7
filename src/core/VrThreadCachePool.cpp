// Thread caches over arenas. A thread's cache is found through its slot for
// the pool: 0 no cache yet, k > 0 cache record k - 1, and a negative value
// the complement of the arena index a thread without a cache uses.
#include "VrThreadCachePool.h"

#include "VrOutput.h"
#include "VrValgrind.h"
#include "platform/VrOSMemory.h"

#include <algorithm>
#include <cstring>

namespace {

// The system pool and the memory pools' own, by the index of their thread slot.
std::atomic<VrThreadCachePool*> openPools[VrThreadCachePool::MaxPools];
constinit VrSpinLock poolTableLock;
std::atomic<uint32_t> lastGeneration{0};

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

constinit VrSpinLock systemPoolOpening;

} // namespace

thread_local VrThreadCachePool::ThreadSlot VrThreadCachePool::threadSlots[MaxPools];
thread_local VrThreadCachePool::CacheRecord* VrThreadCachePool::systemRecord = nullptr;

constinit VrThreadCachePool VrThreadCachePool::systemInstance;
constinit std::atomic<bool> VrThreadCachePool::systemOpen{false};

VrThreadCachePool& VrThreadCachePool::openSystem()
{
    VrSpinHold hold(systemPoolOpening);
    if (!systemOpen.load(std::memory_order_relaxed)) {
        if (!systemInstance.open(MaxArenas, nullptr))
            fatalError("FATAL ERROR: No memory for the system memory pool!\n");
        VrOSMemory::atFork(lockForFork, unlockAfterFork, unlockAfterFork);
        systemOpen.store(true, std::memory_order_release);
    }
    return systemInstance;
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
    wholeClasses = !owner;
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
        slot.record = nullptr;
    }
    if (slot.value > 0)
        return recordOf(slot.value - 1);
    if (slot.value == 0 && assign)
        return assignRecord(slot);
    return nullptr;
}

VrThreadCachePool::CacheRecord* VrThreadCachePool::assignRecord(ThreadSlot& slot)
{
    VrSpinHold hold(lock);
    int position = 0;
    const int made = recordsMade.load();
    while (position < made && recordOf(position)->arenaIndex.load() != -1)
        ++position;
    if (position == made) {
        if (made == RecordsPerPage * RecordPages) {
            slot.value = ~0;
            return nullptr;
        }
        CacheRecord*& page = recordPages[made / RecordsPerPage];
        if (!page) {
            page = static_cast<CacheRecord*>(VrOSMemory::map(sizeof(CacheRecord) * RecordsPerPage));
            if (!page) {
                slot.value = ~0;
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
    // Not 0: a thread's first miss is no sign of anything.
    record->freesAtMiss = ~0u;
    record->held = 0;
    std::fill(std::begin(record->bins), std::end(record->bins), nullptr);
    slot.value = position + 1;
    slot.record = record;
    if (this == &systemInstance)
        systemRecord = record;
    exitRelease.armed = true;
    return record;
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

void* VrThreadCachePool::allocateFromArena(size_t bytes)
{
    VR_QUIET_VALGRIND;
    // A small block of the system pool gets its whole class, so that it
    // serves any request of that class when it comes back through the cache.
    // A memory pool counts what it hands out against its limit: its blocks
    // keep their size.
    if (wholeClasses && bytes <= LargestClass)
        bytes = classBytes(requestClass(bytes));
    // The cache missed, or the thread gets its record now, empty.
    CacheRecord* record = threadRecord(true);
    int32_t& slot = threadSlots[tableIndex].value;
    int index = record ? record->arenaIndex.load(std::memory_order_relaxed) : ~slot;
    VrArena* arena = lockArena(index);
    if (record)
        record->arenaIndex.store(index, std::memory_order_relaxed);
    else
        slot = ~index;
    void* block = arena->allocate(bytes);
    // A thread that misses again without having freed anything meanwhile
    // only takes, as a producer for another thread does: it takes a few
    // blocks at a time.
    if (block && record && wholeClasses && bytes <= LargestClass) {
        if (record->freesAtMiss == record->freeCounter)
            refill(*record, *arena, bytes);
        record->freesAtMiss = record->freeCounter;
    }
    arena->lock.unlock();
    return block;
}

void VrThreadCachePool::refill(CacheRecord& record, VrArena& arena, size_t classSize)
{
    constexpr size_t RefillBytes = 0x8000;
    constexpr int MostBlocks = 16;
    const int sizeClass = requestClass(classSize);
    for (int taken = 1; taken < MostBlocks && taken * classSize < RefillBytes; ++taken) {
        if (record.held + classSize > HeldLimit)
            return;
        void* extra = arena.allocate(classSize);
        if (!extra)
            return;
        record.put(static_cast<CachedBlock*>(extra), sizeClass);
    }
}

void VrThreadCachePool::releaseToArena(void* payload, VrArena* arena)
{
    VR_QUIET_VALGRIND;
    if (ownRecord() || threadRecord(true)) {
        if (VrArena::usableSize(payload) <= CacheableSize) {
            release(payload, arena);
            return;
        }
    }
    VrSpinHold hold(arena->lock);
    arena->release(payload);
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
        if (void* block = record->take(requestClass(bytes))) {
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
            held -= VrThreadCachePool::classBytes(sizeClass);
            free(old);
            old = next;
        }
    }
}

} // namespace

void VrThreadCachePool::dropCached(CacheRecord& record, uint32_t minimumAge)
{
    // Consecutive blocks of one arena are freed under one hold of its lock,
    // a few at a time, so that a thread allocating there meanwhile gets its
    // turn instead of moving to another arena.
    constexpr int BlocksPerHold = 32;
    VrArena* locked = nullptr;
    int held = 0;
    auto free = [&](CachedBlock* block) {
        block->uncache();
        VrArena* arena = VrArena::ownerOf(block);
        if (arena != locked || held == BlocksPerHold) {
            if (locked)
                locked->lock.unlock();
            arena->lock.lock();
            locked = arena;
            held = 0;
        }
        arena->release(block);
        ++held;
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
    threadSlots[tableIndex].record = nullptr;
    if (this == &systemInstance)
        systemRecord = nullptr;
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
