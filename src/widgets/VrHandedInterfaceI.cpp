// VrHandedInterfaceI: building the well and its buttons, the handed default size and layout,
// and the slide of the well with its peek while it is out of sight.
#include "VrHandedInterfaceI.h"

#include "TransString.h"
#include "VrApp.h"
#include "VrApplyResetList.h"
#include "VrComposite.h"
#include "VrHorizontalFrame.h"
#include "VrPrimaryButton.h"
#include "VrProcess.h"
#include "VrVerticalFrame.h"

#include <algorithm>

namespace {

// Scales a pixel distance. The value passes through an unsigned type, so it must not be negative;
// the callers use 2 and 4.
int32_t s(int32_t n)
{
    return int32_t(VrProcess::scaled(uint32_t(n)));
}

// Time between two slide steps. The two shares below are percentages of the well's default size
// that stay visible.
constexpr int32_t SlideTickMs = 25;
// Steps grow by one percent each tick up to this limit. A full slide from 100 to 4 takes 14 steps
// and so never reaches it.
constexpr int32_t MaxSlideStep = 16;
constexpr int32_t HiddenShare = 4;
constexpr int32_t PeekShare = 96;
constexpr uint32_t WellButton = FrameThickRaised | IconBeforeText | LayoutBottom;

} // namespace

struct VrHandedInterfaceI::Block {
    VrApplyResetList* applyResetList = nullptr;
    VrComposite* window = nullptr;
    int32_t padLeft = 0, padRight = 0, padTop = 0, padBottom = 0, hSpacing = 0, vSpacing = 0;
    VrPacker* buttonWell = nullptr;
    VrPrimaryButton* okButton = nullptr;
    VrPrimaryButton* cancelButton = nullptr;
    // Records where the well is heading, not where it is: it is set when a slide out starts and
    // cleared when a slide in starts. It also stays set during a peek.
    bool wellHidden = false;
    // True while a timeout is outstanding. Whether it is the hide or the show timeout follows from
    // wellHidden.
    bool slidePending = false;
    // Visible percentage of the well; handedLayout() turns it into pixels.
    int32_t wellShown = 100;
    int32_t slideStep = 0;
};

VrHandedInterfaceI::VrHandedInterfaceI() = default;

VrHandedInterfaceI::~VrHandedInterfaceI()
{
    // A timeout left behind would fire for a window that no longer exists. Both identifiers are
    // removed, so it does not matter which way the well was sliding. The block is null if
    // initHanded() never ran.
    if (block && block->slidePending && block->window->getApp()) {
        block->window->getApp()->removeTimeout(block->window, IdHideWell);
        block->window->getApp()->removeTimeout(block->window, IdShowWell);
    }
}

// Has to run before the layout, slide and size methods, which use the block without a check. Only
// the plain getters cope with a missing block. The window's options must already be set, since
// they choose the well's direction and the buttons.
void VrHandedInterfaceI::initHanded(VrApplyResetList* list, VrComposite* window, int32_t padLeft, int32_t padRight,
                                    int32_t padTop, int32_t padBottom, int32_t hSpacing, int32_t vSpacing)
{
    block = std::make_unique<Block>();
    block->applyResetList = list;
    block->window = window;
    block->padLeft = padLeft;
    block->padRight = padRight;
    block->padTop = padTop;
    block->padBottom = padBottom;
    block->hSpacing = hSpacing;
    block->vSpacing = vSpacing;
    const uint32_t opts = window->getOptions();
    const bool rightHanded = VrProcess::userHandedness() == VrProcess::RightHanded;
    // The gap of s(4) goes on the side facing the contents: left of the buttons when the well is
    // on the right, and right of them when it is on the left. The well must be the window's first
    // child, because the layout takes the others from its next sibling on.
    if (opts & HandedButtonsVertical)
        block->buttonWell = new VrVerticalFrame(window, uint32_t(PackUniformWidth) | LayoutFillY, 0, 0, 0, 0,
                                                rightHanded ? s(4) : 0, rightHanded ? 0 : s(4), 0, 0, s(2), s(2));
    else
        block->buttonWell = new VrHorizontalFrame(window, LayoutFillX, 0, 0, 0, 0, 0, 0, s(4), 0, s(2), s(2));
    block->buttonWell->setTarget(window);
    block->buttonWell->setSelector(IdButtonWell);
    block->buttonWell->enable();
    // Decides which button gets the initial and default flags and the focus, so that no more than
    // one of the two has them.
    const bool cancelFirst = (opts & HandedCancelDefault) != 0;
    // Without this option the pointer stays null, so users of okButton() must expect that.
    if (opts & HandedOkButton) {
        const char* text = (opts & HandedYesNo) ? "&Yes" : "&Ok";
        block->okButton = new VrPrimaryButton(
            block->buttonWell, TransString("VrHandedInterface", text).toString(), nullptr, window, IdHandedAccept,
            PrimaryCommit | WellButton | (cancelFirst ? 0 : ButtonInitial | ButtonDefault), 0, 0, 0, 0, 4 * s(2),
            4 * s(2), s(2), s(2));
        block->okButton->setDescription(TransString("VrHandedInterface",
                                                    "Select to apply the changes and return to the program. "
                                                    "Alt-select to apply without closing the dialog.")
                                            .toString());
        if (!cancelFirst)
            block->okButton->setFocus();
    }
    if (opts & HandedCancelButton) {
        const char* text = (opts & HandedYesNo) ? "&No" : "&Cancel";
        block->cancelButton = new VrPrimaryButton(
            block->buttonWell, TransString("VrHandedInterface", text).toString(), nullptr, window, IdHandedCancel,
            PrimaryCancel | WellButton | (cancelFirst ? ButtonInitial | ButtonDefault : 0), 0, 0, 0, 0, 4 * s(2),
            4 * s(2), s(2), s(2));
        block->cancelButton->setDescription(TransString("VrHandedInterface",
                                                        "Select to cancel the operation and return to the program. "
                                                        "Alt-select to reset the contents of the dialog.")
                                                .toString());
        if (cancelFirst)
            block->cancelButton->setFocus();
    }
}

