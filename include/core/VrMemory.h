// The library's allocator: its own malloc, calloc, realloc and free in the
// vr namespace (the C library's stay untouched), through which the global
// operator new and delete go when the build switches the allocator on.
#pragma once

#include <cstddef>

class VrMemoryPool;

namespace vr {

// Without a pool: the calling thread's current memory pool, else the
// process's system pool. Size 0 is served as 1.
void* malloc(size_t size, VrMemoryPool* pool = nullptr);
// Null when count × size does not fit in size_t.
void* calloc(size_t count, size_t size, VrMemoryPool* pool = nullptr);
// Stays in the block's own pool unless another is named; a null block is malloc.
void* realloc(void* block, size_t size, VrMemoryPool* pool = nullptr);
// Null is ignored. A block this allocator does not own, or owns no more,
// ends the program through fatalError.
void free(void* block);
// Bytes the caller may use in a block, at least what was asked for.
size_t usableSize(const void* block);

// Whether operator new and delete use the allocator: so in a build with it
// switched on, except under valgrind, which then watches the C library's.
bool replacesOperatorNew();

struct ThreadCacheStats {
    bool hasCache;
    // Position of the calling thread's cache record in its pool.
    int record;
    size_t held;
    // Bytes cached per size class 16 << i.
    size_t classBytes[10];
};
// The calling thread's cache in a pool (the system pool when null).
ThreadCacheStats threadCacheStats(VrMemoryPool* pool = nullptr);
// The calling thread gives its caches back, as it does when it ends.
void releaseThreadCaches();
// Bytes the pool's arenas hold mapped from the system.
size_t footprint(VrMemoryPool* pool = nullptr);

} // namespace vr
