// The monotonic clock: time that changing the wall clock never moves, from an
// arbitrary origin.
#pragma once

#include <cstdint>

class VrOSClock {
public:
    static int64_t monotonicNanoseconds();
    static int64_t monotonicMicroseconds() { return monotonicNanoseconds() / 1000; }
    static int64_t monotonicMilliseconds() { return monotonicNanoseconds() / 1000000; }
};
