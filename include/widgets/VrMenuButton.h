// VrMenuButton: a label-family button that opens a menu pane below itself on a press. The
// user may keep the button down, drag into the pane and release on an entry, or click and
// choose later; a second press on the button closes the pane.
#pragma once

#include "VrEventLoop.h"
#include "VrLabel.h"

#include <memory>

class VrMenuPane;

// Shares its bits with VrButton's: a toolbar menu button is flat until the pointer is over it.
inline constexpr uint32_t MenuButtonToolbar = 0x2000000;
inline constexpr uint32_t MenuButtonNormal = FrameThickRaised | IconBeforeText;

class VrMenuButton : public VrLabel {
    VR_DECLARE(VrMenuButton)

public:
    // The pane is not owned.
    VrMenuButton(VrWindow* parent, const VrString& text, VrImage* icon, VrMenuPane* pane,
                 uint32_t opts = MenuButtonNormal, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0,
                 int32_t pl = 4, int32_t pr = 4, int32_t pt = 3, int32_t pb = 3);
    ~VrMenuButton() override;

    bool canFocus() const override;
    void setMenu(VrMenuPane* pane);
    VrMenuPane* getMenu() const;
    bool isOpen() const;
    // Opens the pane below the button (above it when there is no room), holding its grab.
    void openMenu();
    void closeMenu();

    // The pane is written as a link, not as a part.
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onHotKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUnpost(VrObject* sender, VrSelector selector, void* data);

protected:
    VrMenuButton() = default;

private:
    // Cleared when the pane is deleted first.
    std::unique_ptr<VrEventLoop::Watch> menuWatch;
};
