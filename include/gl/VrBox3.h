// VrBox3: an axis-aligned bounding box, lower corner then upper corner.
#pragma once

#include "VrVector3.h"

class VrStream;

struct VrBox3 {
    VrVector3 lower;
    VrVector3 upper;

    constexpr VrBox3() = default;
    constexpr VrBox3(const VrVector3& lower, const VrVector3& upper) : lower(lower), upper(upper) {}
    constexpr bool operator==(const VrBox3&) const = default;

    // Widened per axis to hold the other box as well.
    void include(const VrBox3& other);
    void include(const VrVector3& point);
    constexpr VrBox3 moved(const VrVector3& by) const { return {lower + by, upper + by}; }
    constexpr VrVector3 centre() const { return (lower + upper) * 0.5f; }
    constexpr VrVector3 size() const { return upper - lower; }
};

VrStream& operator<<(VrStream& stream, const VrBox3& value);
VrStream& operator>>(VrStream& stream, VrBox3& value);
