// VrGLListSpace: the display-list and buffer-object names of one GL context, or of contexts that
// share lists (which share buffer objects too). Objects whose names live in it hand them back when
// they die or move to another context; the names are deleted the next time something draws in the
// space, when its context is current again. A space that dies with its context takes its names along.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class VrGLListSpace {
public:
    // Queues count list names from first for deletion.
    void release(uint32_t first, int32_t count) noexcept;
    // Queues a buffer object name for deletion.
    void releaseBuffer(uint32_t name) noexcept;
    // Deletes the queued names; a context of this space must be current.
    void deleteReleased();
    bool hasReleased() const { return !released.empty() || !releasedBuffers.empty(); }
    // Whether the contexts of the space offer buffer objects (GL 1.5); asked of the driver once.
    // A context of this space must be current.
    bool offersBuffers();

private:
    enum class BufferSupport : uint8_t { Unknown, Offered, Missing };

    std::vector<std::pair<uint32_t, int32_t>> released;
    std::vector<uint32_t> releasedBuffers;
    BufferSupport buffers = BufferSupport::Unknown;
};
