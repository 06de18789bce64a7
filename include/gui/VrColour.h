// Colours: 32-bit values with red in the low byte, then green, blue and alpha (255 opaque),
// the lightened and darkened shades of 3-D borders, and colours named in text.
#pragma once

#include <cstdint>

using VrColour = uint32_t;

constexpr VrColour makeColour(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16) | ((a & 0xFF) << 24);
}
constexpr uint32_t colourRed(VrColour c) { return c & 0xFF; }
constexpr uint32_t colourGreen(VrColour c) { return (c >> 8) & 0xFF; }
constexpr uint32_t colourBlue(VrColour c) { return (c >> 16) & 0xFF; }
constexpr uint32_t colourAlpha(VrColour c) { return c >> 24; }

// The light edge of a raised border: each channel raised to at least 31, then by a third
// (255 from 192 up); opaque.
VrColour makeHiliteColor(VrColour c);
// The dark edge: each channel at 66 per cent; opaque.
VrColour makeShadowColor(VrColour c);
// "#" with 3, 4, 6, 8, 9, 12 or 16 hexadecimal digits, or one of the X11 colour names (case and
// white space ignored; "None" is transparent). Anything else gives 0.
VrColour colourFromName(const char* text);