VrPacker* VrHandedInterfaceI::buttonWell() const
{
    return block ? block->buttonWell : nullptr;
}

VrPrimaryButton* VrHandedInterfaceI::okButton() const
{
    return block ? block->okButton : nullptr;
}

VrPrimaryButton* VrHandedInterfaceI::cancelButton() const
{
    return block ? block->cancelButton : nullptr;
}

int32_t VrHandedInterfaceI::wellShown() const
{
    return block ? block->wellShown : 100;
}

bool VrHandedInterfaceI::wellHidden() const
{
    return block && block->wellHidden;
}

bool VrHandedInterfaceI::vertical() const
{
    return (block->window->getOptions() & HandedButtonsVertical) != 0;
}

// Children stand side by side when the buttons are vertical, so widths add up; otherwise the
// widest child decides. The well counts at its full default size even while hidden, which keeps
// the result steady for handedConfigured().
int32_t VrHandedInterfaceI::handedDefaultWidth() const
{
    int32_t total = 0;
    for (VrWindow* child = block->window->getFirst(); child; child = child->getNext()) {
        // Each child brings its own spacing, the last one too, to match the share that
        // handedLayout() gives each child.
        const int32_t w = child->getDefaultWidth() + block->hSpacing;
        total = vertical() ? total + w : std::max(total, w);
    }
    return total + block->padLeft + block->padRight;
}

int32_t VrHandedInterfaceI::handedDefaultHeight() const
{
    int32_t total = 0;
    for (VrWindow* child = block->window->getFirst(); child; child = child->getNext()) {
        const int32_t h = child->getDefaultHeight() + block->vSpacing;
        total = vertical() ? std::max(total, h) : total + h;
    }
    return total + block->padTop + block->padBottom;
}

// Places the well at its visible share and divides what is left evenly among the other children.
// Their own default sizes are not consulted.
void VrHandedInterfaceI::handedLayout()
{
    VrComposite* window = block->window;
    VrWindow* well = block->buttonWell;
    const int32_t W = window->getWidth() - block->padLeft - block->padRight;
    const int32_t H = window->getHeight() - block->padTop - block->padBottom;
    const int32_t n = window->numChildren();
    const int32_t dw = well->getDefaultWidth();
    const int32_t dh = well->getDefaultHeight();
    const bool rightHanded = VrProcess::userHandedness() == VrProcess::RightHanded;
    if (vertical()) {
        // Visible width of the well. With dw = 80, a share of 100 gives 80 and a share of 4 gives
        // 80 * 4 / 100 = 3. The minimum of 1 keeps a strip that the pointer can still enter.
        const int32_t m = std::max(1, dw * block->wellShown / 100);
        int32_t x = block->padLeft;
        if (rightHanded) {
            well->position(block->padLeft + W - m, block->padTop, dw, H);
        } else {
            // The well keeps its full width and is pushed past the edge instead of being squeezed.
            // With no left margin, m = 3 and dw = 80, it starts at -77.
            well->position(block->padLeft + m - dw, block->padTop, dw, H);
            x = block->padLeft + m + block->hSpacing;
        }
        if (n > 1) {
            // n counts the well, hence n - 1. With W = 400, m = 80, three children and a spacing
            // of 4, each gets 320 / 2 - 4 = 156. Pixels lost in the division stay empty at the
            // end.
            const int32_t cw = (W - m) / (n - 1) - block->hSpacing;
            for (VrWindow* child = well->getNext(); child; child = child->getNext()) {
                child->position(x, block->padTop, cw, H);
                x += cw + block->hSpacing;
            }
        }
    } else {
        const int32_t m = std::max(1, dh * block->wellShown / 100);
        // The well sits at the bottom for either hand and slides out past the lower edge.
        well->position(block->padLeft, block->padTop + H - m, W, dh);
        if (n > 1) {
            const int32_t ch = (H - m) / (n - 1) - block->vSpacing;
            int32_t y = block->padTop;
            for (VrWindow* child = well->getNext(); child; child = child->getNext()) {
                child->position(block->padLeft, y, W, ch);
                y += ch + block->vSpacing;
            }
        }
    }
}

