// VrComboBox: the field and arrow side by side, the drop list in a pop-up below the box, and
// the choice that comes back from it.
#include "VrComboBox.h"

#include "VrApp.h"
#include "VrArrowButton.h"
#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrList.h"
#include "VrLoadCheck.h"
#include "VrOutput.h"
#include "VrPopup.h"
#include "VrRootWindow.h"
#include "VrStream.h"
#include "VrTextField.h"

#include <algorithm>

// Joins a text field, an arrow button and a list in a pop-up into one control. Messages from these
// parts come in through the map by id; the press, key and list handlers lead to showList, hideList
// or choose, and choose passes a valid index to itemChosen, which updates the field and tells the
// target. The box's own current index, -1 for no choice, is the reference that setCurrentItem
// copies to the list and the field. Text typed in the field goes to the target but leaves current
// alone.
VR_MESSAGE_MAP(VrComboBox) = {
    VR_MAP(MsgLeftButtonPress, VrComboBox::IdField, &VrComboBox::onFieldPress),
    VR_MAP(MsgKeyPress, VrComboBox::IdField, &VrComboBox::onFieldKeyPress),
    VR_MAP(MsgCommand, VrComboBox::IdField, &VrComboBox::onFieldText),
    VR_MAP(MsgChanged, VrComboBox::IdField, &VrComboBox::onFieldText),
    VR_MAP(MsgLeftButtonPress, VrComboBox::IdArrow, &VrComboBox::onArrowPress),
    VR_MAP(MsgCommand, VrComboBox::IdList, &VrComboBox::onListCommand),
    VR_MAP(MsgFocusSelf, 0, &VrComboBox::onFocusSelf),
};

VR_IMPLEMENT_MAP(VrComboBox, VrPacker)

VrComboBox::VrComboBox(VrWindow* parent, int32_t columns, VrObject* tgt, uint16_t selector, uint32_t opts,
                       int32_t xPos, int32_t yPos, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt,
                       int32_t pb)
    : VrPacker(parent, opts, xPos, yPos, w, h, pl, pr, pt, pb, 0, 0)
{
    target = tgt;
    message = selector;
    // The box draws the frame; the field inside has none of its own.
    field = new VrTextField(this, columns, this, IdField, 0, 0, 0, 0, 0, 2, 2, 1, 1);
    arrow = new VrArrowButton(this, this, IdArrow, uint32_t(FrameRaised) | uint32_t(ArrowDown), 0, 0, 0, 0, 1, 1, 1, 1);
    // The pop-up has the box as its owner, not as its parent, so create, detach and the destructor
    // handle it by hand. The list is the pop-up's child.
    pane = new VrPopup(this, FrameLine);
    list = new VrList(pane, this, IdList, ListTrackPointer | LayoutFillX | LayoutFillY);
    // Has to follow the creation of the field, because it carries the style bit from opts over to
    // the field's editable state.
    setStatic(isStatic());
}

VrComboBox::~VrComboBox()
{
    delete pane;
}

void VrComboBox::create()
{
    VrPacker::create();
    if (pane)
        pane->create();
}

void VrComboBox::detach()
{
    VrPacker::detach();
    if (pane)
        pane->detach();
}

// load reads the members back in this same order, so the two change together.
void VrComboBox::save(VrStream& stream) const
{
    VrPacker::save(stream);
    stream.saveObject(field);
    stream.saveObject(arrow);
    stream.saveObject(pane);
    stream.saveObject(list);
    stream << current << numVisible;
}

void VrComboBox::load(VrStream& stream)
{
    VrPacker::load(stream);
    stream.loadObject(field);
    stream.loadObject(arrow);
    stream.loadObject(pane);
    stream.loadObject(list);
    stream >> current >> numVisible;
    // A stored count of 0 or less becomes 1, the floor that setNumVisible keeps too.
    numVisible = std::max(numVisible, 1);
}

void VrComboBox::claimLoaded(VrLoadCheck& check) const
{
    VrPacker::claimLoaded(check);
    check.claim(pane, this);
}

void VrComboBox::checkLoaded(const VrLoadCheck& check) const
{
    VrPacker::checkLoaded(check);
    if (!field || !arrow || !pane || !list || field->getParent() != this || arrow->getParent() != this ||
        list->getParent() != pane || pane->getOwner() != this)
        VrLoadCheck::refuse(__FILE__, __LINE__, className());
    // -1 means no choice; with an empty list it is the one value that passes.
    if (current < -1 || current >= list->getNumItems())
        VrLoadCheck::refuse(__FILE__, __LINE__, className());
}

void VrComboBox::forgetLoadedLinks(const VrLoadCheck& check)
{
    VrPacker::forgetLoadedLinks(check);
    field = nullptr;
    arrow = nullptr;
    pane = nullptr;
    list = nullptr;
}

int32_t VrComboBox::getDefaultWidth()
{
    return field->getDefaultWidth() + ArrowWidth + padLeft + padRight + 2 * borderWidth;
}

int32_t VrComboBox::getDefaultHeight()
{
    return std::max(field->getDefaultHeight(), arrow->getDefaultHeight()) + padTop + padBottom + 2 * borderWidth;
}

void VrComboBox::layout()
{
    const int32_t left = borderWidth + padLeft;
    const int32_t topY = borderWidth + padTop;
    // Frame and padding come off both sides: with a border of 2, no padding and a width of 100,
    // innerW is 96. When there is less room than ArrowWidth, the arrow takes what there is and the
    // field gets 0.
    const int32_t innerW = std::max(0, width - left - borderWidth - padRight);
    const int32_t innerH = std::max(0, height - topY - borderWidth - padBottom);
    const int32_t arrowW = std::min(ArrowWidth, innerW);
    field->position(left, topY, innerW - arrowW, innerH);
    arrow->position(left + innerW - arrowW, topY, arrowW, innerH);
    state &= ~FlagDirty;
}

