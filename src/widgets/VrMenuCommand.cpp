// VrMenuCommand, VrMenuCheck, VrMenuRadio: plain, check and radio entries of a menu pane.
#include "VrMenuCommand.h"

#include "VrDC.h"
#include "VrStream.h"

// Adds a three-state mark to menu entries: unchecked, checked or unknown. VrMenuMarked holds the
// value and lets messages set or read it without telling the target, while a choice by the user
// goes through activate(). A check entry flips itself and reports its new value. A radio entry
// reports 1 and leaves its own mark as it was.
VR_IMPLEMENT(VrMenuCommand, VrMenuEntry)

VrMenuCommand::VrMenuCommand(VrWindow* paneWindow, const VrString& text, VrObject* tgt, uint16_t selector,
                             uint32_t opts)
    : VrMenuEntry(paneWindow, text, tgt, selector, opts)
{
}

VR_MESSAGE_MAP(VrMenuMarked) = {
    VR_MAP(MsgCommand, VrWindow::IdCheck, &VrMenuMarked::onCmdCheck),
    VR_MAP(MsgCommand, VrWindow::IdUncheck, &VrMenuMarked::onCmdUncheck),
    VR_MAP(MsgCommand, VrWindow::IdUnknown, &VrMenuMarked::onCmdUnknown),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrMenuMarked::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrMenuMarked::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrMenuMarked::onCmdGetIntValue),
};

VR_IMPLEMENT_MAP(VrMenuMarked, VrMenuCommand)

VrMenuMarked::VrMenuMarked(VrWindow* paneWindow, const VrString& text, VrObject* tgt, uint16_t selector,
                           uint32_t opts)
    : VrMenuCommand(paneWindow, text, tgt, selector, opts)
{
}

void VrMenuMarked::setCheck(uint8_t value)
{
    // Relies on Unknown being the highest value; anything above it counts as checked.
    if (value > Unknown)
        value = Checked;
    // Repaints only on a change, so a target may send the same state again and again without
    // flicker.
    if (check != value) {
        check = value;
        update();
    }
}

void VrMenuMarked::save(VrStream& stream) const
{
    VrMenuCommand::save(stream);
    stream << check;
}

void VrMenuMarked::load(VrStream& stream)
{
    VrMenuCommand::load(stream);
    stream >> check;
    // Streamed data may hold any byte, so it is brought into the same range that setCheck() keeps.
    if (check > Unknown)
        check = Checked;
}

int32_t VrMenuMarked::onCmdCheck(VrObject*, VrSelector, void*)
{
    setCheck(Checked);
    return 1;
}

int32_t VrMenuMarked::onCmdUncheck(VrObject*, VrSelector, void*)
{
    setCheck(Unchecked);
    return 1;
}

int32_t VrMenuMarked::onCmdUnknown(VrObject*, VrSelector, void*)
{
    setCheck(Unknown);
    return 1;
}

int32_t VrMenuMarked::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    // The value is carried in the pointer itself, so null means unchecked and is not an error.
    setCheck(reinterpret_cast<uintptr_t>(data) ? Checked : Unchecked);
    return 1;
}

int32_t VrMenuMarked::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    // Here data points to the number. Null is ignored, and any number but 0 checks the entry, so
    // Unknown cannot be set this way although it can be read back.
    if (data)
        setCheck(*static_cast<const int32_t*>(data) ? Checked : Unchecked);
    return 1;
}

int32_t VrMenuMarked::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<int32_t*>(data) = check;
    return 1;
}

VR_IMPLEMENT(VrMenuCheck, VrMenuMarked)

VrMenuCheck::VrMenuCheck(VrWindow* paneWindow, const VrString& text, VrObject* tgt, uint16_t selector,
                         uint32_t opts)
    : VrMenuMarked(paneWindow, text, tgt, selector, opts)
{
}

void VrMenuCheck::activate()
{
    // Unknown becomes Checked on the first choice, then the two plain states alternate.
    setCheck(check == Checked ? Unchecked : Checked);
    closeMenus();
    // Sends the value after the flip, so the target learns the new state without asking.
    tellTarget(reinterpret_cast<void*>(intptr_t(check)));
}

void VrMenuCheck::drawMark(VrDC& dc, int32_t mx, int32_t my, int32_t size) const
{
    // A flat bar in the middle: for size 12 it is 10 wide and 2 high, starting one pixel in.
    if (check == Unknown) {
        dc.fillRectangle(mx + 1, my + size / 2 - 1, size - 2, 2);
        return;
    }
    if (check != Checked)
        return;
    // A tick two pixels thick: down to the lower third, then up to the top right.
    int32_t low = my + size - 2;
    // For size 12 the knee is at column 4. The short stroke's tops run from my + 6 down to my +
    // 10, and the long one climbs from my + 9 to my + 3 over the seven columns left.
    int32_t knee = mx + size / 3;
    for (int32_t i = 0; i <= knee - mx; ++i)
        dc.fillRectangle(mx + i, low - (knee - mx) + i, 1, 3);
    for (int32_t i = 1; knee + i < mx + size; ++i)
        dc.fillRectangle(knee + i, low - i, 1, 3);
}

VR_IMPLEMENT(VrMenuRadio, VrMenuMarked)

VrMenuRadio::VrMenuRadio(VrWindow* paneWindow, const VrString& text, VrObject* tgt, uint16_t selector,
                         uint32_t opts)
    : VrMenuMarked(paneWindow, text, tgt, selector, opts)
{
}

void VrMenuRadio::activate()
{
    // The mark is not set here, because the entry knows nothing of the others in its group. The
    // target can move it with IdCheck and IdUncheck.
    closeMenus();
    tellTarget(reinterpret_cast<void*>(intptr_t(1)));
}

void VrMenuRadio::drawMark(VrDC& dc, int32_t mx, int32_t my, int32_t size) const
{
    // The bar and the dot both keep two pixels clear at the sides: size 12 gives a dot 8 across.
    if (check == Unknown)
        dc.fillRectangle(mx + 2, my + size / 2 - 1, size - 4, 2);
    else if (check == Checked)
        dc.fillEllipse(mx + 2, my + 2, size - 4, size - 4);
}
