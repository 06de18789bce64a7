// The allocator's entry points: pick the system pool or a memory pool, tag
// pool blocks, keep the pools' accounts, and tell valgrind about each block.
#include "VrMemory.h"

#include "VrMemoryPoolPrivate.h"
#include "VrOutput.h"

#include <algorithm>
#include <cstring>

#include "VrValgrind.h"

namespace {

// A pool block's header: 16 bytes keep the caller's block 16-byte aligned;
// the tag is its last word.
constexpr size_t PoolHeader = 16;
// What the limit counts per block beyond its size.
constexpr int64_t TagBytes = 4;

uint32_t tagBefore(const void* block)
{
    uint32_t tag;
    std::memcpy(&tag, static_cast<const char*>(block) - sizeof(tag), sizeof(tag));
    return tag;
}

void writeTag(void* raw)
{
    const uint32_t tag = VrMemoryPool::Tag;
    std::memcpy(static_cast<char*>(raw) + PoolHeader - sizeof(tag), &tag, sizeof(tag));
}

[[noreturn]] void foreignBlock(const void* block)
{
    fatalError("FATAL ERROR: Block %p was not allocated by this allocator!\n", block);
}

// Where a block lives: its memory pool (null for the system pool), the
// arena its footer names, and the arena's own block (the tag word's header included).
struct Home {
    VrMemoryPoolPrivate* owner;
    VrArena* arena;
    void* raw;
};

// A block with the tag before it; out of line, as few blocks have one.
__attribute__((noinline)) Home homeOfTagged(void* block)
{
    void* raw = static_cast<char*>(block) - PoolHeader;
    VrArena* arena = VrArena::ownerOf(raw);
    if (!arena)
        foreignBlock(block);
    // A tagged block of the system pool goes back from its tag word on.
    return {static_cast<VrMemoryPoolPrivate*>(arena->pool()->owner()), arena, raw};
}

inline Home homeOf(void* block)
{
    if (reinterpret_cast<uintptr_t>(block) & 15) [[unlikely]]
        foreignBlock(block);
    if (tagBefore(block) == VrMemoryPool::Tag) [[unlikely]]
        return homeOfTagged(block);
    VrArena* arena = VrArena::ownerOf(block);
    if (!arena || !VrThreadCachePool::isSystem(arena->pool())) [[unlikely]]
        foreignBlock(block);
    return {nullptr, arena, block};
}

VrMemoryPoolPrivate* poolFor(VrMemoryPool* pool)
{
    return pool ? VrMemoryPoolAccess::of(pool) : VrMemoryPoolAccess::currentRecord();
}

__attribute__((noinline)) void* allocateInPool(VrMemoryPoolPrivate* owner, size_t size)
{
    if (size > SIZE_MAX / 2 || !owner->reserve(int64_t(size) + TagBytes))
        return nullptr;
    void* raw = owner->pool.allocate(size + PoolHeader);
    if (!raw) {
        owner->inUse -= int64_t(size) + TagBytes;
        return nullptr;
    }
    owner->inUse += int64_t(VrArena::usableSize(raw)) - (int64_t(size) + TagBytes);
    writeTag(raw);
    return static_cast<char*>(raw) + PoolHeader;
}

inline void* allocateIn(VrMemoryPoolPrivate* owner, size_t size)
{
    size = std::max<size_t>(size, 1);
    return owner ? allocateInPool(owner, size) : VrThreadCachePool::allocateSystem(size);
}

__attribute__((noinline)) void releaseInPool(VrMemoryPoolPrivate* owner, VrArena* arena, void* raw)
{
    // Credited only once the block is back, so a pool deleted meanwhile
    // is destroyed by whoever brings its use to 0 last.
    const int64_t usable = int64_t(VrArena::usableSize(raw));
    owner->pool.release(raw, arena);
    owner->inUse -= usable;
    owner->destroyIfAbandoned();
}

// Fields by value keep the system pool's path in registers.
inline void releaseAt(const Home& home)
{
    if (home.owner)
        releaseInPool(home.owner, home.arena, home.raw);
    else
        VrThreadCachePool::releaseSystem(home.raw, home.arena);
}

size_t usableAt(const Home& home)
{
    return VrArena::usableSize(home.raw) - (home.owner ? PoolHeader : 0);
}

// The block resized inside its own pool; null (block untouched) when out of
// memory or over the pool's limit.
void* resizeAt(const Home& home, size_t size)
{
    if (!home.owner)
        return VrThreadCachePool::system().resize(home.raw, size);
    VrMemoryPoolPrivate& owner = *home.owner;
    const int64_t oldUsable = int64_t(VrArena::usableSize(home.raw));
    const int64_t growth = std::max<int64_t>(int64_t(size) + TagBytes - (oldUsable - int64_t(PoolHeader)), 0);
    if (size > SIZE_MAX / 2 || !owner.reserve(growth))
        return nullptr;
    void* raw = owner.pool.resize(home.raw, size + PoolHeader);
    if (!raw) {
        owner.inUse -= growth;
        return nullptr;
    }
    owner.inUse += int64_t(VrArena::usableSize(raw)) - oldUsable - growth;
    writeTag(raw);
    return static_cast<char*>(raw) + PoolHeader;
}


void* announceAllocated(void* block, size_t size)
{
#ifdef VR_ANNOUNCE_BLOCKS
    if (block && underValgrind())
        VALGRIND_MALLOCLIKE_BLOCK(block, size, 0, 0);
#else
    (void)size;
#endif
    return block;
}

// The allocator keeps its lists in freed blocks, so memcheck is told the
// block is freed (a second free is then reported) and its bytes are defined,
// so that the lists read from them are too.
void announceFreed(void* block, size_t usable)
{
#ifdef VR_ANNOUNCE_BLOCKS
    if (!underValgrind())
        return;
    VALGRIND_FREELIKE_BLOCK(block, 0);
    VALGRIND_MAKE_MEM_DEFINED(block, usable);
#else
    (void)block;
    (void)usable;
#endif
}

// The resized block, moved or not, is announced anew with the kept bytes
// defined (the size first asked for is not known here).
void announceResized(void* block, size_t oldUsable, void* moved, size_t kept, size_t size)
{
#ifdef VR_ANNOUNCE_BLOCKS
    if (!moved || !underValgrind())
        return;
    if (moved == block) {
        VALGRIND_FREELIKE_BLOCK(block, 0);
        VALGRIND_MALLOCLIKE_BLOCK(block, size, 0, 0);
        VALGRIND_MAKE_MEM_DEFINED(block, kept);
        return;
    }
    VALGRIND_MALLOCLIKE_BLOCK(moved, size, 0, 0);
    VALGRIND_MAKE_MEM_DEFINED(moved, kept);
    announceFreed(block, oldUsable);
#else
    (void)block;
    (void)oldUsable;
    (void)moved;
    (void)kept;
    (void)size;
#endif
}

// Under valgrind each block is announced, and the allocator's own reads of
// freed blocks are kept out of the reports.
void* announcedMalloc(size_t size, VrMemoryPool* pool)
{
    void* block;
    {
        VR_QUIET_VALGRIND;
        block = allocateIn(poolFor(pool), size);
    }
    return announceAllocated(block, size);
}

void announcedFree(void* block)
{
    VR_QUIET_VALGRIND;
    const Home home = homeOf(block);
    announceFreed(block, usableAt(home));
    releaseAt(home);
}

} // namespace

