// VrGLLight: the parameters of one OpenGL light; its 24 floats are copied as one block by the
// viewer's light getter and setter. The defaults are a white light from the upper left front.
#pragma once

#include "VrFloatColour.h"

class VrStream;

struct VrGLLight {
    VrFloatColour ambient{0.0f, 0.0f, 0.0f, 1.0f};
    VrFloatColour diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    VrFloatColour specular{0.0f, 0.0f, 0.0f, 1.0f};
    float position[4] = {-2.0f, 2.0f, 5.0f, 0.0f};
    float spotDirection[3] = {0.0f, 0.0f, -1.0f};
    float spotExponent = 0.0f;
    float spotCutoff = 180.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;

    bool operator==(const VrGLLight&) const = default;
    // The ten glLight calls for the light (GL_LIGHT0 and up) on the current context: the colours
    // and vectors first, then the scalars.
    void apply(unsigned light) const;
};

static_assert(sizeof(VrGLLight) == 24 * sizeof(float), "copied as one block of 24 floats");

VrStream& operator<<(VrStream& stream, const VrGLLight& value);
VrStream& operator>>(VrStream& stream, VrGLLight& value);
