// VrAccelTable: the open-addressing accelerator table. Removed slots are counted, so that
// they make the table rebuild before they can fill it, and every probe stops after visiting
// each slot once: a lookup of a code that is absent always ends.
#include "VrAccelTable.h"

#include "VrEventRecord.h"
#include "VrIOException.h"
#include "VrStream.h"
#include "VrWindow.h"

VR_MESSAGE_MAP(VrAccelTable) = {
    VR_MAP_RANGE(MsgKeyPress, 0, 0xFFFF, &VrAccelTable::onKeyPress),
    VR_MAP_RANGE(MsgKeyRelease, 0, 0xFFFF, &VrAccelTable::onKeyRelease),
};

VR_IMPLEMENT_MAP(VrAccelTable, VrObject)

namespace {

uint32_t firstSlot(uint32_t code, uint32_t mask)
{
    return (code * 13u) & mask;
}

}

VrAccelTable::VrAccelTable() = default;

VrAccelTable::~VrAccelTable() = default;

int32_t VrAccelTable::find(uint32_t code) const
{
    if (code == 0)
        return -1;
    uint32_t mask = numSlots() - 1;
    uint32_t slot = firstSlot(code, mask);
    for (uint32_t probe = 0; probe < numSlots(); ++probe, slot = (slot + 1) & mask) {
        if (slots[slot].code == int32_t(code))
            return int32_t(slot);
        if (slots[slot].code == EmptyCode)
            return -1;
    }
    return -1;
}

void VrAccelTable::rebuild(uint32_t slotCount)
{
    std::vector<Entry> old(slotCount);
    old.swap(slots);
    removed = 0;
    uint32_t mask = slotCount - 1;
    for (const Entry& entry : old) {
        if (entry.code == EmptyCode || entry.code == RemovedCode)
            continue;
        uint32_t slot = firstSlot(uint32_t(entry.code), mask);
        while (slots[slot].code != EmptyCode)
            slot = (slot + 1) & mask;
        slots[slot] = entry;
    }
}

void VrAccelTable::addAccel(uint32_t code, VrObject* target, VrSelector press, VrSelector release)
{
    if (code == 0)
        return;
    int32_t found = find(code);
    if (found >= 0) {
        slots[size_t(found)] = Entry{target, press, release, int32_t(code)};
        return;
    }
    // Rebuild while at most half the slots hold entries or removed marks; the table doubles
    // only when the live entries need it, else it is cleared of the marks at its size.
    uint32_t mask = numSlots() - 1;
    if (mask < 2 * (count + removed) + 2)
        rebuild(mask < 2 * count + 2 ? numSlots() * 2 : numSlots());
    mask = numSlots() - 1;
    uint32_t slot = firstSlot(code, mask);
    for (uint32_t probe = 0; probe < numSlots(); ++probe, slot = (slot + 1) & mask) {
        int32_t held = slots[slot].code;
        if (held == EmptyCode || held == RemovedCode) {
            if (held == RemovedCode)
                --removed;
            slots[slot] = Entry{target, press, release, int32_t(code)};
            ++count;
            return;
        }
    }
}

void VrAccelTable::removeAccel(uint32_t code)
{
    int32_t found = find(code);
    if (found < 0)
        return;
    uint32_t mask = numSlots() - 1;
    Entry& entry = slots[size_t(found)];
    // A probe path ends at an empty slot; the slot can only become empty if the path ended
    // right after it anyway.
    if (slots[(uint32_t(found) + 1) & mask].code == EmptyCode) {
        entry = Entry{};
    } else {
        entry = Entry{nullptr, 0, 0, RemovedCode};
        ++removed;
    }
    --count;
    if (numSlots() > 1 && mask >= 4 * count)
        rebuild(numSlots() / 2);
}

bool VrAccelTable::hasAccel(uint32_t code) const
{
    return find(code) >= 0;
}

VrObject* VrAccelTable::targetOfAccel(uint32_t code) const
{
    int32_t found = find(code);
    return found >= 0 ? slots[size_t(found)].target : nullptr;
}

namespace {

VrAccelTable* tableOf(VrWindow* window)
{
    for (VrWindow* w = window; w; w = w->getParent())
        if (VrAccelTable* table = w->getAccelTable())
            return table;
    return nullptr;
}

}

void VrAccelTable::addHotKey(VrWindow* window, uint32_t code)
{
    if (VrAccelTable* table = tableOf(window))
        table->addAccel(code, window, vrSelector(MsgKeyPress, VrWindow::IdHotKey),
                        vrSelector(MsgKeyRelease, VrWindow::IdHotKey));
}

void VrAccelTable::removeHotKey(VrWindow* window, uint32_t code)
{
    if (VrAccelTable* table = tableOf(window))
        table->removeAccel(code);
}

int32_t VrAccelTable::onKeyPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = static_cast<const VrEventRecord*>(data);
    if (!event)
        return 0;
    int32_t found = find(makeCode(event->state, uint32_t(event->code)));
    if (found < 0)
        return 0;
    const Entry& entry = slots[size_t(found)];
    if (entry.target && entry.press)
        entry.target->handleGuarded(this, entry.press, data);
    return 1;
}

int32_t VrAccelTable::onKeyRelease(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = static_cast<const VrEventRecord*>(data);
    if (!event)
        return 0;
    int32_t found = find(makeCode(event->state, uint32_t(event->code)));
    if (found < 0)
        return 0;
    const Entry& entry = slots[size_t(found)];
    if (entry.target && entry.release)
        entry.target->handleGuarded(this, entry.release, data);
    return 1;
}

void VrAccelTable::save(VrStream& stream) const
{
    VrObject::save(stream);
    stream << uint32_t(numSlots() - 1) << count;
    for (const Entry& entry : slots) {
        stream.saveObject(entry.target);
        stream << entry.press << entry.release << entry.code;
    }
}

void VrAccelTable::load(VrStream& stream)
{
    VrObject::load(stream);
    uint32_t mask = 0, entries = 0;
    stream >> mask >> entries;
    // The sizes come from outside: a table too large, not a power of two or fuller than its
    // slots would make the probes run away.
    if (mask >= MaxSlots || (mask & (mask + 1)) != 0 || entries > mask)
        throw VrIOException(__FILE__, __LINE__, "VrAccelTable::load: corrupt accelerator table");
    std::vector<Entry> loaded(mask + 1);
    uint32_t live = 0, marks = 0;
    for (Entry& entry : loaded) {
        stream.loadObject(entry.target);
        stream >> entry.press >> entry.release >> entry.code;
        if (entry.code == RemovedCode)
            ++marks;
        else if (entry.code != EmptyCode)
            ++live;
    }
    if (live != entries || live + marks > mask)
        throw VrIOException(__FILE__, __LINE__, "VrAccelTable::load: corrupt accelerator table");
    slots.swap(loaded);
    count = live;
    removed = marks;
}
