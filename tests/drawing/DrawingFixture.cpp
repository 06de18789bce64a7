// The drawing tests' fixture: a real X server; pixels come back through XGetImage.
#include "DrawingFixture.h"

#include "VrRegistry.h"
#include "platform/VrPlatform.h"

#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <thread>

int Pixels::count(VrColour colour) const
{
    int n = 0;
    for (VrColour c : colours)
        n += c == colour;
    return n;
}

Box Pixels::bounds(VrColour colour) const
{
    int x1 = INT_MAX, y1 = INT_MAX, x2 = -1, y2 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) == colour) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
    return x2 < 0 ? Box{} : Box{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

void DrawingTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    char pattern[] = "/tmp/vrdrawtest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDirectory = pattern;
    setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
    peer = XOpenDisplay(nullptr);
    ASSERT_NE(peer, nullptr) << "the drawing tests need an X server (DISPLAY)";
    app = std::make_unique<VrApp>("drawingtest", "Corvane");
}

void DrawingTest::TearDown()
{
    app.reset();
    if (peer)
        XCloseDisplay(peer);
    std::filesystem::remove_all(configDirectory);
    watchdog.reset();
}

void DrawingTest::start()
{
    static char name[] = "drawingtest";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    app->init(argc, argv, true);
    app->create();
}

VrWindow* DrawingTest::window(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The root window owns its top-level windows and deletes them with the application.
    VrWindow* shell = new VrWindow(app.get(), nullptr, 0, x, y, w, h);
    shell->setBackColor(White);
    shell->create();
    shell->show();
    EXPECT_TRUE(pumpUntil([&] {
        XWindowAttributes attributes{};
        XSync(peer, False);
        return XGetWindowAttributes(peer, Window(shell->id()), &attributes) && attributes.map_state == IsViewable;
    })) << "the window never became viewable";
    // The first paint fills the window with its background; drawing before it would be lost.
    EXPECT_TRUE(pumpUntil([&] { return read(shell).count(White) == w * h; })) << "the window was never painted";
    pump(20);
    return shell;
}

void DrawingTest::pump(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    app->runPending();
}

bool DrawingTest::pumpUntil(const std::function<bool()>& condition, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

Pixels DrawingTest::read(const VrWindow* target, int x, int y, int w, int h)
{
    Pixels out;
    out.width = w ? w : target->getWidth();
    out.height = h ? h : target->getHeight();
    // Everything the application sent is drawn before the peer looks.
    app->platform()->sync();
    XSync(peer, False);
    XImage* image = XGetImage(peer, Window(target->id()), x, y, unsigned(out.width), unsigned(out.height), AllPlanes,
                              ZPixmap);
    EXPECT_NE(image, nullptr);
    if (!image)
        return out;
    Visual* visual = DefaultVisual(peer, DefaultScreen(peer));
    auto channel = [](unsigned long pixel, unsigned long mask) {
        unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        unsigned long top = mask >> std::countr_zero(mask);
        return uint32_t((value * 255 + top / 2) / top);
    };
    for (int row = 0; row < out.height; ++row)
        for (int column = 0; column < out.width; ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            out.colours.push_back(makeColour(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                             channel(pixel, visual->blue_mask)));
        }
    XDestroyImage(image);
    return out;
}
