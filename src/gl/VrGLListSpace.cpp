// VrGLListSpace: the queue of display-list and buffer names waiting for their context.
#include "VrGL.h"
#include "VrGLListSpace.h"

#include <cstdio>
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

void VrGLListSpace::releaseBuffer(uint32_t name) noexcept
{
    try {
        releasedBuffers.push_back(name);
    } catch (const std::bad_alloc&) {
    }
}

void VrGLListSpace::deleteReleased()
{
    for (const auto& [first, count] : released)
        glDeleteLists(first, count);
    released.clear();
    if (!releasedBuffers.empty()) {
        glDeleteBuffers(GLsizei(releasedBuffers.size()), releasedBuffers.data());
        releasedBuffers.clear();
    }
}

bool VrGLListSpace::offersBuffers()
{
    if (buffers == BufferSupport::Unknown) {
        // Without a current context there is no answer to keep.
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version)
            return false;
        int major = 0, minor = 0;
        const bool offered = std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 1 || minor >= 5);
        buffers = offered ? BufferSupport::Offered : BufferSupport::Missing;
    }
    return buffers == BufferSupport::Offered;
}
