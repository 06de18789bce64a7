// The allocator's entry points and arenas: sizes, contents, direct mappings,
// trimming, calloc's overflow check and the fatal end of a bad free.
#include "AllocTestSupport.h"
#include "VrMemory.h"
#include "VrMemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Exercises the allocator through its public calls and checks contents, addresses, footprint and
// resident pages. Blocks are filled with bytes computed from their address, and the check
// recomputes them from the address used at filling, so data can be followed through a move. Tests
// that measure memory use a pool of their own, and those that depend on the thread cache or on a
// thread's end run their body in a fresh thread. Bad frees are tried in child processes, since
// they end the program.
void fillPattern(void* block, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(block);
    // The shift drops the four bits that are zero in a 16-byte aligned address, so neighbouring
    // blocks get different seeds. Address 0x1230 gives seed 0x23, and byte 3 is 0x23 + 21 = 0x38.
    const auto seed = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(block) >> 4);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

// patternOf is used only as a number and never read through, so it may be the address of a block
// that realloc has already released. A size of zero holds trivially.
bool holdsPattern(const void* block, const void* patternOf, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    const auto seed = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(patternOf) >> 4);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    }
    return true;
}

// Resident pages among those lying wholly inside a block, its edges (where
// chunk headers live) left out.
size_t residentPagesInside(const void* block, size_t size)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down to whole pages. With 4096-byte pages, a block at
    // 0x10010 of 100000 bytes gives 0x11000 to 0x28000, which is 23 pages. The block must be long
    // enough that end does not fall below start, as the difference is unsigned.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + 64 + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size - 64) & ~(page - 1);
    std::vector<unsigned char> states((end - start) / page);
    // A failed query, for instance on a range no longer mapped, becomes a count that cannot pass
    // for zero pages.
    if (mincore(reinterpret_cast<void*>(start), end - start, states.data()) != 0)
        return SIZE_MAX;
    size_t resident = 0;
    // Only the lowest bit tells whether a page is resident; the others carry no promised meaning.
    for (unsigned char state : states)
        resident += state & 1;
    return resident;
}

} // namespace

TEST(AllocatorEntry, MallocOfZeroGivesAUsableBlockAndFreeOfNullDoesNothing)
{
    void* block = vr::malloc(0);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(vr::usableSize(block), 1u);
    // Writing every byte that usableSize reports shows that the reported size is really there.
    std::memset(block, 0x5A, vr::usableSize(block));
    vr::free(block);
    vr::free(nullptr);
}

