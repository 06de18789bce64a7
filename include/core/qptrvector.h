// QPtrVector: a vector of item pointers over the standard vector; slots may be
// null. With autoDelete set it owns its items and deletes each one it drops.
#pragma once

#include "VrAllocGuard.h"

#include <algorithm>
#include <utility>
#include <vector>

template <typename T>
class QPtrVector {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    QPtrVector() = default;
    // size null slots.
    explicit QPtrVector(int size) { resize(size); }
    // A copy shares the items, so it never owns them.
    QPtrVector(const QPtrVector& other) : items(VR_ALLOC_GUARDED(std::vector<T*>(other.items))) {}
    QPtrVector& operator=(const QPtrVector& other)
    {
        if (this != &other) {
            std::vector<T*> copy = VR_ALLOC_GUARDED(std::vector<T*>(other.items));
            clear();
            items.swap(copy);
        }
        return *this;
    }
    virtual ~QPtrVector() { clear(); }

    bool autoDelete() const { return deleting; }
    void setAutoDelete(bool enable) { deleting = enable; }

    // Number of slots.
    int size() const { return static_cast<int>(items.size()); }
    // Number of slots that hold an item.
    int count() const { return static_cast<int>(items.size() - std::count(items.begin(), items.end(), nullptr)); }
    bool isEmpty() const { return count() == 0; }

    // Growing adds null slots; shrinking passes the dropped items to deleteItem.
    void resize(int newSize)
    {
        if (newSize < 0)
            newSize = 0;
        while (size() > newSize) {
            T* item = items.back();
            items.pop_back();
            deleteItem(item);
        }
        VR_ALLOC_GUARDED(items.resize(static_cast<size_t>(newSize), nullptr));
    }
    // Adds a slot at the end.
    void append(T* item) { VR_ALLOC_GUARDED(items.push_back(item)); }
    // Puts item into slot index, passing the item it held to deleteItem; false
    // when index is not a slot.
    bool insert(int index, T* item)
    {
        if (index < 0 || index >= size())
            return false;
        T* old = items[static_cast<size_t>(index)];
        items[static_cast<size_t>(index)] = item;
        if (old != item)
            deleteItem(old);
        return true;
    }
    // Empties slot index, passing its item to deleteItem.
    bool remove(int index)
    {
        T* item = take(index);
        deleteItem(item);
        return item != nullptr;
    }
    // Empties slot index without deleting its item.
    T* take(int index)
    {
        if (index < 0 || index >= size())
            return nullptr;
        return std::exchange(items[static_cast<size_t>(index)], nullptr);
    }
    void clear() { resize(0); }

    T* at(int index) const { return index >= 0 && index < size() ? items[static_cast<size_t>(index)] : nullptr; }
    T* operator[](int index) const { return at(index); }
    T* const* data() const { return items.data(); }

    // Index of the first item that compareItems finds equal, or -1.
    int find(const T* item) const
    {
        for (int i = 0; i < size(); ++i)
            if (items[static_cast<size_t>(i)] && compareItems(items[static_cast<size_t>(i)], item) == 0)
                return i;
        return -1;
    }
    int findRef(const T* item) const
    {
        auto hit = std::find(items.begin(), items.end(), item);
        return hit == items.end() ? -1 : static_cast<int>(hit - items.begin());
    }
    bool contains(const T* item) const { return find(item) >= 0; }
    bool containsRef(const T* item) const { return findRef(item) >= 0; }

    // Orders the items by compareItems, null slots last.
    void sort()
    {
        std::stable_sort(items.begin(), items.end(), [this](const T* a, const T* b) {
            if (!a || !b)
                return a != nullptr && b == nullptr;
            return compareItems(a, b) < 0;
        });
    }

    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

protected:
    virtual int compareItems(const T* a, const T* b) const { return a < b ? -1 : (b < a ? 1 : 0); }
    // Called for every item dropped. The destructor reaches only this class's
    // version, so a subclass that overrides it clears the vector in its own destructor.
    virtual void deleteItem(T* item)
    {
        if (deleting && item)
            delete item;
    }

private:
    std::vector<T*> items;
    bool deleting = false;
};
