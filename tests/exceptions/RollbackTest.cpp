// Rollback objects undo their step unless dismissed.
#include "QMutex.h"
#include "VrConnectionLostException.h"
#include "VrIOException.h"
#include "VrRollback.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>

namespace {

// The count shows whether objects were deleted or destroyed, the log in which order the actions
// ran.
struct Tracked {
    static inline int alive = 0;
    static inline std::string log;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
    void release() { log += "release;"; }
};

void record(int value)
{
    Tracked::log += "one " + std::to_string(value) + ";";
}

void recordPair(int first, const char* second)
{
    Tracked::log += "two " + std::to_string(first) + " " + second + ";";
}

QMutex guard;

void checkHeld(int)
{
    // Run as the undo action, this sees whether the rollback has locked the mutex for the thread
    // it runs in.
    Tracked::log += guard.isHeldByCaller() ? "held;" : "free;";
}

void failUndo(int)
{
    vrThrow(VrConnectionLostException("undo failed"));
}

class RollbackTest : public testing::Test {
protected:
    // The log is static and would carry entries over from the test before.
    void SetUp() override { Tracked::log.clear(); }
};

} // namespace

// The rollback gets the address of the pointer, not the object, so that it can also set the
// caller's pointer to null and leave nothing dangling.
TEST_F(RollbackTest, UndismissedNewDeletesAndNulls)
{
    Tracked* object = new Tracked;
    {
        VrRBNewI<Tracked> undo(&object);
    }
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(RollbackTest, DismissedDoesNothing)
{
    Tracked* object = new Tracked;
    {
        VrRBNewI<Tracked> undoNew(&object);
        VrRBObjI0<&Tracked::release> undoRelease(object);
        VrRBFuncI1<&record> undoRecord(1);
        undoNew.dismiss();
        undoRelease.dismiss();
        undoRecord.dismiss();
    }
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(Tracked::log, "");
    // After dismissal the object still belongs to the caller.
    delete object;
}

// C++ destroys locals in reverse order, so the last step taken is undone first: the construction,
// then the pair, the single value, the release and the allocation.
TEST_F(RollbackTest, TemplatesRunTheirActionsInReverseOrder)
{
    Tracked object;
    alignas(Tracked) unsigned char storage[sizeof(Tracked)];
    char* block = static_cast<char*>(std::malloc(16));
    {
        VrRBAllocI<char> undoAlloc(&block);
        VrRBObjI0<&Tracked::release> undoRelease(&object);
        VrRBFuncI1<&record> undoRecord(5);
        VrRBFuncI2<&recordPair> undoPair(6, "six");
        // This one runs the destructor without freeing memory, since the object sits in the local
        // buffer. The count goes from 2 back to 1, the one left being object.
        VrRBConstructI<Tracked> undoConstruct(new (storage) Tracked);
        EXPECT_EQ(Tracked::alive, 2);
    }
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Tracked::log, "two 6 six;one 5;release;");
}

// Cloning dismisses the source, so the action runs once, when the clone is destroyed, and not a
// second time at the end of the block.
TEST_F(RollbackTest, CloneTakesOverTheDuty)
{
    std::unique_ptr<VrRollbackBase> clone;
    {
        VrRBFuncI1<&record> undo(7);
        clone.reset(undo.clone());
        EXPECT_TRUE(undo.isDismissed());
    }
    EXPECT_EQ(Tracked::log, "");
    clone.reset();
    EXPECT_EQ(Tracked::log, "one 7;");
}

// The mutex is optional. With it the action logs "held;", without it "free;".
TEST_F(RollbackTest, MutexIsHeldAroundTheUndo)
{
    {
        VrRBFuncI1<&checkHeld> undo(0, &guard);
    }
    {
        VrRBFuncI1<&checkHeld> undo(0);
    }
    EXPECT_EQ(Tracked::log, "held;free;");
}

// The mutex must be unlocked although the action threw, or the next user of guard would wait
// forever.
TEST_F(RollbackTest, FailingUndoLeavesWhenNothingIsInFlight)
{
    EXPECT_THROW({ VrRBFuncI1<&failUndo> undo(0, &guard); }, VrConnectionLostException);
    EXPECT_FALSE(guard.isHeldByCaller());
}

// A rollback's destructor follows the same protocol as other throwing destructors: with "step two
// failed" in flight, the failed undo is kept inside it and the first cause is what the handler
// sees.
TEST_F(RollbackTest, FailingUndoDuringUnwindingIsNested)
{
    try {
        VrRBFuncI1<&failUndo> undo(0);
        VRERRH_THROW(VrIOException, "step two failed");
    } catch (const VrIOException& error) {
        ASSERT_EQ(error.nestedCount(), 1);
        EXPECT_STREQ(error.nested(0).message().text(), "undo failed");
    }
}
