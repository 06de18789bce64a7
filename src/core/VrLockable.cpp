// VrLockable: lock and unlock that do nothing, for holders used by one thread only.
#include "VrLockable.h"

VrLockable::~VrLockable() = default;

void VrLockable::lock()
{
}

void VrLockable::unlock()
{
}
