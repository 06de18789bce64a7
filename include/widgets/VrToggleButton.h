// VrToggleButton: a button with two states, each with its own label, icon, hot key, tooltip
// and help; every completed click flips the state and tells the target the new one.
#pragma once

#include "VrClickableLabel.h"

#include <cstdint>

inline constexpr uint32_t ToggleAutoGray = 0x800000;
inline constexpr uint32_t ToggleAutoHide = 0x1000000;
inline constexpr uint32_t ToggleToolbar = 0x2000000;    // flat until the pointer is over it
inline constexpr uint32_t ToggleStaysDown = 0x4000000;  // drawn pressed while toggled on
inline constexpr uint32_t ToggleButtonNormal = FrameThickRaised | IconBeforeText;

class VrToggleButton : public VrClickableLabel {
    VR_DECLARE(VrToggleButton)

public:
    // For the class factory before load.
    VrToggleButton();
    // Both texts hold up to three tab-separated fields: label, tooltip and help.
    VrToggleButton(VrWindow* parent, const VrString& text, const VrString& altText, VrImage* icon,
                   VrImage* altIcon, VrObject* target, uint16_t selector, uint32_t opts, int32_t x, int32_t y,
                   int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);
    // Takes the alternative hot key out of the accelerator table.
    ~VrToggleButton() override;

    void create() override;
    void detach() override;
    void reparent(VrWindow* newParent, VrWindow* before = nullptr) override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    // 0 or 1 by the user; the commands may store any byte. Repaints on a change, tells nobody.
    void setToggled(uint8_t value);
    uint8_t getToggled() const { return toggled; }
    bool isDown() const { return down != 0; }

    // Takes the text as one field, like the label's.
    void setAltText(const VrString& text);
    const VrString& getAltText() const { return altLabel; }
    void setAltIcon(VrImage* image);
    VrImage* getAltIcon() const { return altIcon; }
    uint32_t getAltHotKey() const { return altHotKey; }
    int32_t getAltHotOffset() const { return altHotOffset; }
    void setAltTipText(const VrString& text) { altTip = text; }
    const VrString& getAltTipText() const { return altTip; }
    void setAltHelpText(const VrString& text) { altHelp = text; }
    const VrString& getAltHelpText() const { return altHelp; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryHelp(VrObject* sender, VrSelector selector, void* data);

protected:
    void pressBegins() override { setDown(1); }
    void storeValue(uint8_t value) override { setToggled(value); }
    uint8_t storedValue() const override { return toggled; }
    uint8_t checkedValue() const override { return 1; }

private:
    void setDown(uint8_t value);
    // Flips the state and tells the target the new one.
    void flip();
    bool pressedLook() const;
    bool showsAlt() const { return toggled && !altLabel.isEmpty(); }

    VrString altLabel;
    VrImage* altIcon = nullptr;
    uint32_t altHotKey = 0;
    int32_t altHotOffset = -1;
    VrString altTip;
    VrString altHelp;
    uint8_t toggled = 0;
    uint8_t down = 0;
};