namespace vr {

void* malloc(size_t size, VrMemoryPool* pool)
{
    if (underValgrind())
        return announcedMalloc(size, pool);
    return allocateIn(poolFor(pool), size);
}

void* calloc(size_t count, size_t size, VrMemoryPool* pool)
{
    size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes))
        return nullptr;
    void* block;
    {
        VR_QUIET_VALGRIND;
        block = allocateIn(poolFor(pool), bytes);
    }
    announceAllocated(block, bytes);
    // A cached or reused block holds old contents.
    if (block)
        std::memset(block, 0, bytes);
    return block;
}

void* realloc(void* block, size_t size, VrMemoryPool* pool)
{
    if (!block)
        return malloc(size, pool);
    size = std::max<size_t>(size, 1);
    void* moved;
    size_t oldUsable;
    size_t kept;
    {
        VR_QUIET_VALGRIND;
        const Home home = homeOf(block);
        oldUsable = usableAt(home);
        kept = std::min(oldUsable, size);
        VrMemoryPoolPrivate* target = pool ? VrMemoryPoolAccess::of(pool) : home.owner;
        if (target == home.owner) {
            moved = resizeAt(home, size);
        } else {
            moved = allocateIn(target, size);
            if (moved) {
                std::memcpy(moved, block, kept);
                releaseAt(home);
            }
        }
    }
    announceResized(block, oldUsable, moved, kept, size);
    return moved;
}

void free(void* block)
{
    if (!block)
        return;
    if (underValgrind())
        announcedFree(block);
    else
        releaseAt(homeOf(block));
}

size_t usableSize(const void* block)
{
    VR_QUIET_VALGRIND;
    return usableAt(homeOf(const_cast<void*>(block)));
}

bool replacesOperatorNew()
{
#if VR_ALLOCATOR
    return !underValgrind();
#else
    return false;
#endif
}

ThreadCacheStats threadCacheStats(VrMemoryPool* pool)
{
    VrThreadCachePool& cachePool = pool ? VrMemoryPoolAccess::of(pool)->pool : VrThreadCachePool::system();
    const VrThreadCachePool::CacheStats stats = cachePool.threadStats();
    ThreadCacheStats result{stats.hasCache, stats.record, stats.held, {}};
    std::copy(std::begin(stats.classBytes), std::end(stats.classBytes), result.classBytes);
    return result;
}

void releaseThreadCaches()
{
    VrThreadCachePool::releaseThreadCaches();
}

size_t footprint(VrMemoryPool* pool)
{
    return pool ? VrMemoryPoolAccess::of(pool)->pool.footprint() : VrThreadCachePool::system().footprint();
}

} // namespace vr
