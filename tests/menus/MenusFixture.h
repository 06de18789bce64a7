// Shared set-up of the menu, list and box tests: the GUI fixture with a top window to hold
// the widgets, key input, and a target whose update answers the tests choose.
#pragma once

#include "VrGuiTest.h"
#include "VrTestRecorder.h"
#include "VrTopWindow.h"

#include <map>

// A recorder that answers MsgUpdate: disabled identifiers get IdDisable (the others IdEnable),
// and identifiers with a mark get IdCheck or IdUncheck.
class UpdatingTarget : public VrTestRecorder {
public:
    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;

    std::map<uint16_t, bool> disabled;
    std::map<uint16_t, bool> checked;
};

using Pixels = VrTestPixels;

class MenusTest : public VrGuiTest {
protected:
    MenusTest() : VrGuiTest("menus") {}
    void TearDown() override;

    // A top window at (40, 40) on the screen, shown; owned by the application.
    VrTopWindow* shell(int32_t w = 300, int32_t h = 200);
    void key(uint32_t symbol, bool press);
    void tap(uint32_t symbol);
    // The pointer to a point of a window in two steps, as a hand moves it: a pane that held
    // the grab lets it go on the first, and the entry under the pointer hears the second.
    void hover(const VrWindow* window, int x, int y);
    // Clicks at a point of a window.
    void clickAt(const VrWindow* window, int x, int y);
    // The pixels of a window that have the colour.
    int countColour(const VrWindow* window, uint32_t colour);

    VrTopWindow* window = nullptr;
};
