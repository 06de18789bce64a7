// Errors that end the program: they write their text first.
#include "VrException_TIB.h"
#include "VrIOException.h"
#include "VrWindowException.h"

#include <gtest/gtest.h>

namespace {

// The helpers here end the process, so they run inside EXPECT_DEATH, which executes its statement
// in a child process and matches what that writes to stderr. Changes to the framework switch, the
// try levels or the message box hook are lost with the child and need no restoring.
void throwWithFrameworkOff()
{
    VrException_TIB::setFrameworkEnabled(false);
    VRERRH_THROW(VrIOException, "disk full");
}

void throwOutsideAnyGuardedBlock()
{
    // Levels already entered by callers are popped first, so the throw finds none even when the
    // test runs inside a guarded block.
    while (VrException_TIB::current()->levelCount() > 0)
        leaveTryLevel();
    VRERRH_THROW(VrIOException, "disk full");
}

void boxThatFails(VrMessageBoxKind, const char*)
{
    fatalError("box failed too\n");
}

} // namespace

TEST(ExceptionDeath, ThrowWithFrameworkOffEndsWithTheReport)
{
    EXPECT_DEATH(throwWithFrameworkOff(),
                 "^DURING STATIC DATA INITIALISATION/DESTRUCTION FATAL ERROR: disk full \\(code 0xFFF9 file "
                 "tests/exceptions/DeathTest.cpp line [0-9]+ thread [0-9]+\\)\nStack backtrace:\n0x[0-9A-F]+:"
                 "test_exceptions +\\(anonymous namespace\\)::throwWithFrameworkOff\\(\\) \\+0x");
}

TEST(ExceptionDeath, ThrowOutsideAnyGuardedBlockEnds)
{
    EXPECT_DEATH(throwOutsideAnyGuardedBlock(), "^NO VRERRH_TRY ABOVE FATAL ERROR: disk full \\(code 0xFFF9 file "
                                                "tests/exceptions/DeathTest.cpp line [0-9]+ thread [0-9]+\\)\n");
}

TEST(ExceptionDeath, FatalAtOnceEndsWhenConstructed)
{
    EXPECT_DEATH(VrWindowException("Cannot open display"),
                 "^FATAL ERROR: Cannot open display \\(code 0xFFF6\\)\nStack backtrace:\n");
}

TEST(ExceptionDeath, FatalErrorWritesAndAborts)
{
    EXPECT_DEATH(fatalError("%s::grab: Cursor has not been created yet.\n", "VrCursor"),
                 "^VrCursor::grab: Cursor has not been created yet.\n$");
}

// The hook calls fatalError again from within the first call. The closing $ lets its text appear
// only once, so the nested call must end the program without entering the hook anew.
TEST(ExceptionDeath, FatalErrorFromTheFatalBoxStillEnds)
{
    EXPECT_DEATH(
        {
            setMessageBoxHook(&boxThatFails);
            fatalError("first\n");
        },
        "^first\nbox failed too\n$");
}
