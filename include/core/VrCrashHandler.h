// Reports unhandled machine exceptions (segmentation faults, bus errors,
// arithmetic traps, illegal instructions) and then lets the process die of them.
#pragma once

class VrCrashHandler
{
public:
    // Called from the signal handler after the notice is out; must tolerate
    // being run in a damaged process.
    using CrashCallback = void (*)();

    // Installs the handlers for the calling thread's process and gives the
    // calling thread an alternate signal stack, so that a stack overflow can
    // still be reported. Idempotent. The handlers stay until the process
    // ends, so that a crash during static destruction is reported too.
    static void install(CrashCallback onCrash);

    // Gives the calling thread an alternate signal stack of its own; threads
    // other than the installing one call this when they start.
    static void prepareThread();

    // Releases the calling thread's alternate stack before the thread ends.
    static void releaseThread();
};
