// VrClassRecord: registration of class records at static construction and lookup by class name.
#include "VrClassRecord.h"

#include "QTrans.h"
#include "VrIOException.h"
#include "VrObject.h"

#include <cstdlib>
#include <cstring>

namespace {

// Constant-initialised: records register during static construction in any order of units.
constinit VrClassRecord::Registry processRegistry;

// Multiplies by 33 and XORs in each byte, wrapping at 32 bits: "ab" gives 97, then 3201 ^ 98 =
// 3299. Bytes are read as unsigned, so names beyond ASCII hash alike whether or not plain char is
// signed.
uint32_t nameHash(const char* name)
{
    uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; c++)
        h = (h * 33) ^ *c;
    return h;
}

// Walks the probe sequence of a name: step 2h + 1 is odd, so `slots` probes visit every slot of
// a power-of-two table once. The visitor answers true to stop.
template <typename Visitor>
void probe(const char* name, uint32_t slots, Visitor&& visit)
{
    const uint32_t h = nameHash(name);
    const uint32_t step = 2 * h + 1;
    uint32_t p = h;
    for (uint32_t probes = 0; probes < slots; probes++) {
        // The step is added before the first visit, so probing starts at 3h + 1, not h. With h =
        // 3299 and 8 slots the order is 2, 1, 0, 7 and so on. With no slots the loop body never
        // runs, so an empty registry needs no special case.
        p = (p + step) & (slots - 1);
        if (visit(p))
            return;
    }
}

// Marks a slot whose record was removed. It is not a real address, so compare against it before
// reading anything through a slot.
const VrClassRecord* tombstone()
{
    return reinterpret_cast<const VrClassRecord*>(~uintptr_t(0));
}

} // namespace

bool VrClassRecord::Registry::isRecord(const VrClassRecord* slot)
{
    return slot != nullptr && slot != tombstone();
}

// An empty slot ends the search, while a tombstone is stepped over because the name may have been
// placed beyond it. Null when the name is not found, also while there is no table.
const VrClassRecord* VrClassRecord::Registry::find(const char* name) const
{
    const VrClassRecord* found = nullptr;
    probe(name, slots, [&](uint32_t p) {
        const VrClassRecord* slot = table[p];
        if (slot == nullptr)
            return true;
        if (slot != tombstone() && std::strcmp(slot->name(), name) == 0) {
            found = slot;
            return true;
        }
        return false;
    });
    return found;
}

// Takes the first empty slot on the name's path, without looking for a record of the same name. If
// no slot is empty the record is silently left out, so callers make room first.
void VrClassRecord::Registry::place(const VrClassRecord* record)
{
    probe(record->name(), slots, [&](uint32_t p) {
        if (table[p] != nullptr)
            return false;
        table[p] = record;
        return true;
    });
}

void VrClassRecord::Registry::resize(uint32_t newSlots)
{
    // Runs during static construction, before anything could catch an exception.
    auto* newTable = static_cast<const VrClassRecord**>(std::calloc(newSlots, sizeof(*table)));
    if (newTable == nullptr)
        fatalError("VrClassRecord: out of memory registering classes.\n");
    const VrClassRecord** oldTable = table;
    const uint32_t oldSlots = slots;
    // The new table and size must be set before the loop, since place() probes through these
    // members. Each record is placed afresh because its slot depends on the table size; tombstones
    // are left behind.
    table = newTable;
    slots = newSlots;
    tombstones = 0;
    for (uint32_t i = 0; i < oldSlots; i++)
        if (isRecord(oldTable[i]))
            place(oldTable[i]);
    std::free(oldTable);
}

