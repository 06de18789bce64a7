// Guards calls into GLX against a server that goes away in the middle of them: the GL vendor
// library reads the answers it asked for without checking them and faults on the missing ones.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <csignal>

class VrX11LostConnectionGuard {
public:
    // While the guard lives, a fault with the display's connection closed by the server ends
    // the program as a lost connection does; any other fault goes to the handler before.
    explicit VrX11LostConnectionGuard(Display* display);
    ~VrX11LostConnectionGuard();
    VrX11LostConnectionGuard(const VrX11LostConnectionGuard&) = delete;
    VrX11LostConnectionGuard& operator=(const VrX11LostConnectionGuard&) = delete;

private:
    static void onFault(int signal, siginfo_t* info, void* context);

    static std::atomic<VrX11LostConnectionGuard*> innermost;

    Display* display;
    VrX11LostConnectionGuard* outer;
    struct sigaction previousSegv {};
    struct sigaction previousBus {};
};
