// VrMenuCommand, VrMenuCheck, VrMenuRadio: the entries of a menu pane that send their target
// MsgCommand when chosen; the check and radio entries show a mark their target's update sets.
#pragma once

#include "VrMenuEntry.h"

class VrMenuCommand : public VrMenuEntry {
    VR_DECLARE(VrMenuCommand)

public:
    VrMenuCommand(VrWindow* pane, const VrString& text, VrObject* target = nullptr, uint16_t selector = 0,
                  uint32_t opts = 0);

protected:
    VrMenuCommand() = default;
};

// A mark that is off, on, or unknown (drawn as a bar).
class VrMenuMarked : public VrMenuCommand {
    VR_DECLARE(VrMenuMarked)

public:
    enum : uint8_t { Unchecked = 0, Checked = 1, Unknown = 2 };

    void setCheck(uint8_t value);
    uint8_t getCheck() const { return check; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onCmdCheck(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUncheck(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUnknown(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntValue(VrObject* sender, VrSelector selector, void* data);

protected:
    VrMenuMarked() = default;
    VrMenuMarked(VrWindow* pane, const VrString& text, VrObject* target, uint16_t selector, uint32_t opts);

    uint8_t check = Unchecked;
};

// Chosen, it flips its mark and sends the new value (0 or 1).
class VrMenuCheck : public VrMenuMarked {
    VR_DECLARE(VrMenuCheck)

public:
    VrMenuCheck(VrWindow* pane, const VrString& text, VrObject* target = nullptr, uint16_t selector = 0,
                uint32_t opts = 0);

protected:
    VrMenuCheck() = default;
    void activate() override;
    void drawMark(VrDC& dc, int32_t mx, int32_t my, int32_t size) const override;
};

// Chosen, it sends 1; which radio of a group is on is for the target's update to say.
class VrMenuRadio : public VrMenuMarked {
    VR_DECLARE(VrMenuRadio)

public:
    VrMenuRadio(VrWindow* pane, const VrString& text, VrObject* target = nullptr, uint16_t selector = 0,
                uint32_t opts = 0);

protected:
    VrMenuRadio() = default;
    void activate() override;
    void drawMark(VrDC& dc, int32_t mx, int32_t my, int32_t size) const override;
};
