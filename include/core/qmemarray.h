// QMemArray: a resizable array of plain values over the standard vector.
#pragma once

#include "VrAllocGuard.h"
#include "VrOutput.h"

#include <algorithm>
#include <vector>

template <typename T>
class QMemArray {
public:
    using iterator = T*;
    using const_iterator = const T*;

    QMemArray() = default;
    // size zero-initialised values.
    explicit QMemArray(int size) { resize(size); }
    QMemArray(const QMemArray& other) : values(VR_ALLOC_GUARDED(std::vector<T>(other.values))) {}
    QMemArray(QMemArray&& other) noexcept = default;
    QMemArray& operator=(const QMemArray& other)
    {
        if (this != &other)
            VR_ALLOC_GUARDED(values.assign(other.values.begin(), other.values.end()));
        return *this;
    }
    QMemArray& operator=(QMemArray&& other) noexcept = default;

    int size() const { return static_cast<int>(values.size()); }
    int count() const { return size(); }
    bool isEmpty() const { return values.empty(); }

    T* data() { return values.data(); }
    const T* data() const { return values.data(); }

    // New values are zero-initialised.
    void resize(int newSize) { VR_ALLOC_GUARDED(values.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0)); }
    void truncate(int newSize)
    {
        if (newSize < size())
            resize(newSize);
    }
    void append(const T& value) { VR_ALLOC_GUARDED(values.push_back(value)); }
    // Removes n values from index on, clipped to the array.
    void remove(int index, int n = 1)
    {
        if (index < 0 || n <= 0 || index >= size())
            return;
        int last = n > size() - index ? size() : index + n;
        values.erase(values.begin() + index, values.begin() + last);
    }
    // Sets every value to value, after resizing to newSize when that is 0 or more.
    QMemArray& fill(const T& value, int newSize = -1)
    {
        if (newSize >= 0)
            resize(newSize);
        std::fill(values.begin(), values.end(), value);
        return *this;
    }
    QMemArray& assign(const T* source, int n)
    {
        if (!source || n <= 0)
            values.clear();
        else
            VR_ALLOC_GUARDED(values.assign(source, source + n));
        return *this;
    }

    T& at(int index) { return values[checked(index)]; }
    const T& at(int index) const { return values[checked(index)]; }
    T& operator[](int index) { return values[static_cast<size_t>(index)]; }
    const T& operator[](int index) const { return values[static_cast<size_t>(index)]; }

    // Index of the first value equal to value at or after from, or -1.
    int find(const T& value, int from = 0) const
    {
        if (from < 0)
            from = 0;
        for (int i = from; i < size(); ++i)
            if (values[static_cast<size_t>(i)] == value)
                return i;
        return -1;
    }
    int contains(const T& value) const { return static_cast<int>(std::count(values.begin(), values.end(), value)); }
    void sort() { std::sort(values.begin(), values.end()); }
    // Index of a value equal to value in a sorted array, or -1.
    int bsearch(const T& value) const
    {
        auto hit = std::lower_bound(values.begin(), values.end(), value);
        return hit != values.end() && !(value < *hit) ? static_cast<int>(hit - values.begin()) : -1;
    }

    iterator begin() { return values.data(); }
    iterator end() { return values.data() + values.size(); }
    const_iterator begin() const { return values.data(); }
    const_iterator end() const { return values.data() + values.size(); }

    bool operator==(const QMemArray& other) const { return values == other.values; }

private:
    size_t checked(int index) const
    {
        if (index < 0 || index >= size())
            fatalError("QMemArray::at: index %d outside an array of %d values.\n", index, size());
        return static_cast<size_t>(index);
    }

    std::vector<T> values;
};
