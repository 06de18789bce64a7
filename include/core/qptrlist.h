// QPtrList: a list of item pointers over the standard list. With autoDelete set
// it owns its items and deletes each one it removes.
#pragma once

#include "VrAllocGuard.h"

#include <algorithm>
#include <list>

template <typename T>
class QPtrList {
public:
    using const_iterator = typename std::list<T*>::const_iterator;

    QPtrList() = default;
    // A copy shares the items, so it never owns them.
    QPtrList(const QPtrList& other) : items(VR_ALLOC_GUARDED(std::list<T*>(other.items))) {}
    QPtrList& operator=(const QPtrList& other)
    {
        if (this != &other) {
            std::list<T*> copy = VR_ALLOC_GUARDED(std::list<T*>(other.items));
            clear();
            items.swap(copy);
        }
        return *this;
    }
    virtual ~QPtrList() { clear(); }

    bool autoDelete() const { return deleting; }
    void setAutoDelete(bool enable) { deleting = enable; }

    int count() const { return static_cast<int>(items.size()); }
    bool isEmpty() const { return items.empty(); }

    void append(T* item) { VR_ALLOC_GUARDED(items.push_back(item)); }
    void prepend(T* item) { VR_ALLOC_GUARDED(items.push_front(item)); }
    // Inserts before position index; false when index lies outside 0..count().
    bool insert(int index, T* item)
    {
        if (index < 0 || index > count())
            return false;
        VR_ALLOC_GUARDED(items.insert(std::next(items.begin(), index), item));
        return true;
    }

    T* at(int index) const { return index >= 0 && index < count() ? *std::next(items.begin(), index) : nullptr; }
    T* first() const { return items.empty() ? nullptr : items.front(); }
    T* last() const { return items.empty() ? nullptr : items.back(); }

    // Index of the first item that compareItems finds equal, or -1.
    int find(const T* item) const
    {
        int index = 0;
        for (T* candidate : items) {
            if (compareItems(candidate, item) == 0)
                return index;
            ++index;
        }
        return -1;
    }
    // Index of this very pointer, or -1.
    int findRef(const T* item) const
    {
        auto hit = std::find(items.begin(), items.end(), item);
        return hit == items.end() ? -1 : static_cast<int>(std::distance(items.begin(), hit));
    }
    bool contains(const T* item) const { return find(item) >= 0; }
    bool containsRef(const T* item) const { return findRef(item) >= 0; }

    // Each removal passes the item to deleteItem.
    bool remove(int index)
    {
        if (index < 0 || index >= count())
            return false;
        auto where = std::next(items.begin(), index);
        T* item = *where;
        items.erase(where);
        deleteItem(item);
        return true;
    }
    bool removeRef(const T* item) { return remove(findRef(item)); }
    bool removeFirst() { return remove(0); }
    bool removeLast() { return remove(count() - 1); }
    void clear()
    {
        while (!items.empty()) {
            T* item = items.front();
            items.pop_front();
            deleteItem(item);
        }
    }

    // Removes an item without deleting it.
    T* take(int index)
    {
        if (index < 0 || index >= count())
            return nullptr;
        auto where = std::next(items.begin(), index);
        T* item = *where;
        items.erase(where);
        return item;
    }
    T* takeFirst() { return take(0); }
    T* takeLast() { return take(count() - 1); }

    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

protected:
    // The order of items: by pointer value here, by the items in QSortedList.
    virtual int compareItems(const T* a, const T* b) const { return a < b ? -1 : (b < a ? 1 : 0); }
    // Called for every item removed. The destructor reaches only this class's
    // version, so a subclass that overrides it clears the list in its own destructor.
    virtual void deleteItem(T* item)
    {
        if (deleting && item)
            delete item;
    }

    std::list<T*> items;

private:
    bool deleting = false;
};
