// VrInputDialog: its frames, the check of a number before accepting, and the two helpers.
#include "VrInputDialog.h"

#include "VrApp.h"
#include "VrButton.h"
#include "VrHorizontalFrame.h"
#include "VrHorizontalSeparator.h"
#include "VrLabel.h"
#include "VrOutput.h"
#include "VrProcess.h"
#include "VrTextField.h"
#include "VrVerticalFrame.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

VR_MESSAGE_MAP(VrInputDialog) = {
    VR_MAP(MsgCommand, VrDialogBox::IdAccept, &VrInputDialog::onCmdAccept),
};

VR_IMPLEMENT_MAP(VrInputDialog, VrDialogBox)

namespace {

int32_t s(int32_t n)
{
    return int32_t(VrProcess::scaled(uint32_t(n)));
}

constexpr uint32_t RowButton = ButtonDefault | FrameThickRaised | LayoutRight | LayoutCenterY;

uint32_t fieldOptions(uint32_t opts)
{
    uint32_t bits = uint32_t(TextFieldEnterOnly) | FrameThickSunken | LayoutFillX;
    if (opts & InputPassword)
        bits |= TextFieldPassword;
    if (opts & InputInteger)
        bits |= JustifyRight | TextFieldInteger;
    if (opts & InputReal)
        bits |= JustifyRight | TextFieldReal;
    return bits;
}

// The dialog takes its application from the owner, so it cannot be made without one.
VrWindow* requireOwner(VrWindow* owner)
{
    if (!owner)
        fatalError("VrInputDialog::VrInputDialog: an input dialog needs an owner window.\n");
    return owner;
}

bool onlySpacesFrom(const char* rest)
{
    while (*rest == ' ' || *rest == '\t')
        rest++;
    return *rest == '\0';
}

} // namespace

VrInputDialog::VrInputDialog(VrWindow* ownerWindow, const VrString& caption, const VrString& label, VrImage* icon,
                             uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h)
    : VrDialogBox(requireOwner(ownerWindow), caption, opts | DecorTitle | DecorBorder, x, y, w, h, 10, 10, 10, 10, 10, 10)
{
    auto* buttons = new VrHorizontalFrame(this, LayoutSideBottom | LayoutFillX | uint32_t(PackUniformWidth), 0, 0, 0,
                                          0, 0, 0, 0, 0, s(4), s(4));
    new VrButton(buttons, "&OK", nullptr, this, IdAccept, ButtonInitial | RowButton, 0, 0, 0, 0, 20, 20, 2, 2);
    new VrButton(buttons, "&Cancel", nullptr, this, IdCancel, RowButton, 0, 0, 0, 0, 20, 20, 2, 2);
    new VrHorizontalSeparator(this, SeparatorGroove | LayoutSideBottom | LayoutFillX, 0, 0, 0, 0, 1, 1, 0, 0);
    auto* rest = new VrHorizontalFrame(this, LayoutFillX | LayoutCenterY, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
    new VrLabel(rest, VrString(), icon, IconBeforeText | LayoutFillX | LayoutFillY, 0, 0, 0, 0, s(2), s(2), s(2),
                s(2));
    auto* column = new VrVerticalFrame(rest, LayoutFillX | LayoutCenterY, 0, 0, 0, 0, 0, 0, 0, 0, s(4), s(4));
    new VrLabel(column, label, nullptr, JustifyLeft | IconBeforeText | LayoutFillX, 0, 0, 0, 0, s(2), s(2), s(2),
                s(2));
    field = new VrTextField(column, 20, this, IdAccept, fieldOptions(opts), 0, 0, 0, 0, 8, 8, 4, 4);
}

VrInputDialog::~VrInputDialog() = default;

const VrString& VrInputDialog::getText() const
{
    return field->getText();
}

void VrInputDialog::setText(const VrString& text)
{
    field->setText(text);
}

void VrInputDialog::setColumns(int32_t n)
{
    field->setColumns(n);
}

void VrInputDialog::setLimits(double low, double high)
{
    lowLimit = low;
    highLimit = high;
}

int VrInputDialog::execute(uint32_t placement)
{
    create();
    field->setFocus();
    field->selectAll();
    show(placement);
    return getApp()->runModal(this);
}

bool VrInputDialog::readInteger(const VrString& text, long& value)
{
    const char* start = text.text();
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || read < INT_MIN || read > INT_MAX || !onlySpacesFrom(end))
        return false;
    value = read;
    return true;
}

bool VrInputDialog::readReal(const VrString& text, double& value)
{
    const char* start = text.text();
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(read) || !onlySpacesFrom(end))
        return false;
    value = read;
    return true;
}

bool VrInputDialog::withinLimits(double value) const
{
    return highLimit < lowLimit || (value >= lowLimit && value <= highLimit);
}

bool VrInputDialog::acceptable() const
{
    if (options & InputInteger) {
        long value = 0;
        return readInteger(getText(), value) && withinLimits(double(value));
    }
    if (options & InputReal) {
        double value = 0;
        return readReal(getText(), value) && withinLimits(value);
    }
    return true;
}

int32_t VrInputDialog::onCmdAccept(VrObject*, VrSelector, void*)
{
    if (!acceptable()) {
        field->setFocus();
        field->selectAll();
        getApp()->beep();
        return 1;
    }
    finish(1);
    return 1;
}

bool getString(VrString& text, VrWindow* owner, const VrString& caption, const VrString& label, VrImage* icon)
{
    VrInputDialog dialog(owner, caption, label, icon);
    dialog.setText(text);
    if (!dialog.execute(PlacementCursor))
        return false;
    text = dialog.getText();
    return true;
}

bool getInteger(int& value, VrWindow* owner, const VrString& caption, const VrString& label, VrImage* icon, int low,
                int high)
{
    VrInputDialog dialog(owner, caption, label, icon, InputInteger);
    dialog.setLimits(low, high);
    const int start = value >= low ? (value > high ? high : value) : low;
    dialog.setText(VrString::fromNumber(start));
    if (!dialog.execute(PlacementCursor))
        return false;
    long read = 0;
    if (!VrInputDialog::readInteger(dialog.getText(), read))
        return false;
    value = int(read);
    return true;
}
