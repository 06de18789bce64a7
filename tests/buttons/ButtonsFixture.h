// Shared set-up of the button tests: the GUI fixture with a top window to hold the widgets, the
// server's bell heard on the peer connection, and the recorder of what the widgets tell a target.
#pragma once

#include "VrEventRecord.h"
#include "VrGuiTest.h"
#include "VrTestRecorder.h"
#include "VrTopWindow.h"

// The target the tests give the widgets.
using CommandRecorder = VrTestRecorder;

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

    // Key input through XTest, each step followed by a turn of the loop.
    void key(uint32_t symbol, bool press);
    void tap(uint32_t symbol);
    // The bells the server rang since the last call.
    int bells() { return peer.bells(); }
    // Whether another client can grab the pointer now, i.e. nobody holds it.
    bool pointerFree() { return peer.pointerFree(); }
};
