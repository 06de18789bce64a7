// Console and termination signals (interrupt, terminate, hang-up). The system's handler only
// records a signal in a channel; a thread of the runtime reads the channel and acts outside
// the handler, where anything may be done.
#pragma once

#include <cstdint>

class VrOSSignals {
public:
    // The reading end of a channel, opaque to the callers.
    using Channel = intptr_t;
    static constexpr Channel NoChannel = -1;

    // Makes the channel; NoChannel when it cannot be made, and the signals keep their
    // default action.
    static Channel openConsoleChannel();
    // Catches the signals from now on. The first one goes into the channel; a second one, or
    // one the channel cannot take, ends the process as the signal's default action would.
    static void catchConsoleSignals();
    // Gives the signals back their earlier actions and ends the channel with the end mark.
    static void releaseConsoleSignals();
    // Blocks until the channel brings a signal: its number, or 0 at the end mark.
    static int awaitConsoleSignal(Channel channel);
    // Frees the reading end once nobody waits on it any more.
    static void closeConsoleChannel(Channel channel);

    // Ends the process as the signal's default action would.
    [[noreturn]] static void dieOf(int signal);

    // Runs start with every signal blocked in the calling thread, so that a thread it starts
    // takes none of them; the mask is back as it was when start returns or throws.
    static void withSignalsBlocked(void (*start)(void* context), void* context);
};
