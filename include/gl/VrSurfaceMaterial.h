// VrSurfaceMaterial: the OpenGL material of one face side. Its 17 floats are copied as one block
// by the material messages, so the layout is fixed: ambient, diffuse, specular, emission, shininess.
#pragma once

#include "VrFloatColour.h"

class VrStream;

struct VrSurfaceMaterial {
    VrFloatColour ambient{0.2f, 0.2f, 0.2f, 1.0f};
    VrFloatColour diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    VrFloatColour specular{1.0f, 1.0f, 1.0f, 1.0f};
    VrFloatColour emission{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 30.0f;

    bool operator==(const VrSurfaceMaterial&) const = default;
    // glMaterial calls for one face selector (GL_FRONT, GL_BACK or GL_FRONT_AND_BACK) on the
    // current context.
    void apply(unsigned face) const;
};

static_assert(sizeof(VrSurfaceMaterial) == 17 * sizeof(float), "copied as one block of 17 floats");

VrStream& operator<<(VrStream& stream, const VrSurfaceMaterial& value);
VrStream& operator>>(VrStream& stream, VrSurfaceMaterial& value);
