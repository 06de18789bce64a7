// The main of every test binary: the library's start-up around GoogleTest.
// The process object starts up as a program entry does: the test thread
// becomes the primary thread, the static initialisers run and the exception
// framework is switched on. The tests run inside one guarded-block level, as
// the body of a library thread does.
#include "VrException.h"
#include "VrProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ctest hands a GUI test one X server of the run's pool as the slot
// "id:<n>,slots:1"; scripts/test lists the pool's displays in VR_TEST_DISPLAYS.
void takeTheDisplayOfThisTestsSlot()
{
    const char* slot = std::getenv("CTEST_RESOURCE_GROUP_0_XSERVERS");
    const char* pool = std::getenv("VR_TEST_DISPLAYS");
    if (!slot || !pool) {
        return;
    }
    const std::string text(slot);
    if (text.rfind("id:", 0) != 0) {
        return;
    }
    const std::size_t index = std::stoul(text.substr(3));
    std::istringstream words(pool);
    std::vector<std::string> displays;
    for (std::string display; words >> display;) {
        displays.push_back(display);
    }
    if (index < displays.size()) {
        setenv("DISPLAY", displays[index].c_str(), 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    takeTheDisplayOfThisTestsSlot();
    testing::InitGoogleTest(&argc, argv);
    VrProcess process(argc, argv);
    enterTryLevel(__FILE__, __LINE__);
    const int result = RUN_ALL_TESTS();
    leaveTryLevel();
    return result;
}
