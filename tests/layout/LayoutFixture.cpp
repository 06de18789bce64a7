// The layout tests' fixture over the GUI fixture: a real X server; geometry and pixels come back
// through the peer connection.
#include "LayoutFixture.h"

#include "VrTopWindow.h"

void LayoutTest::SetUp()
{
    VrGuiTest::SetUp();
    if (HasFatalFailure())
        return;
    top = new VrTopWindow(app.get(), "layout", nullptr, nullptr, DecorAll, 0, 0, 300, 200);
}

void LayoutTest::realize()
{
    top->create();
    top->show();
    ASSERT_TRUE(pumpUntil([&] { return serverView(top).viewable; })) << "the top window never became viewable";
    pumpIdle();
    // The first exposures are painted before anyone looks.
    pump(60);
    pumpIdle();
}

Geometry LayoutTest::serverGeometry(const VrWindow* window)
{
    ServerView view = serverView(window);
    EXPECT_TRUE(view.width > 0 && view.height > 0) << "the server knows no such window";
    return {view.x, view.y, view.width, view.height};
}

std::vector<VrColour> LayoutTest::serverPixels(const VrWindow* window)
{
    return read(window).colours;
}

VrColour LayoutTest::serverPixel(const VrWindow* window, int x, int y)
{
    VrTestPixels pixels = read(window);
    size_t at = size_t(y) * size_t(pixels.width) + size_t(x);
    return at < pixels.colours.size() ? pixels.colours[at] : 0;
}
