// Modules by their link maps: dladdr1 answers the map of an address, dlopen of no name
// the program's.
#include "platform/VrOSSymbols.h"

#include <dlfcn.h>
#include <link.h>

const void* VrOSSymbols::executableModule()
{
    static void* self = ::dlopen(nullptr, RTLD_LAZY);
    return self;
}

const void* VrOSSymbols::moduleOf(const void* address, VrString& path)
{
    Dl_info info;
    link_map* map = nullptr;
    if (!address || !::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return nullptr;
    path = map->l_name && *map->l_name ? VrString(map->l_name) : VrString();
    return map;
}
