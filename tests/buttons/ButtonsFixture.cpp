// The button tests' fixture over the GUI fixture: the server's bells and key input on a real X
// server; never a mock.
#include "ButtonsFixture.h"

void ButtonsTest::SetUp()
{
    VrGuiTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(peer.hearBells());
}

void ButtonsTest::TearDown()
{
    // No key or button stays held for the next test. The loop does not run again: targets
    // that lived in the test body are gone.
    if (peer.display())
        peer.releaseAll();
    VrGuiTest::TearDown();
}

VrTopWindow* ButtonsTest::shell(int32_t w, int32_t h)
{
    return new VrTopWindow(app.get(), "Buttons", nullptr, nullptr, DecorAll, 40, 40, w, h);
}

void ButtonsTest::key(uint32_t symbol, bool press)
{
    ASSERT_NO_FATAL_FAILURE(peer.key(symbol, press));
    pump(30);
}

void ButtonsTest::tap(uint32_t symbol)
{
    key(symbol, true);
    key(symbol, false);
}
