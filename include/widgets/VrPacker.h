// VrPacker: a composite that packs its children against the four sides of the space still
// free, draws a border in one of the frame styles, and is the base of the other layout
// managers (rows, columns, group boxes and grids).
#pragma once

#include "VrComposite.h"
#include "VrPackerCore.h"

#include <cstdint>

class VrDC;
struct VrEventRecord;

class VrPacker : public VrComposite {
    VR_DECLARE(VrPacker)

public:
    // For the class factory before load.
    VrPacker();
    VrPacker(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr,
             int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrPacker() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;

    // The border style of the options word over the rectangle.
    void drawFrame(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const;

    // Replaces PackUniformHeight and PackUniformWidth by those of the bits.
    void setPackingHints(uint32_t bits);
    uint32_t getPackingHints() const { return options & (PackUniformHeight | PackUniformWidth); }

    uint32_t getFrameStyle() const { return options & FrameStyleMask; }
    int32_t getBorderWidth() const { return borderWidth; }
    int32_t getPadTop() const { return padTop; }
    int32_t getPadBottom() const { return padBottom; }
    int32_t getPadLeft() const { return padLeft; }
    int32_t getPadRight() const { return padRight; }
    int32_t getHSpacing() const { return hSpacing; }
    int32_t getVSpacing() const { return vSpacing; }
    void setPadTop(int32_t pad);
    void setPadBottom(int32_t pad);
    void setPadLeft(int32_t pad);
    void setPadRight(int32_t pad);
    void setHSpacing(int32_t spacing);
    void setVSpacing(int32_t spacing);

    uint32_t getBaseColor() const { return baseColor; }
    uint32_t getHiliteColor() const { return hiliteColor; }
    uint32_t getShadowColor() const { return shadowColor; }
    uint32_t getBorderColor() const { return borderColor; }
    void setBaseColor(uint32_t colour);
    void setHiliteColor(uint32_t colour);
    void setShadowColor(uint32_t colour);
    void setBorderColor(uint32_t colour);

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusUp(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusDown(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusLeft(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusRight(VrObject* sender, VrSelector selector, void* data);

protected:
    // Hands out a length among stretching children in proportion to their own lengths (equally
    // when those are all 0), the rounding remainders one pixel at a time in child order.
    class LengthShare {
    public:
        LengthShare(int32_t free, int64_t weightSum, int32_t count) : free(free), weightSum(weightSum), count(count)
        {
        }
        // The next child's share; weight is its own length.
        int32_t next(int32_t weight);

    private:
        int32_t free = 0;
        int64_t weightSum = 0;
        int32_t count = 0;
        int64_t remainder = 0;
    };

    // The packing rules with this packer's margins, spacings, border and uniform hints.
    VrPackerCore packer() const;
    // The event's dirty rectangle in the background colour, then the border.
    void paintBackgroundAndFrame(VrDC& dc, const VrEventRecord* paintEvent, int32_t fx, int32_t fy, int32_t fw,
                                 int32_t fh) const;

    // A row (horizontal) or a column of children with proportional stretching, for the frames.
    int32_t lineLength(bool horizontal);
    int32_t lineThickness(bool horizontal);
    void layoutLine(bool horizontal);

    uint32_t baseColor = 0;
    uint32_t hiliteColor = 0;
    uint32_t shadowColor = 0;
    uint32_t borderColor = 0;
    int32_t padTop = 0;
    int32_t padBottom = 0;
    int32_t padLeft = 0;
    int32_t padRight = 0;
    int32_t hSpacing = 0;
    int32_t vSpacing = 0;
    int32_t borderWidth = 0;
};
