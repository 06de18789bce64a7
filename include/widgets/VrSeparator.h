// VrSeparator: a frame that draws a groove, a ridge or a line along its longer inner side,
// to divide the parts of a dialog.
#pragma once

#include "VrFrame.h"

#include <cstdint>

inline constexpr uint32_t SeparatorGroove = 0x8000;  // shadow, then highlight
inline constexpr uint32_t SeparatorRidge = 0x10000;  // highlight, then shadow
inline constexpr uint32_t SeparatorLine = 0x20000;   // one pixel in the border colour

class VrSeparator : public VrFrame {
    VR_DECLARE(VrSeparator)

public:
    // For the class factory before load.
    VrSeparator() = default;
    VrSeparator(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
                int32_t pr, int32_t pt, int32_t pb);
    ~VrSeparator() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    // Replaces the line style bits.
    void setSeparatorStyle(uint32_t style);
    uint32_t getSeparatorStyle() const;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);

private:
    // The thickness of the line: two pixels for the groove and the ridge.
    int32_t lineThickness() const;
};
