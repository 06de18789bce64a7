// The main of every test binary: the library's start-up around GoogleTest.
// The process object starts up as a program entry does: the test thread
// becomes the primary thread, the static initialisers run and the exception
// framework is switched on. The tests run inside one guarded-block level, as
// the body of a library thread does. The character locale comes from the
// environment, as the application sets it in a program. No report waits in a
// box for an answer unless a test asks for one.
#include "VrException.h"
#include "VrProcess.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <clocale>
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
        vrTestSetEnvironment("DISPLAY", displays[index].c_str());
    }
}

} // namespace

// The leak checker scans each thread's dynamic TLS blocks, which it learns of by watching
// __tls_get_addr. This toolchain's runtime then takes a block that starts 16 bytes into a
// page for an old C library's TLS block and reads its own allocator's chunk header as the
// block's bounds: when the GL driver's code generator has its block there, the checker
// crashes scanning a range from near 0 at exit. Blocks of libraries loaded at start-up lie
// in the static TLS, which is scanned without that watch; what goes unscanned is the
// dynamic TLS of the libraries the GL vendor library loads.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv)
{
    takeTheDisplayOfThisTestsSlot();
    std::setlocale(LC_CTYPE, "");
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("VR_NONINTERACTIVE"))
        vrTestSetEnvironment("VR_NONINTERACTIVE", "1");
    VrProcess process(argc, argv);
    enterTryLevel(__FILE__, __LINE__);
    const int result = RUN_ALL_TESTS();
    leaveTryLevel();
    return result;
}
