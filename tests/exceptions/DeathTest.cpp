// Errors that end the program: they write their text first.
#include "VrException_TIB.h"
#include "VrIOException.h"
#include "VrWindowException.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// Death messages are matched by std::regex, whose syntax is the same everywhere: GoogleTest's
// own expressions on Windows have no bracket expressions or groups.
MATCHER_P(ContainsPattern, pattern, "contains regular expression \"" + std::string(pattern) + "\"")
{
    // regex_search accepts a match anywhere in the output, so patterns that must start the text
    // carry their own "^".
    return std::regex_search(arg, std::regex(pattern));
}

// The framework is not switched on again: EXPECT_DEATH runs the call in a child process, and the
// other tests keep their state.
void throwWithFrameworkOff()
{
    VrException_TIB::setFrameworkEnabled(false);
    VRERRH_THROW(VrIOException, "disk full");
}

void throwOutsideAnyGuardedBlock()
{
    // Tests may already run inside guarded levels, so all of them are left first; otherwise the
    // throw would find a level to go to.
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
    // The program's module is its file's name: "test_exceptions.exe" on Windows.
    EXPECT_DEATH(throwWithFrameworkOff(),
                 ContainsPattern("^DURING STATIC DATA INITIALISATION/DESTRUCTION FATAL ERROR: disk full \\(code 0xFFF9 "
                                 "file tests/exceptions/DeathTest.cpp line [0-9]+ thread [0-9]+\\)\nStack backtrace:\n"
                                 "0x[0-9A-F]+:test_exceptions(\\.exe)? +\\(anonymous namespace\\)::"
                                 "throwWithFrameworkOff\\(\\) \\+0x"));
}

TEST(ExceptionDeath, ThrowOutsideAnyGuardedBlockEnds)
{
    EXPECT_DEATH(throwOutsideAnyGuardedBlock(),
                 ContainsPattern("^NO VRERRH_TRY ABOVE FATAL ERROR: disk full \\(code 0xFFF9 file "
                                 "tests/exceptions/DeathTest.cpp line [0-9]+ thread [0-9]+\\)\n"));
}

// Nothing is thrown here: constructing the error already ends the program. No file is given, so
// the header holds the code alone.
TEST(ExceptionDeath, FatalAtOnceEndsWhenConstructed)
{
    EXPECT_DEATH(VrWindowException("Cannot open display"),
                 "^FATAL ERROR: Cannot open display \\(code 0xFFF6\\)\nStack backtrace:\n");
}

TEST(ExceptionDeath, FatalErrorWritesAndAborts)
{
    // The closing "$" demands that nothing follows the message, neither a header nor a backtrace.
    EXPECT_DEATH(fatalError("%s::grab: Cursor has not been created yet.\n", "VrCursor"),
                 "^VrCursor::grab: Cursor has not been created yet.\n$");
}

TEST(ExceptionDeath, FatalErrorFromTheFatalBoxStillEnds)
{
    EXPECT_DEATH(
        {
            setMessageBoxHook(&boxThatFails);
            fatalError("first\n");
        },
        "^first\nbox failed too\n$");
}