TEST(AllocatorEntry, BlocksAreSixteenByteAlignedAndAtLeastAsLargeAsAsked)
{
    // Several sizes come in pairs around a boundary: 16 and 17 around the alignment, 0x3FFFF and
    // 0x40000 around the size at which a request gets its own mapping.
    for (size_t size : {1, 15, 16, 17, 100, 1000, 8192, 8193, 100000, 0x3FFFF, 0x40000, 1000000}) {
        void* block = vr::malloc(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        EXPECT_GE(vr::usableSize(block), size);
        fillPattern(block, size);
        EXPECT_TRUE(holdsPattern(block, block, size)) << size;
        vr::free(block);
    }
}

TEST(AllocatorEntry, CallocRefusesAProductBeyondTheSizeTypeAndZeroFillsReusedMemory)
{
    // With a 64-bit size type the first two products are exactly 2 to the 64th and wrap to 0, and
    // the third wraps to 1. An unchecked multiplication would therefore ask for almost nothing and
    // succeed.
    EXPECT_EQ(vr::calloc(SIZE_MAX / 2 + 1, 2), nullptr);
    EXPECT_EQ(vr::calloc(size_t(1) << 33, size_t(1) << 31), nullptr);
    EXPECT_EQ(vr::calloc(SIZE_MAX, SIZE_MAX), nullptr);
    inFreshThread([] {
        // 256 usable bytes, cached in the class of 256: the next above the
        // class of 128, which serves 100 and is empty.
        void* dirty = vr::malloc(200);
        std::memset(dirty, 0xAB, 200);
        vr::free(dirty);
        auto* clean = static_cast<unsigned char*>(vr::calloc(10, 10));
        // Without the same block, the zeros below might come from untouched memory and prove
        // nothing about clearing.
        ASSERT_EQ(static_cast<void*>(clean), dirty) << "the cached block is handed out again";
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(clean[i], 0) << i;
        vr::free(clean);
    });
}

TEST(AllocatorEntry, ReallocKeepsTheContentsThroughEverySizeUpAndDown)
{
    size_t size = 1;
    void* block = vr::malloc(size);
    fillPattern(block, size);
    void* patternOf = block;
    // Growing by half each step crosses the cache classes, the arena and the
    // direct mappings; shrinking comes back through them.
    std::vector<size_t> sizes;
    // The sizes run 2, 4, 7, 11, 17 and on to just under 3000000.
    for (size_t s = 2; s < 3000000; s += s / 2 + 1)
        sizes.push_back(s);
    // The start index is taken before anything is appended, so only the growing sizes are walked,
    // largest first, each giving about a third of itself: 17 gives 6.
    for (size_t i = sizes.size(); i-- > 0;)
        sizes.push_back(sizes[i] / 3 + 1);
    for (size_t next : sizes) {
        void* moved = vr::realloc(block, next);
        ASSERT_NE(moved, nullptr) << next;
        // Only the part common to both sizes survives: 11 to 17 checks 11 bytes, and shrinking
        // checks the new size. The bytes still follow the old address.
        ASSERT_TRUE(holdsPattern(moved, patternOf, std::min(size, next))) << size << " -> " << next;
        // Refilled from the new address, so the next round checks what the next realloc carried
        // over.
        fillPattern(moved, next);
        block = moved;
        patternOf = moved;
        size = next;
    }
    vr::free(block);
    void* fresh = vr::realloc(nullptr, 10);
    EXPECT_NE(fresh, nullptr);
    vr::free(fresh);
}

TEST(AllocatorEntry, ReallocGrowsInPlaceWhenTheSpaceAfterTheBlockIsFree)
{
    // In a pool of its own no other block can follow this one, so the space behind it is free to
    // grow into.
    VrMemoryPool pool;
    void* block = vr::malloc(20000, &pool);
    EXPECT_EQ(vr::realloc(block, 40000), block) << "the top chunk follows it";
    EXPECT_EQ(vr::realloc(block, 30000), block) << "shrinking keeps it";
    vr::free(block);
}

TEST(AllocatorEntry, LargeRequestsAreMappedOnTheirOwnAndGivenBackAtOnce)
{
    VrMemoryPool pool;
    const size_t before = vr::footprint(&pool);
    void* block = vr::malloc(0x40000, &pool);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(vr::footprint(&pool), before + 0x40000);
    vr::free(block);
    // Exact equality is required: a block kept for reuse would leave the footprint at least
    // 0x40000 higher.
    EXPECT_EQ(vr::footprint(&pool), before);
}

TEST(AllocatorEntry, FreeMemoryAtTheTopIsGivenBackBeyondTwoMebibytes)
{
    VrMemoryPool pool;
    std::vector<void*> blocks;
    // Each block is below the size of a direct mapping, so all 200 come from the arena: 20000000
    // bytes, comfortably above the bound checked next.
    for (int i = 0; i < 200; ++i)
        blocks.push_back(vr::malloc(100000, &pool));
    EXPECT_GT(vr::footprint(&pool), size_t(19000000));
    // Freed from the last to the first, so that each block borders the free space at the top and
    // joins it.
    for (size_t i = blocks.size(); i-- > 0;)
        vr::free(blocks[i]);
    EXPECT_LE(vr::footprint(&pool), size_t(4) << 20);
}

// A small free chunk keeps its pages; once a later free merges it into a
// large free chunk, the top here, they go back with the freed block's.
TEST(AllocatorEntry, SmallFreeChunksMergedIntoALargeOneGiveTheirPagesBack)
{
    VrMemoryPool pool(-1, false, 1);
    constexpr size_t Size = 100000;
    void* first = vr::malloc(Size, &pool);
    void* second = vr::malloc(Size, &pool);
    ASSERT_TRUE(first && second);
    // Writing makes the pages resident; untouched ones could count as absent without ever having
    // been given back.
    std::memset(first, 1, Size);
    std::memset(second, 1, Size);
    vr::free(first);
    // The pages must still be present at this point, or the zero after the merge would show
    // nothing.
    ASSERT_GT(residentPagesInside(first, Size), 0u) << "a free chunk below the threshold keeps its pages";
    vr::free(second);
    EXPECT_EQ(residentPagesInside(first, Size), 0u);
    EXPECT_EQ(residentPagesInside(second, Size), 0u);
}

// A free chunk between blocks in use keeps its pages while its thread runs
// and gives them back as the thread ends.
TEST(AllocatorEntry, AThreadThatEndsGivesBackThePagesOfTheFreeChunksInItsArena)
{
    VrMemoryPool pool(-1, false, 1);
    constexpr size_t Size = 100000;
    void* before = nullptr;
    void* freed = nullptr;
    void* after = nullptr;
    size_t residentWhileRunning = 0;
    inFreshThread([&] {
        // The outer two blocks stay in use, so the middle one cannot merge with a free neighbour
        // or with the top when it is freed.
        before = vr::malloc(Size, &pool);
        freed = vr::malloc(Size, &pool);
        after = vr::malloc(Size, &pool);
        std::memset(freed, 1, Size);
        vr::free(freed);
        // Measured inside the thread, because its end is what should release the pages.
        residentWhileRunning = residentPagesInside(freed, Size);
    });
    EXPECT_GT(residentWhileRunning, 0u);
    EXPECT_EQ(residentPagesInside(freed, Size), 0u);
    vr::free(before);
    vr::free(after);
}

TEST(AllocatorEntry, StressOfEightThreadsKeepsEveryBlockIntact)
{
    // Each thread has its own table of blocks and a fixed seed, so its requests repeat from run to
    // run. As no block is shared between threads, a damaged pattern means that memory was handed
    // out twice or written by the allocator.
    auto churn = [](unsigned seed) {
        std::mt19937 random(seed);
        struct Held {
            void* block;
            void* patternOf;
            size_t size;
        };
        std::vector<Held> held(256, Held{nullptr, nullptr, 0});
        for (int op = 0; op < 20000; ++op) {
            Held& slot = held[random() % held.size()];
            if (slot.block && !holdsPattern(slot.block, slot.patternOf, slot.size))
                ADD_FAILURE() << "block " << slot.block << " was overwritten";
            // One request in four may reach 299999 bytes and so now and then gets its own mapping;
            // the others stay below 2000. Zero can occur in both.
            const size_t size = random() % 4 == 0 ? random() % 300000 : random() % 2000;
            switch (random() % 4) {
            case 0:
                vr::free(slot.block);
                slot = {vr::malloc(size), nullptr, size};
                break;
            case 1: {
                vr::free(slot.block);
                auto* zeroed = static_cast<unsigned char*>(vr::calloc(1, size));
                for (size_t i = 0; i < size; ++i) {
                    if (zeroed[i]) {
                        ADD_FAILURE() << "calloc left byte " << i << " set";
                        break;
                    }
                }
                slot = {zeroed, nullptr, size};
                break;
            }
            case 2:
                // An empty slot passes null, which makes this a plain allocation.
                slot = {vr::realloc(slot.block, size), nullptr, size};
                break;
            default:
                vr::free(slot.block);
                slot = {nullptr, nullptr, 0};
                // An emptied slot has no block to align or fill, so the steps after the switch are
                // skipped.
                continue;
            }
            if (reinterpret_cast<uintptr_t>(slot.block) % 16 != 0)
                ADD_FAILURE() << "misaligned " << slot.block;
            // The new address becomes the pattern's origin for whichever later step draws this
            // slot.
            slot.patternOf = slot.block;
            fillPattern(slot.block, slot.size);
        }
        for (Held& slot : held)
            vr::free(slot.block);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 8; ++i)
        threads.emplace_back(churn, i + 1);
    for (std::thread& thread : threads)
        thread.join();
}

TEST(AllocatorEntry, OperatorNewGoesThroughTheAllocatorAndFailsWithBadAllocation)
{
    if (!vr::replacesOperatorNew())
        GTEST_SKIP() << "this build keeps the standard operator new";
    auto* text = new char[20];
    EXPECT_GE(vr::usableSize(text), 20u);
    delete[] text;
    // An alignment of 128 exceeds what plain operator new promises, so the aligned form of new and
    // delete is used.
    struct alignas(128) Wide {
        char bytes[300];
    };
    auto* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    delete wide;
    try {
        // Volatile keeps the compiler from knowing the size, so it can neither reject the
        // expression nor drop the new and delete pair.
        volatile size_t huge = SIZE_MAX / 4;
        char* never = new char[huge];
        delete[] never;
        ADD_FAILURE() << "a huge new succeeded";
    } catch (const std::bad_alloc& error) {
        // The text differs from the "std::bad_alloc" of the GNU library, so it also tells whose
        // exception arrived.
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    EXPECT_EQ(new (std::nothrow) char[SIZE_MAX / 4], nullptr);
}

using AllocatorDeathTest = ::testing::Test;

namespace {

void freeTwice(size_t size)
{
    void* block = vr::malloc(size);
    vr::free(block);
    vr::free(block);
}

// A chunk header that says "in use" before a footer naming no arena.
void freeForgedBlock()
{
    // The chunk starts at forged[0]; its header in forged[1] gives 48 bytes, or six words, so the
    // footer is read from forged[6]. The freed address is 16-byte aligned, which leaves the footer
    // as the reason for refusal.
    alignas(16) static uint64_t forged[8] = {0, 48 | 2, 0, 0, 0, 0, 0x1234, 0};
    vr::free(&forged[2]);
}

void freeMisaligned()
{
    alignas(16) static char bytes[64];
    // Blocks are 16-byte aligned, so an address 8 past such a boundary cannot be one.
    vr::free(bytes + 8);
}

} // namespace

TEST(AllocatorDeathTest, DoubleFreeAndForeignPointersEndTheProgramNamingTheAddress)
{
    // This style runs the test binary anew for each death check instead of only forking, which
    // holds up when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each statement dies in a child process and its error output is matched, so the bad free
    // leaves this process's heap untouched. The two sizes try a small and a large block.
    EXPECT_DEATH(freeTwice(64), "FATAL ERROR: Block 0x[0-9a-f]+ is not in use: freed twice, or never allocated here!");
    EXPECT_DEATH(freeTwice(100000), "is not in use");
    EXPECT_DEATH(freeForgedBlock(), "FATAL ERROR: Block 0x[0-9a-f]+ was not allocated by this allocator!");
    EXPECT_DEATH(freeMisaligned(), "was not allocated by this allocator");
}
