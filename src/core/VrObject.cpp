// VrObject: the root of dispatch. A message no map takes ends in handleDefault.
#include "VrObject.h"

#include "VrResourceException.h"

// Supplies the defaults that other classes build on: handle() passes a message to handleDefault(),
// which answers 0, and the saving, loading and load-check hooks do nothing. A class without stored
// state can leave those hooks alone.
const VrClassRecord VrObject::metaClass("VrObject", []() -> VrObject* { return new VrObject; }, nullptr,
                                        nullptr, 0, 0);

VrObject::~VrObject() = default;

int32_t VrObject::handle(VrObject* sender, VrSelector selector, void* data)
{
    return handleDefault(sender, selector, data);
}

const VrClassRecord* VrObject::classRecord() const
{
    return &metaClass;
}

int32_t VrObject::handleDefault(VrObject*, VrSelector, void*)
{
    return 0;
}

int32_t VrObject::handleGuarded(VrObject* sender, VrSelector selector, void* data)
{
    // Only a resource exception becomes 0, the same answer as for a message nobody handled; other
    // exceptions go on to the caller.
    try {
        return handle(sender, selector, data);
    } catch (const VrResourceException&) {
        return 0;
    }
}

void VrObject::save(VrStream&) const
{
}

void VrObject::load(VrStream&)
{
}

void VrObject::claimLoaded(VrLoadCheck&) const
{
}

void VrObject::checkLoaded(const VrLoadCheck&) const
{
}

void VrObject::forgetLoadedLinks(const VrLoadCheck&)
{
}
