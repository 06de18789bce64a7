// QDictBase: a hash table of item pointers. Its bucket count is fixed at
// construction and changes only through resize(). Each bucket maps a key's
// 32-bit value to the (key, item) pairs that share it, newest first, so that
// equal values are told apart by comparing keys.
#pragma once

#include "VrAllocGuard.h"

#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

template <typename K, typename T>
class QDictBase {
public:
    explicit QDictBase(int bucketCount = 17) : buckets(VR_ALLOC_GUARDED(Buckets(clampBuckets(bucketCount)))) {}
    // A copy shares the items, so it never owns them.
    QDictBase(const QDictBase& other) : buckets(VR_ALLOC_GUARDED(Buckets(other.buckets))), itemCount(other.itemCount) {}
    QDictBase& operator=(const QDictBase& other)
    {
        if (this != &other) {
            Buckets copy = VR_ALLOC_GUARDED(Buckets(other.buckets));
            clear();
            buckets.swap(copy);
            itemCount = other.itemCount;
        }
        return *this;
    }
    virtual ~QDictBase() { clear(); }

    bool autoDelete() const { return deleting; }
    void setAutoDelete(bool enable) { deleting = enable; }

    int count() const { return itemCount; }
    bool isEmpty() const { return itemCount == 0; }
    // Number of buckets.
    int size() const { return static_cast<int>(buckets.size()); }

    // Adds the pair; an earlier item with the same key stays, hidden behind it.
    void insert(const K& key, T* item)
    {
        uint32_t value = qDictKeyValue(key);
        Bucket& bucket = bucketFor(value);
        auto chain = bucket.find(value);
        if (chain != bucket.end())
            VR_ALLOC_GUARDED(chain->second.emplace_front(key, item));
        else
            VR_ALLOC_GUARDED(bucket.emplace(value, Chain{Entry(key, item)}));
        ++itemCount;
    }
    // Puts item in place of the newest item with that key, passing the old one
    // to deleteItem, or adds the pair when there is none.
    void replace(const K& key, T* item)
    {
        if (const Entry* found = findEntry(key)) {
            T* old = std::exchange(const_cast<Entry*>(found)->second, item);
            if (old != item)
                deleteItem(old);
            return;
        }
        insert(key, item);
    }
    // The newest item with that key, or null.
    T* find(const K& key) const
    {
        const Entry* entry = findEntry(key);
        return entry ? entry->second : nullptr;
    }
    T* operator[](const K& key) const { return find(key); }

    // Removes the newest pair with that key, passing its item to deleteItem.
    bool remove(const K& key)
    {
        bool found = false;
        T* item = takeEntry(key, found);
        if (found)
            deleteItem(item);
        return found;
    }
    // Removes the newest pair with that key without deleting its item.
    T* take(const K& key)
    {
        bool found = false;
        return takeEntry(key, found);
    }
    void clear()
    {
        for (Bucket& bucket : buckets) {
            while (!bucket.empty()) {
                auto chain = bucket.begin();
                T* item = chain->second.front().second;
                chain->second.pop_front();
                if (chain->second.empty())
                    bucket.erase(chain);
                --itemCount;
                deleteItem(item);
            }
        }
    }

    // Spreads the pairs over a new number of buckets.
    void resize(int bucketCount)
    {
        // All allocation happens before the first pair moves, so a failure leaves the table as it was.
        Buckets spread = VR_ALLOC_GUARDED(Buckets(clampBuckets(bucketCount)));
        for (const Bucket& bucket : buckets)
            for (const auto& chain : bucket)
                VR_ALLOC_GUARDED(spread[bucketIndex(chain.first, spread.size())][chain.first]);
        for (Bucket& bucket : buckets)
            for (auto& [value, chain] : bucket) {
                Chain& target = spread[bucketIndex(value, spread.size())][value];
                target.splice(target.end(), chain);
            }
        buckets.swap(spread);
    }

    // Calls visit(key, item) for every pair.
    template <typename Visitor>
    void forEach(Visitor&& visit) const
    {
        for (const Bucket& bucket : buckets)
            for (const auto& [value, chain] : bucket)
                for (const Entry& entry : chain)
                    visit(entry.first, entry.second);
    }

    // The bucket of a 32-bit key value: the multiplicative hash's upper bits.
    static size_t bucketIndex(uint32_t value, size_t bucketCount)
    {
        return ((value * 2654435769u) >> 8) % bucketCount;
    }

protected:
    // Called for every item removed. The destructor reaches only this class's
    // version, so a subclass that overrides it clears the table in its own destructor.
    virtual void deleteItem(T* item)
    {
        if (deleting && item)
            delete item;
    }

private:
    using Entry = std::pair<K, T*>;
    using Chain = std::list<Entry>;
    using Bucket = std::map<uint32_t, Chain>;
    using Buckets = std::vector<Bucket>;

    static size_t clampBuckets(int bucketCount) { return bucketCount > 0 ? static_cast<size_t>(bucketCount) : 1; }
    Bucket& bucketFor(uint32_t value) { return buckets[bucketIndex(value, buckets.size())]; }

    const Entry* findEntry(const K& key) const
    {
        uint32_t value = qDictKeyValue(key);
        const Bucket& bucket = buckets[bucketIndex(value, buckets.size())];
        auto chain = bucket.find(value);
        if (chain == bucket.end())
            return nullptr;
        for (const Entry& entry : chain->second)
            if (entry.first == key)
                return &entry;
        return nullptr;
    }
    T* takeEntry(const K& key, bool& found)
    {
        uint32_t value = qDictKeyValue(key);
        Bucket& bucket = bucketFor(value);
        auto chain = bucket.find(value);
        if (chain == bucket.end())
            return nullptr;
        for (auto entry = chain->second.begin(); entry != chain->second.end(); ++entry) {
            if (!(entry->first == key))
                continue;
            T* item = entry->second;
            chain->second.erase(entry);
            if (chain->second.empty())
                bucket.erase(chain);
            --itemCount;
            found = true;
            return item;
        }
        return nullptr;
    }

    Buckets buckets;
    int itemCount = 0;
    bool deleting = false;
};
