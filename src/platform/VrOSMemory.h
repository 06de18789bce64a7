// The operating system's page mappings, as the allocator's arenas need them:
// fresh zeroed read/write memory in whole pages, given back whole or in part.
#pragma once

#include <cstddef>

namespace VrOSMemory {

// A power of two.
size_t pageSize();
// Zero-filled, readable and writable; null when the system refuses.
void* map(size_t bytes);
// base and bytes cover whole pages of an earlier map; a tail may be given back alone.
void unmap(void* base, size_t bytes);
// The pages' contents are no longer needed: the system may take the memory
// back and hand zeroed pages in on the next touch.
void discard(void* base, size_t bytes);
// Calls made around a fork of the process: before it in the forking thread,
// and after it in the parent and in the child.
void atFork(void (*prepare)(), void (*parent)(), void (*child)());
// Lets another thread run on this processor.
void yieldProcessor();

} // namespace VrOSMemory
