// VrBacktrace: the eight stack frames an exception records where it was made,
// each with module, function, source file and line.
#pragma once

#include <cstdint>

class VrBacktrace {
public:
    static constexpr int FrameCount = 8;

    struct Frame {
        uintptr_t address = 0;  // return address; 0 marks an unused slot
        char module[64] = {};
        char function[128] = {};
        char sourceFile[64] = {};
        int sourceLine = 0;
    };

    // Fills the slots with the caller's frames, leaving out the capture itself
    // and the constructors of the exception being built.
    void capture();
    void clear();

    // Number of used slots, counted from the first.
    int usedCount() const;
    const Frame& frame(int i) const { return frames[i]; }

private:
    Frame frames[FrameCount];
};
