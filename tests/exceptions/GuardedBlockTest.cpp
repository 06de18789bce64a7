// Guarded blocks: passes, retries, levels, and what reaches the report step.
#include "QThreadIntException.h"
#include "ReportRecorder.h"
#include "VrException_TIB.h"
#include "VrIOException.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Number of guarded blocks the calling thread is in at this moment; the tests compare it before
// and after a block to see that its level was left.
int depth()
{
    return VrException_TIB::current()->levelCount();
}

} // namespace

// The script gives one answer for each failed pass: two retries run the body again and the stop
// ends the block, which makes three passes and three reports.
TEST(GuardedBlock, RetryRetryStopRunsTheBodyThreeTimes)
{
    ReportRecorder recorder({ReportRecorder::Retry, ReportRecorder::Retry, ReportRecorder::Stop});
    const int before = depth();
    int passes = 0;
    VRERRH_TRY(nullptr)
    {
        ++passes;
        // A retry must not stack levels, so the second and third pass see the same depth as the
        // first.
        EXPECT_EQ(depth(), before + 1);
        VRERRH_THROW(VrIOException, "disk full");
    }
    VRERRH_CATCH
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(depth(), before);
    ASSERT_EQ(recorder.seen.size(), 3u);
    for (const ReportRecorder::Seen& seen : recorder.seen) {
        EXPECT_EQ(seen.code, 0xFFF9u);
        // Levels count from zero: a block entered at depth 0 runs at depth 1, and its error
        // carries level 0.
        EXPECT_EQ(seen.level, before);
        // rfind with position 0 tests for a prefix. The line and the thread number that follow
        // vary, so they are left out of the comparison.
        EXPECT_EQ(seen.report.rfind("disk full (code 0xFFF9 file tests/exceptions/GuardedBlockTest.cpp line ", 0), 0u);
    }
    EXPECT_EQ(VrException_TIB::current()->innermost()->currentId, 0u);
}

TEST(GuardedBlock, BodyWithoutErrorRunsOnce)
{
    // Were the hook asked after a clean pass, this answer would run the body again and passes
    // would be 2.
    ReportRecorder recorder({ReportRecorder::Retry});
    const int before = depth();
    int passes = 0;
    VRERRH_TRY(nullptr)
    {
        ++passes;
    }
    VRERRH_CATCH
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(depth(), before);
}

// The return jumps past the catch part, so the level has to be given up by leaving the scope. The
// lambda confines the return, letting the test go on to compare the depth.
TEST(GuardedBlock, ReturnFromTheBodyLeavesTheLevel)
{
    const int before = depth();
    [] {
        VRERRH_TRY(nullptr)
        {
            return;
        }
        VRERRH_CATCH
    }();
    EXPECT_EQ(depth(), before);
}

// An empty script answers Stop each time, so both blocks end after one report. The hook sees
// library errors, not the standard ones: bad_alloc arrives as a VrMemoryException with a fixed
// text, out_of_range keeps its what() text under code 0xFFDF.
TEST(GuardedBlock, StandardExceptionsBecomeLibraryErrors)
{
    ReportRecorder recorder({});
    VRERRH_TRY(nullptr)
    {
        throw std::bad_alloc();
    }
    VRERRH_CATCH
    VRERRH_TRY(nullptr)
    {
        throw std::out_of_range("index 7 past the end");
    }
    VRERRH_CATCH
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_TRUE(recorder.seen[0].isMemoryError);
    EXPECT_EQ(recorder.seen[0].code, 0xFFFCu);
    EXPECT_EQ(recorder.seen[0].report.rfind("Out of memory (code 0xFFFC file tests/exceptions/GuardedBlockTest.cpp", 0),
              0u)
        << recorder.seen[0].report;
    EXPECT_EQ(recorder.seen[1].code, 0xFFDFu);
    EXPECT_EQ(recorder.seen[1].report.rfind("index 7 past the end (code 0xFFDF file tests/exceptions/", 0), 0u)
        << recorder.seen[1].report;
}

// An interruption is no error to report: it leaves the block without the hook being asked, yet the
// level is still given up on the way out.
TEST(GuardedBlock, ThreadInterruptionPassesUnreported)
{
    ReportRecorder recorder({});
    const int before = depth();
    EXPECT_THROW(
        {
            VRERRH_TRY(nullptr)
            {
                throw QThreadIntException();
            }
            VRERRH_CATCH
        },
        QThreadIntException);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(depth(), before);
}

// The first answer lets the error out of the inner block, and the outer block then reports the
// same error again. Entered at depth 0, the hook sees level 1 and then level 0, with an identical
// report text because the error is moved to the new level and not wrapped.
TEST(GuardedBlock, EscapingErrorIsTakenOverByTheEnclosingLevel)
{
    ReportRecorder recorder({ReportRecorder::Rethrow, ReportRecorder::Stop});
    const int before = depth();
    VRERRH_TRY(nullptr)
    {
        VRERRH_TRY(nullptr)
        {
            VRERRH_THROW(VrIOException, "inner");
        }
        VRERRH_CATCH
    }
    VRERRH_CATCH
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].level, before + 1);
    EXPECT_EQ(recorder.seen[1].level, before);
    EXPECT_EQ(recorder.seen[1].report, recorder.seen[0].report);
    EXPECT_EQ(depth(), before);
    EXPECT_EQ(VrException_TIB::current()->innermost()->currentId, 0u);
}

