// Shared set-up of the drawing tests: an application on the private X server with settings in
// a directory of its own, a small shown window to draw in, and a second X connection that reads
// the window's pixels back with XGetImage.
#pragma once

#include "VrApp.h"
#include "VrColour.h"
#include "VrTestWatchdog.h"
#include "VrWindow.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << box.x << ',' << box.y << ' ' << box.width << 'x' << box.height;
}

// What the server holds for a rectangle of a window, as the library's colours.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<VrColour> colours;

    VrColour at(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
    int count(VrColour colour) const;
    // The smallest rectangle holding every pixel of the colour (width 0 when there is none).
    Box bounds(VrColour colour) const;
};

class DrawingTest : public testing::Test {
protected:
    static constexpr VrColour White = 0xFFFFFFFFu;
    static constexpr VrColour Black = 0xFF000000u;

    void SetUp() override;
    void TearDown() override;

    // Opens the display and makes the application's resources; settings written before are
    // read.
    void start();
    // A shown top-level window at (x, y) on the screen, painted white.
    VrWindow* window(int32_t x = 10, int32_t y = 10, int32_t w = 64, int32_t h = 64);
    void pump(int ms = 20);
    bool pumpUntil(const std::function<bool()>& condition, int ms = 3000);
    Pixels read(const VrWindow* target, int x = 0, int y = 0, int w = 0, int h = 0);

    std::string configDirectory;
    std::unique_ptr<VrApp> app;
    Display* peer = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
};
