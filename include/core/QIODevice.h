// The base of every byte device: mode and state bits, a 64-bit position and a
// lock of its own, with the byte-level operations built on readBlock/writeBlock.
#pragma once

#include "MutexHold.h"
#include "QMutex.h"

#include <cstdint>

class TransString;

class QIODevice {
public:
    // Mode bits given to open, and the state bit kept beside them.
    enum : uint32_t {
        ModeRead = 0x1,
        ModeWrite = 0x2,
        ModeReadWrite = ModeRead | ModeWrite,
        ModeAppend = 0x4,
        ModeTruncate = 0x8,
        ModeTranslate = 0x10,
        // Line ends are always read as "\n", so there is nothing to detect:
        // accepted, and without effect.
        ModeNoDetect = 0x800,
        StateOpen = 0x1000,
    };

    QIODevice() = default;
    // context: the class name under which the device's messages are translated.
    explicit QIODevice(const char* context) : context(context) {}
    QIODevice(const QIODevice&) = delete;
    QIODevice& operator=(const QIODevice&) = delete;
    // Closing can fail (a full disk shows up at the last write), so devices may
    // throw from their destructors through the destructor protocol.
    virtual ~QIODevice() noexcept(false);

    // True for devices that cannot seek (pipes, terminals); false for files,
    // buffers and the gzip device.
    virtual bool isSequential() const;

    virtual bool open(uint32_t mode);
    virtual void close();
    virtual void flush();
    virtual int64_t size() const;
    virtual void truncate(int64_t size);
    virtual void at(int64_t position);
    virtual int64_t at() const;
    virtual bool atEnd() const;
    // POSIX permission bits stand in for access-control lists.
    virtual uint32_t permissions() const;
    virtual void setPermissions(uint32_t permissions);
    // Every device moves its bytes itself; a write either takes all of them
    // or throws.
    virtual int64_t readBlock(void* data, int64_t maximum) = 0;
    virtual int64_t writeBlock(const void* data, int64_t count) = 0;
    // Reads up to a line feed (kept) or the end of data; stores at most
    // maximum - 1 characters and a NUL. Answers the count stored, 0 at the end.
    virtual int64_t readLine(char* buffer, int64_t maximum);
    // Read and write at a position without moving the current one.
    virtual int64_t readBlockAt(void* data, int64_t maximum, int64_t position);
    virtual int64_t writeBlockAt(const void* data, int64_t count, int64_t position);
    virtual int getch();
    virtual int putch(int byte);
    // Takes back the byte just read: the next getch returns it again. -1 when
    // there is nothing to take back, or the device cannot seek.
    virtual int ungetch(int byte);

    uint32_t mode() const { return modeBits & ~StateOpen; }
    bool isOpen() const { return (modeBits & StateOpen) != 0; }
    bool isReadable() const { return isOpen() && (modeBits & ModeRead) != 0; }
    bool isWritable() const { return isOpen() && (modeBits & ModeWrite) != 0; }
    bool isTranslated() const { return (modeBits & ModeTranslate) != 0; }
    // Bytes between the position and the end; 0 when the size is unknown.
    int64_t bytesLeft() const;

protected:
    // The lock guarding the device's state; QMutex is recursive, as it must
    // be, because the base operations call the virtual ones.
    MutexHold hold() const { return MutexHold(mutex); }
    void setFlags(uint32_t flags) { modeBits = flags; }
    uint32_t flags() const { return modeBits; }
    void setPosition(int64_t position) { currentPos = position; }
    int64_t position() const { return currentPos; }

    // Answers true when the device is open in exactly this mode already, and
    // throws when it is open in another one.
    bool checkReopen(const char* file, int line, uint32_t mode) const;
    void requireReadable(const char* file, int line) const;
    void requireWritable(const char* file, int line) const;
    void checkPosition(const char* file, int line, int64_t position) const;
    [[noreturn]] static void throwIOException(const char* file, int line, const TransString& message);
    const char* messageContext() const { return context; }

private:
    const char* context = "QIODevice";
    uint32_t modeBits = 0;
    int64_t currentPos = 0;
    mutable QMutex mutex;
};
