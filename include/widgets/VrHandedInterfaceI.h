// VrHandedInterfaceI: what a handed window shares: a well of buttons at the side of the user's
// hand or along the bottom, optional accept and cancel buttons, its own default size and
// layout, and a well that slides out of sight while the window is smaller than its default size.
#pragma once

#include <cstdint>
#include <memory>

class VrApplyResetList;
class VrComposite;
class VrObject;
class VrPacker;
class VrPrimaryButton;
class VrWindow;

// Options of a handed window, above the decorations.
inline constexpr uint32_t HandedButtonsVertical = 0x02000000;
inline constexpr uint32_t HandedOkButton = 0x04000000;
inline constexpr uint32_t HandedCancelButton = 0x08000000;
inline constexpr uint32_t HandedCancelDefault = 0x10000000;
inline constexpr uint32_t HandedYesNo = 0x20000000;

class VrHandedInterfaceI {
public:
    // The messages of a handed window.
    enum : uint16_t {
        IdHandedCancel = 55,
        IdHandedAccept = 56,
        IdButtonWell = 57,
        IdHideWell = 58,
        IdShowWell = 59,
    };
    // The well's background while it is out of sight.
    static constexpr uint32_t HiddenWellColour = 0xFF00FFFF;

    VrHandedInterfaceI();
    // Removes a pending slide timer.
    virtual ~VrHandedInterfaceI();
    VrHandedInterfaceI(const VrHandedInterfaceI&) = delete;
    VrHandedInterfaceI& operator=(const VrHandedInterfaceI&) = delete;

    void initHanded(VrApplyResetList* list, VrComposite* window, int32_t padLeft, int32_t padRight, int32_t padTop,
                    int32_t padBottom, int32_t hSpacing, int32_t vSpacing);
    VrPacker* buttonWell() const;
    VrPrimaryButton* okButton() const;
    VrPrimaryButton* cancelButton() const;
    int32_t handedDefaultWidth() const;
    int32_t handedDefaultHeight() const;
    void handedLayout();

    // The share of the well's default size in sight, in percent, and whether it is put away.
    int32_t wellShown() const;
    bool wellHidden() const;

protected:
    // For the host's handlers.
    void handedConfigured();
    void slideOutCommand();
    void slideOutStep();
    void slideInCommand();
    void slideInStep();
    void peekEnter();
    void peekLeave();
    // Passes MsgApply or MsgReset with identifier 0 to the list's windows.
    void passToList(uint16_t type, VrObject* sender, void* data) const;

private:
    struct Block;
    bool vertical() const;
    void setWellColour(uint32_t colour) const;

    std::unique_ptr<Block> block;
};
