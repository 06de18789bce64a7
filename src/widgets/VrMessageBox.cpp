// VrMessageBox: the box's frames and button sets, the answers, and the helpers that run one.
#include "VrMessageBox.h"

#include "VrApp.h"
#include "VrButton.h"
#include "VrDialogIcons.h"
#include "VrHorizontalFrame.h"
#include "VrHorizontalSeparator.h"
#include "VrImage.h"
#include "VrLabel.h"
#include "VrLabelText.h"
#include "VrOutput.h"
#include "VrPrimaryButton.h"
#include "VrProcess.h"
#include "VrVerticalFrame.h"

#include <cstdarg>
#include <memory>

VR_MESSAGE_MAP(VrMessageBox) = {
    VR_MAP_RANGE(MsgCommand, VrMessageBox::IdClickYes, VrMessageBox::IdClickSkipAll, &VrMessageBox::onCmdClick),
    VR_MAP(MsgCommand, VrDialogBox::IdCancel, &VrMessageBox::onCmdCancel),
};

VR_IMPLEMENT_MAP(VrMessageBox, VrDialogBox)

namespace {

int32_t s(int32_t n)
{
    return int32_t(VrProcess::scaled(uint32_t(n)));
}

constexpr uint32_t BoxDecorations = DecorTitle | DecorBorder;
constexpr uint32_t RowButton = FrameThickRaised | IconBeforeText | LayoutBottom | LayoutCenterX;
constexpr uint32_t Focus = PrimaryCommit | ButtonInitial | ButtonDefault;

struct ButtonSpec {
    const char* text;
    uint16_t id;
    uint32_t extra;  // kind bits, and for the focus button the initial and default bits
};

struct ButtonSet {
    uint32_t set;
    ButtonSpec buttons[3];
    int count;
    int focus;
};

// The seven sets of primary buttons, left to right, with the index of the focus button.
const ButtonSet PrimarySets[] = {
    {BoxButtonsOk, {{"&OK", VrMessageBox::IdClickOk, Focus}}, 1, 0},
    {BoxButtonsOkCancel,
     {{"&OK", VrMessageBox::IdClickOk, Focus}, {"&Cancel", VrMessageBox::IdClickCancel, PrimaryCancel}}, 2, 0},
    {BoxButtonsYesNo,
     {{"&Yes", VrMessageBox::IdClickYes, Focus}, {"&No", VrMessageBox::IdClickNo, PrimaryCancel}}, 2, 0},
    {BoxButtonsYesNoCancel,
     {{"&Yes", VrMessageBox::IdClickYes, Focus},
      {"&No", VrMessageBox::IdClickNo, PrimaryCancel},
      {"&Cancel", VrMessageBox::IdClickCancel, 0}},
     3, 0},
    {BoxButtonsQuitCancel,
     {{"&Quit", VrMessageBox::IdClickQuit, PrimaryCancel | ButtonInitial | ButtonDefault},
      {"&Cancel", VrMessageBox::IdClickCancel, PrimaryCommit}},
     2, 0},
    {BoxButtonsQuitSaveCancel,
     {{"&Quit", VrMessageBox::IdClickQuit, 0},
      {"&Save", VrMessageBox::IdClickSave, Focus},
      {"&Cancel", VrMessageBox::IdClickCancel, PrimaryCancel}},
     3, 1},
    {BoxButtonsSkipSkipAllCancel,
     {{"&Skip", VrMessageBox::IdClickSkip, Focus},
      {"Skip &All", VrMessageBox::IdClickSkipAll, 0},
      {"&Cancel", VrMessageBox::IdClickCancel, PrimaryCancel}},
     3, 0},
};

} // namespace

VrMessageBox::VrMessageBox(VrWindow* ownerWindow, const VrString& caption, const VrString& text, VrImage* image,
                           uint32_t opts, int32_t x, int32_t y)
    : VrDialogBox(ownerWindow, caption, opts | BoxDecorations, x, y, 0, 0, 0, 0, 0, 0, 4, 4)
{
    build(text, image, opts);
}

VrMessageBox::VrMessageBox(VrApp* application, const VrString& caption, const VrString& text, VrImage* image,
                           uint32_t opts, int32_t x, int32_t y)
    : VrDialogBox(application, caption, opts | BoxDecorations, x, y, 0, 0, 0, 0, 0, 0, 4, 4)
{
    build(text, image, opts);
}

VrMessageBox::~VrMessageBox() = default;

