// Thread caches: size classes, the cacheable limit, the trim of the oldest
// blocks and the reuse of an ended thread's cache record.
#include "AllocTestSupport.h"
#include "VrMemory.h"
#include "VrMemoryPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

constexpr size_t HeldLimit = 0x7FFFF;

size_t cachedInClass(int sizeClass)
{
    return vr::threadCacheStats().classBytes[sizeClass];
}

} // namespace

TEST(ThreadCache, ATwentyByteRequestIsServedFromTheThirtyTwoByteClass)
{
    inFreshThread([] {
        void* block = vr::malloc(20);
        ASSERT_EQ(vr::usableSize(block), 32u) << "an arena block of a cached size gets its whole class";
        vr::free(block);
        EXPECT_EQ(cachedInClass(1), 32u);
        EXPECT_EQ(vr::malloc(20), block);
        EXPECT_EQ(cachedInClass(1), 0u);
        vr::free(block);
    });
}

TEST(ThreadCache, ARequestTakesTheNextLargerClassWhenItsOwnIsEmpty)
{
    inFreshThread([] {
        void* block = vr::malloc(64);
        vr::free(block);
        ASSERT_EQ(cachedInClass(2), 64u);
        EXPECT_EQ(vr::malloc(30), block);
        vr::free(block);
    });
}

// Usable sizes are multiples of 16 here, so the cache's limit of 8200 falls
// between the blocks of 8192 and 8208 usable bytes. Requests up to 8192 get
// their whole class from the arena.
TEST(ThreadCache, BlocksUpToTheCacheLimitAreCachedInTheLargestClassAndLargerOnesAreNot)
{
    struct Case {
        size_t request;
        size_t usable;
        int sizeClass;
        size_t cached;
    };
    const Case cases[] = {{8192, 8192, 9, 8192}, {8200, 8208, 9, 0}, {8201, 8208, 9, 0},
                          {5000, 8192, 9, 8192}, {4096, 4096, 8, 4096}, {4097, 8192, 9, 8192}};
    for (const Case& c : cases) {
        inFreshThread([&] {
            void* block = vr::malloc(c.request);
            ASSERT_EQ(vr::usableSize(block), c.usable) << c.request;
            vr::free(block);
            EXPECT_EQ(cachedInClass(c.sizeClass), c.cached) << c.request;
            EXPECT_EQ(vr::threadCacheStats().held, c.cached) << c.request;
        });
    }
}

// A block whose usable size lies inside a class, as a shrinking realloc
// leaves it, is cached in the class below, whose requests it always holds.
TEST(ThreadCache, ABlockBetweenTwoClassesIsCachedInTheLowerOne)
{
    inFreshThread([] {
        void* block = vr::realloc(vr::malloc(8192), 5000);
        ASSERT_EQ(vr::usableSize(block), 5008u);
        vr::free(block);
        EXPECT_EQ(cachedInClass(8), 4096u);
        void* larger = vr::malloc(4097);
        EXPECT_NE(larger, block) << "4097 bytes are more than its class promises";
        EXPECT_EQ(vr::malloc(4096), block);
        vr::free(larger);
        vr::free(block);
    });
}

TEST(ThreadCache, FreeingMoreThanTheLimitShedsTheOldestBlocks)
{
    inFreshThread([] {
        std::vector<void*> blocks;
        for (int i = 0; i < 600 * 1024 / 64; ++i)
            blocks.push_back(vr::malloc(64));
        size_t highest = 0;
        for (void* block : blocks) {
            vr::free(block);
            highest = std::max(highest, vr::threadCacheStats().held);
        }
        EXPECT_LE(highest, HeldLimit);
        const size_t held = vr::threadCacheStats().held;
        void* newest = vr::malloc(64);
        EXPECT_GT(held, 0u) << "only the old ones go";
        EXPECT_EQ(newest, blocks.back()) << "the newest block stays cached and comes back first";
        vr::free(newest);
    });
}

