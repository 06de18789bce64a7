// VrLoadCheck: the claims of ownership among the objects of one load, and the refusal.
#include "VrLoadCheck.h"

#include "QTrans.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrObject.h"

VrLoadCheck::VrLoadCheck(const std::vector<VrObject*>& made)
    : made(made)
{
    for (const VrObject* object : made)
        if (object)
            madeSet.insert(object);
}

void VrLoadCheck::claim(const VrObject* object, const VrObject* owner)
{
    if (!object)
        return;
    if (object == owner || !owners.emplace(object, owner).second)
        refuse(__FILE__, __LINE__, object->className());
}

const VrObject* VrLoadCheck::ownerOf(const VrObject* object) const
{
    auto found = owners.find(object);
    return found == owners.end() ? nullptr : found->second;
}

void VrLoadCheck::run()
{
    for (const VrObject* object : made)
        if (object)
            object->claimLoaded(*this);
    for (const VrObject* object : made)
        if (object)
            object->checkLoaded(*this);
    for (const auto& [object, owner] : owners) {
        size_t steps = 0;
        for (const VrObject* up = owner; up; up = ownerOf(up))
            if (++steps > longestChain() || up == object)
                refuse(__FILE__, __LINE__, object->className());
    }
}

void VrLoadCheck::refuse(const char* file, int line, const char* what)
{
    vrThrow(VrIOException(file, line,
                          QTrans::translatable("VrStream", "The objects of the stream do not form a sound tree "
                                                           "(at a '%1')")
                              .arg(what)
                              .toString()));
}
