// The arena: chunks with boundary tags in mapped segments. An in-use chunk's
// footer (the next chunk's first word) holds its arena's address XOR a fixed
// value; a free chunk's holds its size, so neighbours merge on free. A
// segment's first chunk has no neighbour before it: its first word holds
// the footer value all the same.
#include "VrArena.h"

#include "VrOutput.h"
#include "platform/VrOSMemory.h"

#include <limits>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>

namespace {

// Kept at the top when trimming, so a workload at its peak does not map
// and unmap on every turn.
constexpr size_t TrimPad = 0x10000;
// Free chunks this large give their pages back to the system as they form;
// smaller ones keep them for the next requests until their thread ends.
constexpr size_t DiscardThreshold = 0x80000;
// Below this, the parts of such a chunk that still hold pages keep them.
constexpr size_t DiscardMinimum = 0x10000;

constexpr size_t alignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Every arena ever created and not yet destroyed, for the footer check.
constexpr int MaxLiveArenas = 1024;
std::atomic<VrArena*> liveArenas[MaxLiveArenas];
std::atomic<int> liveHighWater{0};

} // namespace

std::atomic<uint32_t> VrArena::liveEpoch{0};
thread_local const VrArena* VrArena::lastFoundLive = nullptr;
thread_local uint32_t VrArena::lastFoundEpoch = 0;

struct VrArena::Chunk {
    size_t previousFoot;
    size_t head;
    Chunk* forward;
    Chunk* back;

    size_t size() const { return head & ~FlagBits; }
    size_t loadHead() const { return std::atomic_ref<const size_t>(head).load(std::memory_order_relaxed); }
    void setBits(size_t bits) { std::atomic_ref<size_t>(head).store(head | bits, std::memory_order_relaxed); }
    void clearBits(size_t bits) { std::atomic_ref<size_t>(head).store(head & ~bits, std::memory_order_relaxed); }
    // The first word of a chunk that may be in use: a free reads it.
    void setFoot(size_t value) { std::atomic_ref<size_t>(previousFoot).store(value, std::memory_order_relaxed); }
    Chunk* next() { return at(size()); }
    Chunk* at(size_t offset) { return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(this) + offset); }
    Chunk* before(size_t offset) { return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(this) - offset); }
    void* payload() { return reinterpret_cast<char*>(this) + Overhead; }
    static Chunk* of(const void* payload)
    {
        return reinterpret_cast<Chunk*>(const_cast<char*>(static_cast<const char*>(payload)) - Overhead);
    }
};

struct VrArena::Segment {
    Segment* next;
    size_t size;
};

namespace {

constexpr size_t SegmentHeader = 16;
constexpr size_t FenceSize = 16;

} // namespace

uintptr_t VrArena::footerValue(const VrArena* arena)
{
    return reinterpret_cast<uintptr_t>(arena) ^ FooterKey;
}

void VrArena::enterLive(VrArena* arena)
{
    for (int i = 0; i < MaxLiveArenas; ++i) {
        VrArena* expected = nullptr;
        if (liveArenas[i].compare_exchange_strong(expected, arena)) {
            int high = liveHighWater.load();
            while (high < i + 1 && !liveHighWater.compare_exchange_weak(high, i + 1)) {
            }
            return;
        }
    }
    fatalError("FATAL ERROR: More than %d memory arenas in this process!\n", MaxLiveArenas);
}

void VrArena::leaveLive(VrArena* arena)
{
    for (int i = 0, high = liveHighWater.load(); i < high; ++i) {
        VrArena* expected = arena;
        if (liveArenas[i].compare_exchange_strong(expected, nullptr)) {
            liveEpoch.fetch_add(1);
            return;
        }
    }
}

bool VrArena::searchLive(const VrArena* arena)
{
    const uint32_t epoch = liveEpoch.load(std::memory_order_acquire);
    for (int i = 0, high = liveHighWater.load(std::memory_order_acquire); i < high; ++i) {
        if (liveArenas[i].load(std::memory_order_relaxed) == arena) {
            lastFoundLive = arena;
            lastFoundEpoch = epoch;
            return true;
        }
    }
    return false;
}