// A thread that misses again without a free in between, as a producer for
// another thread does, takes a few blocks of the class at once; the cache
// stays within its limit all the same.
TEST(ThreadCache, AThreadThatOnlyAllocatesTakesAFewBlocksAtOnce)
{
    inFreshThread([] {
        // No operator new comes between the misses; the block of 1000 bytes
        // is a miss before it, whatever operator new the build has.
        std::vector<void*> blocks;
        blocks.reserve(1003);
        blocks.push_back(vr::malloc(1000));
        blocks.push_back(vr::malloc(64));
        const size_t refilled = cachedInClass(2);
        EXPECT_GE(refilled, 2 * 64u);
        blocks.push_back(vr::malloc(64));
        EXPECT_EQ(cachedInClass(2), refilled - 64) << "served from the cache";
        size_t highest = 0;
        for (int i = 0; i < 1000; ++i) {
            blocks.push_back(vr::malloc(8192));
            highest = std::max(highest, vr::threadCacheStats().held);
        }
        EXPECT_LE(highest, HeldLimit);
        for (void* block : blocks)
            vr::free(block);
    });
    inFreshThread([] {
        void* first = vr::malloc(64);
        EXPECT_EQ(cachedInClass(2), 0u) << "a first miss takes one block";
        vr::free(first);
        void* again = vr::malloc(64);
        EXPECT_EQ(again, first);
        void* other = vr::malloc(64);
        EXPECT_EQ(cachedInClass(2), 0u) << "a thread that frees between its misses takes one block at a time";
        vr::free(again);
        vr::free(other);
    });
}

TEST(ThreadCache, AnEndedThreadsCacheRecordIsReusedByTheNextThread)
{
    int first = -1;
    inFreshThread([&] {
        vr::free(vr::malloc(64));
        first = vr::threadCacheStats().record;
        EXPECT_TRUE(vr::threadCacheStats().hasCache);
    });
    ASSERT_GE(first, 0);
    int second = -2;
    inFreshThread([&] {
        vr::free(vr::malloc(64));
        second = vr::threadCacheStats().record;
        EXPECT_EQ(vr::threadCacheStats().held, 64u) << "the record came back empty";
    });
    EXPECT_EQ(second, first);
}

TEST(ThreadCache, AReleasedThreadAllocatesFromItsArenaWithoutACache)
{
    inFreshThread([] {
        vr::free(vr::malloc(64));
        vr::releaseThreadCaches();
        EXPECT_FALSE(vr::threadCacheStats().hasCache);
        void* block = vr::malloc(64);
        vr::free(block);
        EXPECT_FALSE(vr::threadCacheStats().hasCache);
    });
}

TEST(ThreadCache, BlocksFreedByAnotherThreadReturnToTheirArena)
{
    std::vector<void*> blocks;
    inFreshThread([&] {
        for (int i = 0; i < 10000; ++i)
            blocks.push_back(vr::malloc(16 + i % 3000));
    });
    inFreshThread([&] {
        for (void* block : blocks)
            vr::free(block);
        EXPECT_LE(vr::threadCacheStats().held, HeldLimit);
    });
}

// One arena for eight threads: caches mark their blocks while the arena
// changes the neighbour flags in the same headers.
TEST(ThreadCache, CachesAndOneSharedArenaChurnSideBySideWithoutLosingABlock)
{
    VrMemoryPool pool(-1, false, 1);
    auto churn = [&pool](unsigned seed) {
        std::minstd_rand random(seed);
        std::vector<void*> held(500, nullptr);
        for (int i = 0; i < 60000; ++i) {
            void*& slot = held[random() % held.size()];
            vr::free(slot);
            slot = vr::malloc(16 + random() % 8177, &pool);
            static_cast<char*>(slot)[0] = 1;
        }
        for (void* block : held)
            vr::free(block);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 8; ++i)
        threads.emplace_back(churn, 40 + i);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(pool.inUse(), 0);
}

// A fork while other threads allocate from one arena: the child's allocation
// must not wait for a lock that a thread which does not exist there held.
TEST(ThreadCache, AChildOfAForkAllocatesWhileOtherThreadsWereAllocating)
{
    VrMemoryPool pool(-1, false, 1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> churners;
    for (unsigned i = 0; i < 4; ++i) {
        churners.emplace_back([&stop, &pool, i] {
            std::minstd_rand random(i);
            while (!stop.load())
                vr::free(vr::malloc(9000 + random() % 20000, &pool));
        });
    }
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (size_t size = 9000; size < 100000; size *= 2)
                vr::free(vr::malloc(size, &pool));
            _exit(0);
        }
        int status = 0;
        pid_t ended = 0;
        for (int waited = 0; waited < 5000 && ended == 0; ++waited) {
            ended = waitpid(child, &status, WNOHANG);
            if (ended == 0)
                usleep(1000);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the child of fork " << round << " hung";
            break;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
    }
    stop.store(true);
    for (std::thread& churner : churners)
        churner.join();
}
