// The layout tests' fixture: a real X server; geometry and pixels come back through Xlib.
#include "LayoutFixture.h"

#include "VrTopWindow.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

Display* display(void* peer)
{
    return static_cast<Display*>(peer);
}

} // namespace

void LayoutTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    char pattern[] = "/tmp/vrlayout.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDirectory = pattern;
    setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
    peer = XOpenDisplay(nullptr);
    ASSERT_NE(peer, nullptr) << "the layout tests need an X server (DISPLAY)";
    app = std::make_unique<VrApp>("layouttest", "Corvane");
    static char name[] = "layouttest";
    char* argv[] = {name, nullptr};
    int argc = 1;
    app->init(argc, argv);
    app->create();
    top = new VrTopWindow(app.get(), "layout", nullptr, nullptr, DecorAll, 0, 0, 300, 200);
}

void LayoutTest::TearDown()
{
    app.reset();
    if (peer)
        XCloseDisplay(display(peer));
    std::filesystem::remove_all(configDirectory);
    watchdog.reset();
}

void LayoutTest::realize()
{
    top->create();
    top->show();
    ASSERT_TRUE(pumpUntil([&] {
        XWindowAttributes attributes{};
        XSync(display(peer), False);
        return XGetWindowAttributes(display(peer), Window(top->id()), &attributes) &&
               attributes.map_state == IsViewable;
    })) << "the top window never became viewable";
    pumpIdle();
    // The first exposures are painted before anyone looks.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pumpIdle();
}

void LayoutTest::pumpIdle()
{
    VrEventLoop* loop = app->eventLoop();
    for (int turns = 0; turns < 100000; turns++)
        if (loop->runPending() && !loop->hasIdleWork())
            return;
    FAIL() << "the loop never ran out of idle work";
}

bool LayoutTest::pumpUntil(const std::function<bool()>& condition, int ms)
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

Geometry LayoutTest::serverGeometry(const VrWindow* window)
{
    app->platform()->sync();
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    EXPECT_TRUE(XGetGeometry(display(peer), Window(window->id()), &root, &x, &y, &w, &h, &border, &depth));
    return {x, y, int32_t(w), int32_t(h)};
}

std::vector<VrColour> LayoutTest::serverPixels(const VrWindow* window)
{
    std::vector<VrColour> colours;
    app->platform()->sync();
    XSync(display(peer), False);
    XImage* image = XGetImage(display(peer), Window(window->id()), 0, 0, unsigned(window->getWidth()),
                              unsigned(window->getHeight()), AllPlanes, ZPixmap);
    EXPECT_NE(image, nullptr);
    if (!image)
        return colours;
    Visual* visual = DefaultVisual(display(peer), DefaultScreen(display(peer)));
    auto channel = [](unsigned long pixel, unsigned long mask) {
        unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        unsigned long most = mask >> std::countr_zero(mask);
        return uint32_t((value * 255 + most / 2) / most);
    };
    for (int row = 0; row < window->getHeight(); ++row)
        for (int column = 0; column < window->getWidth(); ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            colours.push_back(makeColour(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                         channel(pixel, visual->blue_mask)));
        }
    XDestroyImage(image);
    return colours;
}

VrColour LayoutTest::serverPixel(const VrWindow* window, int x, int y)
{
    std::vector<VrColour> colours = serverPixels(window);
    size_t at = size_t(y) * size_t(window->getWidth()) + size_t(x);
    return at < colours.size() ? colours[at] : 0;
}