VrArena* VrArena::create(VrThreadCachePool* pool, size_t firstRequest)
{
    const size_t arenaSpace = alignUp(sizeof(VrArena), 16);
    const size_t bytes = alignUp(SegmentHeader + arenaSpace + firstRequest + MinChunk + FenceSize + Overhead, Granularity);
    void* base = VrOSMemory::map(bytes);
    if (!base)
        return nullptr;
    auto* segment = static_cast<Segment*>(base);
    segment->next = nullptr;
    segment->size = bytes;
    auto* arena = new (static_cast<char*>(base) + SegmentHeader) VrArena;
    arena->owningPool = pool;
    arena->segments = segment;
    arena->topSegment = segment;
    arena->mappedBytes = bytes;
    char* first = static_cast<char*>(base) + SegmentHeader + arenaSpace;
    char* end = static_cast<char*>(base) + bytes;
    arena->top = reinterpret_cast<Chunk*>(first);
    // Nothing precedes the first chunk: its first word names the arena as
    // an in-use neighbour's footer would.
    arena->top->previousFoot = footerValue(arena);
    arena->top->head = size_t(end - FenceSize - first) | PreviousInUse;
    reinterpret_cast<Chunk*>(end - FenceSize)->head = InUse;
    enterLive(arena);
    return arena;
}

void VrArena::destroy()
{
    leaveLive(this);
    Segment* own = reinterpret_cast<Segment*>(reinterpret_cast<char*>(this) - SegmentHeader);
    for (Segment* segment = segments; segment;) {
        Segment* next = segment->next;
        if (segment != own)
            VrOSMemory::unmap(segment, segment->size);
        segment = next;
    }
    VrOSMemory::unmap(own, own->size);
}

int VrArena::binIndex(size_t size)
{
    if (size < SmallBins * 16)
        return static_cast<int>(size >> 4);
    const int log = std::bit_width(size) - 1;
    const int index = SmallBins + (log - 10) * 4 + static_cast<int>((size >> (log - 2)) & 3);
    return std::min(index, BinCount - 1);
}

void VrArena::insertFree(Chunk* chunk, size_t size)
{
    const int index = binIndex(size);
    chunk->back = nullptr;
    chunk->forward = bins[index];
    if (chunk->forward)
        chunk->forward->back = chunk;
    bins[index] = chunk;
    binMap[index / 64] |= uint64_t(1) << (index % 64);
}

void VrArena::unlinkFree(Chunk* chunk, size_t size)
{
    const int index = binIndex(size);
    if (chunk->back)
        chunk->back->forward = chunk->forward;
    else
        bins[index] = chunk->forward;
    if (chunk->forward)
        chunk->forward->back = chunk->back;
    if (!bins[index])
        binMap[index / 64] &= ~(uint64_t(1) << (index % 64));
}

VrArena::Chunk* VrArena::takeFromBins(size_t size)
{
    int index = binIndex(size);
    for (;;) {
        // The next bin at or above index that holds anything.
        int word = index / 64;
        if (word >= BinCount / 64)
            return nullptr;
        uint64_t bits = binMap[word] & (~uint64_t(0) << (index % 64));
        while (!bits && ++word < BinCount / 64)
            bits = binMap[word];
        if (!bits)
            return nullptr;
        index = word * 64 + std::countr_zero(bits);
        // A small bin holds one size, so its first chunk is the fit; in a
        // large one, the best fit of the first few, an exact fit ending the
        // search. Each look is a chunk header, likely out of the cache.
        Chunk* best = nullptr;
        int looked = 0;
        for (Chunk* chunk = bins[index]; chunk && looked < 32; chunk = chunk->forward, ++looked) {
            const size_t chunkSize = chunk->size();
            if (chunkSize >= size && (!best || chunkSize < best->size())) {
                best = chunk;
                if (chunkSize == size || index < SmallBins)
                    break;
            }
        }
        if (best) {
            unlinkFree(best, best->size());
            splitOff(best, size);
            return best;
        }
        ++index;
    }
}

void VrArena::setInUse(Chunk* chunk, size_t size)
{
    chunk->head = size | InUse | (chunk->head & PreviousInUse);
    Chunk* next = chunk->at(size);
    next->setBits(PreviousInUse);
    next->setFoot(footerValue(this));
}

void VrArena::splitOff(Chunk* chunk, size_t size)
{
    const size_t whole = chunk->size();
    if (whole - size < MinChunk) {
        setInUse(chunk, whole);
        return;
    }
    Chunk* rest = chunk->at(size);
    rest->head = (whole - size) | PreviousInUse;
    Chunk* after = rest->next();
    after->setFoot(whole - size);
    after->clearBits(PreviousInUse);
    chunk->head = size | InUse | (chunk->head & PreviousInUse);
    rest->previousFoot = footerValue(this);
    insertFree(rest, whole - size);
}

VrArena::Chunk* VrArena::takeFromTop(size_t size)
{
    const size_t topSize = top->size();
    if (topSize < size + MinChunk)
        return nullptr;
    Chunk* chunk = top;
    top = chunk->at(size);
    top->head = (topSize - size) | PreviousInUse;
    setInUse(chunk, size);
    return chunk;
}

