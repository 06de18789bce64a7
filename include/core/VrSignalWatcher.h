// Console events on POSIX: SIGINT, SIGTERM and SIGHUP ask the program to quit.
// The signal handler only records the signal; a watcher thread then calls the
// quit hook, which the application points at its event loop.
#pragma once

#include <functional>

class VrSignalWatcher
{
public:
    // Called on the watcher thread with the signal's number; must be safe to
    // call from any thread (posting to the event loop is).
    using QuitHook = std::function<void(int signal)>;

    // Installs the handlers and starts the watcher thread. Idempotent. Needs
    // the thread layer: the process object calls it once its initialisers ran.
    static void install();

    // Stops the watcher and restores the previous handlers.
    static void uninstall();

    // Without a hook, a console event ends the process as the signal's
    // default action would; a second event of any kind always does, so a
    // program whose quit is stuck can still be stopped.
    static void setQuitHook(QuitHook hook);
};
