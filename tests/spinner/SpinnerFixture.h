// Shared set-up of the spinner tests: the GUI fixture with a top window for the widgets, keys and
// text typed in, the server's bell heard on the peer connection, and xclip as the other client
// of the clipboard.
#pragma once

#include "VrEventLoop.h"
#include "VrGuiTest.h"
#include "VrTestRecorder.h"
#include "VrTopWindow.h"

#include <initializer_list>
#include <string>

class SpinnerTest : public VrGuiTest {
protected:
    // Widgets are placed where the test puts them, at the size it gives.
    static constexpr uint32_t Placed = 0x33C;

    SpinnerTest() : VrGuiTest("spinner") {}
    void SetUp() override;
    void TearDown() override;

    VrTopWindow* shell(int32_t w, int32_t h);
    // One whole update pass.
    void updatePass();

    // Key input through XTest, each step followed by a short turn of the loop.
    void key(uint32_t symbol, bool press);
    void tap(uint32_t symbol);
    // A key with modifiers held (VrKey::Shift_L, VrKey::Control_L ...).
    void chord(std::initializer_list<uint32_t> modifiers, uint32_t symbol);
    void type(const char* text);
    // The bells the server rang since the last call.
    int bells() { return peer.bells(); }

    // The clipboard as another client sees it, and set by another client.
    std::string readClipboard(const char* selection = "clipboard");
    void writeClipboard(const std::string& text, const char* selection = "clipboard");

private:
    int clipboardWriter = -1;  // pid of the xclip that serves a written clipboard
};
