// VrGroupBox: a packer whose caption is cut into its top border.
#pragma once

#include "VrPacker.h"
#include "VrString.h"

class VrFont;

// Caption placement bits of the group box (left without either); plain numbers, so that they
// combine with the frame styles and layout hints without casts.
inline constexpr uint32_t GroupBoxTitleCenter = 0x20000;
inline constexpr uint32_t GroupBoxTitleRight = 0x40000;

class VrGroupBox : public VrPacker {
    VR_DECLARE(VrGroupBox)

public:
    // For the class factory before load.
    VrGroupBox();
    // The caption is shown as given: "&" marks no hot key here.
    VrGroupBox(VrWindow* parent, const VrString& text, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
               int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrGroupBox() override;

    // Creates the font with the window.
    void create() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;

    void setText(const VrString& text);
    const VrString& getText() const { return caption; }
    void setFont(VrFont* newFont);
    VrFont* getFont() const { return font; }
    void setTextColor(uint32_t colour);
    uint32_t getTextColor() const { return textColor; }
    // Replaces the caption placement bits.
    void setGroupBoxStyle(uint32_t style);
    uint32_t getGroupBoxStyle() const { return options & (GroupBoxTitleCenter | GroupBoxTitleRight); }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);

private:
    // The room the caption takes above the packed children, 0 without a caption.
    int32_t captionHeight() const;

    VrString caption;
    VrFont* font = nullptr;
    uint32_t textColor = 0;
};
