// The report texts, codes and flags of the exception classes and throwOSError.
#include "ReportRecorder.h"
#include "VrConnectionLostException.h"
#include "VrException_TIB.h"
#include "VrIOException.h"
#include "VrNoPermissionException.h"
#include "VrNotFoundException.h"
#include "VrTestSystem.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <regex>
#include <vector>

namespace {

// Returns a copy of the caught error, so that a test can examine it after the handler has ended.
// An error of another class passes through and fails the test as an uncaught exception.
template <typename Expected>
Expected caughtFromOSError(int osError, const char* fileName)
{
    try {
        throwOSError("src/T", 7, osError, 0, fileName);
    } catch (const Expected& error) {
        return error;
    }
    // ADD_FAILURE is used because FAIL returns without a value, which a function with a result
    // cannot do. The result is then an empty error.
    ADD_FAILURE() << "throwOSError(" << osError << ") threw nothing of the expected class";
    return Expected();
}

// Destructors are noexcept by default, and an exception leaving one would end the program;
// noexcept(false) lifts that. The two macros enclose the throw so that, during unwinding, the
// error is added to the one already under way.
struct ThrowsWhenDestroyed {
    ~ThrowsWhenDestroyed() noexcept(false)
    {
        VRERRH_DESTRUCTOR_BEGIN
        vrThrow(VrConnectionLostException("second"));
        VRERRH_DESTRUCTOR_END
    }
};

} // namespace

TEST(ExceptionReport, NotFoundFromOSErrorIsInformationalWithoutLocation)
{
    // The error keeps file and line, as the checks below show, but an informational report leaves
    // them out and ends after the code.
    const VrNotFoundException error = caughtFromOSError<VrNotFoundException>(ENOENT, "nofile.png");
    EXPECT_STREQ(error.report().text(),
                 "File 'nofile.png' not found [Host OS Error: No such file or directory (2)] (code 0xFFFA)");
    EXPECT_EQ(error.code(), 0xFFFAu);
    EXPECT_TRUE(error.flags() & ErrInformational);
    EXPECT_STREQ(error.sourceFile(), "src/T");
    EXPECT_EQ(error.sourceLine(), 7);
    EXPECT_EQ(error.backtrace().usedCount(), 0);
}

TEST(ExceptionReport, OSErrorsMapToTheirClasses)
{
    EXPECT_STREQ(caughtFromOSError<VrNoPermissionException>(EACCES, "/etc/shadow").report().text(),
                 "Access to '/etc/shadow' denied [Host OS Error: Permission denied (13)] (code 0xFFF7)");
    EXPECT_STREQ(caughtFromOSError<VrNoPermissionException>(EPERM, "x").message().text(),
                 "Access to 'x' denied [Host OS Error: Operation not permitted (1)]");
    EXPECT_STREQ(caughtFromOSError<VrNotFoundException>(ENOTDIR, "a/b").message().text(),
                 "File 'a/b' not found [Host OS Error: Not a directory (20)]");
    // These errors all mean a broken connection. Their class keeps no location, so sourceFile() is
    // null although throwOSError was given "src/T".
    std::vector<int> lostConnections{EPIPE, ECONNRESET, ENOTCONN};
#ifdef ESHUTDOWN
    // Not every platform defines ESHUTDOWN, so it joins the list only where it exists.
    lostConnections.push_back(ESHUTDOWN);
#endif
    for (int osError : lostConnections) {
        const VrConnectionLostException lost = caughtFromOSError<VrConnectionLostException>(osError, "");
        EXPECT_EQ(lost.code(), 0xFFF8u);
        EXPECT_TRUE(lost.flags() & ErrInformational);
        EXPECT_EQ(lost.sourceFile(), nullptr);
    }
    // An error number without a class of its own arrives as plain VrException. A handler for a
    // base class would also catch derived ones, so the code and the flags are checked as well. The
    // file name "disk" does not enter the message.
    const VrException other = caughtFromOSError<VrException>(ENOSPC, "disk");
    EXPECT_EQ(other.code(), 0xFFDFu);
    EXPECT_STREQ(other.message().text(), "No space left on device (28)");
    EXPECT_FALSE(other.flags() & ErrInformational);
    EXPECT_GT(other.backtrace().usedCount(), 0);
}

// Zero means that no error happened, so callers can pass on a result without testing it first.
TEST(ExceptionReport, OSErrorZeroReturns)
{
    EXPECT_NO_THROW(throwOSError("src/T", 7, 0, 0, "nofile.png"));
}

