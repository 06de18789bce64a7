// VrLabel: a frame showing text of one or more lines and/or an icon, with a hot key marked by
// "&" in the text, a tooltip and a status-line help text.
#pragma once

#include "VrFrame.h"
#include "VrString.h"

#include <cstdint>

class VrFont;
class VrImage;

// Placement and icon bits of the label family.
inline constexpr uint32_t JustifyLeft = 0x8000;
inline constexpr uint32_t JustifyRight = 0x10000;
inline constexpr uint32_t JustifyTop = 0x20000;
inline constexpr uint32_t JustifyBottom = 0x40000;
inline constexpr uint32_t IconAfterText = 0x80000;
inline constexpr uint32_t IconBeforeText = 0x100000;
inline constexpr uint32_t IconAboveText = 0x200000;
inline constexpr uint32_t IconBelowText = 0x400000;
inline constexpr uint32_t LabelNormal = IconBeforeText;

// A label text with its hot-key markers taken out.
struct VrHotKeyText {
    VrString shown;        // single "&" removed, "&&" turned into "&"
    uint32_t hotKey = 0;   // Alt (0x80000) OR the lower-case letter or digit, 0 if none
    int32_t hotOffset = -1; // index in shown of the character to underline, -1 if none
};

class VrLabel : public VrFrame {
    VR_DECLARE(VrLabel)

public:
    // The Alt modifier in the high half of a key code.
    static constexpr uint32_t HotKeyAlt = 0x80000;
    // The gap between an icon and the text beside it.
    static constexpr int32_t IconTextGap = 4;

    // For the class factory before load.
    VrLabel();
    // The text holds up to three tab-separated fields: the label, the tooltip and the help.
    VrLabel(VrWindow* parent, const VrString& text, VrImage* icon, uint32_t opts, int32_t x, int32_t y, int32_t w,
            int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);
    // Takes the hot key out of the accelerator table.
    ~VrLabel() override;

    // The hot key, underline offset and displayed text of a label text.
    static VrHotKeyText parseHotKey(const VrString& text);

    // Creates the font and the icon with the window.
    void create() override;
    void detach() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    // The hot key moves to the accelerator table of the new place.
    void reparent(VrWindow* newParent, VrWindow* before = nullptr) override;

    // Takes the text as one field (tabs are not split); a changed text or hot key lays the
    // label out anew.
    void setText(const VrString& text);
    const VrString& getText() const { return label; }
    void setIcon(VrImage* image);
    VrImage* getIcon() const { return icon; }
    void setFont(VrFont* newFont);
    VrFont* getFont() const { return font; }
    void setTextColor(uint32_t colour);
    uint32_t getTextColor() const { return textColor; }
    uint32_t getHotKey() const { return hotKey; }
    int32_t getHotOffset() const { return hotOffset; }
    void setTipText(const VrString& text) { tip = text; }
    const VrString& getTipText() const { return tip; }
    void setHelpText(const VrString& text) { help = text; }
    const VrString& getHelpText() const { return help; }
    // Replaces the justification and icon placement bits.
    void setLabelStyle(uint32_t style);
    uint32_t getLabelStyle() const;

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetStringValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetStringValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIconValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIconValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyRelease(VrObject* sender, VrSelector selector, void* data);
    // For the clickable labels: when the target does not answer MsgUpdate, AutoHideBit hides a
    // shown widget and AutoGrayBit disables it; nothing here shows or enables it again.
    int32_t onUpdateFromTarget(VrObject* sender, VrSelector selector, void* data);
    // The focus coming or going repaints the inside of the border.
    int32_t onFocusRepaint(VrObject* sender, VrSelector selector, void* data);

protected:
    // The auto-gray and auto-hide style bits every clickable label shares.
    static constexpr uint32_t AutoGrayBit = 0x800000;
    static constexpr uint32_t AutoHideBit = 0x1000000;

    // Space or keypad space, the keys that work a focused button.
    static bool isSpaceKey(const void* data);

    // Where the text and the icon go in the window.
    struct Placement {
        int32_t tx = 0;
        int32_t ty = 0;
        int32_t ix = 0;
        int32_t iy = 0;
    };

    int32_t textWidth(const VrString& text) const;
    int32_t textHeight(const VrString& text) const;
    int32_t iconWidth(const VrImage* image) const;
    int32_t iconHeight(const VrImage* image) const;
    // The content of the given sizes side by side or stacked as the icon bits say.
    int32_t contentWidth(int32_t tw, int32_t iw) const;
    int32_t contentHeight(int32_t th, int32_t ih) const;
    Placement place(int32_t tw, int32_t th, int32_t iw, int32_t ih) const;

    // The lines of the text in a block of width tw from (tx, ty), each justified in the block,
    // with the hot character underlined.
    void drawTextBlock(VrDC& dc, const VrString& text, int32_t offset, int32_t tx, int32_t ty, int32_t tw) const;
    // Text in the text colour when enabled, else etched in highlight and shadow.
    void drawLabelText(VrDC& dc, const VrString& text, int32_t offset, int32_t tx, int32_t ty, int32_t tw) const;
    // The icon as it is, or its sunken look when disabled.
    void drawLabelIcon(VrDC& dc, VrImage* image, int32_t ix, int32_t iy) const;

    // Registers the key in (or takes it out of) the nearest accelerator table above the label.
    void addHotKey(uint32_t code);
    void removeHotKey(uint32_t code);
    // Sends the target the message with the label's identifier; 0 without a target.
    int32_t tellTarget(uint16_t type, void* data);

    VrString label;
    VrImage* icon = nullptr;
    VrFont* font = nullptr;
    uint32_t hotKey = 0;
    int32_t hotOffset = -1;
    uint32_t textColor = 0;
    VrString tip;
    VrString help;

private:
    void takeText(const VrString& text);
};
