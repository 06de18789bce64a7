// VrDict: a string-keyed open-addressing hash table whose entries carry a persist flag; the
// settings store is built from it. Iteration follows slot order, not insertion order.
#pragma once

#include "VrObject.h"

#include <cstdint>

class VrDict : public VrObject {
    VR_DECLARE(VrDict)

public:
    VrDict();
    ~VrDict() override;

    VrDict(const VrDict&) = delete;
    VrDict& operator=(const VrDict&) = delete;

    // The value stored under key, or null.
    void* find(const char* key) const;
    // A new entry holding makeValue(value); when the key is present, its value, unchanged.
    void* insert(const char* key, void* value = nullptr, bool persist = false);
    // As insert, but a present entry takes the new value, unless it is persisted and the new
    // one is not: user settings are never overridden by machine-wide defaults.
    void* replace(const char* key, void* value = nullptr, bool persist = false);
    // Removes the entry and disposes of its value.
    void remove(const char* key);
    // Removes every entry; the slot count stays.
    void clear();

    // Slot positions of live entries, from firstSlot on through nextSlot; slotCount ends.
    int32_t firstSlot() const { return nextLive(0); }
    int32_t nextSlot(int32_t position) const { return nextLive(position + 1); }
    const char* slotKey(int32_t position) const { return liveSlot(position, "slotKey").key; }
    void* slotValue(int32_t position) const { return liveSlot(position, "slotValue").value; }
    bool slotPersist(int32_t position) const { return liveSlot(position, "slotPersist").persist; }

    int32_t count() const { return entries; }
    int32_t slotCount() const { return slots; }

protected:
    // What insert and replace store for the pointer given to them; the pointer itself here.
    virtual void* makeValue(void* value);
    // Disposes of a stored value that is replaced or removed; nothing here.
    virtual void dropValue(void* value);

private:
    static constexpr int32_t EmptySlot = -1;
    static constexpr int32_t RemovedSlot = -2;
    static constexpr int32_t MinimumSlots = 4;

    struct Slot {
        char* key = nullptr;
        void* value = nullptr;
        int32_t hash = EmptySlot;
        bool persist = false;
    };

    // Where a probe walk for a key ended.
    struct Probe {
        int32_t match = -1;
        int32_t free = -1;
    };

    static int32_t hashOf(const char* key);
    Probe probe(const char* key, int32_t hash) const;
    void* store(const char* key, int32_t hash, int32_t position, void* value, bool persist);
    void* update(int32_t position, void* value, bool persist);
    void resize(int32_t target);
    int32_t nextLive(int32_t position) const;
    const Slot& liveSlot(int32_t position, const char* operation) const;

    Slot* table = nullptr;
    int32_t slots = MinimumSlots;
    int32_t entries = 0;
};