TEST(ExceptionReport, OSErrorMacroNamesItsSite)
{
    // The sum names the line of the macro two lines below. A line inserted between them, even a
    // comment, makes the comparison fail.
    const int line = __LINE__ + 2;
    try {
        VRERRH_THROW_OS(ENOENT, ErrNoRetry, "gone.txt");
    } catch (const VrNotFoundException& error) {
        EXPECT_STREQ(error.sourceFile(), "tests/exceptions/ReportTest.cpp");
        EXPECT_EQ(error.sourceLine(), line);
        // The caller's flag is joined with the one the class sets itself; neither replaces the
        // other.
        EXPECT_EQ(error.flags(), ErrNoRetry | ErrInformational);
        return;
    }
    // Reached only if the macro threw nothing, because the handler returns.
    FAIL();
}

TEST(ExceptionReport, MarkersInsideArgumentsStayText)
{
    // The file name itself contains markers. If arguments were put in one after another into the
    // growing text, the "%2" from the name would be replaced by the system's error text.
    EXPECT_STREQ(caughtFromOSError<VrNotFoundException>(ENOENT, "x%2%1.png").message().text(),
                 "File 'x%2%1.png' not found [Host OS Error: No such file or directory (2)]");
    const VrIOException error("src/T", 42, "100% of %1 and %3");
    // The comparison stops before the thread number, which differs from run to run.
    const std::string report = error.report().text();
    EXPECT_EQ(report.rfind("100% of %1 and %3 (code 0xFFF9 file src/T line 42 thread ", 0), 0u) << report;
}

TEST(ExceptionReport, LocatedReportHasHeaderAndBacktrace)
{
    const VrIOException error("src/T", 42, "disk full");
    // An entry has two lines. The first holds an address of at least 8 digits, a colon and at
    // least 21 characters: the 20 of the module column and a space. The second is indented by 33
    // and pads the file name to at least 25. One to eight entries may follow each other, and the
    // only captured group used below is the thread number.
    const std::regex expected("disk full \\(code 0xFFF9 file src/T line 42 thread ([0-9]+)\\)\n"
                              "Stack backtrace:\n"
                              "(0x[0-9A-F]{8,}:.{21}.*\n {33}\\(file .{25,} line no [0-9]+\\)\n){1,8}"
                              "<backtrace (ends|may continue \\.\\.\\.)>");
    std::smatch match;
    const std::string report = error.report().text();
    ASSERT_TRUE(std::regex_match(report, match, expected)) << report;
    EXPECT_EQ(std::stoull(match[1]), static_cast<unsigned long long>(vrTestCallerThreadId()));
    EXPECT_EQ(error.threadId(), vrTestCallerThreadId());
}

TEST(ExceptionReport, HeaderForms)
{
    struct Case {
        uint32_t flags;
        const char* file;
        const char* expected;
    };
    // Informational errors show no location even when a file is given, and other errors show none
    // when the file is null. ErrFatal takes precedence over ErrFromOtherEnd: with both set, only
    // "FATAL ERROR: " is written.
    const Case cases[] = {
        {ErrInformational, "src/T", "lost (code 0x1234)"},
        {ErrInformational | ErrFatal, "src/T", "FATAL ERROR: lost (code 0x1234)"},
        {ErrInformational | ErrFromOtherEnd, "src/T", "From other end of IPC channel: lost (code 0x1234)"},
        {ErrInformational | ErrFatal | ErrFromOtherEnd, nullptr, "FATAL ERROR: lost (code 0x1234)"},
        {ErrFromOtherEnd, "src/T", "From other end of IPC channel: lost (code 0x1234 file src/T line 9 thread "},
        {ErrFatal, "src/T", "FATAL ERROR: lost (code 0x1234 file src/T line 9 thread "},
        {0, nullptr, "lost (code 0x1234)\nStack backtrace:\n"},
    };
    for (const Case& c : cases) {
        const VrException error(c.file, 9, "lost", 0x1234, c.flags);
        // Only the beginning is compared, since the thread number and the backtrace behind it
        // vary.
        EXPECT_EQ(std::string(error.report().text()).rfind(c.expected, 0), 0u) << error.report().text();
    }
}

