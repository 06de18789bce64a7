// An initialiser whose init creates one T with its default constructor and
// whose deinit deletes it again.
#pragma once

#include "VrProcess_StaticInitBase.h"

#include <new>

[[noreturn]] void vrProcessStaticInitOutOfMemory(const char* file, int line);

template <typename T>
class VrProcess_StaticInit : public VrProcess_StaticInitBase
{
public:
    explicit VrProcess_StaticInit(const char* name)
        : VrProcess_StaticInitBase(name)
    {
    }
    ~VrProcess_StaticInit() override { delete object; }

    bool init(int, char**, VrStream&) override
    {
        if (!object) {
            object = new (std::nothrow) T;
            if (!object)
                vrProcessStaticInitOutOfMemory(__FILE__, __LINE__);
        }
        return false;
    }

    void deinit() override
    {
        delete object;
        object = nullptr;
    }

    T* get() const { return object; }

private:
    T* object = nullptr;
};
