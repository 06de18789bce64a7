// The menu tests' fixture: real X server, XTest input; never a mock.
#include "MenusFixture.h"

#include "VrWindow.h"

// MsgUpdate is answered here and never reaches VrTestRecorder::handleDefault. The answers go
// straight back to the sender as commands, before this call returns.
int32_t UpdatingTarget::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    if (vrSelectorType(selector) != MsgUpdate)
        return VrTestRecorder::handleDefault(sender, selector, data);
    uint16_t id = vrSelectorId(selector);
    auto off = disabled.find(id);
    // An identifier stored with false is enabled, just like one that is absent from the map.
    sender->handle(this, vrSelector(MsgCommand, off != disabled.end() && off->second ? VrWindow::IdDisable
                                                                                       : VrWindow::IdEnable),
                   nullptr);
    // An identifier absent from checked gets no mark answer at all, which differs from one stored
    // with false.
    if (auto mark = checked.find(id); mark != checked.end())
        sender->handle(this, vrSelector(MsgCommand, mark->second ? VrWindow::IdCheck : VrWindow::IdUncheck),
                       nullptr);
    return 1;
}

void MenusTest::TearDown()
{
    // Without a display there is no connection to release anything on. Held input is let go before
    // the base fixture tears down.
    if (peer.display())
        peer.releaseAll();
    VrGuiTest::TearDown();
}

VrTopWindow* MenusTest::shell(int32_t w, int32_t h)
{
    return new VrTopWindow(app.get(), "Menus", nullptr, nullptr, DecorAll, 40, 40, w, h);
}

void MenusTest::key(uint32_t symbol, bool press)
{
    ASSERT_NO_FATAL_FAILURE(peer.key(symbol, press));
    pump(30);
}

void MenusTest::tap(uint32_t symbol)
{
    key(symbol, true);
    key(symbol, false);
}

void MenusTest::hover(const VrWindow* target, int x, int y)
{
    // The first point is one pixel to the side, so the second move really changes the position: x
    // 20 goes 19, 20, and x 0 goes 1, 0.
    moveTo(target, x > 0 ? x - 1 : x + 1, y);
    moveTo(target, x, y);
}

void MenusTest::clickAt(const VrWindow* target, int x, int y)
{
    hover(target, x, y);
    button(true);
    button(false);
    settle();
}

int MenusTest::countColour(const VrWindow* target, uint32_t colour)
{
    return read(target).count(colour);
}
