// VrFrame: a window with a border in one of the frame styles and inner margins. It also holds
// the border drawing that every bordered widget uses.
#pragma once

#include "VrPackerCore.h"
#include "VrWindow.h"

#include <cstdint>

class VrDC;

// The four colours a border is drawn in.
struct VrBorderColours {
    uint32_t base = 0;
    uint32_t hilite = 0;
    uint32_t shadow = 0;
    uint32_t border = 0;
};

class VrFrame : public VrWindow {
    VR_DECLARE(VrFrame)

public:
    // For the class factory before load.
    VrFrame();
    VrFrame(VrWindow* parent, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr,
            int32_t pt, int32_t pb);
    ~VrFrame() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    // Draws the border style of the options (options AND FrameStyleMask) over the rectangle.
    // Later groups overwrite earlier ones at the corners.
    static void drawBorder(VrDC& dc, uint32_t opts, const VrBorderColours& colours, int32_t x, int32_t y, int32_t w,
                           int32_t h);
    // The frame's own style and colours.
    void drawFrame(VrDC& dc, int32_t fx, int32_t fy, int32_t fw, int32_t fh) const;

    // Replaces the frame style bits and the border width that follows from them.
    void setFrameStyle(uint32_t style);
    uint32_t getFrameStyle() const { return options & FrameStyleMask; }
    int32_t getBorderWidth() const { return borderWidth; }

    int32_t getPadTop() const { return padTop; }
    int32_t getPadBottom() const { return padBottom; }
    int32_t getPadLeft() const { return padLeft; }
    int32_t getPadRight() const { return padRight; }
    void setPadTop(int32_t pad);
    void setPadBottom(int32_t pad);
    void setPadLeft(int32_t pad);
    void setPadRight(int32_t pad);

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

protected:
    // A tooltip or help query, while the flag (FlagTip or FlagHelp) allows one: the target
    // answers first, else the asker gets the widget's own text when it has one.
    int32_t answerTextQuery(VrObject* asker, VrSelector selector, void* data, uint32_t allowedFlag,
                            const VrString& text);
    VrBorderColours borderColours() const { return {baseColor, hiliteColor, shadowColor, borderColor}; }
    // The margins and border around the content.
    int32_t insetWidth() const { return padLeft + padRight + 2 * borderWidth; }
    int32_t insetHeight() const { return padTop + padBottom + 2 * borderWidth; }

    uint32_t baseColor = 0;
    uint32_t hiliteColor = 0;
    uint32_t shadowColor = 0;
    uint32_t borderColor = 0;
    int32_t padTop = 0;
    int32_t padBottom = 0;
    int32_t padLeft = 0;
    int32_t padRight = 0;
    int32_t borderWidth = 0;
};
