// Backtraces and the crash handler: the calling thread's return addresses, what each of them
// is (module, function, source file and line), and the report of a fatal machine exception
// (a bad access, a bus error, an arithmetic trap, an illegal instruction).
#pragma once

#include "VrBacktrace.h"

#include <cstdint>

class VrOSBacktrace {
public:
    // Fills at most maximum return addresses, innermost first; answers how many.
    static int returnAddresses(uintptr_t* addresses, int maximum);

    // Names addresses from the loaded modules' symbol and line tables. The tables are shared
    // by the process: one symbolizer at a time describes, the others wait.
    class Symbolizer {
    public:
        Symbolizer();
        ~Symbolizer();
        Symbolizer(const Symbolizer&) = delete;
        Symbolizer& operator=(const Symbolizer&) = delete;

        // Fields that cannot be found read "<unknown>".
        void describe(uintptr_t returnAddress, VrBacktrace::Frame& frame);
    };

    // Reports fatal machine exceptions on standard error with a backtrace, calls onCrash, and
    // hands the fault on so that the process dies of it. Idempotent.
    static void installCrashHandler(void (*onCrash)());
    // The calling thread's own stack for the report, so that a stack overflow is reported too.
    static void prepareCrashStack();
    static void releaseCrashStack();
};