TEST(ExceptionReport, NestedErrorDuringUnwinding)
{
    try {
        // The object must exist before the throw. Unwinding from "first" destroys it, its
        // destructor raises "second", and the handler then receives "first" with "second" nested
        // in it and ErrFatal added.
        ThrowsWhenDestroyed local;
        vrThrow(VrNotFoundException(__FILE__, __LINE__, "first"));
    } catch (const VrNotFoundException& error) {
        EXPECT_STREQ(error.report().text(), "FATAL ERROR: first (code 0xFFFA)\n"
                                            "Furthermore, 1 errors occurred during the handling of the above "
                                            "exception:\n"
                                            "1: second (code 0xFFF8)\n");
        EXPECT_EQ(error.flags() & (ErrFatal | ErrHasNested), ErrFatal | ErrHasNested);
        EXPECT_EQ(error.nestedCount(), 1);
        EXPECT_STREQ(error.nested(0).message().text(), "second");
        // Only index 0 is filled. An index past the count gives an empty error with id 0 and an
        // empty report.
        EXPECT_EQ(error.nested(1).id(), 0u);
        EXPECT_STREQ(error.nested(1).report().text(), "");
    }
}

TEST(ExceptionReport, NestedLocatedErrorsCarryTheirBacktraces)
{
    struct ThrowsIO {
        ~ThrowsIO() noexcept(false)
        {
            VRERRH_DESTRUCTOR_BEGIN
            VRERRH_THROW(VrIOException, "second");
            VRERRH_DESTRUCTOR_END
        }
    };
    try {
        ThrowsIO local;
        // The third macro argument becomes the error's code, as 0x1234 in the expected header
        // shows.
        VRERRH_THROW(VrException, "first", 0x1234);
    } catch (const VrException& error) {
        const std::string location = "file tests/exceptions/ReportTest.cpp line [0-9]+ thread [0-9]+\\)\n";
        // The frame lines are matched loosely by "(.*\n)+", because their number and contents
        // depend on the build. Both errors have to carry such a block, each directly behind its
        // own header.
        const std::string backtrace = "Stack backtrace:\n(.*\n)+<backtrace (ends|may continue \\.\\.\\.)>";
        const std::regex expected("FATAL ERROR: first \\(code 0x1234 " + location + backtrace +
                                  "\nFurthermore, 1 errors occurred during the handling of the above exception:\n"
                                  "1: second \\(code 0xFFF9 " +
                                  location + backtrace + "\n");
        EXPECT_TRUE(std::regex_match(std::string(error.report().text()), expected)) << error.report().text();
    }
}

TEST(ExceptionReport, IdsAreUniqueAndSharedByCopies)
{
    // Id 0 is kept for the empty error, so a constructed one must have another value.
    const VrException empty;
    EXPECT_EQ(empty.id(), 0u);
    EXPECT_STREQ(empty.report().text(), "");
    const VrIOException first("src/T", 1, "a");
    const VrIOException second("src/T", 2, "b");
    EXPECT_NE(first.id(), 0u);
    EXPECT_NE(first.id(), second.id());
    // A copy is still the same error, so it takes over the id instead of drawing a new one.
    const VrIOException copy(first);
    EXPECT_EQ(copy.id(), first.id());
    EXPECT_STREQ(copy.report().text(), first.report().text());
}

TEST(ExceptionReport, ClassCodesAndFlags)
{
    EXPECT_EQ(VrIOException("src/T", 1, "x").code(), 0xFFF9u);
    EXPECT_EQ(VrMemoryException("src/T", 1).code(), 0xFFFCu);
    EXPECT_STREQ(VrMemoryException("src/T", 1).message().text(), "Out of memory");
    // Running out of memory sets no flags, unlike the next three classes, which are informational
    // by themselves.
    EXPECT_EQ(VrMemoryException("src/T", 1).flags(), 0u);
    EXPECT_EQ(VrNotFoundException("src/T", 1, "x", ErrNoRetry).flags(), ErrNoRetry | ErrInformational);
    EXPECT_EQ(VrConnectionLostException("x").flags(), ErrInformational);
    EXPECT_EQ(VrNoPermissionException("x").flags(), ErrInformational);
    EXPECT_EQ(VrNoPermissionException("x").sourceFile(), nullptr);
}

TEST(ExceptionReport, TemplatesGoThroughTheTranslator)
{
    // The translator is passed as a plain function pointer, so a static member of a local struct
    // serves. Only the short header template is changed; other texts come back as they were.
    struct German {
        static VrString translate(const char* context, const char* text)
        {
            if (std::string(context) == "VrException" && std::string(text) == "%1 (code 0x%2)")
                return VrString("%1 (Fehlercode 0x%2)");
            return VrString(text);
        }
    };
    const VrException::Translator previous = VrException::setTranslator(&German::translate);
    const VrNotFoundException error("src/T", 1, "weg");
    EXPECT_STREQ(error.report().text(), "weg (Fehlercode 0xFFFA)");
    // The translator is set for the whole class, and other tests compare English reports. The
    // check above is an EXPECT, which goes on after a failure, so this line is still reached.
    VrException::setTranslator(previous);
}
