// The process-wide list of dependency declarations, filled during static
// construction and handed over to the ordering of the initialisers.
#include "VrProcess_StaticDepend.h"

#include "VrAllocGuard.h"

#include <algorithm>

namespace {

// Constant-initialised, so it is usable before any dynamic initialisation.
std::vector<const VrProcess_StaticDepend*>* declarations = nullptr;

} // namespace

VrProcess_StaticDepend::VrProcess_StaticDepend(VrProcess_StaticInitBase* dependentInit,
                                               const char* dependsOnName,
                                               const char* declarationFile, int declarationLine)
    : dependent(dependentInit)
    , dependsOn(dependsOnName)
    , file(declarationFile)
    , line(declarationLine)
{
    if (!declarations)
        declarations = VR_ALLOC_GUARDED(new std::vector<const VrProcess_StaticDepend*>);
    VR_ALLOC_GUARDED(declarations->push_back(this));
}

VrProcess_StaticDepend::~VrProcess_StaticDepend()
{
    if (!declarations)
        return;
    std::erase(*declarations, this);
    if (declarations->empty()) {
        delete declarations;
        declarations = nullptr;
    }
}

std::vector<const VrProcess_StaticDepend*> VrProcess_StaticDepend::takeDeclarations()
{
    std::vector<const VrProcess_StaticDepend*> taken;
    if (declarations) {
        taken = std::move(*declarations);
        delete declarations;
        declarations = nullptr;
    }
    return taken;
}
