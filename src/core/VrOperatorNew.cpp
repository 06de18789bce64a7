// The global operator new and delete, every form, through the library's
// allocator; built only when the allocator is switched on. Under valgrind
// they hand over to the C library, whose blocks valgrind tracks itself.
#if VR_ALLOCATOR

#include "VrMemory.h"
#include "VrValgrind.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The text is a literal, so reporting the failure needs no further memory.
class VrBadAllocation : public std::bad_alloc
{
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// Up to this alignment a block comes from the plain path and has no stored address before it.
// allocateAligned() and freeAligned() must use the same limit.
constexpr size_t NaturalAlignment = 16;

void* allocateOnce(size_t size)
{
    // std::malloc(0) may return null, which the callers would take for a failure, so at least one
    // byte is asked for.
    return underValgrind() ? std::malloc(size ? size : 1) : vr::malloc(size);
}

void release(void* block)
{
    if (underValgrind())
        std::free(block);
    else
        vr::free(block);
}

void* allocateOrThrow(size_t size)
{
    // Ends when a block is had, when no handler is installed, or when the handler throws. A
    // handler that returns leads to another attempt.
    for (;;) {
        if (void* block = allocateOnce(size))
            return block;
        // Read again in each round, since a handler may replace or remove itself.
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw VrBadAllocation();
        handler();
    }
}

void* allocateNoThrow(size_t size) noexcept
{
    try {
        // Going through the throwing form lets the new-handler run here too.
        return allocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}

// Over-aligned blocks keep the allocator's own block address just before them.
void* allocateAligned(size_t size, std::align_val_t alignment)
{
    const size_t align = static_cast<size_t>(alignment);
    if (align <= NaturalAlignment)
        return allocateOrThrow(size);
    // Without this test the sum below could wrap and yield a block far too small.
    if (size > SIZE_MAX - align - sizeof(void*))
        throw VrBadAllocation();
    if (underValgrind()) {
        // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 128.
        if (void* block = std::aligned_alloc(align, (size + align - 1) & ~(align - 1)))
            return block;
        throw VrBadAllocation();
    }
    // The extra bytes cover the stored address and the largest possible shift. With 8-byte
    // pointers, alignment 64 and raw at 0x1010, start is 0x1018 and the block 0x1040; raw is kept
    // at 0x1038.
    char* raw = static_cast<char*>(allocateOrThrow(size + align + sizeof(void*)));
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    auto* block = reinterpret_cast<void**>((start + align - 1) & ~(align - 1));
    block[-1] = raw;
    return block;
}

void* allocateAlignedNoThrow(size_t size, std::align_val_t alignment) noexcept
{
    try {
        return allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void freeAligned(void* block, std::align_val_t alignment) noexcept
{
    if (!block)
        return;
    // Must mirror the choice in allocateAligned(): only blocks made with a stored address may be
    // read at [-1].
    if (static_cast<size_t>(alignment) <= NaturalAlignment || underValgrind())
        release(block);
    else
        vr::free(static_cast<void**>(block)[-1]);
}

} // namespace

void* operator new(size_t size) { return allocateOrThrow(size); }
void* operator new[](size_t size) { return allocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size); }
void* operator new(size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedNoThrow(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedNoThrow(size, alignment);
}

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
// The size is not needed; the block's address is enough to free it.
void operator delete(void* block, size_t) noexcept { release(block); }
void operator delete[](void* block, size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
// The alignment must be the one given to new, because it decides whether an address is stored
// before the block.
void operator delete(void* block, std::align_val_t alignment) noexcept { freeAligned(block, alignment); }
void operator delete[](void* block, std::align_val_t alignment) noexcept { freeAligned(block, alignment); }
void operator delete(void* block, size_t, std::align_val_t alignment) noexcept { freeAligned(block, alignment); }
void operator delete[](void* block, size_t, std::align_val_t alignment) noexcept { freeAligned(block, alignment); }
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    freeAligned(block, alignment);
}
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    freeAligned(block, alignment);
}

#endif
