// VrObjectList: the count word before the elements, capacity in steps of 16, one shared empty block.
#include "VrObjectList.h"

#include "VrClassRecord.h"
#include "VrObject.h"
#include "VrStream.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The count word and one null element; never written, so every empty list can share it.
constinit intptr_t emptyBlock[2] = {0, 0};

constexpr size_t capacityFor(int32_t count)
{
    return count <= 0 ? 0 : (size_t(count) + 15) & ~size_t(15);
}

intptr_t* blockOf(VrObject** elements)
{
    return reinterpret_cast<intptr_t*>(elements) - 1;
}

VrObject** elementsOf(void* block)
{
    return reinterpret_cast<VrObject**>(static_cast<intptr_t*>(block) + 1);
}

// A block for the capacity plus the count word; std::bad_alloc when it cannot be had.
size_t blockBytes(size_t capacity)
{
    if (capacity > SIZE_MAX / sizeof(VrObject*) - 1)
        throw std::bad_alloc();
    return (capacity + 1) * sizeof(VrObject*);
}

} // namespace

VrObject** VrObjectList::sharedEmpty()
{
    return elementsOf(emptyBlock);
}

bool VrObjectList::isShared() const
{
    return elements == sharedEmpty();
}

VrObjectList::VrObjectList(const VrObjectList& other)
{
    *this = other;
}

VrObjectList::VrObjectList(VrObjectList&& other) noexcept
{
    *this = static_cast<VrObjectList&&>(other);
}

VrObjectList& VrObjectList::operator=(const VrObjectList& other)
{
    if (this == &other)
        return *this;
    const int32_t n = other.count();
    setCount(n);
    if (n > 0)
        std::memcpy(elements, other.elements, size_t(n) * sizeof(VrObject*));
    return *this;
}

VrObjectList& VrObjectList::operator=(VrObjectList&& other) noexcept
{
    if (this != &other) {
        clear();
        elements = other.elements;
        other.elements = sharedEmpty();
    }
    return *this;
}

VrObjectList::~VrObjectList()
{
    clear();
}

VrObject* VrObjectList::operator[](int32_t index) const
{
    assert(index >= 0 && index < count());
    return elements[index];
}

VrObject*& VrObjectList::operator[](int32_t index)
{
    assert(index >= 0 && index < count());
    return elements[index];
}

void VrObjectList::reallocate(int32_t newCount)
{
    const int32_t oldCount = count();
    const size_t oldCapacity = capacityFor(oldCount);
    const size_t newCapacity = capacityFor(newCount);
    if (newCapacity != oldCapacity) {
        void* oldBlock = isShared() ? nullptr : blockOf(elements);
        void* block = std::realloc(oldBlock, blockBytes(newCapacity));
        if (block == nullptr)
            throw std::bad_alloc();
        elements = elementsOf(block);
    }
    if (newCount > oldCount)
        std::memset(elements + oldCount, 0, size_t(newCount - oldCount) * sizeof(VrObject*));
    setCountWord(newCount);
}

void VrObjectList::setCount(int32_t newCount)
{
    if (newCount <= 0) {
        clear();
        return;
    }
    reallocate(newCount);
}

void VrObjectList::clear()
{
    if (isShared())
        return;
    std::free(blockOf(elements));
    elements = sharedEmpty();
}

void VrObjectList::insert(int32_t position, VrObject* object)
{
    const int32_t n = count();
    if (n == INT32_MAX)
        throw std::bad_alloc();
    const int32_t at = position <= 0 ? 0 : position >= n ? n : position;
    reallocate(n + 1);
    std::memmove(elements + at + 1, elements + at, size_t(n - at) * sizeof(VrObject*));
    elements[at] = object;
}

void VrObjectList::append(VrObject* object)
{
    insert(count(), object);
}

void VrObjectList::replace(int32_t index, VrObject* object)
{
    if (index < 0)
        insert(0, object);
    else if (index < count())
        elements[index] = object;
    else
        append(object);
}

void VrObjectList::remove(int32_t index)
{
    const int32_t n = count();
    if (index < 0 || index >= n)
        return;
    std::memmove(elements + index, elements + index + 1, size_t(n - index - 1) * sizeof(VrObject*));
    setCount(n - 1);
}

int32_t VrObjectList::find(const VrObject* object) const
{
    const int32_t n = count();
    for (int32_t i = 0; i < n; i++)
        if (elements[i] == object)
            return i;
    return -1;
}

void VrObjectList::save(VrStream& stream) const
{
    const int32_t n = count();
    stream.saveCount(uint32_t(n));
    for (int32_t i = 0; i < n; i++)
        stream.saveObject(elements[i]);
}

void VrObjectList::load(VrStream& stream)
{
    load(stream, VrObject::metaClass);
}

void VrObjectList::load(VrStream& stream, const VrClassRecord& expected)
{
    // Every element takes at least its 32-bit tag, so the count is checked against the data left.
    const uint32_t n = stream.loadCount(4);
    clear();
    // The list grows with what is actually read: a count on a device of unknown size cannot
    // claim memory the data does not back.
    // An object made before the data ran out is kept, so that the owner frees it.
    for (uint32_t i = 0; i < n; i++) {
        VrObject* object = nullptr;
        stream.loadObject(object, expected);
        if (stream.status() != VrStream::StatusOk && object == nullptr)
            break;
        append(object);
    }
}
