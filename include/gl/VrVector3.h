// VrVector3: a point or direction of the scene as three 32-bit floats, the form OpenGL takes.
#pragma once

#include <cmath>

class VrStream;

struct VrVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr VrVector3() = default;
    constexpr VrVector3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr VrVector3 operator+(const VrVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr VrVector3 operator-(const VrVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr VrVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    VrVector3& operator+=(const VrVector3& o) { return *this = *this + o; }
    VrVector3& operator-=(const VrVector3& o) { return *this = *this - o; }
    constexpr bool operator==(const VrVector3&) const = default;

    constexpr float dot(const VrVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr VrVector3 cross(const VrVector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float length() const { return std::sqrt(dot(*this)); }
    // The zero vector stays zero instead of turning into NaN.
    VrVector3 normalised() const;

    // The three floats in order, for glVertex3fv and its kin.
    const float* data() const { return &x; }
};

static_assert(sizeof(VrVector3) == 12, "vertex arrays are handed to OpenGL as packed floats");

VrStream& operator<<(VrStream& stream, const VrVector3& value);
VrStream& operator>>(VrStream& stream, VrVector3& value);
