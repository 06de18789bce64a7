// The main of every test binary: the library's start-up around GoogleTest.
// The process object starts up as a program entry does: the test thread
// becomes the primary thread, the static initialisers run and the exception
// framework is switched on. The tests run inside one guarded-block level, as
// the body of a library thread does. The character locale comes from the
// environment, as the application sets it in a program.
#include "VrException.h"
#include "VrProcess.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "");
    testing::InitGoogleTest(&argc, argv);
    VrProcess process(argc, argv);
    enterTryLevel(__FILE__, __LINE__);
    const int result = RUN_ALL_TESTS();
    leaveTryLevel();
    return result;
}
