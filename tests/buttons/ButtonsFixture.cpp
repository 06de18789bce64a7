// The button tests' fixture over the GUI fixture: the recorder of the widgets' messages and input
// in window coordinates on a real X server; never a mock.
#include "ButtonsFixture.h"

#include "VrEventLoop.h"
#include "platform/VrPlatform.h"

VR_IMPLEMENT(CommandRecorder, VrObject)

int32_t CommandRecorder::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    got.push_back(Entry{sender, selector, reinterpret_cast<intptr_t>(data)});
    for (uint16_t type : handles)
        if (vrSelectorType(selector) == type)
            return 1;
    return 0;
}

std::vector<intptr_t> CommandRecorder::commands() const
{
    std::vector<intptr_t> values;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == MsgCommand)
            values.push_back(entry.value);
    return values;
}

std::vector<VrSelector> CommandRecorder::commandSelectors() const
{
    std::vector<VrSelector> selectors;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == MsgCommand)
            selectors.push_back(entry.selector);
    return selectors;
}

int CommandRecorder::count(uint16_t type) const
{
    int n = 0;
    for (const Entry& entry : got)
        n += vrSelectorType(entry.selector) == type;
    return n;
}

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

void ButtonsTest::settle()
{
    app->platform()->sync();
    peer.sync();
    pump(40);
    while (loop->hasIdleWork())
        app->runPending();
}

void ButtonsTest::realize(VrTopWindow* window)
{
    window->create();
    window->show();
    ASSERT_TRUE(pumpUntil([&] { return window->id() && serverView(window).viewable; }))
        << "the window never became viewable";
    peer.focus(window->id());
    settle();
}

void ButtonsTest::moveTo(const VrWindow* window, int x, int y)
{
    app->platform()->sync();
    peer.movePointerIn(window->id(), x, y);
    pump(30);
}

void ButtonsTest::button(bool press)
{
    peer.button(1, press);
    pump(30);
}

void ButtonsTest::key(unsigned long keysym, bool press)
{
    ASSERT_NO_FATAL_FAILURE(peer.key(keysym, press));
    pump(30);
}

void ButtonsTest::tap(unsigned long keysym)
{
    key(keysym, true);
    key(keysym, false);
}
