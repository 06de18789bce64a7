// Runs an operation on a guarded level of its own with an allocation made to
// fail, and tells whether and where the memory exception came from.
#pragma once

#include "VrAllocGuard.h"
#include "VrException.h"
#include "VrMemoryException.h"

#include <string>

struct MemoryFailure {
    bool thrown = false;
    uint32_t code = 0;
    std::string file;
    int line = 0;
};

// allowed: the number of guarded allocations that still succeed first.
template <typename Operation>
MemoryFailure memoryFailureOf(Operation&& operation, int allowed = 0)
{
    MemoryFailure result;
    enterTryLevel(__FILE__, __LINE__);
    VrAllocGuard::failAfter(allowed);
    try {
        operation();
    } catch (const VrMemoryException& error) {
        result.thrown = true;
        result.code = error.code();
        result.file = error.sourceFile() ? error.sourceFile() : "";
        result.line = error.sourceLine();
    }
    VrAllocGuard::disarm();
    leaveTryLevel();
    return result;
}
