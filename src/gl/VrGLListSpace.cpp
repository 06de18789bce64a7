// VrGLListSpace: the queue of display-list names waiting for their context.
#include "VrGL.h"
#include "VrGLListSpace.h"

#include <new>

void VrGLListSpace::release(uint32_t first, int32_t count) noexcept
{
    // Called from destructors: without memory for the queue the names simply stay until their
    // context ends.
    try {
        released.emplace_back(first, count);
    } catch (const std::bad_alloc&) {
    }
}

void VrGLListSpace::deleteReleased()
{
    for (const auto& [first, count] : released)
        glDeleteLists(first, count);
    released.clear();
}
