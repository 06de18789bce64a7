// VrComposite: a window with children. It creates, detaches and destroys them with itself,
// sizes itself from them, routes keys to its focus child and accelerator table and moves the
// focus among its children.
#pragma once

#include "VrWindow.h"

class VrComposite : public VrWindow {
    VR_DECLARE(VrComposite)

public:
    VrComposite() = default;
    VrComposite(VrApp* application, VrWindow* owner, uint32_t opts = 0, int32_t x = 0, int32_t y = 0,
                int32_t w = 0, int32_t h = 0);
    VrComposite(VrWindow* parent, uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0,
                int32_t h = 0);
    ~VrComposite() override;

    bool isComposite() const override;
    void create() override;
    void detach() override;
    void destroy() override;
    // The largest x + width (y + height) of the shown children; 0 without any.
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    // Places every shown child at its own position and size.
    void layout() override;

    // The largest width (height) among shown children: the own one with a fixed size, else
    // the default one.
    int32_t maxChildWidth();
    int32_t maxChildHeight();

    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusNext(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusPrev(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUpdate(VrObject* sender, VrSelector selector, void* data);

    // The focus message a key stands for (MsgFocusNext ...), or 0 when it is not a focus key.
    static uint16_t focusMessageForKey(uint32_t state, int32_t code);

protected:
    VrComposite(VrApp* application, VrVisual* rootVisual);

    // Offers MsgFocusSelf, then the focus message, to the shown children from start on,
    // forwards or backwards; 1 when one took it.
    int32_t moveFocus(VrWindow* start, bool forward, VrObject* sender, VrSelector selector, void* data);
};
