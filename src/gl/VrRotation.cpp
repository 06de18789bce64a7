// VrRotation: quaternion helpers and the stream form (x, y, z, w).
#include "VrRotation.h"

#include "VrStream.h"

#include <cmath>

VrRotation VrRotation::fromAxisAngle(const VrVector3& axis, float radians)
{
    const VrVector3 n = axis.normalised();
    const float s = std::sin(radians * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
}

VrRotation VrRotation::normalised() const
{
    const float squared = squaredLength();
    if (squared <= 0.0f)
        return *this;
    const float inverse = 1.0f / std::sqrt(squared);
    return {x * inverse, y * inverse, z * inverse, w * inverse};
}

VrVector3 VrRotation::rotate(const VrVector3& v) const
{
    const VrVector3 u(x, y, z);
    const VrVector3 t = u.cross(v) * 2.0f;
    return v + t * w + u.cross(t);
}

VrStream& operator<<(VrStream& stream, const VrRotation& value)
{
    return stream << value.x << value.y << value.z << value.w;
}

VrStream& operator>>(VrStream& stream, VrRotation& value)
{
    return stream >> value.x >> value.y >> value.z >> value.w;
}
