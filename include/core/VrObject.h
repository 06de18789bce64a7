// VrObject: the root of every message target, with the per-class message maps and the macros
// through which each class of the object model declares its class record and map.
#pragma once

#include "VrClassRecord.h"
#include "VrMessages.h"

#include <cstdint>
#include <iterator>
#include <type_traits>

class VrStream;

// One entry of a class's message map: every selector from low to high, both inclusive and
// compared over the whole 32 bits, goes to the handler. A member pointer of the declaring class
// carries any adjustment a class with several bases needs.
template <typename Class>
struct VrMessageMapEntry {
    using Handler = int32_t (Class::*)(VrObject* sender, VrSelector selector, void* data);

    VrSelector low = 0;
    VrSelector high = 0;
    Handler handler = nullptr;
};

// The first entry of the map that covers the selector, or null. Maps are short and their order is
// their meaning, so the scan is linear and stops at the first match.
template <typename Class>
const VrMessageMapEntry<Class>* vrFindEntry(const VrMessageMapEntry<Class>* map, uint32_t count,
                                            VrSelector selector)
{
    for (uint32_t i = 0; i < count; i++)
        if (map[i].low <= selector && selector <= map[i].high)
            return &map[i];
    return nullptr;
}

class VrLoadCheck;

class VrObject {
public:
    static const VrClassRecord metaClass;

    VrObject() = default;
    virtual ~VrObject();

    // Dispatch: the most derived class's map first, then each base's. Answers non-zero when the
    // message was handled.
    virtual int32_t handle(VrObject* sender, VrSelector selector, void* data);
    virtual const VrClassRecord* classRecord() const;
    // What becomes of a message no map takes.
    virtual int32_t handleDefault(VrObject* sender, VrSelector selector, void* data);
    // handle, with a resource failure (VrResourceException and its kin) answered as 0; the event
    // loop and widgets send through this.
    virtual int32_t handleGuarded(VrObject* sender, VrSelector selector, void* data);

    // Each class writes its base's data first, then its own fields in order.
    virtual void save(VrStream& stream) const;
    virtual void load(VrStream& stream);
    // After a whole load (see VrLoadCheck): claims the objects this one owns, then checks its
    // links to others against the claims, refusing through VrLoadCheck::refuse.
    virtual void claimLoaded(VrLoadCheck& check) const;
    virtual void checkLoaded(const VrLoadCheck& check) const;
    // A refused load: drops the links to the other made objects without following them, so
    // that each made object can be deleted on its own.
    virtual void forgetLoadedLinks(const VrLoadCheck& check);

    const char* className() const { return classRecord()->name(); }
    bool inheritsFrom(const VrClassRecord* record) const { return classRecord()->derivesFrom(record); }
};

// In the class body, first thing: the class record, the map and the dispatch override.
// Leaves the access at private, as it is at the start of a class.
#define VR_DECLARE(Class)                                                                          \
public:                                                                                            \
    static const VrClassRecord metaClass;                                                          \
    const VrClassRecord* classRecord() const override;                                             \
    int32_t handle(VrObject* sender, VrSelector selector, void* data) override;                    \
                                                                                                   \
private:                                                                                           \
    [[maybe_unused]] static const VrMessageMapEntry<Class> messageMap[];                           \
    template <typename Self>                                                                       \
    static constexpr VrClassRecord::Factory factoryOf()                                            \
    {                                                                                              \
        if constexpr (std::is_abstract_v<Self>)                                                    \
            return nullptr;                                                                        \
        else                                                                                       \
            return []() -> VrObject* { return new Self; };                                         \
    }

// In the source file: the class's map, searched in this order.
//   VR_MESSAGE_MAP(VrButton) = {
//       VR_MAP(MsgPaint, 0, &VrButton::onPaint),
//       VR_MAP_RANGE(MsgCommand, IdFirst, IdLast, &VrButton::onCommand),
//   };
#define VR_MESSAGE_MAP(Class) const VrMessageMapEntry<Class> Class::messageMap[]

#define VR_MAP(type, identifier, handler)                                                          \
    {vrSelector(type, identifier), vrSelector(type, identifier), handler}
#define VR_MAP_RANGE(type, lowIdentifier, highIdentifier, handler)                                 \
    {vrSelector(type, lowIdentifier), vrSelector(type, highIdentifier), handler}
// Whole selectors, for a range that spans message types.
#define VR_MAP_SELECTORS(lowSelector, highSelector, handler) {lowSelector, highSelector, handler}

#define VR_IMPLEMENT_RECORD(Class, Base, map, count, ...)                                          \
    const VrClassRecord Class::metaClass(#Class, Class::factoryOf<Class>(), &Base::metaClass, map,  \
                                         count, sizeof(VrMessageMapEntry<Class>)                   \
                                         __VA_OPT__(, __VA_ARGS__));                               \
    const VrClassRecord* Class::classRecord() const { return &metaClass; }                         \
    int32_t Class::handle(VrObject* sender, VrSelector selector, void* data)                       \
    {                                                                                              \
        if (const VrMessageMapEntry<Class>* entry = vrFindEntry<Class>(map, count, selector))      \
            return (this->*entry->handler)(sender, selector, data);                                \
        return Base::handle(sender, selector, data);                                               \
    }

// In the source file, after the map if there is one. Base is the direct base in the object model;
// the optional last argument takes class options such as VrClassRecord::Singleton.
#define VR_IMPLEMENT(Class, Base, ...)                                                             \
    VR_IMPLEMENT_RECORD(Class, Base, nullptr, 0, __VA_ARGS__)
#define VR_IMPLEMENT_MAP(Class, Base, ...)                                                         \
    VR_IMPLEMENT_RECORD(Class, Base, Class::messageMap, uint32_t(std::size(Class::messageMap)),    \
                        __VA_ARGS__)
