// The monotonic clock over the performance counter.
#include "platform/VrOSClock.h"

#include <windows.h>

int64_t VrOSClock::monotonicNanoseconds()
{
    static const int64_t frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        return int64_t(value.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so that the product never overflows.
    const int64_t ticks = now.QuadPart;
    return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}
