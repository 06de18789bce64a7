// The main of every test binary: the library's start-up around GoogleTest.
// The exception framework is switched on for the test thread, and the tests
// run inside one guarded-block level, as the body of a library thread does.
#include "VrException.h"
#include "VrException_TIB.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    VrException_TIB::setFrameworkEnabled(true);
    VrException_TIB::attachThread();
    enterTryLevel(__FILE__, __LINE__);
    const int result = RUN_ALL_TESTS();
    leaveTryLevel();
    VrException_TIB::detachThread();
    return result;
}
