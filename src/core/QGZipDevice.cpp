// QGZipDevice: the gzip format (RFC 1952) through zlib. The source is read in
// 16384-byte steps; a damaged, truncated or oversized stream is refused with a
// VrIOException before it can take more memory than the limit allows.
#include "QGZipDevice.h"

#include "QTrans.h"
#include "TransString.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrMemoryException.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

// Keeps the whole uncompressed content in the memory buffer plain: open inflates the source into
// it, reads and writes work on it alone, and flush or close deflates it back to the source. dirty
// and deflatedOnce decide whether close still has to write, and openedSource whether the source is
// closed along with the device. Compression covers the full content each time, beginning at
// sourceStart when the source can seek. Failures in open and close empty plain and close a source
// opened here before the exception goes on.
constexpr int GzipWindowBits = 15 + 16;
constexpr int64_t SourceStep = 16384;
constexpr int64_t DeflateStep = 262144;
constexpr uint32_t NoSourceCode = 0x87F8C602;

[[noreturn]] void throwGzipError(const char* file, int line, const TransString& message)
{
    vrThrow(VrIOException(file, line, message.toString()));
}

// Ends a zlib stream however the work with it ends.
struct InflateStream {
    // The zeroed fields make zlib use its default allocators. They also leave the state null, so
    // that inflateEnd after a failed init just returns an error.
    z_stream stream{};
    ~InflateStream() { inflateEnd(&stream); }
};

struct DeflateStream {
    z_stream stream{};
    ~DeflateStream() { deflateEnd(&stream); }
};

const char* zlibMessage(const z_stream& stream, const char* fallback)
{
    // zlib leaves msg null for some results, so the caller's fallback text stands in.
    return stream.msg != nullptr ? stream.msg : fallback;
}

} // namespace

QGZipDevice::QGZipDevice(QIODevice* source, int level) : QIODevice("QGZipDevice"), sourceDevice(source)
{
    setLevel(level);
}

QGZipDevice::~QGZipDevice() noexcept(false)
{
    // A device still open writes its pending data here, so the source has to outlive this object.
    VRERRH_DESTRUCTOR_BEGIN
    close();
    VRERRH_DESTRUCTOR_END
}

void QGZipDevice::setSource(QIODevice* source)
{
    auto guard = hold();
    // An open device still owes its data to the present source, and openedSource describes that
    // one.
    if (isOpen())
        fatalError("QGZipDevice::setSource: close the device before changing its source.\n");
    sourceDevice = source;
}

void QGZipDevice::setLevel(int level)
{
    if (level < -1 || level > 9)
        fatalError("QGZipDevice::setLevel: level %d is not within -1 (default) to 9.\n", level);
    auto guard = hold();
    // Read only when compression starts, so a change on an open device applies from the next flush
    // or close.
    compressionLevel = level;
}

bool QGZipDevice::open(uint32_t mode)
{
    auto guard = hold();
    if (checkReopen(__FILE__, __LINE__, mode))
        return true;
    if (sourceDevice == nullptr)
        VRERRH_THROW(VrException,
                     QTrans::translatable("QGZipDevice", "Need to set a source device before opening").toString(),
                     NoSourceCode, ErrInternal);
    if ((mode & ModeReadWrite) == 0)
        throwIOException(__FILE__, __LINE__,
                         QTrans::translatable("QGZipDevice", "A gzip device opens for reading, writing or both"));

    // Appending needs the old content, so it reads the source as well.
    bool readsSource = (mode & (ModeRead | ModeAppend)) != 0 && !(mode & ModeTruncate);
    // Reset before the source is touched: the catch block and close use it to tell a source they
    // must close from one the caller had already opened.
    openedSource = false;
    if (sourceDevice->isOpen()) {
        // Fail now rather than at close, when the collected data would be lost.
        if (readsSource && !sourceDevice->isReadable())
            throwIOException(__FILE__, __LINE__,
                             QTrans::translatable("QGZipDevice", "The source device is not open for reading"));
        if ((mode & ModeWrite) && !sourceDevice->isWritable())
            throwIOException(__FILE__, __LINE__,
                             QTrans::translatable("QGZipDevice", "The source device is not open for writing"));
    } else {
        // Append and truncate are not passed on, because deflateIntoSource places the new stream
        // and cuts the old tail itself. Writing with ModeAppend opens the source for reading and
        // writing, plain ModeWrite for writing only.
        sourceDevice->open((readsSource ? uint32_t(ModeRead) : 0u) | (mode & ModeWrite));
        openedSource = true;
    }
    try {
        // The gzip stream may begin behind other data in the source; deflateIntoSource returns to
        // this offset.
        sourceStart = sourceDevice->isSequential() ? 0 : sourceDevice->at();
        plain.clear();
        // Opened for both directions whatever the mode, since filling, dropping carriage returns
        // and writing all need it. The device's own mode is therefore checked in readBlock,
        // writeBlock and truncate.
        plain.open(ModeReadWrite);
        if (readsSource)
            inflateSource((mode & ModeWrite) != 0);
        if (mode & ModeTranslate)
            dropCarriageReturns();
        // Set last, because inflating and dropping carriage returns change the size without moving
        // the position.
        plain.at((mode & ModeAppend) ? plain.size() : 0);
    } catch (...) {
        plain.close();
        plain.clear();
        if (openedSource) {
            // Cleared before closing, so that a close that throws is not tried a second time.
            openedSource = false;
            sourceDevice->close();
        }
        throw;
    }
    dirty = false;
    // Makes close write a stream even if nothing is written in between.
    deflatedOnce = false;
    setFlags(mode | StateOpen);
    return true;
}

