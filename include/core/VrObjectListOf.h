// VrObjectListOf: an object list whose elements are all of one class of the object model.
// Elements are stored as VrObject pointers and converted on the way out, so classes with several
// bases keep their pointer adjustment.
#pragma once

#include "VrObjectList.h"

#include <cstddef>
#include <iterator>

template <typename T>
class VrObjectListOf : public VrObjectList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        Iterator() = default;
        explicit Iterator(VrObject* const* at) : at(at) {}
        T* operator*() const { return static_cast<T*>(*at); }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++at;
            return before;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        VrObject* const* at = nullptr;
    };

    T* operator[](int32_t index) const { return static_cast<T*>(VrObjectList::operator[](index)); }

    Iterator begin() const { return Iterator(VrObjectList::begin()); }
    Iterator end() const { return Iterator(VrObjectList::end()); }

    void insert(int32_t position, T* object) { VrObjectList::insert(position, object); }
    void append(T* object) { VrObjectList::append(object); }
    void replace(int32_t index, T* object) { VrObjectList::replace(index, object); }
    int32_t find(const T* object) const { return VrObjectList::find(object); }

    // Loading creates only T or classes derived from it.
    void load(VrStream& stream) { VrObjectList::load(stream, T::metaClass); }
};
