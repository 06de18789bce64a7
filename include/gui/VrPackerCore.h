// VrPackerCore: the packing rules shared by the top-level window and the packer family: each
// shown child is placed against one side of the space still free, in child order, by its
// layout hints; the default size is what such a packing needs.
#pragma once

#include <cstdint>

class VrWindow;

// Border styles of containers (options AND FrameStyleMask): the three bits combine into seven
// styles; the thick ones are two pixels wide, the others one.
enum VrFrameStyle : uint32_t {
    FrameNone = 0,
    FrameSunken = 0x1000,
    FrameRaised = 0x2000,
    FrameLine = 0x3000,
    FrameThick = 0x4000,
    FrameGroove = 0x4000,
    FrameThickSunken = 0x5000,
    FrameThickRaised = 0x6000,
    FrameRidge = 0x7000,
    FrameStyleMask = 0x7000,
};

// The border width of the options' frame style: 2 when thick, 1 for the other styles, else 0.
int32_t vrFrameBorderWidth(uint32_t options);

// Packing style bits, beside the layout hints in the options word of the container.
enum VrPackingHints : uint32_t {
    PackUniformHeight = 0x8000,
    PackUniformWidth = 0x10000,
};

class VrPackerCore {
public:
    int32_t padTop = 0;
    int32_t padBottom = 0;
    int32_t padLeft = 0;
    int32_t padRight = 0;
    int32_t hSpacing = 0;
    int32_t vSpacing = 0;
    int32_t borderWidth = 0;
    // PackUniformHeight and PackUniformWidth of the container.
    uint32_t packing = 0;
    // A child against the left or right takes its width from getWidthForHeight of the height it
    // gets, one against the top or bottom its height from getHeightForWidth (top windows);
    // otherwise the default sizes are taken as they are (packers).
    bool sizeAcrossAxis = false;

    // The container's size that fits its shown children.
    int32_t defaultWidth(const VrWindow& container) const;
    int32_t defaultHeight(const VrWindow& container) const;
    // Places the shown children of the container inside its width and height.
    void layout(VrWindow& container) const;

    // The width (height) a child counts with: its own one when fixed, the widest (tallest) with
    // the uniform hint, else its default one.
    static int32_t childWidth(VrWindow& child, uint32_t packing, int32_t widest);
    static int32_t childHeight(VrWindow& child, uint32_t packing, int32_t tallest);
    // The widest and tallest shown child by the same rules, without the uniform hint.
    static int32_t widestChild(const VrWindow& container);
    static int32_t tallestChild(const VrWindow& container);
};
