// VrStringDict: a VrDict whose values are owned copies of C strings; one settings section.
#pragma once

#include "VrDict.h"

class VrStringDict : public VrDict {
    VR_DECLARE(VrStringDict)

public:
    VrStringDict() = default;
    ~VrStringDict() override;

    const char* find(const char* key) const { return static_cast<const char*>(VrDict::find(key)); }
    const char* insert(const char* key, const char* text = nullptr, bool persist = false)
    {
        return static_cast<const char*>(VrDict::insert(key, const_cast<char*>(text), persist));
    }
    const char* replace(const char* key, const char* text = nullptr, bool persist = false)
    {
        return static_cast<const char*>(VrDict::replace(key, const_cast<char*>(text), persist));
    }
    const char* slotValue(int32_t position) const
    {
        return static_cast<const char*>(VrDict::slotValue(position));
    }

protected:
    // A heap copy of the text (an empty one for null); null when it cannot be allocated.
    void* makeValue(void* text) override;
    void dropValue(void* text) override;
};