bool VrArena::growTop(size_t size)
{
    const size_t bytes = alignUp(SegmentHeader + size + MinChunk + FenceSize, Granularity);
    void* base = VrOSMemory::map(bytes);
    if (!base)
        return false;
    // The old top becomes an ordinary free chunk before its fence.
    const size_t oldSize = top->size();
    top->head = oldSize | (top->head & PreviousInUse);
    Chunk* fence = top->next();
    fence->setFoot(oldSize);
    fence->head &= ~PreviousInUse;
    insertFree(top, oldSize);

    auto* segment = static_cast<Segment*>(base);
    segment->size = bytes;
    segment->next = segments;
    segments = segment;
    topSegment = segment;
    mappedBytes += bytes;
    char* first = static_cast<char*>(base) + SegmentHeader;
    char* end = static_cast<char*>(base) + bytes;
    top = reinterpret_cast<Chunk*>(first);
    top->previousFoot = footerValue(this);
    top->head = size_t(end - FenceSize - first) | PreviousInUse;
    reinterpret_cast<Chunk*>(end - FenceSize)->head = InUse;
    return true;
}

void VrArena::freeChunk(Chunk* chunk)
{
    // What the free chunk is made of, for the pages to give back.
    Part parts[3];
    int partCount = 0;
    size_t size = chunk->size();
    parts[partCount++] = {chunk, size};
    if (!(chunk->head & PreviousInUse)) {
        const size_t previousSize = chunk->previousFoot;
        chunk = chunk->before(previousSize);
        unlinkFree(chunk, previousSize);
        size += previousSize;
        parts[partCount++] = {chunk, previousSize};
    }
    Chunk* next = chunk->at(size);
    if (next == top) {
        parts[partCount++] = {top, top->size()};
        top = chunk;
        top->head = (size + parts[partCount - 1].size) | PreviousInUse;
        trimTop();
        discardFreed(top, top->size(), parts, partCount);
        return;
    }
    if (!(next->loadHead() & InUse)) {
        const size_t nextSize = next->size();
        unlinkFree(next, nextSize);
        parts[partCount++] = {next, nextSize};
        size += nextSize;
        next = chunk->at(size);
    }
    if (next->size() == 0 && releaseSegment(chunk, next))
        return;
    discardFreed(chunk, size, parts, partCount);
    chunk->head = size | PreviousInUse;
    next->setFoot(size);
    next->clearBits(PreviousInUse);
    insertFree(chunk, size);
}

bool VrArena::releaseSegment(Chunk* chunk, Chunk* fence)
{
    // Only a segment that is free from its first chunk to its fence goes;
    // the one holding the arena and the one holding the top stay. The
    // address before the chunk is a segment only if the list says so.
    const uintptr_t base = reinterpret_cast<uintptr_t>(chunk) - SegmentHeader;
    for (Segment** link = &segments; *link; link = &(*link)->next) {
        Segment* segment = *link;
        if (reinterpret_cast<uintptr_t>(segment) != base)
            continue;
        if (segment == topSegment || !segment->next ||
            base + segment->size != reinterpret_cast<uintptr_t>(fence) + FenceSize)
            return false;
        *link = segment->next;
        mappedBytes -= segment->size;
        VrOSMemory::unmap(segment, segment->size);
        return true;
    }
    return false;
}

void VrArena::discardFreed(Chunk* merged, size_t size, const Part* parts, int partCount)
{
    // A large free chunk gives its pages back. A part that was that large
    // already gave its own when it came free; the smaller ones kept theirs
    // until now.
    if (size < DiscardThreshold)
        return;
    // Each discard costs a system call, and in a process with threads every
    // processor's address cache besides: small parts wait for the thread's
    // end, or for the top's trim.
    size_t keptBytes = 0;
    for (int i = 0; i < partCount; ++i)
        keptBytes += parts[i].size < DiscardThreshold ? parts[i].size : 0;
    if (keptBytes < DiscardMinimum)
        return;
    const size_t page = VrOSMemory::pageSize();
    for (int i = 0; i < partCount; ++i) {
        if (parts[i].size >= DiscardThreshold)
            continue;
        const uintptr_t start = reinterpret_cast<uintptr_t>(parts[i].chunk);
        discardInside(merged, size, start & ~(page - 1), alignUp(start + parts[i].size, page));
    }
}

void VrArena::discardInside(Chunk* chunk, size_t size, uintptr_t from, uintptr_t to)
{
    // The chunk's header and list links stay.
    const size_t page = VrOSMemory::pageSize();
    const uintptr_t start = std::max(alignUp(reinterpret_cast<uintptr_t>(chunk) + sizeof(Chunk), page), from);
    const uintptr_t end = std::min((reinterpret_cast<uintptr_t>(chunk) + size) & ~(page - 1), to);
    if (end > start)
        VrOSMemory::discard(reinterpret_cast<void*>(start), end - start);
}

