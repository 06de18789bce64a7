// VrDialogWiring: at start-up the widgets put the library's reports on the screen: a guarded
// block's error shows the exception dialog, printWarning an information box and fatalError a
// warning box. Where nobody can answer, the text only goes to standard error as before.
#pragma once

class VrDialogWiring {
public:
    // Set to anything but "" or "0", it marks an automated run: no box is ever shown.
    static constexpr const char* NonInteractiveVariable = "VR_NONINTERACTIVE";

    // Whether a box could be answered now: an application with an open display, on the thread
    // that runs its loop, and not an automated run.
    static bool canAsk();
};
