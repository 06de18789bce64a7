// Shared set-up of the top-level window tests: the GUI fixture, the X utilities that read back
// what the window manager sees, and a real window manager when a test asks for one.
#pragma once

#include "VrGuiTest.h"
#include "VrTestWindowManager.h"

#include <string>

class ToplevelTest : public VrGuiTest {
protected:
    ToplevelTest() : VrGuiTest("toplevel") {}
    void TearDown() override;

    // The standard output of a shell command.
    static std::string commandOutput(const std::string& command);
    // The integer after the label in the output ("Absolute upper-left X:"), or -99999.
    static int field(const std::string& output, const std::string& label);

    // A window manager on the test's display, stopped by stopWindowManager or TearDown.
    bool startWindowManager();
    void stopWindowManager();

private:
    VrTestWindowManager windowManager;
};
