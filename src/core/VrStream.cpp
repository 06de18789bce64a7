// VrStream: values go to the device as their bytes, swapped when asked; every
// length read back is checked against the data left before memory is taken.
#include "VrStream.h"

#include "QIODevice.h"
#include "QTrans.h"
#include "TransString.h"
#include "VrClassRecord.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrLoadCheck.h"
#include "VrObject.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Turns values, arrays, strings and object graphs into bytes on a device and back, swapping the
// byte order where asked. The operators and array calls end in writeBytes() and readBytes(). On an
// opened stream an early end sets streamStatus, which the object calls test before they go on; a
// stream that is not open throws instead. saveObject() numbers objects in the order it first meets
// them and loadObject() rebuilds the same numbering, so data must be loaded in the order it was
// saved. adoptOrDiscard() then accepts or deletes a loaded graph as a whole.
template <typename T>
T swapped(T value)
{
    if constexpr (sizeof(T) == 2)
        return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<uint16_t>(value)));
    else if constexpr (sizeof(T) == 4)
        return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
    else if constexpr (sizeof(T) == 8)
        return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(value)));
    else
        return value;
}

// Counts the terminating NUL, so a name has at most 255 characters. It also separates tags on
// loading: a tag from 1 to 256 is a name length.
constexpr uint32_t MaximumClassNameLength = 256;
// A stream read from a pipe has no known size; its strings arrive in steps
// this large, so memory grows only with data that is really there.
constexpr uint32_t SequentialStringStep = 65536;

[[noreturn]] void throwStreamError(const char* file, int line, const TransString& message)
{
    vrThrow(VrIOException(file, line, message.toString()));
}

} // namespace

VrStream::VrStream(QIODevice* device, const VrObject* container) : dev(device), containerObject(container) {}

VrStream::~VrStream() noexcept(false) = default;

bool VrStream::open(Direction direction)
{
    if (direction != Saving && direction != Loading)
        fatalError("VrStream::open: illegal stream direction.\n");
    // A second open() without close() changes nothing, so the tables of the running transfer
    // survive.
    if (isOpen())
        return false;
    streamDirection = direction;
    streamStatus = StatusOk;
    savedObjects.clear();
    loadedObjects.clear();
    nextReference = FirstReference;
    loadDepth = 0;
    return true;
}

bool VrStream::close()
{
    // The result covers the whole transfer: an error noted by any earlier call makes it false. The
    // tables are emptied, but the objects in them are not deleted.
    bool succeeded = streamStatus == StatusOk;
    streamDirection = Closed;
    savedObjects = {};
    loadedObjects = {};
    nextReference = FirstReference;
    return succeeded;
}

// Swapping is needed when the wanted order differs from the machine's. On a little-endian machine,
// true gives true != false, so values are swapped; isBigEndian() undoes the same comparison.
void VrStream::setBigEndian(bool big) { swapping = big != (std::endian::native == std::endian::big); }

bool VrStream::isBigEndian() const { return swapping != (std::endian::native == std::endian::big); }

void VrStream::position(int64_t offset, int whence)
{
    requireDevice();
    switch (whence) {
    case 0:
        dev->at(offset);
        break;
    case 1:
        dev->at(dev->at() + offset);
        break;
    // The offset counts backwards from the end: with 100 bytes and an offset of 4 the position
    // becomes 96.
    case 2:
        dev->at(dev->size() - offset);
        break;
    default:
        fatalError("VrStream::position: illegal whence %d.\n", whence);
    }
}

int64_t VrStream::position() const
{
    requireDevice();
    return dev->at();
}

void VrStream::requireDevice() const
{
    if (dev == nullptr)
        fatalError("VrStream: the stream has no device; give it one before use.\n");
}

void VrStream::writeBytes(const void* data, int64_t count)
{
    requireDevice();
    if (count <= 0)
        return;
    // A short write is an exception even on an opened stream, unlike a short read, which
    // readBytes() records in the status there.
    int64_t written = dev->writeBlock(data, count);
    if (written != count)
        throwStreamError(__FILE__, __LINE__,
                         QTrans::translatable("VrStream", "Short write: the device took %1 of %2 bytes")
                             .arg(static_cast<long long>(written))
                             .arg(static_cast<long long>(count)));
}

