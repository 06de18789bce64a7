// Shared set-up of the button tests: an application on the private X server with its settings
// in a directory of its own, a top window to hold the widgets, a second X connection that
// injects input with XTest, reads pixels back and hears the server's bell, and a target that
// records what the widgets tell it.
#pragma once

#include "VrApp.h"
#include "VrColour.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrObject.h"
#include "VrTestWatchdog.h"
#include "VrTopWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records every message a widget sends; answers 0 unless told otherwise for a message type.
class CommandRecorder : public VrObject {
    VR_DECLARE(CommandRecorder)

public:
    struct Entry {
        VrObject* sender = nullptr;
        VrSelector selector = 0;
        intptr_t value = 0;  // the data pointer as an integer
    };

    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;
    // The commands received, as their data values.
    std::vector<intptr_t> commands() const;
    std::vector<VrSelector> commandSelectors() const;
    int count(uint16_t type) const;

    std::vector<Entry> got;
    // Message types the recorder claims to handle.
    std::vector<uint16_t> handles;
};

// A rectangle of a window's pixels as the server holds them, as the library's colours.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<VrColour> colours;

    VrColour at(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
};

struct _XDisplay;

class ButtonsTest : public testing::Test {
protected:
    // Every widget placed where the test puts it, at the size it gives.
    static constexpr uint32_t Placed = 0x33C;

    void SetUp() override;
    void TearDown() override;

    // A top window at (x, y) on the screen, not shown yet; owned by the application.
    VrTopWindow* shell(int32_t w, int32_t h);
    // Creates and shows the window, waits until the server shows it and everything is painted,
    // and gives it the keyboard focus.
    void realize(VrTopWindow* window);
    void pump(int ms = 30);
    bool pumpUntil(const std::function<bool()>& condition, int ms = 3000);
    // Runs the loop until the paints are done.
    void settle();

    Pixels read(const VrWindow* window);

    // Input through XTest; positions are in the window's coordinates.
    void moveTo(const VrWindow* window, int x, int y);
    void button(bool press);
    void key(unsigned long keysym, bool press);
    void tap(unsigned long keysym);
    // The bells the server rang since the last call.
    int bells();
    // Whether another client can grab the pointer now, i.e. nobody holds it.
    bool pointerFree();

    std::string configDirectory;
    std::unique_ptr<VrApp> app;
    VrEventLoop* loop = nullptr;
    _XDisplay* peer = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
    int xkbEventBase = 0;
};
