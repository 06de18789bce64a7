// Files and directories as the runtime needs them: handles whose reads and writes retry
// interruptions, what a path names, directories, and the atomic replacement of a file.
// Failures answer the system's error number (0 for success) or, for counts, its negation.
#pragma once

#include <cstdint>
#include <string>

class VrOSFile {
public:
    // An open file; opaque to the callers.
    using Handle = intptr_t;
    static constexpr Handle NoHandle = -1;

    enum OpenFlags : unsigned {
        OpenRead = 0x1,
        OpenWrite = 0x2,
        OpenCreate = 0x4,
        OpenExclusive = 0x8,
        OpenTruncate = 0x10,
        OpenAppend = 0x20,
        // Opening never waits (a FIFO without a writer, a terminal's carrier) and takes no
        // controlling terminal.
        OpenNonBlocking = 0x40,
    };

    enum class Kind { Regular, Directory, Device, Other };
    struct Info {
        Kind kind = Kind::Other;
        bool seekable = false;
        int64_t size = 0;
        uint32_t permissions = 0;
    };

    // A standard stream: 0 input, 1 output, 2 error.
    static Handle standardHandle(int number);
    static int open(const char* path, unsigned flags, uint32_t permissions, Handle& handle);
    // The handle is released even when the answer is an error.
    static int close(Handle handle);
    static int info(Handle handle, Info& info);
    // Follows links.
    static int pathInfo(const char* path, Info& info);
    static bool exists(const char* path);
    // '/' everywhere, and '\\' too on Windows.
    static bool isPathSeparator(char c);

    // A handle someone made non-blocking is waited on. A read answers 0 at the end; from a
    // file it answers the whole request, from a pipe or terminal what one read brings.
    static int64_t read(Handle handle, void* data, int64_t maximum);
    static int64_t write(Handle handle, const void* data, int64_t count);
    static int64_t readAt(Handle handle, void* data, int64_t maximum, int64_t position);
    static int64_t writeAt(Handle handle, const void* data, int64_t count, int64_t position);
    static int64_t seek(Handle handle, int64_t position);
    static int64_t offset(Handle handle);
    // Pipes, terminals and devices that cannot be synchronised count as synchronised.
    static int sync(Handle handle);
    static int truncate(Handle handle, int64_t size);
    static int setPermissions(Handle handle, uint32_t permissions);
    static int setPathPermissions(const char* path, uint32_t permissions);
    // What a new file of this user gets without explicit permissions.
    static uint32_t defaultPermissions();

    static int makeDirectory(const char* path, uint32_t permissions);

    // Replaces the file's whole content so that readers see the old text or the new one,
    // never a part. A link is followed; a device or pipe is written in place. The answer
    // says which step failed, with the system's error number.
    enum class Step { Done, Create, Write };
    struct Replacement {
        Step failedStep = Step::Done;
        int error = 0;
    };
    static Replacement replace(const char* path, const std::string& text, uint32_t newFilePermissions);
};
