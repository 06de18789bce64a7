// VrFile: a file of the file system (or a standard handle) as a device, over a
// handle of the system. Every write reaches the system before the call returns.
#pragma once

#include "QIODevice.h"
#include "VrString.h"

#include <vector>

class VrFile : public QIODevice {
public:
    explicit VrFile(const VrString& name);
    // Closes the file; a failure to close is thrown under the destructor protocol.
    ~VrFile() noexcept(false) override;

    // The process's standard input (0), output (1) and error (2), open for
    // reading or writing; closing them only ends their use here.
    static VrFile& standardHandle(int handle);

    const VrString& name() const { return fileName; }
    // The system's handle while open, else -1.
    intptr_t handle() const { return descriptor; }

    // Permission bits given to a file this object creates, instead of those
    // the process's umask leaves.
    void setCreatePermissions(uint32_t permissions);

    bool isSequential() const override;
    // ModeRead alone needs an existing file. ModeWrite creates the file, and
    // without ModeRead or ModeAppend also empties it. Text mode (ModeTranslate)
    // reads "\r\n" as "\n" and writes line feeds as they are.
    bool open(uint32_t mode) override;
    void close() override;
    void flush() override;
    // Asks the system to put the file's data on the disk.
    void sync();
    int64_t size() const override;
    void truncate(int64_t size) override;
    using QIODevice::at;
    void at(int64_t position) override;
    bool atEnd() const override;
    uint32_t permissions() const override;
    void setPermissions(uint32_t permissions) override;
    int64_t readBlock(void* data, int64_t maximum) override;
    int64_t writeBlock(const void* data, int64_t count) override;
    int64_t readBlockAt(void* data, int64_t maximum, int64_t position) override;
    int64_t writeBlockAt(const void* data, int64_t count, int64_t position) override;

    static bool exists(const VrString& name);

protected:
    // A file a subclass opened itself: the object takes over the handle, open with mode.
    VrFile(const VrString& name, intptr_t openHandle, uint32_t mode);

private:
    VrFile(int standardDescriptor, uint32_t mode);

    intptr_t openHandle(unsigned flags);
    int64_t readRaw(void* data, int64_t maximum);
    int64_t readTranslated(char* data, int64_t maximum);
    void dropReadAhead();
    // Failures to open go through the system's error mapping (not found, no permission, ...).
    [[noreturn]] void throwSystemError(const char* file, int line, int error) const;
    // Failures of an open handle are I/O errors carrying the C library's text.
    [[noreturn]] void throwRunTimeError(const char* file, int line, int error) const;

    VrString fileName;
    intptr_t descriptor = -1;
    bool standard = false;
    bool sequential = false;
    bool endSeen = false;
    bool hasCreatePermissions = false;
    uint32_t createPermissions = 0;
    // Text mode reads ahead so that a "\r" can be matched with the "\n" after it.
    std::vector<char> readAhead;
    size_t readAheadStart = 0;
};
