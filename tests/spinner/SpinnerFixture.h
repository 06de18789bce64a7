// Shared set-up of the spinner tests: the GUI fixture with a top window for the widgets, input in
// window coordinates, the server's bell heard on the peer connection, xclip as the other client
// of the clipboard, and a target that records what widgets send.
#pragma once

#include "VrEventLoop.h"
#include "VrGuiTest.h"
#include "VrObject.h"
#include "VrTopWindow.h"

#include <initializer_list>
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

class SpinnerTest : public VrGuiTest {
protected:
    // Widgets are placed where the test puts them, at the size it gives.
    static constexpr uint32_t Placed = 0x33C;

    SpinnerTest() : VrGuiTest("spinner") {}
    void SetUp() override;
    void TearDown() override;

    VrTopWindow* shell(int32_t w, int32_t h);
    // Creates and shows the window, waits until the server shows it and gives it the focus.
    void realize(VrTopWindow* window);
    void settle();
    // One whole update pass.
    void updatePass();

    // Input through XTest, each step followed by a turn of the loop; positions are in the
    // window's coordinates.
    void moveTo(const VrWindow* window, int x, int y);
    void button(bool press, unsigned int number = 1);
    void key(unsigned long keysym, bool press);
    void tap(unsigned long keysym);
    // A key with modifiers held (keysyms of Shift_L, Control_L ...).
    void chord(std::initializer_list<unsigned long> modifiers, unsigned long keysym);
    void type(const char* text);
    // The bells the server rang since the last call.
    int bells();

    // The clipboard as another client sees it, and set by another client.
    std::string readClipboard(const char* selection = "clipboard");
    void writeClipboard(const std::string& text, const char* selection = "clipboard");

private:
    int xkbEventBase = 0;
    int clipboardWriter = -1;  // pid of the xclip that serves a written clipboard
};
