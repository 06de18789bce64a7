// VrAllocGuard: turns a failed allocation into VrMemoryException naming the
// file and line of the operation, and lets tests make an allocation fail on
// demand (the kernel's overcommit makes real exhaustion unreachable).
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

class VrAllocGuard {
public:
    // Throws VrMemoryException from the given site.
    [[noreturn]] static void raise(const char* file, int line);

    // True when an injected failure is due for this allocation on this thread.
    static bool injectedFailure();

    // Test seam: the calling thread's next `allowed` guarded allocations succeed
    // and the one after fails once. A negative count disarms.
    static void failAfter(int allowed);
    static void disarm() { failAfter(-1); }

    // Runs an allocating operation; a std::bad_alloc or a size beyond what the
    // standard containers can hold becomes VrMemoryException at file:line.
    template <typename Operation>
    static decltype(auto) run(const char* file, int line, Operation&& operation)
    {
        try {
            if (injectedFailure())
                throw std::bad_alloc();
            return std::forward<Operation>(operation)();
        } catch (const std::bad_alloc&) {
            raise(file, line);
        } catch (const std::length_error&) {
            raise(file, line);
        }
    }
};

// Wraps one allocating statement of a container with the guard, naming this site.
#define VR_ALLOC_GUARDED(...) VrAllocGuard::run(__FILE__, __LINE__, [&]() -> decltype(auto) { return __VA_ARGS__; })
