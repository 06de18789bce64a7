// VrVector3: normalising and the stream form (x, y, z).
#include "VrVector3.h"

#include "VrStream.h"

VrVector3 VrVector3::normalised() const
{
    const float l = length();
    return l > 0.0f ? *this * (1.0f / l) : VrVector3();
}

VrStream& operator<<(VrStream& stream, const VrVector3& value)
{
    return stream << value.x << value.y << value.z;
}

VrStream& operator>>(VrStream& stream, VrVector3& value)
{
    return stream >> value.x >> value.y >> value.z;
}
