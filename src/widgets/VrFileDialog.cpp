// VrFileDialog: the selector wired to the dialog's accept and cancel, and the settings it
// reads when made and writes whenever it hides.
#include "VrFileDialog.h"

#include "VrApp.h"
#include "VrButton.h"
#include "VrFileList.h"
#include "VrLoadCheck.h"
#include "VrRegistry.h"
#include "VrRootWindow.h"
#include "VrStream.h"

#include <algorithm>

// Wraps a file selector in a dialog box and carries its size and list settings from one use to the
// next. Both constructors run build(), which points the selector's buttons at the dialog and then
// reads four settings; hide() writes the same four back. The file name, directory, pattern and
// select mode live in the selector, and the dialog's accessors pass straight through to it.
VR_IMPLEMENT(VrFileDialog, VrDialogBox)

namespace {

// Added to the caller's options in both constructors, so a caller cannot leave these decorations
// out.
constexpr uint32_t DialogDecorations = DecorTitle | DecorClose | DecorBorder | DecorShrinkable | DecorStretchable;

// A size read from the settings stays on the screen and never collapses to nothing.
int32_t clampedSize(int32_t value, int32_t fallback, int32_t screen)
{
    constexpr int32_t Smallest = 100;
    // With a fallback of 500, a stored 20 becomes 500, and a screen of 400 then cuts it to 400.
    if (value < Smallest)
        value = fallback;
    // std::clamp needs its lower bound not to exceed the upper one. Ordering the two keeps that
    // true on a screen below 100: a screen of 80 gives the range 80 to 100.
    return std::clamp(value, std::min(Smallest, screen), std::max(Smallest, screen));
}

} // namespace

VrFileDialog::VrFileDialog(VrWindow* ownerWindow, const VrString& title, uint32_t opts, int32_t x, int32_t y,
                           int32_t w, int32_t h)
    : VrDialogBox(ownerWindow, title, opts | DialogDecorations, x, y, w, h, 0, 0, 0, 0, 4, 4)
{
    build(w, h);
}

VrFileDialog::VrFileDialog(VrApp* application, const VrString& title, uint32_t opts, int32_t x, int32_t y,
                           int32_t w, int32_t h)
    : VrDialogBox(application, title, opts | DialogDecorations, x, y, w, h, 0, 0, 0, 0, 4, 4)
{
    build(w, h);
}

VrFileDialog::~VrFileDialog() = default;

void VrFileDialog::build(int32_t w, int32_t h)
{
    selector = new VrFileSelector(this, nullptr, 0, LayoutFillX | LayoutFillY);
    // The buttons report to the dialog, not to the selector, so that accepting or cancelling ends
    // the dialog.
    selector->acceptButton()->setTarget(this);
    selector->acceptButton()->setSelector(IdAccept);
    selector->cancelButton()->setTarget(this);
    selector->cancelButton()->setSelector(IdCancel);

    VrRegistry& settings = getApp()->reg();
    VrRootWindow* root = getApp()->getRootWindow();
    // The caller's w serves twice: as the default when no width is stored, and as the fallback
    // when the stored one is too small.
    setWidth(clampedSize(settings.readIntEntry(SettingsGroup, "width", w), w, root->getDefaultWidth()));
    setHeight(clampedSize(settings.readIntEntry(SettingsGroup, "height", h), h, root->getDefaultHeight()));
    // The selector's present style is the default, so a missing entry changes nothing.
    selector->setFileBoxStyle(settings.readUnsignedEntry(SettingsGroup, "style", selector->getFileBoxStyle()));
    selector->showHiddenFiles(settings.readUnsignedEntry(SettingsGroup, "showhidden", selector->shownHiddenFiles()));
}

void VrFileDialog::hide()
{
    VrDialogBox::hide();
    VrRegistry& settings = getApp()->reg();
    // The group and entry names must match those read in build(), or a setting would be written
    // and not found again.
    settings.writeIntEntry(SettingsGroup, "width", getWidth());
    settings.writeIntEntry(SettingsGroup, "height", getHeight());
    settings.writeUnsignedEntry(SettingsGroup, "style", selector->getFileBoxStyle());
    settings.writeUnsignedEntry(SettingsGroup, "showhidden", selector->shownHiddenFiles() ? 1 : 0);
}

// Like the accessors below, this uses selector untested: build() or load() must have set it.
void VrFileDialog::setFilename(const VrString& path)
{
    selector->setFilename(path);
}

VrString VrFileDialog::getFilename() const
{
    return selector->getFilename();
}

std::vector<VrString> VrFileDialog::getFilenames() const
{
    return selector->getFilenames();
}

void VrFileDialog::setDirectory(const VrString& path)
{
    selector->setDirectory(path);
}

VrString VrFileDialog::getDirectory() const
{
    return selector->getDirectory();
}

void VrFileDialog::setPattern(const VrString& text)
{
    selector->setPattern(text);
}

VrString VrFileDialog::getPattern() const
{
    return selector->getPattern();
}

void VrFileDialog::setPatternList(const std::vector<VrString>& patterns)
{
    selector->setPatternList(patterns);
}

void VrFileDialog::setSelectMode(uint32_t mode)
{
    selector->setSelectMode(mode);
}

uint32_t VrFileDialog::getSelectMode() const
{
    return selector->getSelectMode();
}

void VrFileDialog::save(VrStream& stream) const
{
    VrDialogBox::save(stream);
    stream.saveObject(selector);
}

void VrFileDialog::load(VrStream& stream)
{
    // Reads in the order save() writes: the base first, then the selector.
    VrDialogBox::load(stream);
    stream.loadObject(selector);
}

void VrFileDialog::checkLoaded(const VrLoadCheck& check) const
{
    VrDialogBox::checkLoaded(check);
    // A null selector passes this check, but one belonging to another parent is refused.
    if (selector && selector->getParent() != this)
        VrLoadCheck::refuse(__FILE__, __LINE__, className());
}
