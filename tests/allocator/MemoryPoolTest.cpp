// Memory pools: the tag before each block, the limit and its accounts, the
// thread's current pool, moves between pools, lazy deletion and the registry.
#include "VrMemory.h"
#include "VrMemoryPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Drives vr::malloc, vr::realloc and vr::free against memory pools and checks the pool's inUse()
// count and the four bytes just ahead of a block, which hold a fixed word in pool blocks. The
// frees name no pool, so a block itself has to lead back to the one it came from. Counts and
// limits include those four bytes. The last two tests watch the static registry while pools are
// added, deleted and kept alive by their blocks.
uint32_t wordBefore(const void* block)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const char*>(block) - 4, 4);
    return word;
}

} // namespace

TEST(MemoryPool, ABlockFollowsTheTagAndItsFreeReturnsItsSizeToThePool)
{
    VrMemoryPool pool;
    void* block = vr::malloc(100, &pool);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(wordBefore(block), 0x504D7256u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_GE(pool.inUse(), 104);
    vr::free(block);
    EXPECT_EQ(pool.inUse(), 0);
    void* system = vr::malloc(100);
    EXPECT_NE(wordBefore(system), 0x504D7256u) << "system blocks carry no tag";
    vr::free(system);
}

TEST(MemoryPool, AMaximumOfAThousandRefusesARequestUntilEnoughIsFreed)
{
    VrMemoryPool pool(1000);
    void* first = vr::malloc(500, &pool);
    ASSERT_NE(first, nullptr);
    // Two blocks of 500 need at least 2 × (500 + 4) = 1008 bytes with their tags, which is over
    // 1000.
    EXPECT_EQ(vr::malloc(500, &pool), nullptr);
    EXPECT_EQ(vr::realloc(first, 1000, &pool), nullptr) << "growth counts against the limit";
    EXPECT_NE(wordBefore(first), 0u) << "a refused realloc leaves the block";
    vr::free(first);
    void* second = vr::malloc(500, &pool);
    EXPECT_NE(second, nullptr);
    EXPECT_LE(pool.inUse(), 1000);
    vr::free(second);
    // 997 + 4 = 1001, so the tag alone carries this request past the limit, and the refusal must
    // leave nothing on the account.
    EXPECT_EQ(vr::malloc(997, &pool), nullptr);
    EXPECT_EQ(pool.inUse(), 0);
}

TEST(MemoryPool, TheCurrentPoolServesRequestsThatNameNone)
{
    VrMemoryPool pool;
    pool.setCurrent();
    EXPECT_EQ(VrMemoryPool::current(), &pool);
    void* block = vr::malloc(50);
    // Cleared before the free, which therefore has to find the pool from the block and not from
    // the thread's setting.
    VrMemoryPool::clearCurrent();
    EXPECT_EQ(wordBefore(block), 0x504D7256u);
    EXPECT_GT(pool.inUse(), 0);
    vr::free(block);
    EXPECT_EQ(pool.inUse(), 0);
}

TEST(MemoryPool, ReallocBetweenPoolsMovesTheContentsAndTheAccounts)
{
    VrMemoryPool from;
    VrMemoryPool to;
    auto* block = static_cast<char*>(vr::malloc(300, &from));
    std::memset(block, 'x', 300);
    auto* moved = static_cast<char*>(vr::realloc(block, 600, &to));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(std::string(moved, 300), std::string(300, 'x'));
    EXPECT_EQ(from.inUse(), 0);
    EXPECT_GE(to.inUse(), 604);
    auto* home = static_cast<char*>(vr::realloc(moved, 100));
    EXPECT_EQ(wordBefore(home), 0x504D7256u) << "a realloc naming no pool stays in the block's";
    char* system = static_cast<char*>(vr::malloc(10));
    // Seven bytes take the terminator along, which the string comparison after the move needs.
    std::memcpy(system, "system", 7);
    char* pooled = static_cast<char*>(vr::realloc(system, 20, &to));
    EXPECT_STREQ(pooled, "system");
    vr::free(pooled);
    vr::free(home);
    EXPECT_EQ(to.inUse(), 0);
}

TEST(MemoryPool, ALazilyDeletedPoolLivesUntilItsLastBlockIsFreed)
{
    // Results are compared with this count, so pools that are already registered do not disturb
    // them.
    const int before = VrMemoryPool::registeredPools();
    auto* pool = new VrMemoryPool(-1, true);
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(vr::malloc(5000 + i, pool));
    delete pool;
    EXPECT_EQ(VrMemoryPool::registeredPools(), before + 1);
    // Writing shows that the memory outlives the delete; 5000 is the smallest of the three sizes,
    // 5000 to 5002.
    for (void* block : blocks)
        std::memset(block, 0x11, 5000);
    vr::free(blocks[0]);
    vr::free(blocks[1]);
    EXPECT_EQ(VrMemoryPool::registeredPools(), before + 1);
    vr::free(blocks[2]);
    EXPECT_EQ(VrMemoryPool::registeredPools(), before);

    auto* eager = new VrMemoryPool(-1, false);
    delete eager;
    EXPECT_EQ(VrMemoryPool::registeredPools(), before);
}

TEST(MemoryPool, TheRegistrySpreadsOverMoreBucketsWithManyPoolsAndBackToOne)
{
    std::vector<std::unique_ptr<VrMemoryPool>> pools;
    for (int i = 0; i < 40; ++i)
        pools.push_back(std::make_unique<VrMemoryPool>());
    // Adding pools leaves the bucket count alone; it is expected to change only once a pool is
    // removed.
    EXPECT_EQ(VrMemoryPool::registryBuckets(), 1);
    pools.pop_back();
    EXPECT_EQ(VrMemoryPool::registryBuckets(), 127) << "the smallest prime above 2 × 39 + 1";
    while (pools.size() > 16)
        pools.pop_back();
    EXPECT_EQ(VrMemoryPool::registryBuckets(), 1);
}
