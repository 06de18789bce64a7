// VrArrowButton: a frame showing a triangle that points one of four ways. A click sends the
// target MsgCommand; with ArrowRepeat a held button sends one after the scroll delay and then
// one every scroll speed, and with ArrowAuto resting the pointer on it does the same.
#pragma once

#include "VrFrame.h"
#include "VrString.h"

#include <cstdint>

enum VrArrowStyle : uint32_t {
    ArrowUp = 0x80000,
    ArrowDown = 0x100000,
    ArrowLeft = 0x200000,
    ArrowRight = 0x400000,
    ArrowAuto = 0x800000,       // fires while the pointer rests on it (needs ArrowRepeat)
    ArrowRepeat = 0x1000000,    // fires repeatedly while held
    ArrowAutoGray = 0x2000000,  // disabled when the target does not answer MsgUpdate
    ArrowAutoHide = 0x4000000,  // hidden when the target does not answer MsgUpdate
    ArrowToolbar = 0x8000000,   // flat until the pointer is over it
    ArrowNormal = 0x6000 | ArrowUp,  // FrameThickRaised
};

class VrArrowButton : public VrFrame {
    VR_DECLARE(VrArrowButton)

public:
    enum : uint16_t {
        IdArrowRepeat = VrWindow::IdLast,  // timer: the held button fires again
        IdArrowAuto,                       // timer: the pointer has rested long enough
        IdLast,
    };

    enum : uint8_t { StateUp = 0, StateDown = 1 };

    static constexpr int32_t DefaultArrowSize = 9;

    // For the class factory before load.
    VrArrowButton();
    VrArrowButton(VrWindow* parent, VrObject* target, uint16_t selector, uint32_t opts, int32_t x, int32_t y,
                  int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);
    // Takes both timers out of the loop.
    ~VrArrowButton() override;

    bool canFocus() const override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    // The triangle's three corners for the window's size and the button's state.
    struct Triangle {
        int32_t count = 0;  // 0 without a direction bit
        int32_t x[3] = {};
        int32_t y[3] = {};
    };
    Triangle triangle() const;

    void setState(uint8_t newState);
    uint8_t getArrowState() const { return arrowState; }
    bool hasFired() const { return fired != 0; }
    void setArrowColor(uint32_t colour);
    uint32_t getArrowColor() const { return arrowColor; }
    void setArrowSize(int32_t size);
    int32_t getArrowSize() const { return arrowSize; }
    void setTipText(const VrString& text) { tip = text; }
    const VrString& getTipText() const { return tip; }
    void setHelpText(const VrString& text) { help = text; }
    const VrString& getHelpText() const { return help; }
    // Replaces the direction bits.
    void setArrowStyle(uint32_t style);
    uint32_t getArrowStyle() const;

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdate(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onRepeat(VrObject* sender, VrSelector selector, void* data);
    int32_t onAuto(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetHelp(VrObject* sender, VrSelector selector, void* data);

private:
    int32_t tellTarget(uint16_t type, void* data);
    // The press and release of the mouse, the keys and the hot key, once admitted.
    void beginPress();
    void endPress();
    void stopTimers();

    uint32_t arrowColor = 0;
    int32_t arrowSize = DefaultArrowSize;
    VrString tip;
    VrString help;
    uint8_t arrowState = StateUp;
    uint8_t fired = 0;
};
