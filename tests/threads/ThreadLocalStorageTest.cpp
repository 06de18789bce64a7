// QThreadLocalStorage: values per thread, and the error when the system has
// no slot left.
#include "QThreadLocalStorage.h"
#include "ThreadsTestSupport.h"
#include "VrException.h"

#include <memory>
#include <vector>

// Exercises one slot from two threads, then creates slots until the constructor throws. The first
// test shows that a value handed to the constructor or to set belongs to the calling thread alone,
// so another thread starts at null. The second relies on destruction giving slots back, because it
// builds a fresh one right after the exhaustion.
TEST_F(ThreadsTest, EachThreadSeesItsOwnValue)
{
    int initial = 0;
    int mine = 0;
    int theirs = 0;
    QThreadLocalStorage slot(&initial);
    EXPECT_EQ(slot.get(), &initial);
    // Starts non-null, so the null expected later can only come from what get returned in the
    // other thread.
    std::atomic<void*> seenFirst{&initial};
    std::atomic<void*> seenAfterSet{nullptr};
    LambdaThread other([&] {
        seenFirst = slot.get();
        slot.set(&theirs);
        seenAfterSet = slot.get();
    });
    other.start();
    EXPECT_TRUE(other.wait(5000));
    EXPECT_EQ(seenFirst.load(), nullptr);
    EXPECT_EQ(seenAfterSet.load(), &theirs);
    EXPECT_EQ(slot.get(), &initial);
    slot.set(&mine);
    EXPECT_EQ(slot.get(), &mine);
}

TEST_F(ThreadsTest, RunningOutOfSlotsIsAnInternalError)
{
    std::vector<std::unique_ptr<QThreadLocalStorage>> slots;
    try {
        for (int i = 0; i < 100000; ++i)
            slots.push_back(std::make_unique<QThreadLocalStorage>());
        FAIL() << "the system never ran out of slots";
    } catch (const VrException& error) {
        EXPECT_EQ(error.code(), 0xED526602u);
        EXPECT_STREQ(error.message().text(), "Exceeded Windows TLS hard key number limit");
        EXPECT_TRUE(error.flags() & ErrInternal);
    }
    EXPECT_GT(slots.size(), 100u);
    slots.clear();
    QThreadLocalStorage again;
    EXPECT_EQ(again.get(), nullptr);
}
