// Declares, at static construction, that one initialiser depends on another
// one named by its name; resolved when the process starts.
#pragma once

#include <vector>

class VrProcess_StaticInitBase;

class VrProcess_StaticDepend
{
public:
    VrProcess_StaticDepend(VrProcess_StaticInitBase* dependent, const char* dependsOn,
                           const char* file, int line);
    ~VrProcess_StaticDepend();

    VrProcess_StaticDepend(const VrProcess_StaticDepend&) = delete;
    VrProcess_StaticDepend& operator=(const VrProcess_StaticDepend&) = delete;

    // The declarations made so far, in declaration order; the list is
    // emptied, since each declaration is resolved once.
    static std::vector<const VrProcess_StaticDepend*> takeDeclarations();

    VrProcess_StaticInitBase* const dependent;
    const char* const dependsOn;
    const char* const file;
    const int line;
};
