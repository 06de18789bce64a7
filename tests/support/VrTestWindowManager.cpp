// VrTestWindowManager: openbox started for a test and stopped with it; ready once it has taken
// over a probe window.
#include "VrTestWindowManager.h"

#include <X11/Xlib.h>

#include <chrono>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

bool VrTestWindowManager::start(Display* display)
{
    char program[] = "openbox";
    char option[] = "--sm-disable";
    char* argv[] = {program, option, nullptr};
    if (posix_spawnp(&process, "openbox", nullptr, nullptr, argv, environ) != 0) {
        process = -1;
        return false;
    }
    // Ready means it has announced its check window and, last of its start-up, the work area.
    auto announced = [display](const char* name) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        bool found = XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1,
                                        False, AnyPropertyType, &type, &format, &items, &after, &value) == Success &&
                     items > 0;
        if (value)
            XFree(value);
        return found;
    };
    bool started = false;
    for (int tries = 0; tries < 500 && !started; tries++) {
        started = announced("_NET_SUPPORTING_WM_CHECK") && announced("_NET_WORKAREA");
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!started)
        return false;
    // It may still drop what arrives while it settles: a probe window that it takes over shows
    // that it handles requests now.
    Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    bool managed = false;
    for (int tries = 0; tries < 300 && !managed; tries++) {
        XMapWindow(display, probe);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        managed = XGetWindowProperty(display, probe, wmState, 0, 2, False, AnyPropertyType, &type, &format, &items,
                                     &after, &value) == Success &&
                  items > 0;
        if (value)
            XFree(value);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return managed;
}

void VrTestWindowManager::stop()
{
    if (process <= 0)
        return;
    kill(process, SIGTERM);
    int status = 0;
    waitpid(process, &status, 0);
    process = -1;
}
