// VrHash: open addressing with double hashing over a power-of-two slot array. Removed slots
// keep probe paths intact until the next resize rebuilds the table.
#include "VrHash.h"

// Maps keys to pointers it does not own: removing, clearing or destroying the table leaves the
// values alone. Lookups step through the slots until they meet the key or an empty slot, so insert
// grows the table early enough to keep an empty one. Null means "not there", so a stored null
// cannot be told from a missing key.
VrHash::VrHash() : table(new Slot[2])
{
}

VrHash::~VrHash()
{
    delete[] table;
}

void* VrHash::insert(Key key, void* value)
{
    if (!isLive(key))
        return nullptr;
    // Free counts slots that have not been used since the last rebuild; removed ones do not count.
    // With 4 slots and 2 free, 4 >= 4 doubles the table before the key is placed.
    if (slotCount() >= 2 * free)
        resize(slotCount() * 2);
    uint32_t index = firstIndex(key, mask);
    uint32_t step = stepOf(key);
    Slot* reuse = nullptr;
    // Walk to the first empty slot: the key may lie beyond removed ones.
    while (table[index].key != emptyKey) {
        // A key already present keeps its old value, and the caller gets that one back.
        if (table[index].key == key)
            return table[index].value;
        if (table[index].key == removedKey && !reuse)
            reuse = &table[index];
        index = (index + step) & mask;
    }
    if (!reuse) {
        reuse = &table[index];
        free--;
    }
    reuse->key = key;
    reuse->value = value;
    used++;
    return value;
}

void* VrHash::find(Key key) const
{
    if (!isLive(key))
        return nullptr;
    uint32_t index = firstIndex(key, mask);
    uint32_t step = stepOf(key);
    while (table[index].key != emptyKey) {
        if (table[index].key == key)
            return table[index].value;
        index = (index + step) & mask;
    }
    return nullptr;
}

void* VrHash::remove(Key key)
{
    if (!isLive(key))
        return nullptr;
    uint32_t index = firstIndex(key, mask);
    uint32_t step = stepOf(key);
    while (table[index].key != emptyKey) {
        if (table[index].key == key) {
            void* old = table[index].value;
            table[index].key = removedKey;
            table[index].value = nullptr;
            used--;
            // With 8 slots, going from 2 keys to 1 halves the table to 4. The value was saved
            // first because resize deletes the old slots.
            if (used < slotCount() / 4 && slotCount() > 2)
                resize(slotCount() / 2);
            return old;
        }
        index = (index + step) & mask;
    }
    return nullptr;
}

void VrHash::clear()
{
    // Allocated before the old table is deleted, so a failed allocation leaves the table as it
    // was.
    Slot* fresh = new Slot[2];
    delete[] table;
    table = fresh;
    used = 0;
    free = 2;
    mask = 1;
}

void VrHash::resize(uint32_t slots)
{
    Slot* fresh = new Slot[slots];
    Slot* old = table;
    uint32_t oldSlots = slotCount();
    uint32_t newMask = slots - 1;
    for (uint32_t i = 0; i < oldSlots; i++) {
        // Removed slots are not carried over, so their space counts as free again.
        if (!isLive(old[i].key))
            continue;
        uint32_t index = firstIndex(old[i].key, newMask);
        uint32_t step = stepOf(old[i].key);
        while (fresh[index].key != emptyKey)
            index = (index + step) & newMask;
        fresh[index] = old[i];
    }
    table = fresh;
    mask = newMask;
    free = slots - used;
    delete[] old;
}
