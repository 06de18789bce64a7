// QBuffer: a device over memory, either a growable block of its own or a
// caller's block of fixed length that the caller keeps owning.
#pragma once

#include "QIODevice.h"

class QBuffer : public QIODevice {
public:
    // An empty block of its own that grows on writing.
    QBuffer();
    // The caller's block of length bytes, read and written in place; writes
    // cannot go past its end. A null block has no storage and cannot be opened.
    QBuffer(void* block, int64_t length);
    // A caller's block that is only read.
    QBuffer(const void* block, int64_t length);
    ~QBuffer() noexcept(false) override;

    // The bytes held, valid until the next write, truncate or setData.
    const uint8_t* data() const { return bytes; }
    // For changing the bytes in place; null for a read-only block.
    uint8_t* data() { return readOnly ? nullptr : bytes; }
    bool ownsData() const { return owned; }
    // Empties an own block and gives its memory back.
    void clear();
    // Lets a producer write straight into the block: space for count more
    // bytes after the end, then commitTail to make written bytes part of it.
    uint8_t* reserveTail(int64_t count);
    void commitTail(int64_t count);

    bool open(uint32_t mode) override;
    void close() override;
    int64_t size() const override;
    void truncate(int64_t size) override;
    using QIODevice::at;
    void at(int64_t position) override;
    int64_t readBlock(void* data, int64_t maximum) override;
    int64_t writeBlock(const void* data, int64_t count) override;
    int getch() override;
    int putch(int byte) override;

private:
    // Makes the block hold at least count bytes, zero-filling what is new.
    void resize(int64_t count);
    void reserve(int64_t count);

    uint8_t* bytes = nullptr;
    int64_t length = 0;
    int64_t capacity = 0;
    bool owned = true;
    bool readOnly = false;
};
