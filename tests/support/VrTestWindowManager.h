// VrTestWindowManager: a real window manager (openbox) on the test's display, for the tests
// where framing, size hints or the manager's own requests matter.
#pragma once

#include <sys/types.h>

struct _XDisplay;

class VrTestWindowManager {
public:
    VrTestWindowManager() = default;
    ~VrTestWindowManager() { stop(); }
    VrTestWindowManager(const VrTestWindowManager&) = delete;
    VrTestWindowManager& operator=(const VrTestWindowManager&) = delete;

    // Starts it and waits, through the given connection, until it manages new windows.
    bool start(_XDisplay* display);
    void stop();

private:
    pid_t process = -1;
};
