// VrMessageBox: a modal box with an icon, a text and one of eight fixed sets of buttons; it
// answers which button ended it. showError and showQuestion make, run and free one.
#pragma once

#include "VrDialogBox.h"

#include <vector>

class VrButton;

// The button set: the top four bits of the options.
inline constexpr uint32_t BoxButtonsOk = 0x10000000;
inline constexpr uint32_t BoxButtonsOkCancel = 0x20000000;
inline constexpr uint32_t BoxButtonsYesNo = 0x30000000;
inline constexpr uint32_t BoxButtonsYesNoCancel = 0x40000000;
inline constexpr uint32_t BoxButtonsQuitCancel = 0x50000000;
inline constexpr uint32_t BoxButtonsQuitSaveCancel = 0x60000000;
inline constexpr uint32_t BoxButtonsSkipSkipAllCancel = 0x70000000;
inline constexpr uint32_t BoxButtonsDontSaveCancelSave = 0x80000000;
inline constexpr uint32_t BoxButtonsMask = 0xF0000000;

// The answers: the identifier of the button less 61; closing the box answers 0.
enum VrMessageBoxAnswer : int {
    AnswerYes = 1,
    AnswerNo = 2,
    AnswerOk = 3,
    AnswerCancel = 4,
    AnswerQuit = 5,
    AnswerSave = 6,
    AnswerSkip = 7,
    AnswerSkipAll = 8,
};

class VrMessageBox : public VrDialogBox {
    VR_DECLARE(VrMessageBox)

public:
    enum : uint16_t {
        IdClickYes = 62,
        IdClickNo,
        IdClickOk,
        IdClickCancel,
        IdClickQuit,
        IdClickSave,
        IdClickSkip,
        IdClickSkipAll,
        IdLast,
    };

    // For the class factory before load.
    VrMessageBox() = default;
    // The text shows as given: "&" and tabs in it are the caller's to escape.
    VrMessageBox(VrWindow* ownerWindow, const VrString& caption, const VrString& text, VrImage* icon, uint32_t opts,
                 int32_t x = 0, int32_t y = 0);
    // A box of the application with no owner.
    VrMessageBox(VrApp* application, const VrString& caption, const VrString& text, VrImage* icon, uint32_t opts,
                 int32_t x = 0, int32_t y = 0);
    ~VrMessageBox() override;

    // The buttons of the set, left to right (empty for an unknown set).
    const std::vector<VrButton*>& buttons() const { return row; }

    int32_t onCmdClick(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCancel(VrObject* sender, VrSelector selector, void* data);

protected:
    int cancelAnswer() const override { return AnswerCancel; }

private:
    void build(const VrString& text, VrImage* icon, uint32_t opts);
    void makeButtons(VrWindow* parent, uint32_t set);
    void makeDontSaveButtons(VrWindow* parent);

    std::vector<VrButton*> row;
};

// The format is always a literal; outside text (paths, messages) goes in as a %s argument and is
// shown as it is. Both answer the box's answer; without a display they answer 0 at once.
int showError(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
int showQuestion(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
// The same with an information or a warning icon, for the library's own notices.
int showInformation(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
int showWarning(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