void VrArena::releaseUnused()
{
    discardInside(top, top->size());
    // Only chunks of two pages or more hold a whole page behind their header.
    for (int index = binIndex(2 * VrOSMemory::pageSize()); index < BinCount; ++index) {
        for (Chunk* chunk = bins[index]; chunk; chunk = chunk->forward)
            discardInside(chunk, chunk->size());
    }
}

void VrArena::trimTop()
{
    if (top->size() <= TrimThreshold)
        return;
    char* base = reinterpret_cast<char*>(topSegment);
    char* end = base + topSegment->size;
    char* keepEnd = reinterpret_cast<char*>(
        alignUp(reinterpret_cast<uintptr_t>(top) + MinChunk + TrimPad + FenceSize, VrOSMemory::pageSize()));
    if (keepEnd >= end)
        return;
    VrOSMemory::unmap(keepEnd, size_t(end - keepEnd));
    mappedBytes -= size_t(end - keepEnd);
    topSegment->size = size_t(keepEnd - base);
    top->head = size_t(keepEnd - FenceSize - reinterpret_cast<char*>(top)) | PreviousInUse;
    reinterpret_cast<Chunk*>(keepEnd - FenceSize)->head = InUse;
}

void* VrArena::allocateDirect(size_t bytes)
{
    const size_t length = alignUp(bytes + 2 * Overhead, Granularity);
    void* base = VrOSMemory::map(length);
    if (!base)
        return nullptr;
    auto* chunk = static_cast<Chunk*>(base);
    chunk->previousFoot = length;
    chunk->head = (length - Overhead) | InUse | Mapped | PreviousInUse;
    chunk->next()->previousFoot = footerValue(this);
    mappedBytes += length;
    return chunk->payload();
}

void VrArena::releaseDirect(Chunk* chunk)
{
    mappedBytes -= chunk->previousFoot;
    VrOSMemory::unmap(chunk, chunk->previousFoot);
}

void* VrArena::resizeDirect(Chunk* chunk, size_t bytes)
{
    const size_t length = chunk->previousFoot;
    const size_t usable = chunk->size() - Overhead;
    if (bytes >= 256 && bytes <= usable && length - (bytes + 2 * Overhead) <= 2 * Granularity)
        return chunk->payload();
    void* moved = allocate(bytes);
    if (!moved)
        return nullptr;
    std::memcpy(moved, chunk->payload(), std::min(usable, bytes));
    releaseDirect(chunk);
    return moved;
}

size_t VrArena::chunkSizeFor(size_t bytes)
{
    if (bytes >= ImpossibleSize)
        return 0;
    return std::max(MinChunk, alignUp(bytes + Overhead, 16));
}

void* VrArena::allocate(size_t bytes)
{
    const size_t size = chunkSizeFor(bytes);
    if (!size)
        return nullptr;
    if (bytes >= DirectThreshold)
        return allocateDirect(bytes);
    Chunk* chunk = takeFromBins(size);
    if (!chunk)
        chunk = takeFromTop(size);
    if (!chunk && growTop(size))
        chunk = takeFromTop(size);
    return chunk ? chunk->payload() : nullptr;
}

void VrArena::release(void* payload)
{
    Chunk* chunk = Chunk::of(payload);
    if (chunk->head & Mapped)
        releaseDirect(chunk);
    else
        freeChunk(chunk);
}

void* VrArena::resize(void* payload, size_t bytes)
{
    Chunk* chunk = Chunk::of(payload);
    if (chunk->head & Mapped)
        return resizeDirect(chunk, bytes);
    const size_t size = chunkSizeFor(bytes);
    if (!size)
        return nullptr;
    size_t whole = chunk->size();
    Chunk* next = chunk->at(whole);
    if (size > whole && next == top && whole + top->size() >= size + MinChunk) {
        const size_t topSize = whole + top->size() - size;
        top = chunk->at(size);
        top->head = topSize | PreviousInUse;
        setInUse(chunk, size);
        return payload;
    }
    if (size > whole && next != top && !(next->loadHead() & InUse) && whole + next->size() >= size) {
        unlinkFree(next, next->size());
        whole += next->size();
        setInUse(chunk, whole);
    }
    if (size <= whole) {
        if (whole - size >= MinChunk) {
            Chunk* rest = chunk->at(size);
            chunk->head = size | InUse | (chunk->head & PreviousInUse);
            rest->previousFoot = footerValue(this);
            rest->head = (whole - size) | InUse | PreviousInUse;
            freeChunk(rest);
        }
        return payload;
    }
    void* moved = allocate(bytes);
    if (!moved)
        return nullptr;
    std::memcpy(moved, payload, whole - Overhead);
    freeChunk(chunk);
    return moved;
}

void VrArena::notInUse(const void* payload)
{
    fatalError("FATAL ERROR: Block %p is not in use: freed twice, or never allocated here!\n", payload);
}
