// VrStringDict: owned string values.
#include "VrStringDict.h"

#include <cstdlib>
#include <cstring>

VR_IMPLEMENT(VrStringDict, VrDict)

VrStringDict::~VrStringDict()
{
    // The base destructor can no longer reach dropValue of this class.
    clear();
}

void* VrStringDict::makeValue(void* text)
{
    const char* source = text ? static_cast<const char*>(text) : "";
    size_t length = std::strlen(source) + 1;
    void* copy = std::malloc(length);
    if (copy)
        std::memcpy(copy, source, length);
    return copy;
}

void VrStringDict::dropValue(void* text)
{
    std::free(text);
}