void QGZipDevice::inflateSource(bool emptyAllowed)
{
    InflateStream inflater;
    z_stream& stream = inflater.stream;
    // 15 asks for the largest window, and the added 16 makes zlib expect a gzip header and trailer
    // instead of its own.
    int result = inflateInit2(&stream, GzipWindowBits);
    if (result == Z_MEM_ERROR)
        VRERRH_THROW_MEMORY();
    if (result != Z_OK)
        throwGzipError(__FILE__, __LINE__,
                       QTrans::translatable("QGZipDevice", "Cannot start decompressing: %1")
                           .arg(zlibMessage(stream, "zlib error")));

    // Two loops share this buffer: the outer one refills it from the source, the inner one runs
    // inflate until the bytes are used up. The source is read to its end, so whatever follows a
    // finished member has to be another gzip member.
    std::vector<uint8_t> input(SourceStep);
    bool sawInput = false;
    bool memberEnded = false;
    for (;;) {
        int64_t count = sourceDevice->readBlock(input.data(), SourceStep);
        if (count <= 0)
            break;
        sawInput = true;
        stream.next_in = input.data();
        stream.avail_in = uInt(count);
        while (stream.avail_in > 0) {
            // Concatenated gzip files are one stream, as the gzip tool reads them.
            if (memberEnded) {
                // Done only once more input is there. A source that ends right after a member thus
                // leaves memberEnded true and passes the check at the end.
                inflateReset(&stream);
                memberEnded = false;
            }
            // One byte more than the limit allows tells a stream that ends
            // right at the limit from one that goes on.
            int64_t room = std::max<int64_t>(65536, plain.size() / 2);
            // With 1000 bytes left to the limit, room is 1001: output of 1000 is accepted, and
            // byte 1001 trips the check below. Capping at 1 << 30 keeps the value within uInt.
            room = std::min({room, maximumInflated - plain.size() + 1, int64_t(1) << 30});
            // Fetched anew on every turn, because growing may have moved the block.
            stream.next_out = plain.reserveTail(room);
            stream.avail_out = uInt(room);
            result = inflate(&stream, Z_NO_FLUSH);
            // inflate writes behind the content, so the bytes count only from here on. With room
            // 65536 and 60000 left unused, 5536 are added; this must come before the limit check
            // and the next reserveTail.
            plain.commitTail(room - int64_t(stream.avail_out));
            if (plain.size() > maximumInflated)
                throwGzipError(
                    __FILE__, __LINE__,
                    QTrans::translatable("QGZipDevice", "Decompressed gzip data exceeds the limit of %1 bytes")
                        .arg(static_cast<long long>(maximumInflated)));
            if (result == Z_STREAM_END) {
                memberEnded = true;
            } else if (result == Z_MEM_ERROR) {
                VRERRH_THROW_MEMORY();
            } else if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR) {
                throwGzipError(__FILE__, __LINE__,
                               QTrans::translatable("QGZipDevice", "Corrupt gzip data: %1")
                                   .arg(zlibMessage(stream, "invalid data")));
            } else if (result == Z_BUF_ERROR && stream.avail_out > 0) {
                break;
            }
        }
    }
    if (!sawInput) {
        // A device opened for writing takes an empty source as a new file; one opened only for
        // reading refuses it.
        if (emptyAllowed)
            return;
        throwGzipError(__FILE__, __LINE__,
                       QTrans::translatable("QGZipDevice", "Truncated gzip data: the source is empty"));
    }
    if (!memberEnded)
        throwGzipError(__FILE__, __LINE__,
                       QTrans::translatable("QGZipDevice",
                                            "Truncated gzip data: it ends before the end of the compressed stream"));
}

// Text mode reads "\r\n" as "\n"; this system writes line feeds only.
void QGZipDevice::dropCarriageReturns()
{
    uint8_t* bytes = plain.data();
    int64_t count = plain.size();
    int64_t kept = 0;
    // Compacts in place, which works because kept never passes i. "a\r\nb\r" becomes "a\nb\r": the
    // last carriage return has no line feed after it and stays. The bounds test must come before
    // bytes[i + 1] is read.
    for (int64_t i = 0; i < count; i++)
        if (bytes[i] != '\r' || i + 1 >= count || bytes[i + 1] != '\n')
            bytes[kept++] = bytes[i];
    plain.truncate(kept);
}