void VrClassRecord::Registry::add(const VrClassRecord* record)
{
    // Counted first, so that the checks below already include the new record.
    recordCount++;
    // Tombstones are not reused, so they count against the free half of the table: a lookup
    // must always meet an empty slot.
    if (slots < 2 * (recordCount + tombstones)) {
        uint32_t newSlots = slots == 0 ? 1 : slots;
        // Tombstones are left out here, as resize() drops them. With 8 slots, 4 records and 1
        // tombstone, 8 < 10 calls for a resize, but the size stays 8 and the table is only
        // rebuilt. The first record takes it from 0 to 2 slots.
        while (newSlots < 2 * recordCount)
            newSlots *= 2;
        resize(newSlots);
    }
    place(record);
}

void VrClassRecord::Registry::remove(const VrClassRecord* record)
{
    bool removed = false;
    probe(record->name(), slots, [&](uint32_t p) {
        // Matches by address, so another record of the same name is passed over. An empty slot
        // stops the walk with nothing removed.
        if (table[p] != record)
            return table[p] == nullptr;
        // Emptying the slot instead would cut off records placed further along a path through it.
        table[p] = tombstone();
        removed = true;
        return true;
    });
    if (!removed)
        fatalError("VrClassRecord: class %s is not registered.\n", record->name());
    recordCount--;
    tombstones++;
    if (recordCount == 0) {
        std::free(table);
        table = nullptr;
        slots = 0;
        tombstones = 0;
    } else if (slots >= 4 * recordCount) {
        // Halving still leaves at least two slots per record: 8 slots with 2 records become 4.
        resize(slots / 2);
    }
}

VrClassRecord::VrClassRecord(const char* name, Factory factory, const VrClassRecord* base,
                             const void* map, uint32_t mapCount, uint32_t entrySize, uint32_t options)
    : VrClassRecord(processRegistry, name, factory, base, map, mapCount, entrySize, options)
{
}

VrClassRecord::VrClassRecord(Registry& registry, const char* name, Factory factory,
                             const VrClassRecord* base, const void* map, uint32_t mapCount,
                             uint32_t entrySize, uint32_t options)
    : className(name), makeInstance(factory), baseRecord(base), mapEntries(map),
      entryCount(mapCount), entryBytes(entrySize), classOptions(options), owner(registry)
{
    // Comes after the members are set, because add() reads the record's name. The registry must
    // outlive the record, whose destructor calls it again.
    owner.add(this);
}

VrClassRecord::~VrClassRecord()
{
    owner.remove(this);
}

// A class counts as derived from itself. Records are compared by address, not by name, and a null
// ancestor gives false.
bool VrClassRecord::derivesFrom(const VrClassRecord* ancestor) const
{
    for (const VrClassRecord* record = this; record != nullptr; record = record->baseRecord)
        if (record == ancestor)
            return true;
    return false;
}

VrObject* VrClassRecord::newInstance() const
{
    if (makeInstance == nullptr)
        fatalError("VrClassRecord::newInstance: class %s is abstract.\n", className);
    return makeInstance();
}

VrClassRecord::Registry& VrClassRecord::registry()
{
    return processRegistry;
}

const VrClassRecord* VrClassRecord::findClass(const char* name)
{
    return processRegistry.find(name);
}

// The name comes from the stream, so a bad one throws instead of ending in fatalError. All checks
// run before an object is made, and abstract classes are turned away before newInstance() could
// fail on them.
VrObject* VrClassRecord::createForLoading(const char* name, const VrClassRecord& expected)
{
    const VrClassRecord* record = findClass(name);
    if (record == nullptr)
        VRERRH_THROW(VrIOException,
                     QTrans::translatable("VrClassRecord", "Unknown class '%1' in stream").arg(name));
    if (!record->derivesFrom(&expected))
        VRERRH_THROW(VrIOException, QTrans::translatable("VrClassRecord", "Class '%1' in stream is not a '%2'")
                                        .arg(name)
                                        .arg(expected.name()));
    if (record->isAbstract() || record->isSingleton())
        VRERRH_THROW(VrIOException,
                     QTrans::translatable("VrClassRecord", "Class '%1' cannot be created from a stream").arg(name));
    return record->newInstance();
}
