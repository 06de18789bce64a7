// The main of every test binary: the library's start-up around GoogleTest.
// The process object starts up as a program entry does: the test thread
// becomes the primary thread, the static initialisers run and the exception
// framework is switched on. The tests run inside one guarded-block level, as
// the body of a library thread does. No report waits in a box for an answer
// unless a test asks for one.
#include "VrException.h"
#include "VrProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("VR_NONINTERACTIVE", "1", 0);
    VrProcess process(argc, argv);
    enterTryLevel(__FILE__, __LINE__);
    const int result = RUN_ALL_TESTS();
    leaveTryLevel();
    return result;
}
