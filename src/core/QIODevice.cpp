// The base behaviour every device shares: positions, lines and single bytes on
// top of readBlock and writeBlock, and the checks of modes and positions.
#include "QIODevice.h"

#include "QTrans.h"
#include "TransString.h"
#include "VrIOException.h"
#include "VrString.h"
#include "platform/VrOSFile.h"

// Builds lines, single bytes and positioned access out of the readBlock, writeBlock, at and size
// that a concrete device supplies. Methods made of several such calls hold the guard throughout,
// and the inner calls take it again, so it must be recursive. The check functions at the end turn
// a wrong mode or a negative position into a VrIOException, and devices call them before touching
// their data.
QIODevice::~QIODevice() noexcept(false) = default;

bool QIODevice::isSequential() const { return false; }

bool QIODevice::open(uint32_t mode)
{
    auto guard = hold();
    if (checkReopen(__FILE__, __LINE__, mode))
        return true;
    modeBits = mode | StateOpen;
    currentPos = 0;
    return true;
}

void QIODevice::close()
{
    auto guard = hold();
    modeBits = 0;
    currentPos = 0;
}

void QIODevice::flush() {}

int64_t QIODevice::size() const { return 0; }

void QIODevice::truncate(int64_t)
{
    // Checked first, so a device not open for writing reports that rather than the missing ability
    // to truncate.
    requireWritable(__FILE__, __LINE__);
    throwIOException(__FILE__, __LINE__, QTrans::translatable("QIODevice", "This device cannot be truncated"));
}

void QIODevice::at(int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    currentPos = position;
}

int64_t QIODevice::at() const
{
    auto guard = hold();
    return currentPos;
}

bool QIODevice::atEnd() const
{
    auto guard = hold();
    return at() >= size();
}

int64_t QIODevice::bytesLeft() const
{
    auto guard = hold();
    if (isSequential())
        return 0;
    int64_t left = size() - at();
    // The position may lie past the end: at 15 in a device of 10 bytes the result is 0, not -5.
    return left > 0 ? left : 0;
}

uint32_t QIODevice::permissions() const
{
    return VrOSFile::defaultPermissions();
}

void QIODevice::setPermissions(uint32_t)
{
    throwIOException(__FILE__, __LINE__,
                     QTrans::translatable("QIODevice", "You cannot set the permissions on this device"));
}

int64_t QIODevice::readLine(char* buffer, int64_t maximum)
{
    if (buffer == nullptr || maximum <= 0)
        return 0;
    auto guard = hold();
    int64_t stored = 0;
    // One byte stays free for the terminator. With maximum 4, "abcdef\n" gives "abc" and returns
    // 3, and the next call goes on at "d". With maximum 1 the result is 0, just as at the end of
    // the data.
    while (stored < maximum - 1) {
        int c = getch();
        if (c < 0)
            break;
        buffer[stored++] = char(c);
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    return stored;
}

int64_t QIODevice::readBlockAt(void* data, int64_t maximum, int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    int64_t saved = at();
    // The guard is held from saving to restoring the position, so no other thread that takes it
    // sees the temporary one.
    at(position);
    int64_t count = 0;
    try {
        count = readBlock(data, maximum);
    } catch (...) {
        at(saved);
        throw;
    }
    at(saved);
    return count;
}

int64_t QIODevice::writeBlockAt(const void* data, int64_t count, int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    int64_t saved = at();
    // A device in append mode may ignore this: QBuffer then writes at its end whatever the
    // position is.
    at(position);
    int64_t written = 0;
    try {
        written = writeBlock(data, count);
    } catch (...) {
        // Restored on failure too, so a failed write does not leave the caller at the temporary
        // position.
        at(saved);
        throw;
    }
    at(saved);
    return written;
}

int QIODevice::getch()
{
    unsigned char byte = 0;
    // The byte is unsigned, so 0xFF comes back as 255 and cannot be mistaken for the -1 of a
    // failed read.
    return readBlock(&byte, 1) == 1 ? byte : -1;
}

int QIODevice::putch(int byte)
{
    unsigned char value = static_cast<unsigned char>(byte);
    return writeBlock(&value, 1) == 1 ? value : -1;
}

int QIODevice::ungetch(int byte)
{
    auto guard = hold();
    int64_t position = at();
    if (byte < 0 || position <= 0 || isSequential())
        return -1;
    // Only the position moves back; the byte is not stored. After reading 'a', ungetch('x')
    // returns 'x', but the next read gives 'a' again.
    at(position - 1);
    return byte & 0xFF;
}

bool QIODevice::checkReopen(const char* file, int line, uint32_t mode) const
{
    if (!isOpen())
        return false;
    // True tells open to return at once, so opening again in the same mode neither truncates nor
    // moves the position.
    if (this->mode() == mode)
        return true;
    throwIOException(file, line, QTrans::translatable(context, "Device reopen has different mode"));
}

void QIODevice::requireReadable(const char* file, int line) const
{
    if (!isReadable())
        throwIOException(file, line, QTrans::translatable(context, "Not open for reading"));
}

void QIODevice::requireWritable(const char* file, int line) const
{
    if (!isWritable())
        throwIOException(file, line, QTrans::translatable(context, "Not open for writing"));
}

void QIODevice::checkPosition(const char* file, int line, int64_t position) const
{
    // Only the lower bound is checked, since positions past the end are allowed: QBuffer fills the
    // gap on the next write.
    if (position < 0)
        throwIOException(file, line,
                         QTrans::translatable(context, "Position %1 lies before the start of the device")
                             .arg(static_cast<long long>(position)));
}

void QIODevice::throwIOException(const char* file, int line, const TransString& message)
{
    vrThrow(VrIOException(file, line, message.toString()));
}
