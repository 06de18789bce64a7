// The chunk lists of a vertex set's solid form: one list per run of spheres and per run of
// cylinders, with a digest of what each was compiled from.
#pragma once

#include "VrGL.h"
#include "VrGLVertices.h"

#include <cstdint>
#include <vector>

struct VrGLVertices::SolidChunks {
    struct Chunk {
        GLuint list = 0;
        uint64_t digest = 0;
    };
    std::vector<Chunk> spheres;
    std::vector<Chunk> cylinders;
};
