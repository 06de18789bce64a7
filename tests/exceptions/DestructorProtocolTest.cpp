// The destructor protocol: an error from a destructor either leaves it or,
// while another error is in flight, is nested into that one.
#include "VrConnectionLostException.h"
#include "VrException_TIB.h"
#include "VrIOException.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Throws from its destructor, optionally after deleting an inner object that
// throws from its own.
struct Failing {
    // Only the pointer is stored, so the text has to outlive the object; the tests pass string
    // literals.
    const char* message;
    std::unique_ptr<Failing> inner;

    explicit Failing(const char* message, std::unique_ptr<Failing> inner = nullptr)
        : message(message), inner(std::move(inner))
    {
    }
    // Destructors are noexcept by default, and an error leaving one would then end in
    // std::terminate.
    ~Failing() noexcept(false)
    {
        // The inner object is deleted by hand inside the bracket. Left to member destruction it
        // would go after this body, and its error would come second instead of first.
        VRERRH_DESTRUCTOR_BEGIN
        inner.reset();
        vrThrow(VrConnectionLostException(message));
        VRERRH_DESTRUCTOR_END
    }
};

} // namespace

// With no other error in flight the destructor's error comes out at the end of the try block like
// an ordinary throw, with nothing nested in it.
TEST(DestructorProtocol, ErrorWithNothingInFlightLeavesTheDestructor)
{
    try {
        Failing local("alone");
    } catch (const VrConnectionLostException& error) {
        EXPECT_STREQ(error.message().text(), "alone");
        EXPECT_EQ(error.nestedCount(), 0);
        return;
    }
    FAIL() << "the destructor's error was swallowed";
}

// Unwinding from "first" destroys outer, which deletes inner before it throws itself. So inner
// becomes nested(0) and outer nested(1), while the report counts them from 1.
TEST(DestructorProtocol, ErrorsOfNestedDestructorsDuringUnwindingAreAllKept)
{
    try {
        Failing outer("outer", std::make_unique<Failing>("inner"));
        VRERRH_THROW(VrIOException, "first");
    } catch (const VrIOException& error) {
        ASSERT_EQ(error.nestedCount(), 2);
        EXPECT_STREQ(error.nested(0).message().text(), "inner");
        EXPECT_STREQ(error.nested(1).message().text(), "outer");
        EXPECT_TRUE(error.flags() & ErrFatal);
        const std::string report = error.report().text();
        EXPECT_EQ(report.rfind("FATAL ERROR: first (code 0xFFF9 file tests/exceptions/", 0), 0u);
        EXPECT_NE(report.find("\nFurthermore, 2 errors occurred during the handling of the above exception:\n"
                              "1: inner (code 0xFFF8)\n2: outer (code 0xFFF8)\n"),
                  std::string::npos)
            << report;
    }
    // Once the handler has ended the error is gone, and the level must be back at rest: no
    // destructor counted and no id in flight.
    EXPECT_EQ(VrException_TIB::current()->innermost()->destructorCount, 0);
    EXPECT_EQ(VrException_TIB::current()->innermost()->currentId, 0u);
}

// A caught error still counts as in flight while its handler runs, although C++ no longer regards
// it as uncaught. The new error therefore joins it and does not leave the destructor.
TEST(DestructorProtocol, ErrorWhileHandlingAnotherIsNestedAndSwallowed)
{
    try {
        VRERRH_THROW(VrIOException, "first");
    } catch (const VrIOException& error) {
        {
            Failing local("during handling");
        }
        EXPECT_EQ(error.nestedCount(), 1);
        EXPECT_STREQ(error.nested(0).message().text(), "during handling");
    }
}

// A std::runtime_error has no place for nested errors, so the destructor's error goes to standard
// error as message and code, and the foreign exception travels on unchanged.
TEST(DestructorProtocol, ErrorDuringForeignUnwindingIsPrintedNotLost)
{
    testing::internal::CaptureStderr();
    try {
        Failing local("while unwinding");
        throw std::runtime_error("foreign");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "foreign");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "while unwinding (code 0xFFF8)\n");
    EXPECT_EQ(VrException_TIB::current()->innermost()->currentId, 0u);
}
