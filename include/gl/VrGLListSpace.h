// VrGLListSpace: the display-list names of one GL context, or of contexts that share lists.
// Objects whose lists live in it hand the names back when they die or move to another context;
// the names are deleted the next time something draws in the space, when its context is current
// again. A space that dies with its context takes its names along.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class VrGLListSpace {
public:
    // Queues count names from first for deletion.
    void release(uint32_t first, int32_t count) noexcept;
    // Deletes the queued names; a context of this space must be current.
    void deleteReleased();
    bool hasReleased() const { return !released.empty(); }

private:
    std::vector<std::pair<uint32_t, int32_t>> released;
};
