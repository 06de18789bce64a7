// POSIX systems have no settings store of their own: the settings files take its place.
#include "platform/VrOSSettingsStore.h"

bool VrOSSettingsStore::available()
{
    return false;
}

bool VrOSSettingsStore::exists(Root, const char*)
{
    return false;
}

bool VrOSSettingsStore::readGroup(Root, const char*, std::vector<Section>&)
{
    return false;
}

bool VrOSSettingsStore::writeGroup(const char*, const std::vector<Section>&)
{
    return false;
}
