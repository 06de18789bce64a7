// VrRotation: an orientation as a unit quaternion (x, y, z, w); the identity is (0, 0, 0, 1).
#pragma once

#include "VrVector3.h"

class VrStream;

struct VrRotation {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr VrRotation() = default;
    constexpr VrRotation(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // A turn of angle radians about the axis, which need not be of unit length.
    static VrRotation fromAxisAngle(const VrVector3& axis, float radians);
    constexpr bool operator==(const VrRotation&) const = default;

    // This turn after the other one.
    constexpr VrRotation operator*(const VrRotation& o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr float squaredLength() const { return x * x + y * y + z * z + w * w; }
    // Divided by its length; a zero quaternion stays as it is.
    VrRotation normalised() const;
    VrVector3 rotate(const VrVector3& v) const;
};

VrStream& operator<<(VrStream& stream, const VrRotation& value);
VrStream& operator>>(VrStream& stream, VrRotation& value);
