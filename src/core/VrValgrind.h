// Under valgrind the allocator announces its blocks, so memcheck still sees
// leaks and bad frees; its own lists live in blocks memcheck counts as freed,
// so its internal work runs with error reports off.
#pragma once

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define VR_ANNOUNCE_BLOCKS 1

inline bool underValgrind()
{
    static const bool running = RUNNING_ON_VALGRIND;
    return running;
}

class VrQuietValgrind
{
public:
    VrQuietValgrind()
    {
        if (underValgrind())
            VALGRIND_DISABLE_ERROR_REPORTING;
    }
    ~VrQuietValgrind()
    {
        if (underValgrind())
            VALGRIND_ENABLE_ERROR_REPORTING;
    }
    VrQuietValgrind(const VrQuietValgrind&) = delete;
    VrQuietValgrind& operator=(const VrQuietValgrind&) = delete;
};
#define VR_QUIET_VALGRIND VrQuietValgrind quiet
#else
inline bool underValgrind()
{
    return false;
}
#define VR_QUIET_VALGRIND
#endif
