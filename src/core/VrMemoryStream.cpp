// VrMemoryStream: the stream makes its QBuffer at open and deletes it at
// close, so the memory of an own block lives exactly as long as the stream's use.
#include "VrMemoryStream.h"

#include "QBuffer.h"
#include "VrException.h"
#include "VrMemoryException.h"

#include <new>

// Puts a VrStream on top of memory. The open overloads that take a block check their arguments
// first; each one then opens the base stream and passes a new QBuffer to openOver(), which opens
// it and makes it the device. Until that has succeeded, and again after close(), data() gives null
// and size() gives 0.
VrMemoryStream::VrMemoryStream(const VrObject* container) : VrStream(nullptr, container) {}

VrMemoryStream::~VrMemoryStream() noexcept(false)
{
    VRERRH_DESTRUCTOR_BEGIN
    close();
    VRERRH_DESTRUCTOR_END
}

bool VrMemoryStream::open(Direction direction)
{
    if (!VrStream::open(direction))
        return false;
    // The non-throwing new returns null on failure, so openOver() can close the base stream before
    // it reports the lack of memory.
    return openOver(direction, new (std::nothrow) QBuffer());
}

bool VrMemoryStream::open(Direction direction, void* bytes, int64_t length)
{
    // A block of unknown length would let data run past its end.
    if (length < 0)
        fatalError("VrMemoryStream::open: the caller's block needs its length.\n");
    if (!VrStream::open(direction))
        return false;
    return openOver(direction, new (std::nothrow) QBuffer(bytes, length));
}

bool VrMemoryStream::open(Direction direction, const void* bytes, int64_t length)
{
    if (length < 0)
        fatalError("VrMemoryStream::open: the caller's block needs its length.\n");
    if (direction != Loading)
        fatalError("VrMemoryStream::open: a read-only block can only be loaded from.\n");
    if (!VrStream::open(direction))
        return false;
    return openOver(direction, new (std::nothrow) QBuffer(bytes, length));
}

bool VrMemoryStream::openOver(Direction direction, QBuffer* made)
{
    if (made == nullptr) {
        VrStream::close();
        VRERRH_THROW_MEMORY();
    }
    try {
        made->open(direction == Loading ? QIODevice::ModeRead : QIODevice::ModeWrite);
    } catch (...) {
        // Nothing else owns the buffer yet: the member is set only after its open has succeeded.
        delete made;
        VrStream::close();
        throw;
    }
    buffer = made;
    setDevice(made);
    return true;
}

bool VrMemoryStream::close()
{
    // The base closes while its device is still attached; the buffer goes afterwards.
    bool succeeded = VrStream::close();
    if (buffer != nullptr) {
        QBuffer* made = buffer;
        // Cleared before the delete, so a second close() finds nothing to free.
        buffer = nullptr;
        setDevice(nullptr);
        delete made;
    }
    return succeeded;
}

const uint8_t* VrMemoryStream::data() const { return buffer ? buffer->data() : nullptr; }

int64_t VrMemoryStream::size() const { return buffer ? buffer->size() : 0; }
