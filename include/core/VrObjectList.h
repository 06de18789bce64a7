// VrObjectList: a growable array of object pointers that does not own the objects.
// The count sits in the word before the first element; every empty list shares one static block.
#pragma once

#include <cstdint>

class VrClassRecord;
class VrObject;
class VrStream;

class VrObjectList {
public:
    VrObjectList() = default;
    VrObjectList(const VrObjectList& other);
    VrObjectList(VrObjectList&& other) noexcept;
    VrObjectList& operator=(const VrObjectList& other);
    VrObjectList& operator=(VrObjectList&& other) noexcept;
    // Frees the array only; owners delete the elements themselves.
    virtual ~VrObjectList();

    int32_t count() const { return int32_t(countWord()); }
    bool empty() const { return count() == 0; }

    VrObject* operator[](int32_t index) const;
    VrObject*& operator[](int32_t index);

    VrObject* const* begin() const { return elements; }
    VrObject* const* end() const { return elements + count(); }
    // The first element; the shared empty block when the list is empty.
    VrObject* const* data() const { return elements; }

    // A position of 0 or less inserts at the front, one past the last element or beyond appends.
    void insert(int32_t position, VrObject* object);
    void append(VrObject* object);
    // An index below 0 prepends, one inside the list overwrites, one at or past the end appends.
    void replace(int32_t index, VrObject* object);
    // Takes out the element at the index and closes the gap; an index outside the list does nothing.
    void remove(int32_t index);
    // The index of the first element equal to the object, or -1.
    int32_t find(const VrObject* object) const;
    void clear();
    // Resizes, zero-filling new elements; 0 or less frees the array.
    void setCount(int32_t newCount);

    // The count as a 32-bit value, then each element through the stream's object saving.
    void save(VrStream& stream) const;
    // Reads what save wrote. Each element must be of the expected class or derived from it.
    void load(VrStream& stream);
    void load(VrStream& stream, const VrClassRecord& expected);

private:
    intptr_t countWord() const { return reinterpret_cast<const intptr_t*>(elements)[-1]; }
    void setCountWord(intptr_t value) { reinterpret_cast<intptr_t*>(elements)[-1] = value; }
    bool isShared() const;
    void reallocate(int32_t newCount);

    VrObject** elements = sharedEmpty();
    static VrObject** sharedEmpty();
};
