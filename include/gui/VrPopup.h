// VrPopup: a top-level window without the window manager's frame that shows above everything
// for one short interaction. It stacks its children in a column or a row, draws its own border,
// grabs the pointer while it is outside so that a press elsewhere closes it, and closes on
// Escape or a lost grab. Pop-ups opened from a pop-up close with it as a chain.
#pragma once

#include "VrEventLoop.h"
#include "VrPackerCore.h"
#include "VrShell.h"

#include <memory>

enum VrPopupStyle : uint32_t {
    PopupHorizontal = 0x20000,  // children in one row (else one column)
    PopupShrinkWrap = 0x40000,  // popup always takes the default size
};

class VrPopup : public VrShell {
    VR_DECLARE(VrPopup)

public:
    // 55 and 56 are reserved; the block from 57 to 1056 is accepted without effect.
    enum : uint16_t {
        IdFirstAccepted = VrShell::IdLast + 2,
        IdLastAccepted = IdFirstAccepted + 999,
        IdLast,
    };

    VrPopup() = default;
    VrPopup(VrWindow* ownerWindow, uint32_t opts = 0, int32_t x = 0, int32_t y = 0,
            int32_t w = 0, int32_t h = 0);
    // Pops down the pop-ups it opened and leaves the list of shown pop-ups.
    ~VrPopup() override;

    bool isPopupStyle() const override;
    const char* nativeClassName() const override;
    VrWindowRole nativeRole() const override;
    bool passesModalLoops() const override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;
    void show() override;
    void hide() override;

    // Places the pop-up inside the work area and shows it. The grab owner (null: the pop-up
    // itself) holds the pointer grab while the pointer is outside the pop-up.
    virtual void popup(VrWindow* grabOwner, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0);
    // Takes it down, and every pop-up it opened before it.
    virtual void popdown();

    VrWindow* getGrabOwner() const;
    bool getShrinkWrap() const { return (options & PopupShrinkWrap) != 0; }
    int32_t getBorderWidth() const { return borderWidth; }
    VrPopup* getNextActive() const { return nextActive; }
    VrPopup* getPrevActive() const { return prevActive; }

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onMap(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusNextPrev(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusUp(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusDown(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusLeft(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusRight(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUnpost(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdAccept(VrObject* sender, VrSelector selector, void* data);

protected:
    bool isHorizontal() const { return (options & PopupHorizontal) != 0; }
    // Sends itself IdUnpost, which climbs the chain of grab owners.
    int32_t unpost();
    // The focus to the next (previous) shown child that takes it, wrapping round.
    int32_t moveFocusAround(bool forward, void* data);
    void drawBorder(class VrDC& dc, int32_t x, int32_t y, int32_t w, int32_t h) const;
    // The pop-up opened by this one, directly or through one of its children.
    bool opened(const VrPopup& other) const;
    void linkShown();
    void unlinkShown();
    // The newest shown pop-up gets the keys, so Escape reaches it.
    void takeKeyboard();
    void passKeyboardOn();

    VrPopup* nextActive = nullptr;
    VrPopup* prevActive = nullptr;
    // Cleared by the loop when the grab owner goes away.
    std::unique_ptr<VrEventLoop::Watch> grabOwner;
    uint32_t baseColor = 0;
    uint32_t hiliteColor = 0;
    uint32_t shadowColor = 0;
    uint32_t borderColor = 0;
    int32_t borderWidth = 0;
};
