// VrBox3: widening and the stream form (lower x, y, z, upper x, y, z).
#include "VrBox3.h"

#include "VrStream.h"

#include <algorithm>

void VrBox3::include(const VrBox3& other)
{
    lower = {std::min(lower.x, other.lower.x), std::min(lower.y, other.lower.y), std::min(lower.z, other.lower.z)};
    upper = {std::max(upper.x, other.upper.x), std::max(upper.y, other.upper.y), std::max(upper.z, other.upper.z)};
}

void VrBox3::include(const VrVector3& point)
{
    include(VrBox3(point, point));
}

VrStream& operator<<(VrStream& stream, const VrBox3& value)
{
    return stream << value.lower << value.upper;
}

VrStream& operator>>(VrStream& stream, VrBox3& value)
{
    return stream >> value.lower >> value.upper;
}
