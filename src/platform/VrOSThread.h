// The operating system's threads as the runtime needs them: starting and joining,
// names and priorities, the caller's id, thread-local keys and the processor count.
#pragma once

#include <cstddef>
#include <cstdint>

class VrOSThread {
public:
    // A started system thread, opaque to the callers.
    using Handle = uintptr_t;
    using Entry = void* (*)(void* argument);

    // 0, or the system's error number. A stack size of 0 takes the system's default; a
    // detached thread is never joined.
    static int start(Handle& handle, Entry entry, void* argument, size_t stackSize, bool detached);
    static void join(Handle handle);
    // Names the calling thread for debuggers; the system keeps only a short prefix.
    static void nameCaller(const char* name);
    // Sets a thread's scheduling niceness (-20 favoured to 19 yielding); 0 or the error number.
    static int setNiceness(uint64_t threadId, int niceness);

    // The system's id of the calling thread, never 0.
    static uint64_t callerId();
    static unsigned processorCount();
    // Gives the processor to another ready thread.
    static void yield();

    // Runs function(argument) when the calling thread ends, while its thread-local variables
    // still live; the newest registration runs first. Windows' C++ runtime frees them before
    // it runs their destructors, so clean-up that reads them goes through here.
    static void atThreadEnd(void (*function)(void* argument), void* argument);

    // Thread-local keys hold one pointer per thread; new keys read null. 0 or the error number.
    static int createKey(uint32_t& key);
    static void deleteKey(uint32_t key);
    static int setKeyValue(uint32_t key, void* value);
    static void* keyValue(uint32_t key);
};
