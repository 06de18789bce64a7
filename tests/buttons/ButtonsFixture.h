// Shared set-up of the button tests: the GUI fixture with a top window to hold the widgets, input
// in window coordinates, the server's bell heard on the peer connection, and a target that
// records what the widgets tell it.
#pragma once

#include "VrEventRecord.h"
#include "VrGuiTest.h"
#include "VrObject.h"
#include "VrTopWindow.h"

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

// The pixels the tests read back.
using Pixels = VrTestPixels;

class ButtonsTest : public VrGuiTest {
protected:
    // Every widget placed where the test puts it, at the size it gives.
    static constexpr uint32_t Placed = 0x33C;

    ButtonsTest() : VrGuiTest("buttons") {}
    void SetUp() override;
    void TearDown() override;

    // A top window at (x, y) on the screen, not shown yet; owned by the application.
    VrTopWindow* shell(int32_t w, int32_t h);
    // Creates and shows the window, waits until the server shows it and everything is painted,
    // and gives it the keyboard focus.
    void realize(VrTopWindow* window);
    // Runs the loop until the paints are done.
    void settle();

    // Input through XTest; positions are in the window's coordinates.
    void moveTo(const VrWindow* window, int x, int y);
    void button(bool press);
    void key(unsigned long keysym, bool press);
    void tap(unsigned long keysym);
    // The bells the server rang since the last call.
    int bells() { return peer.bells(); }
    // Whether another client can grab the pointer now, i.e. nobody holds it.
    bool pointerFree() { return peer.pointerFree(); }
};
