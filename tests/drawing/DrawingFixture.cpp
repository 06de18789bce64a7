// The drawing tests' windows: shown, and painted once before a test draws in them.
#include "DrawingFixture.h"

VrWindow* DrawingTest::window(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The root window owns its top-level windows and deletes them with the application.
    VrWindow* shell = new VrWindow(app.get(), nullptr, 0, x, y, w, h);
    shell->setBackColor(White);
    shell->create();
    shell->show();
    EXPECT_TRUE(pumpUntil([&] { return serverView(shell).viewable; })) << "the window was never viewable";
    // The first paint fills the window with its background; drawing before it would be lost.
    EXPECT_TRUE(pumpUntil([&] { return read(shell).count(White) == w * h; })) << "the window was never painted";
    pump(20);
    return shell;
}
