// VrToolTip: the application's one tooltip, a small window without a frame on a pale
// background. In every update pass it asks the window under the pointer for its tip
// (MsgQueryTip); once the pointer has rested on a window that has one for the application's
// tip pause, the tip shows next to the pointer, kept on the screen. It goes as soon as the
// window under the pointer has no tip to give (the pointer left it or pressed on it), or
// after the application's tip time, and then comes back only from another window.
#pragma once

#include "VrEventLoop.h"
#include "VrTipShell.h"
#include "VrString.h"

#include <memory>

class VrFont;

class VrToolTip : public VrTipShell {
    VR_DECLARE(VrToolTip)

public:
    enum : uint16_t {
        IdTipShow = VrTipShell::IdLast,  // timer: the pointer rested long enough
        IdTipHide,                       // timer: the tip was shown long enough
        IdLast,
    };

    static constexpr int32_t PadX = 4;
    static constexpr int32_t PadY = 2;
    // Where the tip goes from the pointer: right and below, clear of the cursor.
    static constexpr int32_t OffsetX = 12;
    static constexpr int32_t OffsetY = 20;

    // The application's tooltip, made the first time it is asked for; null without an
    // application. The root window owns it.
    static VrToolTip* install(VrApp* app);
    static VrToolTip* instance();

    ~VrToolTip() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    // The tip shown last.
    const VrString& getText() const { return text; }

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdate(VrObject* sender, VrSelector selector, void* data);
    int32_t onTipShow(VrObject* sender, VrSelector selector, void* data);
    int32_t onTipHide(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetStringValue(VrObject* sender, VrSelector selector, void* data);

protected:
    VrToolTip() = default;
    explicit VrToolTip(VrApp* app);

private:
    // The tip the window under the pointer gives now; empty for none.
    VrString askPointerWindow();
    void showTip(const VrString& tip);
    void hideTip();

    static VrToolTip* current;

    VrString text;
    VrString answer;
    VrFont* font = nullptr;
    uint32_t textColor = 0;
    // The window whose tip is waiting for the pause to end; cleared when it goes.
    std::unique_ptr<VrEventLoop::Watch> waitingFor;
    // The window whose tip was shown for the whole tip time; cleared when it goes.
    std::unique_ptr<VrEventLoop::Watch> expiredFor;
};
