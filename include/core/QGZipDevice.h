// QGZipDevice: gzip compression over another device. Reading inflates the
// whole source into memory at open; writing collects the bytes in memory and
// deflates them into the source at flush and close.
#pragma once

#include "QBuffer.h"

class QGZipDevice : public QIODevice {
public:
    // Decompressed data beyond this many bytes is refused, so that a small
    // crafted file cannot exhaust memory.
    static constexpr int64_t DefaultInflateLimit = int64_t(1) << 30;

    // level: 0 (store) to 9 (smallest), -1 for zlib's default.
    explicit QGZipDevice(QIODevice* source = nullptr, int level = -1);
    // Closes, deflating what was written, under the destructor protocol.
    ~QGZipDevice() noexcept(false) override;

    void setSource(QIODevice* source);
    QIODevice* source() const { return sourceDevice; }
    void setLevel(int level);
    int level() const { return compressionLevel; }
    void setInflateLimit(int64_t bytes) { maximumInflated = bytes; }
    int64_t inflateLimit() const { return maximumInflated; }

    // Opens the source too when it is closed (and closes it again at close).
    bool open(uint32_t mode) override;
    void close() override;
    // Rewrites the whole compressed stream from where it began in the source.
    // A sequential source receives it once, at close.
    void flush() override;
    int64_t size() const override;
    void truncate(int64_t size) override;
    using QIODevice::at;
    void at(int64_t position) override;
    int64_t at() const override;
    bool atEnd() const override;
    int64_t readBlock(void* data, int64_t maximum) override;
    int64_t writeBlock(const void* data, int64_t count) override;

private:
    void inflateSource(bool emptyAllowed);
    void deflateIntoSource();
    void dropCarriageReturns();

    QIODevice* sourceDevice = nullptr;
    int compressionLevel = -1;
    int64_t maximumInflated = DefaultInflateLimit;
    QBuffer plain;
    int64_t sourceStart = 0;
    bool openedSource = false;
    bool dirty = false;
    // Set once the collected data has gone to the source since open.
    bool deflatedOnce = false;
};
