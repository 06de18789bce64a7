// VrFloatColour: a colour as OpenGL takes it, four floats from 0 to 1.
#pragma once

#include <array>

class VrStream;

struct VrFloatColour {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;

    constexpr VrFloatColour() = default;
    constexpr VrFloatColour(float red, float green, float blue, float alpha = 1.0f)
        : red(red), green(green), blue(blue), alpha(alpha)
    {
    }
    constexpr bool operator==(const VrFloatColour&) const = default;

    // For glColor4fv, glMaterialfv and glLightfv.
    constexpr std::array<float, 4> values() const { return {red, green, blue, alpha}; }
};

VrStream& operator<<(VrStream& stream, const VrFloatColour& value);
VrStream& operator>>(VrStream& stream, VrFloatColour& value);
