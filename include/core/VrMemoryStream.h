// VrMemoryStream: a stream over memory, its own growable block or a caller's
// block of known length, through a QBuffer it owns.
#pragma once

#include "VrStream.h"

class QBuffer;

class VrMemoryStream : public VrStream {
public:
    explicit VrMemoryStream(const VrObject* container = nullptr);
    ~VrMemoryStream() noexcept(false) override;

    // Over an empty block of its own, which saving fills; data() and size()
    // show it until close.
    bool open(Direction direction);
    // Over the caller's block, which the caller keeps owning; saving cannot
    // write past its length.
    bool open(Direction direction, void* bytes, int64_t length);
    // Loading from the caller's read-only block.
    bool open(Direction direction, const void* bytes, int64_t length);
    // Gives the caller's memory back, or frees the stream's own block.
    bool close() override;

    // The bytes of the device while the stream is open.
    const uint8_t* data() const;
    int64_t size() const;

private:
    bool openOver(Direction direction, QBuffer* buffer);

    QBuffer* buffer = nullptr;
};