void VrComboBox::enable()
{
    VrPacker::enable();
    field->enable();
    arrow->enable();
}

void VrComboBox::disable()
{
    hideList();
    VrPacker::disable();
    field->disable();
    arrow->disable();
}

int32_t VrComboBox::appendItem(const VrString& text)
{
    return list->appendItem(text);
}

void VrComboBox::clearItems()
{
    list->clearItems();
    // The old index would point past the end of the emptied list. The field keeps its text.
    current = -1;
}

int32_t VrComboBox::getNumItems() const
{
    return list->getNumItems();
}

const VrString& VrComboBox::getItemText(int32_t index) const
{
    if (index < 0 || index >= getNumItems())
        fatalError("%s::getItemText: index out of range.\n", className());
    return list->getItemText(index);
}

// Sets the choice without telling the target; itemChosen adds that step. An index out of range, -1
// included, is a fatal error.
void VrComboBox::setCurrentItem(int32_t index)
{
    if (index < 0 || index >= getNumItems())
        fatalError("%s::setCurrentItem: index out of range.\n", className());
    current = index;
    list->setCurrentItem(index);
    field->setText(list->getItemText(index));
}

void VrComboBox::setText(const VrString& text)
{
    field->setText(text);
}

const VrString& VrComboBox::getText() const
{
    return field->getText();
}

void VrComboBox::setNumVisible(int32_t rows)
{
    numVisible = std::max(rows, 1);
}

void VrComboBox::setStatic(bool yes)
{
    if (yes)
        options |= ComboBoxStatic;
    else
        options &= ~ComboBoxStatic;
    field->setEditable(!yes);
}

bool VrComboBox::isListShown() const
{
    return pane->isShown();
}

// Does nothing when the list is already open, the box is disabled or there are no entries, so
// callers need not check.
void VrComboBox::showList()
{
    if (isListShown() || !isEnabled() || getNumItems() == 0)
        return;
    // Three entries with numVisible at 8 give three rows.
    list->setNumVisible(std::min(numVisible, getNumItems()));
    int32_t rx = 0, ry = 0;
    translateCoordinatesTo(rx, ry, app->getRootWindow(), 0, 0);
    const int32_t h = list->getDefaultHeight() + 2 * pane->getBorderWidth();
    // Below the box, or above it when the screen ends first.
    int32_t py = ry + height;
    // With a screen 1000 high, the box at 950 and 20 high, and h at 100, the list would end at
    // 1070, so it moves up to 850. If it fits neither way it stays below.
    if (py + h > app->getRootWindow()->getHeight() && ry - h >= 0)
        py = ry - h;
    if (current >= 0)
        list->setCurrentItem(current);
    pane->popup(nullptr, rx, py, std::max(width, pane->getDefaultWidth()), h);
    list->setFocus();
}

void VrComboBox::hideList()
{
    if (isListShown())
        pane->popdown();
}

// Closes the list even for an index out of range, which then changes nothing else.
void VrComboBox::choose(int32_t index)
{
    hideList();
    if (index >= 0 && index < getNumItems())
        itemChosen(index);
}

void VrComboBox::itemChosen(int32_t index)
{
    setCurrentItem(index);
    if (target) {
        // A string of its own, so the pointer handed out stays valid if the target's handler
        // clears or refills the list.
        VrString text = list->getItemText(index);
        target->handleGuarded(this, vrSelector(MsgCommand, message), const_cast<char*>(text.text()));
    }
}

int32_t VrComboBox::onFieldPress(VrObject*, VrSelector, void*)
{
    // Taken only in the static style: the field then works as the box's button.
    if (!isStatic())
        return 0;
    if (isListShown())
        hideList();
    else
        showList();
    return 1;
}

int32_t VrComboBox::onArrowPress(VrObject*, VrSelector, void*)
{
    if (isListShown())
        hideList();
    else
        showList();
    return 1;
}

int32_t VrComboBox::onFieldKeyPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 0;
    const uint32_t code = uint32_t(event->code);
    // Alt with Down has to be tested before plain Down, which would step instead of opening the
    // list.
    if (code == VrKey::F4 || ((event->state & StateAlt) && code == VrKey::Down) ||
        (isStatic() && (code == VrKey::space || code == VrKey::Return))) {
        showList();
        return 1;
    }
    // Up and Down step through the entries without dropping the list.
    if ((code == VrKey::Up || code == VrKey::Down) && getNumItems() > 0) {
        // From -1 both keys land on entry 0. At either end next equals current: the target hears
        // nothing, but the key still counts as taken.
        int32_t next = std::clamp(current + (code == VrKey::Down ? 1 : -1), 0, getNumItems() - 1);
        if (next != current)
            choose(next);
        return 1;
    }
    return 0;
}

int32_t VrComboBox::onFieldText(VrObject*, VrSelector selector, void* data)
{
    // What is typed goes on to the target as the field sends it.
    return target ? target->handleGuarded(this, vrSelector(vrSelectorType(selector), message), data) : 0;
}

int32_t VrComboBox::onListCommand(VrObject*, VrSelector, void* data)
{
    // The list sends the index itself in the pointer, not the address of one.
    choose(int32_t(reinterpret_cast<intptr_t>(data)));
    return 1;
}

int32_t VrComboBox::onFocusSelf(VrObject* sender, VrSelector selector, void* data)
{
    return field->handle(sender, selector, data);
}
