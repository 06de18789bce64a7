// The top-level window tests' fixture: the X utilities and a real window manager when a test
// asks for one; never a mock.
#include "ToplevelFixture.h"

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Runs openbox as a child process for tests that need one, collects what shell commands print, and
// reads integers out of that text. Starting polls the root window's properties first and then maps
// a probe window until it is taken over; stopping signals the child and reaps it. Both sides share
// windowManager, which is -1 while there is no child, so the tear-down can stop it whether or not
// a test started one.
extern char** environ;

void ToplevelTest::TearDown()
{
    // The application goes first, while the window manager and the base fixture still exist.
    app.reset();
    stopWindowManager();
    VrGuiTest::TearDown();
}

std::string ToplevelTest::commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    // Bytes are appended by count, so zero bytes in the output are kept.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

int ToplevelTest::field(const std::string& output, const std::string& label)
{
    size_t at = output.find(label);
    if (at == std::string::npos)
        return -99999;
    // atoi skips blanks and stops at the first character after the digits: " 640\n" gives 640. A
    // label without a number after it gives 0, not -99999.
    return std::atoi(output.c_str() + at + label.size());
}

bool ToplevelTest::startWindowManager()
{
    char program[] = "openbox";
    char option[] = "--sm-disable";
    char* argv[] = {program, option, nullptr};
    if (posix_spawnp(&windowManager, "openbox", nullptr, nullptr, argv, environ) != 0) {
        windowManager = -1;
        return false;
    }
    // Ready means it has announced its check window and, last of its start-up, the work area.
    Display* display = peer.display();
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
    // The process id stays set on this failure and the one below, so the tear-down still ends the
    // child.
    if (!started)
        return false;
    // It may still drop what arrives while it settles: a probe window that it takes over shows
    // that it handles requests now.
    Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    bool managed = false;
    for (int tries = 0; tries < 300 && !managed; tries++) {
        // Mapping is repeated every round because an earlier request may have been dropped.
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

void ToplevelTest::stopWindowManager()
{
    // kill takes 0 and -1 as groups of processes, so neither may reach it.
    if (windowManager <= 0)
        return;
    kill(windowManager, SIGTERM);
    int status = 0;
    // Waiting reaps the child and makes sure it has left the display before the next step.
    waitpid(windowManager, &status, 0);
    windowManager = -1;
}
