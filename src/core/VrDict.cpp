// VrDict: open addressing with double hashing over a power-of-two slot table that doubles at
// 80 % use and shrinks at 10 %.
#include "VrDict.h"

#include "VrMemoryException.h"
#include "VrOutput.h"

#include <cstdlib>
#include <cstring>
#include <new>

VR_IMPLEMENT(VrDict, VrObject)

namespace {

char* copyKey(const char* key)
{
    size_t length = std::strlen(key) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    if (!copy)
        VRERRH_THROW_MEMORY();
    std::memcpy(copy, key, length);
    return copy;
}

}

VrDict::VrDict()
    : table(new Slot[MinimumSlots])
{
}

VrDict::~VrDict()
{
    clear();
    delete[] table;
}

void* VrDict::makeValue(void* value)
{
    return value;
}

void VrDict::dropValue(void*)
{
}

// Bytes count as unsigned, so keys with bytes above 0x7F hash the same on every platform.
int32_t VrDict::hashOf(const char* key)
{
    uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(key); *c; c++)
        h = (h * 33) ^ *c;
    return int32_t(h & 0x7FFFFFFF);
}

// A walk visits each slot at most once (the step is odd and the slot count a power of two) and
// stops at the first empty one. free is the first removed slot passed, else that empty slot.
VrDict::Probe VrDict::probe(const char* key, int32_t hash) const
{
    uint32_t h = uint32_t(hash);
    uint32_t size = uint32_t(slots);
    uint32_t index = h % size;
    uint32_t step = ((h * 17) % (size - 1)) | 1;
    Probe result;
    for (uint32_t visited = 0; visited < size; visited++, index = (index + step) % size) {
        const Slot& slot = table[index];
        if (slot.hash == EmptySlot) {
            if (result.free < 0)
                result.free = int32_t(index);
            return result;
        }
        if (slot.hash == RemovedSlot) {
            if (result.free < 0)
                result.free = int32_t(index);
        } else if (slot.hash == hash && std::strcmp(slot.key, key) == 0) {
            result.match = int32_t(index);
            return result;
        }
    }
    return result;
}

void* VrDict::find(const char* key) const
{
    if (!key)
        fatalError("VrDict::find: NULL key argument.\n");
    if (entries == 0)
        return nullptr;
    Probe found = probe(key, hashOf(key));
    return found.match >= 0 ? table[found.match].value : nullptr;
}

void* VrDict::insert(const char* key, void* value, bool persist)
{
    if (!key)
        fatalError("VrDict::insert: NULL key argument.\n");
    int32_t hash = hashOf(key);
    Probe found = probe(key, hash);
    if (found.match >= 0)
        return table[found.match].value;
    return store(key, hash, found.free, value, persist);
}

void* VrDict::replace(const char* key, void* value, bool persist)
{
    if (!key)
        fatalError("VrDict::replace: NULL key argument.\n");
    int32_t hash = hashOf(key);
    Probe found = probe(key, hash);
    if (found.match >= 0)
        return update(found.match, value, persist);
    return store(key, hash, found.free, value, persist);
}

void* VrDict::update(int32_t position, void* value, bool persist)
{
    Slot& slot = table[position];
    if (slot.persist && !persist)
        return slot.value;
    void* made = makeValue(value);
    void* old = slot.value;
    slot.value = made;
    slot.persist = persist;
    dropValue(old);
    return made;
}

void* VrDict::store(const char* key, int32_t hash, int32_t position, void* value, bool persist)
{
    if (position < 0) {
        // Only reachable after a failed growth left the table without a free slot.
        resize(entries + 1);
        position = probe(key, hash).free;
    }
    char* keyCopy = copyKey(key);
    void* made;
    try {
        made = makeValue(value);
    } catch (...) {
        std::free(keyCopy);
        throw;
    }
    Slot& slot = table[position];
    slot.key = keyCopy;
    slot.value = made;
    slot.hash = hash;
    slot.persist = persist;
    entries++;
    if (int64_t(entries) * 100 >= int64_t(slots) * 80) {
        resize(entries);
        return find(key);
    }
    return made;
}

void VrDict::remove(const char* key)
{
    if (!key)
        fatalError("VrDict::remove: NULL key argument.\n");
    if (entries == 0)
        return;
    Probe found = probe(key, hashOf(key));
    if (found.match < 0)
        return;
    Slot& slot = table[found.match];
    void* value = slot.value;
    std::free(slot.key);
    slot = Slot{};
    slot.hash = RemovedSlot;
    entries--;
    dropValue(value);
    if (int64_t(slots) * 10 >= int64_t(entries) * 100)
        resize(entries);
}

void VrDict::clear()
{
    for (int32_t i = 0; i < slots; i++) {
        Slot& slot = table[i];
        bool live = slot.hash >= 0;
        void* value = slot.value;
        std::free(slot.key);
        slot = Slot{};
        if (live)
            dropValue(value);
    }
    entries = 0;
}

// The smallest power of two from the current size on whose half holds target entries, after
// halving while a quarter would still hold them; at least four slots.
void VrDict::resize(int32_t target)
{
    if (target < MinimumSlots)
        target = MinimumSlots;
    int32_t size = slots;
    while (size / 4 > target)
        size /= 2;
    while (size / 2 < target)
        size *= 2;
    if (size == slots)
        return;
    Slot* fresh = new (std::nothrow) Slot[size];
    if (!fresh)
        VRERRH_THROW_MEMORY();
    Slot* old = table;
    int32_t oldSlots = slots;
    table = fresh;
    slots = size;
    for (int32_t i = 0; i < oldSlots; i++)
        if (old[i].hash >= 0)
            table[probe(old[i].key, old[i].hash).free] = old[i];
    delete[] old;
}

int32_t VrDict::nextLive(int32_t position) const
{
    if (position < 0)
        position = 0;
    while (position < slots && table[position].hash < 0)
        position++;
    return position;
}

const VrDict::Slot& VrDict::liveSlot(int32_t position, const char* operation) const
{
    if (position < 0 || position >= slots || table[position].hash < 0)
        fatalError("VrDict::%s: no entry at slot %d.\n", operation, position);
    return table[position];
}