void QGZipDevice::deflateIntoSource()
{
    DeflateStream deflater;
    z_stream& stream = deflater.stream;
    int result = deflateInit2(&stream, compressionLevel, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    if (result == Z_MEM_ERROR)
        VRERRH_THROW_MEMORY();
    if (result != Z_OK)
        throwGzipError(
            __FILE__, __LINE__,
            QTrans::translatable("QGZipDevice", "Cannot start compressing: %1").arg(zlibMessage(stream, "zlib error")));

    bool sequential = sourceDevice->isSequential();
    // A sequential source cannot go back, so its stream starts wherever the source stands.
    if (!sequential)
        sourceDevice->at(sourceStart);
    std::vector<uint8_t> output(DeflateStep);
    const uint8_t* next = plain.data();
    int64_t left = plain.size();
    int64_t compressed = 0;
    int flushMode = Z_NO_FLUSH;
    // Runs at least once: with empty content left is 0 at once, Z_FINISH is chosen, and a complete
    // gzip stream holding no data comes out.
    while (flushMode != Z_FINISH) {
        // avail_in is a uInt, so larger content is fed in portions of 1 << 30 bytes.
        int64_t step = std::min<int64_t>(left, 1 << 30);
        stream.next_in = next;
        stream.avail_in = uInt(step);
        next += step;
        left -= step;
        flushMode = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may hold more, so it is called again until some room
        // stays free. 600000 compressed bytes leave as 262144, 262144 and 75712.
        do {
            stream.next_out = output.data();
            stream.avail_out = uInt(DeflateStep);
            result = deflate(&stream, flushMode);
            if (result == Z_STREAM_ERROR)
                throwGzipError(__FILE__, __LINE__,
                               QTrans::translatable("QGZipDevice", "Compressing failed: %1")
                                   .arg(zlibMessage(stream, "zlib error")));
            int64_t produced = DeflateStep - int64_t(stream.avail_out);
            sourceDevice->writeBlock(output.data(), produced);
            compressed += produced;
        } while (stream.avail_out == 0);
    }
    // What an earlier, longer flush left behind must not trail the new stream.
    if (!sequential)
        sourceDevice->truncate(sourceStart + compressed);
    sourceDevice->flush();
    // Reached only when every write succeeded; after an exception the content still counts as
    // unwritten.
    dirty = false;
    deflatedOnce = true;
}

void QGZipDevice::close()
{
    auto guard = hold();
    if (!isOpen())
        return;
    // Must be worked out before the flags are cleared. A writable device that was never deflated
    // counts as pending, so opening and closing a new file yields a valid empty gzip stream; after
    // a flush with no later change nothing is written again.
    bool pending = isWritable() && (dirty || !deflatedOnce);
    // The device counts as closed before compressing starts, so if that throws, the destructor's
    // close does not try again.
    setFlags(0);
    setPosition(0);
    try {
        if (pending)
            deflateIntoSource();
    } catch (...) {
        plain.close();
        plain.clear();
        if (openedSource) {
            openedSource = false;
            sourceDevice->close();
        }
        throw;
    }
    plain.close();
    plain.clear();
    if (openedSource) {
        openedSource = false;
        sourceDevice->close();
    }
}

void QGZipDevice::flush()
{
    auto guard = hold();
    // Each flush rewrites the stream from its start, which a sequential source does not allow;
    // there the data waits for close.
    if (isWritable() && dirty && !sourceDevice->isSequential())
        deflateIntoSource();
}

int64_t QGZipDevice::size() const
{
    auto guard = hold();
    return isOpen() ? plain.size() : 0;
}

void QGZipDevice::truncate(int64_t size)
{
    auto guard = hold();
    requireWritable(__FILE__, __LINE__);
    plain.truncate(size);
    dirty = true;
}

void QGZipDevice::at(int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    // While open the position lives in plain, otherwise in the base class; at() const makes the
    // same choice.
    if (isOpen())
        plain.at(position);
    else
        QIODevice::at(position);
}

int64_t QGZipDevice::at() const
{
    auto guard = hold();
    return isOpen() ? plain.at() : QIODevice::at();
}

bool QGZipDevice::atEnd() const
{
    auto guard = hold();
    return !isOpen() || plain.atEnd();
}

int64_t QGZipDevice::readBlock(void* data, int64_t maximum)
{
    auto guard = hold();
    requireReadable(__FILE__, __LINE__);
    return plain.readBlock(data, maximum);
}

int64_t QGZipDevice::writeBlock(const void* data, int64_t count)
{
    auto guard = hold();
    requireWritable(__FILE__, __LINE__);
    // plain itself is opened without ModeAppend, so the move to its end has to happen here before
    // each write.
    if (mode() & ModeAppend)
        plain.at(plain.size());
    int64_t stored = plain.writeBlock(data, count);
    dirty = true;
    return stored;
}
