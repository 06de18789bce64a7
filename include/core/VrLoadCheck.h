// VrLoadCheck: the objects one load from a stream made, checked as a whole before they are
// handed over. Each made object first claims the objects it owns, then checks its links against
// the claims; a stream whose graph is not a sound tree of owners is refused with VrIOException.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class VrObject;

class VrLoadCheck {
public:
    explicit VrLoadCheck(const std::vector<VrObject*>& made);

    // Whether the object was made by this load (a link to anything else is the running program's).
    bool isMade(const VrObject* object) const { return madeSet.contains(object); }
    // Takes object (if not null) as owned by owner; an object owned twice is refused.
    void claim(const VrObject* object, const VrObject* owner);
    // The object's owner among the made ones, null when none claimed it.
    const VrObject* ownerOf(const VrObject* object) const;
    // Walks a chain of links of at most as many steps as there are made objects: a longer one
    // runs in a cycle.
    size_t longestChain() const { return madeSet.size() + 1; }

    // Both passes over every made object, and no owner chain that runs in a circle.
    void run();

    [[noreturn]] static void refuse(const char* file, int line, const char* what);

private:
    const std::vector<VrObject*>& made;
    std::unordered_set<const VrObject*> madeSet;
    std::unordered_map<const VrObject*, const VrObject*> owners;
};
