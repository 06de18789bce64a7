// VrAccelTable: keyboard accelerators, from a key code (modifiers and key symbol) to a target
// and the selectors it is sent on press and release. Open addressing with linear probing; every
// probe is bounded by the table size, and removed slots count toward rebuilding, so a search
// always ends.
#pragma once

#include "VrObject.h"

#include <cstdint>
#include <vector>

class VrWindow;

class VrAccelTable : public VrObject {
    VR_DECLARE(VrAccelTable)

public:
    // Modifiers that tell accelerators apart: Shift, Control and Alt. Lock states (Caps, Num and
    // Scroll Lock, whose bits include 0x40) never change which accelerator a key fires.
    static constexpr uint32_t ModifierMask = 0x0D;
    static constexpr int32_t EmptyCode = -1;
    static constexpr int32_t RemovedCode = -2;
    // Tables loaded from a stream may not be larger.
    static constexpr uint32_t MaxSlots = 1u << 16;

    static uint32_t makeCode(uint32_t state, uint32_t keysym) { return ((state & ModifierMask) << 16) + keysym; }

    VrAccelTable();
    ~VrAccelTable() override;

    // A zero code does nothing; a code present is overwritten.
    void addAccel(uint32_t code, VrObject* target = nullptr, VrSelector press = 0, VrSelector release = 0);
    void removeAccel(uint32_t code);
    bool hasAccel(uint32_t code) const;
    VrObject* targetOfAccel(uint32_t code) const;

    // Adds or removes the hot key of the window (MsgKeyPress and MsgKeyRelease with IdHotKey)
    // in the first table on the window's parent chain.
    static void addHotKey(VrWindow* window, uint32_t code);
    static void removeHotKey(VrWindow* window, uint32_t code);

    uint32_t numSlots() const { return uint32_t(slots.size()); }
    uint32_t numEntries() const { return count; }
    uint32_t numRemoved() const { return removed; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);

private:
    struct Entry {
        VrObject* target = nullptr;
        VrSelector press = 0;
        VrSelector release = 0;
        int32_t code = EmptyCode;
    };

    // The slot holding the code, or -1.
    int32_t find(uint32_t code) const;
    void rebuild(uint32_t slotCount);

    std::vector<Entry> slots = std::vector<Entry>(1);
    uint32_t count = 0;
    uint32_t removed = 0;
};