// Hides the well when the window is smaller than its default size and brings it back when it is
// larger. With a wanted size of 300, 299 hides, 301 shows and 300 changes nothing, so the well
// does not flip back and forth at the limit.
void VrHandedInterfaceI::handedConfigured()
{
    VrComposite* window = block->window;
    if (!window->isShown())
        return;
    const int32_t size = vertical() ? window->getWidth() : window->getHeight();
    const int32_t wanted = vertical() ? handedDefaultWidth() : handedDefaultHeight();
    if (!block->wellHidden && size < wanted)
        window->handle(window, vrSelector(MsgCommand, IdHideWell), nullptr);
    if (block->wellHidden && size > wanted)
        window->handle(window, vrSelector(MsgCommand, IdShowWell), nullptr);
}

void VrHandedInterfaceI::setWellColour(uint32_t colour) const
{
    block->buttonWell->setBackColor(colour);
}

void VrHandedInterfaceI::slideOutCommand()
{
    if (block->wellHidden)
        return;
    block->wellHidden = true;
    // A slide in was under way. Its timeout is removed first, or both directions would move the
    // well in turn. The new slide goes on from the current share.
    if (block->slidePending) {
        block->window->getApp()->removeTimeout(block->window, IdShowWell);
        block->slidePending = false;
    }
    block->slideStep = 0;
    slideOutStep();
}

// The share falls by 1, 2, 3 and so on: 99, 97, 94, down to 9 after 13 steps. The 14th would give
// -5, which ends the slide at HiddenShare.
void VrHandedInterfaceI::slideOutStep()
{
    block->slidePending = false;
    block->slideStep = std::min(block->slideStep + 1, MaxSlideStep);
    block->wellShown -= block->slideStep;
    if (block->wellShown >= HiddenShare) {
        block->window->getApp()->addTimeout(block->window, IdHideWell, SlideTickMs);
        block->slidePending = true;
    } else {
        block->wellShown = HiddenShare;
        setWellColour(HiddenWellColour);
    }
    // The share takes effect only in handedLayout(), so each step has to ask for a new layout.
    block->window->recalc();
}

void VrHandedInterfaceI::slideInCommand()
{
    if (!block->wellHidden)
        return;
    block->wellHidden = false;
    if (block->slidePending) {
        block->window->getApp()->removeTimeout(block->window, IdHideWell);
        block->slidePending = false;
    }
    block->slideStep = 0;
    // The normal colour returns before the first step, so the well does not slide in wearing its
    // hidden colour.
    setWellColour(block->window->getApp()->getBaseColor());
    slideInStep();
}

// The mirror of slideOutStep(): from 4 the share reaches 95 after 13 steps, and the 14th would
// give 109, which is cut to 100.
void VrHandedInterfaceI::slideInStep()
{
    block->slidePending = false;
    block->slideStep = std::min(block->slideStep + 1, MaxSlideStep);
    block->wellShown += block->slideStep;
    if (block->wellShown < 100) {
        block->slidePending = true;
        block->window->getApp()->addTimeout(block->window, IdShowWell, SlideTickMs);
    } else {
        block->wellShown = 100;
    }
    block->window->recalc();
}

// Shows most of a hidden well at once, without a slide. wellHidden stays set, so peekLeave() can
// put it away again.
void VrHandedInterfaceI::peekEnter()
{
    if (!block->wellHidden)
        return;
    block->wellShown = PeekShare;
    setWellColour(block->window->getApp()->getBaseColor());
    block->window->recalc();
}

void VrHandedInterfaceI::peekLeave()
{
    if (!block->wellHidden)
        return;
    block->wellShown = HiddenShare;
    // Lays the window out directly, so the well is back at its strip before its colour changes.
    block->window->layout();
    setWellColour(HiddenWellColour);
}

// Hands apply or reset to the listed windows in order, with identifier 0 and the original sender.
// Their results are ignored, so one window cannot stop the rest.
void VrHandedInterfaceI::passToList(uint16_t type, VrObject* sender, void* data) const
{
    if (!block->applyResetList)
        return;
    for (VrWindow* each : block->applyResetList->applyResetWindows()) {
        // A null entry ends the list, so entries after it get no message.
        if (!each)
            break;
        each->handle(sender, vrSelector(type, 0), data);
    }
}
