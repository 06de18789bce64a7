// QBuffer: reads and writes in memory. An own block grows geometrically on
// writing; a caller's block keeps its length.
#include "QBuffer.h"

#include "QTrans.h"
#include "TransString.h"
#include "VrAllocGuard.h"
#include "VrMemoryException.h"
#include "VrString.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

// Moves bytes between callers and one contiguous block, where length marks the end of the content,
// capacity the room behind it, and the base class keeps the position. Writes, growing truncates
// and reserveTail pass through reserve, the one place that allocates or refuses to. Public calls
// take the guard from hold(), directly or through writeBlock, while resize and reserve rely on
// their caller holding it. Growth may move the block, so a pointer into it lasts only until the
// next call that grows or clears the buffer.
QBuffer::QBuffer() : QIODevice("QBuffer") {}

// capacity starts from the member, not the parameter, so a null block given with length 100 ends
// up with 0 for both. This needs length declared before capacity in the class.
QBuffer::QBuffer(void* block, int64_t length)
    : QIODevice("QBuffer"), bytes(static_cast<uint8_t*>(block)), length(block ? length : 0), capacity(this->length),
      owned(false)
{
}

QBuffer::QBuffer(const void* block, int64_t length) : QBuffer(const_cast<void*>(block), length) { readOnly = true; }

QBuffer::~QBuffer() noexcept(false)
{
    if (owned)
        std::free(bytes);
}

void QBuffer::clear()
{
    auto guard = hold();
    // For a caller's block nothing changes here, not even the position.
    if (!owned)
        return;
    std::free(bytes);
    bytes = nullptr;
    length = 0;
    capacity = 0;
    setPosition(0);
}

uint8_t* QBuffer::reserveTail(int64_t count)
{
    auto guard = hold();
    reserve(length + count);
    return bytes + length;
}

void QBuffer::commitTail(int64_t count)
{
    auto guard = hold();
    // Committing less than was reserved is normal: after reserveTail(65536), a commit of 5536
    // makes just those bytes content.
    if (count < 0 || length + count > capacity)
        fatalError("QBuffer::commitTail: %lld bytes do not fit the reserved space.\n", static_cast<long long>(count));
    length += count;
}

bool QBuffer::open(uint32_t mode)
{
    auto guard = hold();
    if (checkReopen(__FILE__, __LINE__, mode))
        return true;
    // An own buffer may be null here, because the first write allocates it.
    if (!owned && bytes == nullptr)
        throwIOException(__FILE__, __LINE__, QTrans::translatable("QBuffer", "Buffer does not exist"));
    if (readOnly && (mode & ModeWrite))
        throwIOException(__FILE__, __LINE__, QTrans::translatable("QBuffer", "Buffer is read-only"));
    setFlags(mode | StateOpen);
    if (mode & ModeTruncate)
        length = 0;
    setPosition((mode & ModeAppend) ? length : 0);
    return true;
}

void QBuffer::close()
{
    auto guard = hold();
    // The content and its length outlive closing, so a later open can read them again; clear is
    // what frees an own block.
    setFlags(0);
    setPosition(0);
}

int64_t QBuffer::size() const
{
    auto guard = hold();
    return length;
}

void QBuffer::truncate(int64_t size)
{
    auto guard = hold();
    requireWritable(__FILE__, __LINE__);
    checkPosition(__FILE__, __LINE__, size);
    // Growing fills with zeros through resize, while shrinking only moves length and keeps the
    // room. The position may then lie past the end, where reads return 0.
    if (size > length)
        resize(size);
    else
        length = size;
}

void QBuffer::at(int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    setPosition(position);
}

int64_t QBuffer::readBlock(void* data, int64_t maximum)
{
    auto guard = hold();
    requireReadable(__FILE__, __LINE__);
    int64_t position = this->position();
    if (maximum <= 0 || position >= length)
        return 0;
    int64_t count = std::min(maximum, length - position);
    std::memcpy(data, bytes + position, size_t(count));
    setPosition(position + count);
    return count;
}

int64_t QBuffer::writeBlock(const void* data, int64_t count)
{
    auto guard = hold();
    requireWritable(__FILE__, __LINE__);
    if (count <= 0)
        return 0;
    int64_t position = (mode() & ModeAppend) ? length : this->position();
    // Tested by subtraction, since position + count could itself overflow.
    if (count > INT64_MAX - position)
        throwIOException(__FILE__, __LINE__,
                         QTrans::translatable("QBuffer", "Write beyond the largest possible buffer"));
    int64_t end = position + count;
    if (end > length) {
        // This can throw, so it runs before length, content or position change. With length 10,
        // position 15 and 3 bytes to write, end is 18: bytes 10 to 14 become zero and the data
        // fills 15 to 17.
        reserve(end);
        // Seeking past the end and writing leaves a gap: it reads as zeros.
        if (position > length)
            std::memset(bytes + length, 0, size_t(position - length));
        length = end;
    }
    std::memcpy(bytes + position, data, size_t(count));
    setPosition(end);
    return count;
}

int QBuffer::getch()
{
    auto guard = hold();
    requireReadable(__FILE__, __LINE__);
    int64_t position = this->position();
    if (position >= length)
        return -1;
    setPosition(position + 1);
    return bytes[position];
}

int QBuffer::putch(int byte)
{
    unsigned char value = static_cast<unsigned char>(byte);
    writeBlock(&value, 1);
    return value;
}

void QBuffer::resize(int64_t count)
{
    int64_t oldLength = length;
    reserve(count);
    // count must not be below the old length, or the difference turns into a huge size_t; truncate
    // ensures this.
    std::memset(bytes + oldLength, 0, size_t(count - oldLength));
    length = count;
}

void QBuffer::reserve(int64_t count)
{
    if (count <= capacity)
        return;
    if (!owned)
        throwIOException(__FILE__, __LINE__,
                         QTrans::translatable("QBuffer", "Write of %1 bytes beyond the end of a buffer of %2 bytes")
                             .arg(static_cast<long long>(count))
                             .arg(static_cast<long long>(capacity)));
    // From an empty buffer, a request for 10 bytes gets 4096; from 4096, a request for 5000 gets
    // 6144 and one for 10000 gets exactly 10000.
    int64_t grown = capacity < 4096 ? 4096 : capacity + capacity / 2;
    int64_t wanted = count > grown ? count : grown;
    bool refused = uint64_t(wanted) > SIZE_MAX / 2 || VrAllocGuard::injectedFailure();
    // The result goes into its own variable, because a failed realloc leaves the old block
    // allocated and bytes must keep pointing to it.
    void* block = refused ? nullptr : std::realloc(bytes, size_t(wanted));
    if (block == nullptr)
        VRERRH_THROW_MEMORY();
    bytes = static_cast<uint8_t*>(block);
    capacity = wanted;
}
