// VrException_TIB: the per-thread exception information block, one level per
// guarded block currently active in the thread, innermost last.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class VrException;

class VrException_TIB {
public:
    struct LevelEntry {
        const char* sourceFile = nullptr;
        int sourceLine = 0;
        // Destructors running under the destructor protocol at this level.
        int destructorCount = 0;
        // Id of the error in flight at this level, 0 when none.
        uint32_t currentId = 0;
        // The live copies of that error (not owned).
        std::vector<VrException*> liveCopies;
    };

    // The calling thread's block, created on first need. Null while the
    // framework is off, for a thread without a thread object, and after the
    // thread's clean-up has destroyed the block.
    static VrException_TIB* current();
    // The calling thread's block if it has one, never creating it; used for
    // the bookkeeping of copies, which goes on while the framework is off.
    static VrException_TIB* existing();

    // The process-wide switch; the process object turns it on during start-up.
    static void setFrameworkEnabled(bool on);
    static bool frameworkEnabled();

    // A thread without a thread object (a test's or a fuzzer's) declares that
    // it may get a block all the same; a library thread's block lives in its
    // QThread object.
    static void attachThread();
    // The thread's clean-up at its end: deletes the block; the thread has none
    // from then on.
    static void detachThread();

    int levelCount() const { return static_cast<int>(levels.size()); }
    // Null when the index is out of range.
    LevelEntry* level(int index);
    LevelEntry* innermost() { return level(levelCount() - 1); }
    void pushLevel(const char* file, int line);
    void popLevel();

private:
    std::vector<std::unique_ptr<LevelEntry>> levels;
};
