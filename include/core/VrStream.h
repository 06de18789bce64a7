// VrStream: binary values, strings and object graphs on a device, in the
// host's byte order or swapped. Every size in the format is fixed-width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QIODevice;
class VrClassRecord;
class VrObject;
class VrString;

class VrStream {
public:
    enum Direction { Closed = 0, Saving = 1, Loading = 2 };
    enum Status {
        StatusOk = 0,
        StatusEnd = 1,
        StatusFormat = 5,
        StatusUnknownClass = 6,
        StatusNoMemory = 7,
    };

    // Neither the device nor the container is owned.
    explicit VrStream(QIODevice* device = nullptr, const VrObject* container = nullptr);
    VrStream(const VrStream&) = delete;
    VrStream& operator=(const VrStream&) = delete;
    // Streams owning their device close it here, so this may throw.
    virtual ~VrStream() noexcept(false);

    // Starts saving or loading: clears the status and the object table.
    // Answers false when the stream is open already. Any other direction than
    // Saving or Loading is a fatal error.
    bool open(Direction direction);
    // Ends the stream's use; true when no error was recorded.
    virtual bool close();
    bool isOpen() const { return streamDirection != Closed; }
    Direction direction() const { return streamDirection; }

    QIODevice* device() const { return dev; }
    void setDevice(QIODevice* device) { dev = device; }
    const VrObject* container() const { return containerObject; }

    int status() const { return streamStatus; }
    void setStatus(int status) { streamStatus = status; }

    // Swap every multi-byte value relative to the host's order.
    void swapBytes(bool swap) { swapping = swap; }
    bool swapBytes() const { return swapping; }
    // The same choice put as the order of the bytes in the data.
    void setBigEndian(bool big);
    bool isBigEndian() const;

    // whence 0: from the start; 1: from the current position; 2: size - offset.
    void position(int64_t offset, int whence = 0);
    int64_t position() const;

    VrStream& operator<<(bool value);
    VrStream& operator<<(char value);
    VrStream& operator<<(int8_t value);
    VrStream& operator<<(uint8_t value);
    VrStream& operator<<(int16_t value);
    VrStream& operator<<(uint16_t value);
    VrStream& operator<<(int32_t value);
    VrStream& operator<<(uint32_t value);
    VrStream& operator<<(int64_t value);
    VrStream& operator<<(uint64_t value);
    VrStream& operator<<(float value);
    VrStream& operator<<(double value);
    // Its 32-bit length, then the characters without NUL.
    VrStream& operator<<(const VrString& value);
    // The characters only.
    VrStream& operator<<(const char* value);

    VrStream& operator>>(bool& value);
    VrStream& operator>>(char& value);
    VrStream& operator>>(int8_t& value);
    VrStream& operator>>(uint8_t& value);
    VrStream& operator>>(int16_t& value);
    VrStream& operator>>(uint16_t& value);
    VrStream& operator>>(int32_t& value);
    VrStream& operator>>(uint32_t& value);
    VrStream& operator>>(int64_t& value);
    VrStream& operator>>(uint64_t& value);
    VrStream& operator>>(float& value);
    VrStream& operator>>(double& value);
    // A stored length beyond the data left is a VrIOException, before anything
    // is allocated.
    VrStream& operator>>(VrString& value);

    void save(const char* values, uint32_t count);
    void save(const int8_t* values, uint32_t count);
    void save(const uint8_t* values, uint32_t count);
    void save(const int16_t* values, uint32_t count);
    void save(const uint16_t* values, uint32_t count);
    void save(const int32_t* values, uint32_t count);
    void save(const uint32_t* values, uint32_t count);
    void save(const int64_t* values, uint32_t count);
    void save(const uint64_t* values, uint32_t count);
    void save(const float* values, uint32_t count);
    void save(const double* values, uint32_t count);
    void load(char* values, uint32_t count);
    void load(int8_t* values, uint32_t count);
    void load(uint8_t* values, uint32_t count);
    void load(int16_t* values, uint32_t count);
    void load(uint16_t* values, uint32_t count);
    void load(int32_t* values, uint32_t count);
    void load(uint32_t* values, uint32_t count);
    void load(int64_t* values, uint32_t count);
    void load(uint64_t* values, uint32_t count);
    void load(float* values, uint32_t count);
    void load(double* values, uint32_t count);

    // An element count ahead of a sequence, as a 32-bit value. Loading checks
    // that count × minimumItemBytes fits in the data left (or, on a device of
    // unknown size or for items that may take no bytes, that the count stays
    // within MaximumCount), so that a corrupt count is a VrIOException instead
    // of a huge allocation.
    static constexpr uint32_t MaximumCount = 1u << 24;
    void saveCount(uint32_t count);
    uint32_t loadCount(uint32_t minimumItemBytes = 1);

    // An object by class name with its data, or a reference to one written
    // before; null is the word 0.
    void saveObject(const VrObject* object);
    // Creates only classes derived from expected; a class name the program
    // does not know, or does not expect there, is a VrIOException. The
    // objects one outermost call made are checked together (VrLoadCheck)
    // before they are handed over; when the check or the data refuses them,
    // every object the call made is deleted, once each, and the
    // VrIOException goes on to the caller.
    void loadObject(VrObject*& object);
    void loadObject(VrObject*& object, const VrClassRecord& expected);
    template <typename T>
    void loadObject(T*& object)
    {
        VrObject* loaded = nullptr;
        loadObject(loaded, T::metaClass);
        object = static_cast<T*>(loaded);
    }
    // Loading: every object made since open, in the order of their references; null where a
    // refused load deleted it.
    const std::vector<VrObject*>& madeObjects() const { return loadedObjects; }

private:
    template <typename T>
    VrStream& saveValue(T value);
    template <typename T>
    VrStream& loadValue(T& value);
    template <typename T>
    void saveArray(const T* values, uint32_t count);
    template <typename T>
    void loadArray(T* values, uint32_t count);
    void writeBytes(const void* data, int64_t count);
    // True when all count bytes arrived; otherwise records or throws the
    // premature end.
    bool readBytes(void* data, int64_t count);
    void requireDevice() const;

    QIODevice* dev = nullptr;
    const VrObject* containerObject = nullptr;
    Direction streamDirection = Closed;
    bool swapping = false;
    int streamStatus = StatusOk;
    // Objects met since open, under their reference numbers.
    std::unordered_map<const VrObject*, uint32_t> savedObjects;
    std::vector<VrObject*> loadedObjects;
    uint32_t nextReference = FirstReference;
    // How deep loadObject calls are nested in each other.
    int loadDepth = 0;
    void adoptOrDiscard(size_t firstMade, bool failed);

    static constexpr uint32_t FirstReference = 0x80000000u;
};
