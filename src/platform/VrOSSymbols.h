// Symbol look-up: the loaded module (the program or a shared library) that an address
// lies in, as the translation tables key their texts by module.
#pragma once

#include "VrString.h"

class VrOSSymbols {
public:
    // What stands for the program itself among the modules.
    static const void* executableModule();
    // The module an address lies in and its file (empty for the program); null for an
    // address in no module.
    static const void* moduleOf(const void* address, VrString& path);
};
