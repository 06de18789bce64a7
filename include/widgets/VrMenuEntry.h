// VrMenuEntry: what the entries of a menu pane share: a label with its mnemonic letter, an
// accelerator text shown on the right and a help text for a status line, the highlight of
// the entry under the pointer or the keys, and closing the pane chain when one is chosen.
#pragma once

#include "VrEventLoop.h"
#include "VrString.h"
#include "VrWindow.h"

#include <cstdint>
#include <memory>

class VrDC;
class VrFont;
class VrStream;

class VrMenuEntry : public VrWindow {
    VR_DECLARE(VrMenuEntry)

public:
    // The column left of the label for a check or radio mark, and the room for a cascade's arrow.
    static constexpr int32_t MarkWidth = 18;
    static constexpr int32_t ArrowWidth = 16;
    static constexpr int32_t AccelGap = 20;
    static constexpr int32_t PadY = 3;

    // The text holds up to three tab-separated fields: "&Label", the accelerator ("Ctrl+N",
    // "Shift+F3", "Del", ...) and the help text.
    VrMenuEntry(VrWindow* pane, const VrString& text, VrObject* target, uint16_t selector, uint32_t opts);
    // Takes the mnemonic out of the pane's table and the accelerator out of the owner's.
    ~VrMenuEntry() override;

    // The key code of an accelerator text (modifiers and key symbol), 0 when it names no key.
    static uint32_t parseAccelerator(const VrString& text);

    void create() override;
    bool canFocus() const override;
    void setFocus() override;
    void killFocus() override;
    void enable() override;
    void disable() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    // Takes a new "&Label\tAccel\tHelp" text.
    void setText(const VrString& text);
    const VrString& getText() const { return label; }
    const VrString& getAccelText() const { return accelText; }
    const VrString& getHelpText() const { return help; }
    void setHelpText(const VrString& text) { help = text; }
    // The lower-case letter or digit that chooses the entry in its pane, 0 if none.
    uint32_t getMnemonic() const { return mnemonic; }
    int32_t getHotOffset() const { return hotOffset; }
    uint32_t getAccelCode() const { return accelCode; }
    // Under the pointer or the keys: its pane's focus child.
    bool isHighlighted() const;

    void save(VrStream& stream) const override;
    // The keys go back into their tables when the loaded entry is created.
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onAccelRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryHelp(VrObject* sender, VrSelector selector, void* data);

protected:
    VrMenuEntry() = default;

    // What choosing the entry does; the base closes the menus and tells the target.
    virtual void activate();
    // The mark in the left column; none in the base.
    virtual void drawMark(VrDC& dc, int32_t mx, int32_t my, int32_t size) const;
    // Whether the entry draws the arrow of a cascade on its right.
    virtual bool showsArrow() const;
    // The pane chain closes up to its head.
    void closeMenus();
    // Sends the target MsgCommand with the entry's message and the data.
    void tellTarget(void* data);
    // The colour the label and marks take now.
    uint32_t foreground() const;
    // The pane the entry sits in, when it is one.
    class VrPopup* pane() const;

    VrString label;
    VrString accelText;
    VrString help;
    uint32_t mnemonic = 0;
    int32_t hotOffset = -1;
    uint32_t accelCode = 0;
    VrFont* font = nullptr;
    uint32_t textColor = 0;
    uint32_t selBackColor = 0;
    uint32_t selTextColor = 0;
    uint32_t hiliteColor = 0;
    uint32_t shadowColor = 0;

private:
    void addKeys();
    void removeKeys();
    void drawLabel(VrDC& dc, int32_t lx, int32_t baseline) const;

    // The window whose accelerator table holds the accelerator; cleared when it goes.
    std::unique_ptr<VrEventLoop::Watch> accelOwner;
    bool keysAdded = false;
    bool loadedKeys = false;
    // An activation key or the mnemonic went down on this entry.
    bool keyHeld = false;
};
