// VrGLViewport: a viewing volume, the window's size in pixels and the eye-space planes in the form
// glOrtho and glFrustum take them.
#pragma once

#include <cstdint>

class VrStream;

struct VrGLViewport {
    int32_t width = 100;
    int32_t height = 100;
    double left = -1.0;
    double right = 1.0;
    double bottom = -1.0;
    double top = 1.0;
    double hither = 0.1;
    double yon = 1.0;

    bool operator==(const VrGLViewport&) const = default;
};

VrStream& operator<<(VrStream& stream, const VrGLViewport& value);
VrStream& operator>>(VrStream& stream, VrGLViewport& value);
