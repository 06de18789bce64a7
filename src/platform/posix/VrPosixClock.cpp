// The monotonic clock over CLOCK_MONOTONIC.
#include "platform/VrOSClock.h"

#include <ctime>

int64_t VrOSClock::monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}