void VrMessageBox::build(const VrString& text, VrImage* image, uint32_t opts)
{
    auto* content = new VrVerticalFrame(this, LayoutFillX | LayoutFillY, 0, 0, 0, 0, s(4), s(4), s(4), s(4), s(4),
                                        s(4));
    auto* info = new VrHorizontalFrame(content, LayoutFillX | LayoutFillY, 0, 0, 0, 0, 10, 10, 10, 10, s(4), s(4));
    new VrLabel(info, VrString(), image, IconBeforeText | LayoutFillX | LayoutFillY, 0, 0, 0, 0, s(2), s(2), s(2),
                s(2));
    new VrLabel(info, text, nullptr, JustifyLeft | IconBeforeText | LayoutFillX | LayoutFillY, 0, 0, 0, 0, s(2),
                s(2), s(2), s(2));
    new VrHorizontalSeparator(content, SeparatorGroove | LayoutFillX, 0, 0, 0, 0, 1, 1, 0, 0);
    auto* buttonRow =
        new VrHorizontalFrame(content, uint32_t(PackUniformWidth) | LayoutFillX, 0, 0, 0, 0, 10, 10, 5, 5, s(4), s(4));
    makeButtons(buttonRow, opts & BoxButtonsMask);
}

void VrMessageBox::makeButtons(VrWindow* parent, uint32_t set)
{
    if (set == BoxButtonsDontSaveCancelSave) {
        makeDontSaveButtons(parent);
        return;
    }
    for (const ButtonSet& each : PrimarySets) {
        if (each.set != set)
            continue;
        for (int i = 0; i < each.count; i++) {
            const ButtonSpec& spec = each.buttons[i];
            row.push_back(new VrPrimaryButton(parent, spec.text, nullptr, this, spec.id, RowButton | spec.extra, 0, 0,
                                              0, 0, 30, 30, 2, 2));
        }
        row[size_t(each.focus)]->setFocus();
        return;
    }
}

void VrMessageBox::makeDontSaveButtons(VrWindow* parent)
{
    static_cast<VrHorizontalFrame*>(parent)->setPackingHints(0);
    row.push_back(new VrButton(parent, "&Don't Save", nullptr, this, IdClickNo,
                               ButtonDefault | FrameThickRaised | LayoutCenterX, 0, 0, 0, 0, 15, 15, 2, 2));
    auto* right = new VrHorizontalFrame(parent, uint32_t(PackUniformWidth) | LayoutRight, 0, 0, 0, 0, 0, 0, 0, 0, s(4), s(4));
    row.push_back(new VrButton(right, "&Cancel", nullptr, this, IdClickCancel, ButtonDefault | FrameThickRaised, 0,
                               0, 0, 0, 15, 15, 2, 2));
    row.push_back(new VrButton(right, "&Save", nullptr, this, IdClickSave,
                               ButtonInitial | ButtonDefault | FrameThickRaised, 0, 0, 0, 0, 15, 15, 2, 2));
    row.back()->setFocus();
}

int32_t VrMessageBox::onCmdClick(VrObject*, VrSelector selector, void*)
{
    finish(int(vrSelectorId(selector)) - 61);
    return 1;
}

int32_t VrMessageBox::onCmdCancel(VrObject*, VrSelector, void*)
{
    finish(AnswerCancel);
    return 1;
}

namespace {

// Without a display nobody could answer: the text goes to standard error and the answer is 0.
int runBox(VrWindow* owner, uint32_t opts, const char* caption, VrDialogIcons::Kind kind, const VrString& text)
{
    VrApp* application = owner ? owner->getApp() : VrApp::instance();
    if (!application || !application->isDisplayOpen()) {
        printMessage("%s: %s\n", caption, text.text());
        return 0;
    }
    std::unique_ptr<VrImage> icon(VrDialogIcons::make(application, kind, 32, 32, application->getBaseColor()));
    const VrString shown = literalLabelText(text);
    std::unique_ptr<VrMessageBox> box(
        owner ? new VrMessageBox(owner, caption, shown, icon.get(), opts | DecorTitle | DecorBorder)
              : new VrMessageBox(application, caption, shown, icon.get(), opts | DecorTitle | DecorBorder));
    return box->execute(owner ? PlacementOwner : PlacementScreen);
}

} // namespace

int showError(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const VrString text = VrStringFromVFormat(fmt, args);
    va_end(args);
    return runBox(owner, opts, caption, VrDialogIcons::Error, text);
}

int showQuestion(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const VrString text = VrStringFromVFormat(fmt, args);
    va_end(args);
    return runBox(owner, opts, caption, VrDialogIcons::Question, text);
}

int showInformation(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const VrString text = VrStringFromVFormat(fmt, args);
    va_end(args);
    return runBox(owner, opts, caption, VrDialogIcons::Information, text);
}

int showWarning(VrWindow* owner, uint32_t opts, const char* caption, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const VrString text = VrStringFromVFormat(fmt, args);
    va_end(args);
    return runBox(owner, opts, caption, VrDialogIcons::Warning, text);
}
