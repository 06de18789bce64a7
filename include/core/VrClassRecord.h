// VrClassRecord: the metaclass of an object-model class (name, base, factory, message map) and the
// process-wide registry that finds classes by name, which is how streams recreate objects.
#pragma once

#include <cstdint>

class VrObject;

class VrClassRecord {
public:
    using Factory = VrObject* (*)();

    // Class options.
    enum : uint32_t {
        // At most one instance lives in the process (the application object): never created
        // from stream data, whose loading would otherwise build a second one.
        Singleton = 0x1,
    };

    // An open-addressing hash table of record pointers. Constant-initialised and trivially
    // destructible, so records of any translation unit can register before it would otherwise be
    // constructed and deregister after it would otherwise be destroyed.
    class Registry {
    public:
        constexpr Registry() = default;

        // The record of that name, or null. Always ends: at most one walk over the slots, and
        // the table keeps at least half of its slots empty.
        const VrClassRecord* find(const char* name) const;

        uint32_t count() const { return recordCount; }
        uint32_t slotCount() const { return slots; }

        template <typename Visitor>
        void forEach(Visitor&& visit) const
        {
            for (uint32_t i = 0; i < slots; i++)
                if (isRecord(table[i]))
                    visit(*table[i]);
        }

    private:
        friend class VrClassRecord;

        void add(const VrClassRecord* record);
        void remove(const VrClassRecord* record);
        void resize(uint32_t newSlots);
        void place(const VrClassRecord* record);
        static bool isRecord(const VrClassRecord* slot);

        const VrClassRecord** table = nullptr;
        uint32_t slots = 0;
        uint32_t recordCount = 0;
        uint32_t tombstones = 0;
    };

    // Registers the record; map points at the first of mapCount entries of entrySize bytes.
    VrClassRecord(const char* name, Factory factory, const VrClassRecord* base, const void* map,
                  uint32_t mapCount, uint32_t entrySize, uint32_t options = 0);
    // Registers in the given registry instead of the process-wide one.
    VrClassRecord(Registry& registry, const char* name, Factory factory, const VrClassRecord* base,
                  const void* map, uint32_t mapCount, uint32_t entrySize, uint32_t options = 0);
    ~VrClassRecord();

    VrClassRecord(const VrClassRecord&) = delete;
    VrClassRecord& operator=(const VrClassRecord&) = delete;

    const char* name() const { return className; }
    Factory factory() const { return makeInstance; }
    const VrClassRecord* base() const { return baseRecord; }
    const void* map() const { return mapEntries; }
    uint32_t mapCount() const { return entryCount; }
    uint32_t entrySize() const { return entryBytes; }
    uint32_t options() const { return classOptions; }
    bool isSingleton() const { return (classOptions & Singleton) != 0; }
    bool isAbstract() const { return makeInstance == nullptr; }

    // True when this is the given record or one of its descendants.
    bool derivesFrom(const VrClassRecord* ancestor) const;

    // A default-constructed instance; std::bad_alloc when memory runs out. Misuse on a class
    // without a factory (an abstract one) is fatal.
    VrObject* newInstance() const;

    // The process-wide registry and lookups in it.
    static Registry& registry();
    static const VrClassRecord* findClass(const char* name);

    // The one way stream loading creates objects: a new instance of the class named in the data,
    // provided it derives from what the caller expects and may be made from data at all.
    // An unknown, unexpected, abstract or singleton class is a VrIOException naming it.
    static VrObject* createForLoading(const char* name, const VrClassRecord& expected);

private:
    const char* className = nullptr;
    Factory makeInstance = nullptr;
    const VrClassRecord* baseRecord = nullptr;
    const void* mapEntries = nullptr;
    uint32_t entryCount = 0;
    uint32_t entryBytes = 0;
    uint32_t classOptions = 0;
    Registry& owner;
};
