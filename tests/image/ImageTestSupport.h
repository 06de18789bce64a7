// Small helpers of the image tests: images made from pixel lists and read back as lists.
#pragma once

#include "VrImage.h"

#include <cstring>
#include <vector>

// An owned copy of the pixels, row by row.
inline void fillImage(VrImage& image, const std::vector<VrColour>& pixels)
{
    std::memcpy(image.getData(), pixels.data(), pixels.size() * sizeof(VrColour));
}

inline std::vector<VrColour> pixelsOf(const VrImage& image)
{
    if (!image.hasData())
        return {};
    const VrColour* data = image.getData();
    return std::vector<VrColour>(data, data + size_t(image.getWidth()) * size_t(image.getHeight()));
}

// Opaque colours with only red set, for tables that follow one channel.
inline VrColour red(uint32_t value) { return makeColour(value, 0, 0, 255); }

inline std::vector<VrColour> reds(std::initializer_list<uint32_t> values)
{
    std::vector<VrColour> pixels;
    for (uint32_t v : values)
        pixels.push_back(red(v));
    return pixels;
}
