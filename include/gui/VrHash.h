// VrHash: the event loop's map from native handles (and other non-zero words) to objects,
// an open-addressing table whose size is always a power of two.
#pragma once

#include <cstdint>

class VrHash {
public:
    using Key = uintptr_t;

    VrHash();
    virtual ~VrHash();
    VrHash(const VrHash&) = delete;
    VrHash& operator=(const VrHash&) = delete;

    // Answers the value now stored for the key: the new one, or the one already there (which
    // is kept). Keys 0 and all bits set are not storable and answer null.
    void* insert(Key key, void* value);
    // The value for the key, or null.
    void* find(Key key) const;
    // Takes the key out and answers its value (null when absent).
    void* remove(Key key);
    // Forgets every entry and goes back to the smallest table.
    void clear();

    uint32_t size() const { return used; }
    uint32_t slotCount() const { return mask + 1; }
    uint32_t freeCount() const { return free; }

    // Calls visit(key, value) for each entry, in slot order.
    template <typename Visitor>
    void forEach(Visitor&& visit) const
    {
        for (uint32_t i = 0; i <= mask; i++)
            if (isLive(table[i].key))
                visit(table[i].key, table[i].value);
    }

private:
    struct Slot {
        Key key = 0;
        void* value = nullptr;
    };

    static constexpr Key emptyKey = 0;
    static constexpr Key removedKey = ~Key(0);

    static bool isLive(Key key) { return key != emptyKey && key != removedKey; }
    static uint32_t firstIndex(Key key, uint32_t mask) { return uint32_t(key ^ (key >> 13)) & mask; }
    static uint32_t stepOf(Key key) { return uint32_t(key ^ (key >> 17)) | 1u; }
    void resize(uint32_t slots);

    Slot* table = nullptr;
    uint32_t used = 0;
    uint32_t free = 2;
    uint32_t mask = 1;
};
