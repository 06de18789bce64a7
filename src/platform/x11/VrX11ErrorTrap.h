// The X11 backend's error funnel: protocol errors reach our handler instead of Xlib's,
// which would end the process, and a lost server connection ends it with a clear message.
#pragma once

#include <X11/Xlib.h>

#include <string>

class VrX11ErrorTrap {
public:
    // Installs the handlers for every display of the process (idempotent).
    static void install();
    // Prints the warnings of errors caught outside any trap. Xlib forbids calls into it from
    // its handler, and printWarning may show a box, so they are reported from here instead.
    static void reportPending();
    // Describes an error as "BadWindow (invalid Window parameter) in X_ChangeProperty".
    static std::string describe(Display* display, const XErrorEvent& error);

    // Catches the errors of the requests made on the display while the trap lives.
    explicit VrX11ErrorTrap(Display* display);
    ~VrX11ErrorTrap();
    VrX11ErrorTrap(const VrX11ErrorTrap&) = delete;
    VrX11ErrorTrap& operator=(const VrX11ErrorTrap&) = delete;

    // Waits for the server's answer to everything sent so far; true when one of the trapped
    // requests failed.
    bool failed();
    // The first error caught, described.
    const std::string& errorText() const { return firstError; }

private:
    static int onError(Display* display, XErrorEvent* error);
    static int onIOError(Display* display);

    Display* display = nullptr;
    unsigned long firstSerial = 0;
    VrX11ErrorTrap* outer = nullptr;
    bool caught = false;
    std::string firstError;

    static thread_local VrX11ErrorTrap* innermost;
};
