// The main of every test binary: the library's start-up around GoogleTest.
// The test thread becomes the primary thread, the exception framework is
// switched on, and the tests run inside one guarded-block level, as the body
// of a library thread does.
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrPrimaryThread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    VrPrimaryThread primaryThread;
    VrException_TIB::setFrameworkEnabled(true);
    enterTryLevel(__FILE__, __LINE__);
    const int result = RUN_ALL_TESTS();
    leaveTryLevel();
    return result;
}