bool VrStream::readBytes(void* data, int64_t count)
{
    requireDevice();
    char* target = static_cast<char*>(data);
    int64_t got = 0;
    // A device may hand over fewer bytes than asked, so reading goes on until the count is met or
    // a call yields nothing. On failure the bytes that did arrive are already in the target.
    while (got < count) {
        int64_t n = dev->readBlock(target + got, count - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got == count)
        return true;
    // An opened stream records the end for its caller to look at; a bare one
    // has nobody who would.
    if (isOpen()) {
        streamStatus = StatusEnd;
        return false;
    }
    throwStreamError(__FILE__, __LINE__, QTrans::translatable("VrStream", "Premature EOF encountered"));
}

template <typename T>
VrStream& VrStream::saveValue(T value)
{
    if (swapping)
        value = swapped(value);
    writeBytes(&value, sizeof(T));
    return *this;
}

template <typename T>
VrStream& VrStream::loadValue(T& value)
{
    // Read into a local first, so that the caller's value keeps its old content when the data ends
    // early.
    T read;
    if (readBytes(&read, sizeof(T)))
        value = swapping ? swapped(read) : read;
    return *this;
}

template <typename T>
void VrStream::saveArray(const T* values, uint32_t count)
{
    if (!swapping || sizeof(T) == 1) {
        writeBytes(values, int64_t(count) * int64_t(sizeof(T)));
        return;
    }
    // The caller's array is const, so swapping happens in a 4096-byte copy on the stack: 512
    // doubles or 1024 32-bit items at a time. 1500 32-bit items go out as 1024 and 476.
    constexpr uint32_t ChunkItems = 4096 / sizeof(T);
    T chunk[ChunkItems];
    while (count > 0) {
        uint32_t items = count < ChunkItems ? count : ChunkItems;
        for (uint32_t i = 0; i < items; i++)
            chunk[i] = swapped(values[i]);
        writeBytes(chunk, int64_t(items) * int64_t(sizeof(T)));
        values += items;
        count -= items;
    }
}

template <typename T>
void VrStream::loadArray(T* values, uint32_t count)
{
    // After an early end the array may be partly filled, with those items still in the stream's
    // byte order.
    if (!readBytes(values, int64_t(count) * int64_t(sizeof(T))))
        return;
    if (swapping && sizeof(T) > 1)
        for (uint32_t i = 0; i < count; i++)
            values[i] = swapped(values[i]);
}

VrStream& VrStream::operator<<(bool value) { return saveValue(uint8_t(value ? 1 : 0)); }
VrStream& VrStream::operator<<(char value) { return saveValue(value); }
VrStream& VrStream::operator<<(int8_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(uint8_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(int16_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(uint16_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(int32_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(uint32_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(int64_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(uint64_t value) { return saveValue(value); }
VrStream& VrStream::operator<<(float value) { return saveValue(value); }
VrStream& VrStream::operator<<(double value) { return saveValue(value); }

// Stores a 32-bit length and then the characters without a NUL: "abc" takes 7 bytes and an empty
// string 4.
VrStream& VrStream::operator<<(const VrString& value)
{
    saveValue(uint32_t(value.length()));
    writeBytes(value.text(), value.length());
    return *this;
}

// Writes the bare characters, with neither length nor NUL, so the VrString operator>> cannot read
// them back. A null pointer writes nothing.
VrStream& VrStream::operator<<(const char* value)
{
    if (value != nullptr)
        writeBytes(value, int64_t(std::strlen(value)));
    return *this;
}

VrStream& VrStream::operator>>(bool& value)
{
    uint8_t byte = 0;
    // Any byte other than 0 reads as true, though saving writes just 0 or 1.
    if (readBytes(&byte, 1))
        value = byte != 0;
    return *this;
}

VrStream& VrStream::operator>>(char& value) { return loadValue(value); }
VrStream& VrStream::operator>>(int8_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(uint8_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(int16_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(uint16_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(int32_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(uint32_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(int64_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(uint64_t& value) { return loadValue(value); }
VrStream& VrStream::operator>>(float& value) { return loadValue(value); }
VrStream& VrStream::operator>>(double& value) { return loadValue(value); }

// The value is replaced only after all characters have arrived; an early end or an exception
// leaves it as it was.
VrStream& VrStream::operator>>(VrString& value)
{
    requireDevice();
    uint32_t length = 0;
    if (!readBytes(&length, sizeof length))
        return *this;
    if (swapping)
        length = swapped(length);
    // VrString takes an int length, so a larger number must be refused before the conversions to
    // int below.
    if (length > uint32_t(INT32_MAX))
        throwStreamError(
            __FILE__, __LINE__,
            QTrans::translatable("VrStream", "Stored string length %1 is more than a string can hold").arg(length));

    // Without a known size the length cannot be checked beforehand. A stored length of 150000 is
    // read as 65536, 65536 and 18928 characters, and a false length costs little more than the
    // data that really came.
    if (dev->isSequential()) {
        VrString text;
        std::vector<char> step(std::min(length, SequentialStringStep));
        uint32_t left = length;
        while (left > 0) {
            uint32_t count = std::min(left, SequentialStringStep);
            if (!readBytes(step.data(), count))
                return *this;
            text.append(step.data(), int(count));
            left -= count;
        }
        value = std::move(text);
        return *this;
    }

    // Here the claimed length is compared with what is left before setLength() takes memory for
    // it.
    int64_t available = dev->bytesLeft();
    if (int64_t(length) > available)
        throwStreamError(
            __FILE__, __LINE__,
            QTrans::translatable("VrStream", "Stored string length %1 exceeds the %2 bytes left in the stream")
                .arg(length)
                .arg(static_cast<long long>(available)));
    VrString text;
    text.setLength(int(length));
    if (length > 0 && !readBytes(text.data(), length))
        return *this;
    value = std::move(text);
    return *this;
}

void VrStream::save(const char* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const int8_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const uint8_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const int16_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const uint16_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const int32_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const uint32_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const int64_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const uint64_t* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const float* values, uint32_t count) { saveArray(values, count); }
void VrStream::save(const double* values, uint32_t count) { saveArray(values, count); }
void VrStream::load(char* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(int8_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(uint8_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(int16_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(uint16_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(int32_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(uint32_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(int64_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(uint64_t* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(float* values, uint32_t count) { loadArray(values, count); }
void VrStream::load(double* values, uint32_t count) { loadArray(values, count); }

void VrStream::saveCount(uint32_t count) { saveValue(count); }

// Reads an item count and refuses one the stream cannot back, so that callers can size their
// storage by it. minimumItemBytes is the least space one item takes in the stream; 0 means unknown
// and leaves MaximumCount as the limit. An early end on an opened stream gives 0.
uint32_t VrStream::loadCount(uint32_t minimumItemBytes)
{
    requireDevice();
    uint32_t count = 0;
    if (!readBytes(&count, sizeof count))
        return 0;
    if (swapping)
        count = swapped(count);
    if (dev->isSequential() || minimumItemBytes == 0) {
        if (count > MaximumCount)
            throwStreamError(
                __FILE__, __LINE__,
                QTrans::translatable("VrStream", "Stored count %1 is beyond the %2 items a stream may hold")
                    .arg(count)
                    .arg(MaximumCount));
        return count;
    }
    // Multiplied in 64 bits, since two 32-bit factors can exceed 32 bits. A count of 1000 with 8
    // bytes each needs 8000; with 500 bytes left it is refused.
    uint64_t needed = uint64_t(count) * minimumItemBytes;
    int64_t available = dev->bytesLeft();
    if (needed > uint64_t(available))
        throwStreamError(
            __FILE__, __LINE__,
            QTrans::translatable("VrStream", "Stored count %1 needs %2 bytes, but only %3 are left in the stream")
                .arg(count)
                .arg(static_cast<unsigned long long>(needed))
                .arg(static_cast<long long>(available)));
    return count;
}

// Writes one 32-bit tag that tells loadObject() what follows: 0 for null, the number of an object
// already saved, or the length of a class name. After a name length come a zero word, the name
// with its NUL and the object's own data.
void VrStream::saveObject(const VrObject* object)
{
    if (streamDirection != Saving)
        fatalError("VrStream::saveObject: wrong stream direction.\n");
    if (streamStatus != StatusOk)
        return;
    if (object == nullptr) {
        saveValue(uint32_t(0));
        return;
    }
    auto known = savedObjects.find(object);
    if (known != savedObjects.end()) {
        saveValue(known->second);
        return;
    }
    const char* name = object->className();
    uint32_t length = uint32_t(std::strlen(name)) + 1;
    if (length > MaximumClassNameLength) {
        streamStatus = StatusFormat;
        return;
    }
    // The number is given before the object saves its content. An object that leads back to itself
    // then finds its own entry and writes a reference, where it would otherwise recurse without
    // end.
    savedObjects.emplace(object, nextReference++);
    saveValue(length);
    saveValue(uint32_t(0));
    writeBytes(name, length);
    object->save(*this);
}

void VrStream::loadObject(VrObject*& object) { loadObject(object, VrObject::metaClass); }

// Reads what saveObject() wrote. The object is set to null first and stays null for a null tag, a
// bad format, an early end in the header or an exception. If the data ends inside the object's own
// content, the object can still be handed over, so callers must look at the status as well.
void VrStream::loadObject(VrObject*& object, const VrClassRecord& expected)
{
    if (streamDirection != Loading)
        fatalError("VrStream::loadObject: wrong stream direction.\n");
    object = nullptr;
    if (streamStatus != StatusOk)
        return;
    uint32_t tag = 0;
    if (!readBytes(&tag, sizeof tag))
        return;
    if (swapping)
        tag = swapped(tag);
    if (tag == 0)
        return;

    if (tag >= FirstReference) {
        // References count from FirstReference in loading order, so the first object made has
        // index 0.
        uint32_t index = tag - FirstReference;
        if (index >= loadedObjects.size()) {
            streamStatus = StatusFormat;
            return;
        }
        // The entry is null when its graph was discarded earlier; the reference then loads as
        // null. It may also be an object whose load() is still running.
        VrObject* known = loadedObjects[index];
        if (known != nullptr && !known->inheritsFrom(&expected))
            throwStreamError(
                __FILE__, __LINE__,
                QTrans::translatable("VrStream", "Object reference %1 names a '%2' where a '%3' was expected")
                    .arg(index)
                    .arg(known->className())
                    .arg(expected.name()));
        object = known;
        return;
    }

    // A tag longer than a name may be, yet below FirstReference, is neither a name length nor a
    // reference.
    if (tag > MaximumClassNameLength) {
        streamStatus = StatusFormat;
        return;
    }
    uint32_t reserved = 0;
    char name[MaximumClassNameLength + 1];
    if (!readBytes(&reserved, sizeof reserved) || !readBytes(name, tag))
        return;
    // The name's NUL must be the last byte of its stored length.
    if (reserved != 0 || name[tag - 1] != '\0' || std::strlen(name) != tag - 1) {
        streamStatus = StatusFormat;
        return;
    }

    VrObject* created = VrClassRecord::createForLoading(name, expected);
    size_t index = loadedObjects.size();
    // Entered before its own load() runs, so references from inside its data back to it resolve,
    // and so that the index matches the number saveObject() gave it.
    loadedObjects.push_back(created);
    nextReference++;
    // The outermost call owns what the nested ones make: they are checked, or deleted, together.
    const bool outermost = loadDepth == 0;
    loadDepth++;
    try {
        created->load(*this);
    } catch (...) {
        // The depth has to be restored on this way out too, or the next outermost call would take
        // itself for a nested one and skip the check. A nested call leaves the deleting to the
        // outermost, whose object may already link to the nested ones.
        loadDepth--;
        if (outermost)
            adoptOrDiscard(index, true);
        throw;
    }
    loadDepth--;
    if (outermost)
        adoptOrDiscard(index, false);
    object = created;
}

// Settles all objects from firstMade on, that is the outermost object and those nested in it. On
// success they stay; if the check throws, the method calls itself with failed set, deletes them
// and passes the exception on.
void VrStream::adoptOrDiscard(size_t firstMade, bool failed)
{
    const std::vector<VrObject*> made(loadedObjects.begin() + std::ptrdiff_t(firstMade), loadedObjects.end());
    VrLoadCheck check(made);
    if (!failed) {
        try {
            check.run();
            return;
        } catch (...) {
            adoptOrDiscard(firstMade, true);
            throw;
        }
    }
    // Links first, then the objects: no destructor follows a link into the refused graph.
    for (VrObject* object : made)
        if (object)
            object->forgetLoadedLinks(check);
    for (VrObject* object : made)
        delete object;
    // The entries stay as nulls so that later indexes keep their meaning and no reference can
    // reach a deleted object.
    for (size_t i = firstMade; i < loadedObjects.size(); i++)
        loadedObjects[i] = nullptr;
}
