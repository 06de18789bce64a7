// Registration, dependency ordering, start-up and teardown of the static
// initialisers.
#include "VrProcess_StaticInitBase.h"

#include "VrAllocGuard.h"
#include "VrException.h"
#include "VrProcess_StaticDepend.h"
#include "VrString.h"

#include <algorithm>
#include <cstring>

namespace {

using InitList = std::vector<VrProcess_StaticInitBase*>;

// Constant-initialised, so registration works before any dynamic
// initialisation; created on the first registration, deleted with the last.
InitList* registry = nullptr;

constexpr uint32_t unknownDependencyCode = 0xB27D0600;
constexpr uint32_t unresolvableDependenciesCode = 0xB27D0601;

bool contains(const InitList* list, const VrProcess_StaticInitBase* item)
{
    return list && std::find(list->begin(), list->end(), item) != list->end();
}

} // namespace

void vrProcessStaticInitOutOfMemory(const char* file, int line)
{
    VrAllocGuard::raise(file, line);
}

VrProcess_StaticInitBase::VrProcess_StaticInitBase(const char* initialiserName)
    : name(initialiserName)
{
    if (!registry)
        registry = VR_ALLOC_GUARDED(new InitList);
    VR_ALLOC_GUARDED(registry->push_back(this));
}

VrProcess_StaticInitBase::~VrProcess_StaticInitBase()
{
    delete dependents;
    if (!registry)
        return;
    std::erase(*registry, this);
    for (VrProcess_StaticInitBase* other : *registry) {
        if (other->dependents)
            std::erase(*other->dependents, this);
    }
    if (registry->empty()) {
        delete registry;
        registry = nullptr;
    }
}

void VrProcess_StaticInitBase::resolveDependencies()
{
    for (const VrProcess_StaticDepend* declaration : VrProcess_StaticDepend::takeDeclarations()) {
        VrProcess_StaticInitBase* found = nullptr;
        for (VrProcess_StaticInitBase* candidate : *registry) {
            if (std::strcmp(candidate->name, declaration->dependsOn) == 0) {
                found = candidate;
                break;
            }
        }
        if (!found) {
            VrString message("Dependency at line %1 of file %2 unknown");
            message.arg(declaration->line).arg(declaration->file);
            vrThrow(VrException(__FILE__, __LINE__, message, unknownDependencyCode, ErrInternal));
        }
        if (!found->dependents)
            found->dependents = VR_ALLOC_GUARDED(new InitList);
        VR_ALLOC_GUARDED(found->dependents->push_back(declaration->dependent));
    }
}

void VrProcess_StaticInitBase::orderByDependencies()
{
    InitList remaining = VR_ALLOC_GUARDED(InitList(*registry));
    InitList ordered;
    VR_ALLOC_GUARDED(ordered.reserve(remaining.size()));
    // Nobody depends on these, so they go first and run last.
    std::erase_if(remaining, [&](VrProcess_StaticInitBase* init) {
        if (init->dependents)
            return false;
        ordered.push_back(init);
        return true;
    });
    while (!remaining.empty()) {
        bool moved = false;
        for (auto it = remaining.begin(); it != remaining.end();) {
            VrProcess_StaticInitBase* init = *it;
            bool ready = std::all_of(init->dependents->begin(), init->dependents->end(),
                                     [&](const VrProcess_StaticInitBase* dependent) {
                                         return contains(&ordered, dependent);
                                     });
            if (ready) {
                ordered.push_back(init);
                it = remaining.erase(it);
                moved = true;
            } else {
                ++it;
            }
        }
        if (moved)
            continue;
        // Each entry lists what it depends on, so the cycle can be read off.
        VrString message("VrProcess found unresolvable dependencies in the following list:\n");
        for (const VrProcess_StaticInitBase* init : remaining) {
            message += init->name;
            message += " (depends on";
            for (const VrProcess_StaticInitBase* other : *registry) {
                if (contains(other->dependents, init)) {
                    message += " ";
                    message += other->name;
                }
            }
            message += ")\n";
        }
        vrThrow(VrException(__FILE__, __LINE__, message, unresolvableDependenciesCode, ErrInternal));
    }
    *registry = std::move(ordered);
}

void VrProcess_StaticInitBase::moveToEnd(const char* initialiserName)
{
    auto it = std::find_if(registry->begin(), registry->end(), [&](VrProcess_StaticInitBase* init) {
        return std::strcmp(init->name, initialiserName) == 0;
    });
    if (it == registry->end())
        return;
    VrProcess_StaticInitBase* init = *it;
    registry->erase(it);
    registry->push_back(init);
}

bool VrProcess_StaticInitBase::initialiseAll(int argc, char** argv, VrStream& out)
{
    if (!registry)
        return false;
    resolveDependencies();
    orderByDependencies();
    // The list runs from its end: these two come before everything else.
    moveToEnd("Orvendale");
    moveToEnd("VrPrimaryThread");
    bool exitRequested = false;
    // By index: an init may register further initialisers, which wait for
    // the next start-up.
    for (size_t i = registry->size(); i-- > 0;) {
        VrProcess_StaticInitBase* init = (*registry)[i];
        if (init->initialised)
            continue;
        if (init->init(argc, argv, out))
            exitRequested = true;
        init->initialised = true;
    }
    return exitRequested;
}

void VrProcess_StaticInitBase::deinitialiseAll()
{
    if (!registry)
        return;
    for (size_t i = 0; registry && i < registry->size(); ++i) {
        VrProcess_StaticInitBase* init = (*registry)[i];
        if (!init->initialised)
            continue;
        init->deinit();
        init->initialised = false;
    }
}

std::vector<const VrProcess_StaticInitBase*> VrProcess_StaticInitBase::runOrder()
{
    std::vector<const VrProcess_StaticInitBase*> order;
    if (registry)
        order.assign(registry->rbegin(), registry->rend());
    return order;
}