// A fresh thread starts without guarded blocks, whatever the test's own thread is in, so the
// rethrown error finds no enclosing level and gets -1.
TEST(GuardedBlock, ErrorEscapingTheOutermostLevelHasNone)
{
    VrTestWatchdog watchdog(60);
    ReportRecorder recorder({ReportRecorder::Rethrow});
    // Both start values differ from the expected ones, so the checks fail if the handler in the
    // worker is not reached.
    int levelAfter = 0;
    int depthAfter = -1;
    std::thread worker([&] {
        // The worker needs its own thread block before it enters a guarded block, and gives it
        // back as its last step.
        VrException_TIB::attachThread();
        try {
            VRERRH_TRY(nullptr)
            {
                VRERRH_THROW(VrIOException, "escapes");
            }
            VRERRH_CATCH
        } catch (const VrIOException& error) {
            levelAfter = error.level();
            depthAfter = VrException_TIB::current()->levelCount();
        }
        VrException_TIB::detachThread();
    });
    worker.join();
    EXPECT_EQ(levelAfter, -1);
    EXPECT_EQ(depthAfter, 0);
}

// The level records the addresses of the live copies of its error, and the error stays in flight
// until the last of them is gone, even long after the handler has ended.
TEST(ErrorLevels, ErrorStaysInFlightWhileACopyLives)
{
    VrException_TIB::LevelEntry* level = VrException_TIB::current()->innermost();
    std::vector<VrException> kept;
    uint32_t id = 0;
    try {
        VRERRH_THROW(VrIOException, "kept");
    } catch (const VrException& error) {
        id = error.id();
        kept.push_back(error);
        // Growing the vector moves the element to new storage, so the recorded address has to
        // follow it; the check against &kept[0] below would find a stale one.
        kept.reserve(16);
    }
    EXPECT_EQ(level->currentId, id);
    ASSERT_EQ(level->liveCopies.size(), 1u);
    EXPECT_EQ(level->liveCopies[0], &kept[0]);
    // An empty exception belongs to no error and is not recorded; the assignment that follows
    // makes it the second live copy.
    VrException assigned;
    assigned = kept[0];
    EXPECT_EQ(level->liveCopies.size(), 2u);
    kept.clear();
    EXPECT_EQ(level->currentId, id);
    // Overwriting the last copy with an empty exception ends the error just as destroying it
    // would.
    assigned = VrException();
    EXPECT_EQ(level->currentId, 0u);
    EXPECT_TRUE(level->liveCopies.empty());
}

// The second throw happens while the same error is in flight. Its id is the same, so it is not
// taken for a new error; otherwise it would hold itself as a nested error and turn fatal.
TEST(ErrorLevels, SameErrorThrownAgainIsNotNestedIntoItself)
{
    try {
        try {
            VRERRH_THROW(VrIOException, "once");
        } catch (const VrIOException& error) {
            vrThrow(error);
        }
    } catch (const VrIOException& error) {
        EXPECT_EQ(error.nestedCount(), 0);
        EXPECT_FALSE(error.flags() & ErrFatal);
    }
    EXPECT_EQ(VrException_TIB::current()->innermost()->currentId, 0u);
}

// With this code the error is caught as usual but belongs to no level, even inside its own
// handler.
TEST(ErrorLevels, UnregisteredCodeIsNeverInFlight)
{
    try {
        VRERRH_THROW(VrException, "internal", VrException::UnregisteredCode);
    } catch (const VrException& error) {
        EXPECT_EQ(error.level(), -1);
        EXPECT_EQ(VrException_TIB::current()->innermost()->currentId, 0u);
    }
}

namespace {

// The report hook is a plain function without user data, so what it saw is kept in static members.
struct DialogThatFails {
    static inline int nestedSeen = -1;
    static inline bool fatalSeen = false;

    // Stands in for an exception dialog whose own guarded block loses an error.
    static int report(VrWindow*, VrException& shown)
    {
        // The dialog's own error comes back to this hook with code 0xFFF9. Throwing it on takes it
        // out of the inner block; the bare throw relies on the hook being called from inside a
        // handler.
        if (shown.code() != 0x1234)
            throw;
        try {
            VRERRH_TRY(nullptr)
            {
                VRERRH_THROW(VrIOException, "dialog failed");
            }
            VRERRH_CATCH
        } catch (const VrIOException&) {
        }
        // The handler above dropped the dialog's error, but on leaving the inner block it reached
        // the level where shown was in flight and was nested there, which also made shown fatal.
        nestedSeen = shown.nestedCount();
        fatalSeen = shown.flags() & ErrFatal;
        // Zero is the answer that ends the outer block without another pass.
        return 0;
    }
};

} // namespace

// The hook is asked twice, once for "saving failed" and, while that is still being shown, for
// "dialog failed". The second error must end up inside the first, and both must be gone
// afterwards.
TEST(GuardedBlock, ErrorLeavingIntoABusyLevelIsNestedThere)
{
    const VrGuardedBlock::ReportHook previous = VrGuardedBlock::setReportHook(&DialogThatFails::report);
    const int before = depth();
    VRERRH_TRY(nullptr)
    {
        VRERRH_THROW(VrException, "saving failed", 0x1234);
    }
    VRERRH_CATCH
    VrGuardedBlock::setReportHook(previous);
    EXPECT_EQ(DialogThatFails::nestedSeen, 1);
    EXPECT_TRUE(DialogThatFails::fatalSeen);
    EXPECT_EQ(depth(), before);
    EXPECT_EQ(VrException_TIB::current()->innermost()->currentId, 0u);
}
