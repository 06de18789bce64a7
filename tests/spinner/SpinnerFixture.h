// Shared set-up of the spinner tests: an application on the private X server with its settings
// in a directory of its own, a top window for the widgets, a second X connection that injects
// input with XTest and hears the server's bell, and a target that records what widgets send.
#pragma once

#include "VrApp.h"
#include "VrColour.h"
#include "VrEventLoop.h"
#include "VrObject.h"
#include "VrTestWatchdog.h"
#include "VrTopWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records every message sent to it, with the loop's clock; answers 0 unless told to handle a
// message type.
class SpinRecorder : public VrObject {
    VR_DECLARE(SpinRecorder)

public:
    struct Entry {
        VrObject* sender = nullptr;
        VrSelector selector = 0;
        intptr_t value = 0;  // the data pointer as an integer
        std::string text;    // the data as a C string, for the text field's messages
        int64_t when = 0;    // microseconds of the loop's clock
    };

    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;
    std::vector<intptr_t> values(uint16_t type) const;
    std::vector<std::string> texts(uint16_t type) const;
    std::vector<int64_t> times(uint16_t type) const;
    int count(uint16_t type) const;

    VrEventLoop* loop = nullptr;
    bool dataIsText = false;
    std::vector<Entry> got;
    std::vector<uint16_t> handles;
};

// A window's pixels as the server holds them, as the library's colours.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<VrColour> colours;

    VrColour at(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
};

struct _XDisplay;

class SpinnerTest : public testing::Test {
protected:
    // Widgets are placed where the test puts them, at the size it gives.
    static constexpr uint32_t Placed = 0x33C;

    void SetUp() override;
    void TearDown() override;

    VrTopWindow* shell(int32_t w, int32_t h);
    // Creates and shows the window, waits until the server shows it and gives it the focus.
    void realize(VrTopWindow* window);
    void pump(int ms = 30);
    bool pumpUntil(const std::function<bool()>& condition, int ms = 3000);
    void settle();
    // One whole update pass.
    void updatePass();

    // Paints what is pending, then reads the window back.
    Pixels read(VrWindow* window);

    // Input through XTest; positions are in the window's coordinates.
    void moveTo(const VrWindow* window, int x, int y);
    void button(bool press, unsigned int number = 1);
    void key(unsigned long keysym, bool press);
    void tap(unsigned long keysym);
    // A key with modifiers held (keysyms of Shift_L, Control_L ...).
    void chord(std::initializer_list<unsigned long> modifiers, unsigned long keysym);
    void type(const char* text);
    int bells();

    // The clipboard as another client sees it, and set by another client.
    std::string readClipboard(const char* selection = "clipboard");
    void writeClipboard(const std::string& text, const char* selection = "clipboard");

    std::string configDirectory;
    std::unique_ptr<VrApp> app;
    VrEventLoop* loop = nullptr;
    _XDisplay* peer = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
    int xkbEventBase = 0;
    int clipboardWriter = -1;  // pid of the xclip that serves a written clipboard
};
