// QValueList: a list of values over the standard list.
#pragma once

#include "VrAllocGuard.h"
#include "VrOutput.h"

#include <algorithm>
#include <list>

template <typename T>
class QValueList {
public:
    using iterator = typename std::list<T>::iterator;
    using const_iterator = typename std::list<T>::const_iterator;

    QValueList() = default;
    QValueList(const QValueList& other) : values(VR_ALLOC_GUARDED(std::list<T>(other.values))) {}
    QValueList(QValueList&& other) noexcept = default;
    QValueList& operator=(const QValueList& other)
    {
        if (this != &other) {
            std::list<T> copy = VR_ALLOC_GUARDED(std::list<T>(other.values));
            values.swap(copy);
        }
        return *this;
    }
    QValueList& operator=(QValueList&& other) noexcept = default;

    int count() const { return static_cast<int>(values.size()); }
    bool isEmpty() const { return values.empty(); }

    iterator append(const T& value) { return insert(values.end(), value); }
    iterator prepend(const T& value) { return insert(values.begin(), value); }
    iterator insert(iterator before, const T& value) { return VR_ALLOC_GUARDED(values.insert(before, value)); }
    QValueList& operator+=(const T& value)
    {
        append(value);
        return *this;
    }
    QValueList& operator<<(const T& value) { return *this += value; }

    // Returns the position after the removed value.
    iterator remove(iterator at) { return values.erase(at); }
    // Removes every value equal to value; returns how many there were.
    int remove(const T& value)
    {
        int before = count();
        values.remove(value);
        return before - count();
    }
    void clear() { values.clear(); }

    iterator find(const T& value) { return std::find(values.begin(), values.end(), value); }
    const_iterator find(const T& value) const { return std::find(values.begin(), values.end(), value); }
    // Index of the first value equal to value, or -1.
    int findIndex(const T& value) const
    {
        auto hit = find(value);
        return hit == values.end() ? -1 : static_cast<int>(std::distance(values.begin(), hit));
    }
    int contains(const T& value) const { return static_cast<int>(std::count(values.begin(), values.end(), value)); }

    T& first() { return *checked(0, "first"); }
    const T& first() const { return *checked(0, "first"); }
    T& last() { return *checked(count() - 1, "last"); }
    const T& last() const { return *checked(count() - 1, "last"); }
    T& operator[](int index) { return *checked(index, "operator[]"); }
    const T& operator[](int index) const { return *checked(index, "operator[]"); }

    iterator begin() { return values.begin(); }
    iterator end() { return values.end(); }
    const_iterator begin() const { return values.begin(); }
    const_iterator end() const { return values.end(); }

    bool operator==(const QValueList& other) const { return values == other.values; }

private:
    const_iterator checked(int index, const char* operation) const
    {
        if (index < 0 || index >= count())
            fatalError("QValueList::%s: index %d outside a list of %d values.\n", operation, index, count());
        return std::next(values.begin(), index);
    }
    iterator checked(int index, const char* operation)
    {
        if (index < 0 || index >= count())
            fatalError("QValueList::%s: index %d outside a list of %d values.\n", operation, index, count());
        return std::next(values.begin(), index);
    }

    std::list<T> values;
};
