// The access-control layer: the accounts the process runs under, read once
// at start-up by the "VrACLInit" initialiser.
#pragma once

#include "VrString.h"

class VrACLInit
{
public:
    VrACLInit();
    ~VrACLInit();
    VrACLInit(const VrACLInit&) = delete;
    VrACLInit& operator=(const VrACLInit&) = delete;

    // Empty before start-up and after teardown.
    static VrString userName();
    static VrString groupName();
    static bool isAdministrator();
};
