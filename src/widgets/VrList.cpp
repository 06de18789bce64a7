// VrList: the rows, their selection and scrolling, and the mouse, wheel and keys that move
// the current item.
#include "VrList.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrFont.h"
#include "VrImage.h"
#include "VrKeys.h"
#include "VrIOException.h"
#include "VrOutput.h"
#include "VrStream.h"

#include <algorithm>

VR_MESSAGE_MAP(VrList) = {
    VR_MAP(MsgPaint, 0, &VrList::onPaint),
    VR_MAP(MsgLeftButtonPress, 0, &VrList::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrList::onLeftButtonRelease),
    VR_MAP(MsgMotion, 0, &VrList::onMotion),
    VR_MAP(MsgMouseWheel, 0, &VrList::onMouseWheel),
    VR_MAP(MsgKeyPress, 0, &VrList::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrList::onKeyRelease),
    VR_MAP(MsgFocusIn, 0, &VrList::onFocusChange),
    VR_MAP(MsgFocusOut, 0, &VrList::onFocusChange),
};

VR_IMPLEMENT_MAP(VrList, VrFrame)

VrList::VrList(VrWindow* parent, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t xPos, int32_t yPos,
               int32_t w, int32_t h)
    : VrFrame(parent, opts, xPos, yPos, w, h, 0, 0, 0, 0)
{
    target = tgt;
    message = selector;
    font = app->getNormalFont();
    backColor = app->getBackColor();
    textColor = app->getForeColor();
    selBackColor = app->getSelBackColor();
    selTextColor = app->getSelForeColor();
}

VrList::~VrList() = default;

void VrList::save(VrStream& stream) const
{
    VrFrame::save(stream);
    stream << uint32_t(items.size());
    for (const Item& item : items) {
        stream << item.text;
        stream.saveObject(item.icon);
        stream << item.indent;
    }
    stream << current << selected << top << numVisible << textColor << selBackColor << selTextColor;
}

void VrList::load(VrStream& stream)
{
    VrFrame::load(stream);
    uint32_t count = 0;
    stream >> count;
    // The count comes from outside: a corrupt one must not ask for an absurd list.
    if (count > MaxLoadItems)
        throw VrIOException(__FILE__, __LINE__, "VrList::load: corrupt item count");
    items.clear();
    for (uint32_t i = 0; i < count && stream.status() == VrStream::StatusOk; ++i) {
        Item item;
        stream >> item.text;
        stream.loadObject(item.icon);
        stream >> item.indent;
        item.indent = std::max(item.indent, 0);
        items.push_back(item);
    }
    stream >> current >> selected >> top >> numVisible >> textColor >> selBackColor >> selTextColor;
    auto fit = [&](int32_t& index) {
        if (index < -1 || index >= getNumItems())
            index = -1;
    };
    fit(current);
    fit(selected);
    top = std::clamp(top, 0, std::max(0, getNumItems() - 1));
    numVisible = std::max(numVisible, 1);
    if (app)
        font = app->getNormalFont();
}

void VrList::create()
{
    VrFrame::create();
    font->create();
    for (Item& item : items)
        if (item.icon)
            item.icon->create();
}

void VrList::layout()
{
    VrFrame::layout();
    setTopItem(top);
    if (current >= 0)
        makeItemVisible(current);
}

bool VrList::canFocus() const
{
    return true;
}

int32_t VrList::getItemHeight() const
{
    int32_t h = font->getFontHeight();
    for (const Item& item : items)
        if (item.icon)
            h = std::max(h, item.icon->getHeight());
    return h + 2 * ItemPadY;
}

int32_t VrList::textLeft(const Item& item) const
{
    int32_t left = borderWidth + ItemPadX + item.indent;
    if (item.icon)
        left += item.icon->getWidth() + ItemPadX;
    return left;
}

int32_t VrList::getDefaultWidth()
{
    int32_t w = 60;
    for (const Item& item : items)
        w = std::max(w, textLeft(item) + font->getTextWidth(item.text) + ItemPadX + borderWidth);
    return w;
}

int32_t VrList::getDefaultHeight()
{
    return numVisible * getItemHeight() + 2 * borderWidth;
}

void VrList::checkIndex(const char* operation, int32_t index) const
{
    if (index < 0 || index >= getNumItems())
        fatalError("%s::%s: index out of range.\n", className(), operation);
}

int32_t VrList::appendItem(const VrString& text, VrImage* icon, int32_t indent)
{
    items.push_back(Item{text, icon, std::max(indent, 0)});
    if (icon && nativeHandle)
        icon->create();
    if (current < 0) {
        current = 0;
        if (!(options & ListSingleSelect))
            selected = 0;
    }
    recalc();
    update();
    return getNumItems() - 1;
}

void VrList::removeItem(int32_t index)
{
    checkIndex("removeItem", index);
    items.erase(items.begin() + index);
    auto shift = [&](int32_t& i) {
        if (i > index)
            --i;
        else if (i == index)
            i = -1;
    };
    shift(selected);
    if (current >= getNumItems())
        current = getNumItems() - 1;
    if (!(options & ListSingleSelect))
        selected = current;
    setTopItem(top);
    recalc();
    update();
}

void VrList::clearItems()
{
    items.clear();
    current = selected = -1;
    top = 0;
    recalc();
    update();
}

const VrString& VrList::getItemText(int32_t index) const
{
    checkIndex("getItemText", index);
    return items[size_t(index)].text;
}

void VrList::setItemText(int32_t index, const VrString& text)
{
    checkIndex("setItemText", index);
    items[size_t(index)].text = text;
    recalc();
    update();
}

VrImage* VrList::getItemIcon(int32_t index) const
{
    checkIndex("getItemIcon", index);
    return items[size_t(index)].icon;
}

int32_t VrList::getItemIndent(int32_t index) const
{
    checkIndex("getItemIndent", index);
    return items[size_t(index)].indent;
}

int32_t VrList::findItem(const VrString& text) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text == text)
            return int32_t(i);
    return -1;
}

void VrList::setCurrentItem(int32_t index)
{
    if (index != -1)
        checkIndex("setCurrentItem", index);
    current = index;
    if (!(options & ListSingleSelect))
        selected = index;
    if (index >= 0)
        makeItemVisible(index);
    update();
}

bool VrList::isItemSelected(int32_t index) const
{
    return index >= 0 && index == selected;
}

void VrList::selectItem(int32_t index)
{
    checkIndex("selectItem", index);
    selected = index;
    update();
}

void VrList::deselectAll()
{
    selected = -1;
    update();
}

void VrList::setNumVisible(int32_t rows)
{
    numVisible = std::max(rows, 1);
    recalc();
}

int32_t VrList::rowsShown() const
{
    int32_t rowHeight = getItemHeight();
    return std::max<int32_t>(1, (height - 2 * borderWidth) / rowHeight);
}

void VrList::setTopItem(int32_t index)
{
    int32_t last = std::max<int32_t>(0, getNumItems() - rowsShown());
    index = std::clamp(index, 0, last);
    if (index != top) {
        top = index;
        update();
    }
}

void VrList::makeItemVisible(int32_t index)
{
    if (index < top)
        setTopItem(index);
    else if (index >= top + rowsShown())
        setTopItem(index - rowsShown() + 1);
}

int32_t VrList::getItemAt(int32_t y) const
{
    if (y < borderWidth)
        return -1;
    int32_t index = top + (y - borderWidth) / getItemHeight();
    return index < getNumItems() ? index : -1;
}

int32_t VrList::tell(uint16_t type, int32_t index)
{
    return target ? target->handleGuarded(this, vrSelector(type, message), reinterpret_cast<void*>(intptr_t(index)))
                  : 0;
}

void VrList::moveCurrent(int32_t index)
{
    if (getNumItems() == 0)
        return;
    index = std::clamp(index, 0, getNumItems() - 1);
    if (index == current)
        return;
    setCurrentItem(index);
    tell(MsgChanged, index);
}

int32_t VrList::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    const int32_t b = borderWidth;
    dc.setForeground(backColor);
    dc.fillRectangle(b, b, width - 2 * b, height - 2 * b);
    dc.setClipRectangle(b, b, width - 2 * b, height - 2 * b);
    dc.setFont(font);
    const int32_t rowHeight = getItemHeight();
    int32_t y = b;
    for (int32_t i = top; i < getNumItems() && y < height - b; ++i, y += rowHeight) {
        const Item& item = items[size_t(i)];
        int32_t tx = textLeft(item);
        if (item.icon)
            dc.drawIcon(item.icon->id(), 0, item.icon->getWidth(), item.icon->getHeight(),
                        tx - item.icon->getWidth() - ItemPadX, y + (rowHeight - item.icon->getHeight()) / 2);
        bool lit = i == selected;
        int32_t tw = font->getTextWidth(item.text);
        if (lit) {
            dc.setForeground(selBackColor);
            dc.fillRectangle(tx - 1, y, std::min(tw + 2, width - b - tx + 1), rowHeight);
        }
        dc.setForeground(lit ? selTextColor : textColor);
        dc.drawText(tx, y + ItemPadY + font->getFontAscent(), item.text.text(), uint32_t(item.text.length()));
        if (i == current && hasFocus())
            dc.drawFocusRectangle(tx - 1, y, std::min(tw + 2, width - b - tx + 1), rowHeight);
    }
    dc.clearClipRectangle();
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

int32_t VrList::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled())
        return 0;
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 1;
    pressed = true;
    int32_t index = getItemAt(event->winY);
    if (index < 0)
        return 1;
    moveCurrent(index);
    if (options & ListSingleSelect) {
        selected = selected == index ? -1 : index;
        update();
    }
    return 1;
}

int32_t VrList::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    bool wasPressed = pressed || (options & ListTrackPointer);
    pressed = false;
    if (!isEnabled() || !event || !wasPressed)
        return 0;
    int32_t index = getItemAt(event->winY);
    if (index < 0 || event->winX < 0 || event->winX >= width)
        return 1;
    if (index != current)
        moveCurrent(index);
    tell(MsgCommand, index);
    return 1;
}

int32_t VrList::onMotion(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || !isEnabled())
        return 0;
    bool held = pressed && (event->state & StateLeftButton);
    if (!held && !(options & ListTrackPointer))
        return 0;
    if (event->winX < 0 || event->winX >= width)
        return 1;
    int32_t index = getItemAt(std::clamp(event->winY, borderWidth, height - borderWidth - 1));
    if (index >= 0)
        moveCurrent(index);
    return 1;
}

int32_t VrList::onMouseWheel(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || !isEnabled())
        return 0;
    // A positive delta turns the wheel away from the user: up the list.
    int32_t notches = event->code / 120;
    if (notches == 0)
        notches = event->code > 0 ? 1 : -1;
    setTopItem(top - notches * WheelRows);
    return 1;
}

int32_t VrList::onKeyPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || !isEnabled())
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgKeyPress, message), data))
        return 1;
    const int32_t page = std::max(1, rowsShown() - 1);
    switch (uint32_t(event->code)) {
    case VrKey::Up:
    case VrKey::KP_Up:
        moveCurrent(current < 0 ? 0 : current - 1);
        return 1;
    case VrKey::Down:
    case VrKey::KP_Down:
        moveCurrent(current + 1);
        return 1;
    case VrKey::Page_Up:
    case VrKey::KP_Page_Up:
        moveCurrent(current - page);
        return 1;
    case VrKey::Page_Down:
    case VrKey::KP_Page_Down:
        moveCurrent(current + page);
        return 1;
    case VrKey::Home:
    case VrKey::KP_Home:
        moveCurrent(0);
        return 1;
    case VrKey::End:
    case VrKey::KP_End:
        moveCurrent(getNumItems() - 1);
        return 1;
    case VrKey::space:
    case VrKey::KP_Space:
        if ((options & ListSingleSelect) && current >= 0) {
            selected = selected == current ? -1 : current;
            update();
        }
        return 1;
    case VrKey::Return:
    case VrKey::KP_Enter:
        returnHeld = true;
        return 1;
    default:
        return 0;
    }
}

int32_t VrList::onKeyRelease(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || !isEnabled())
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgKeyRelease, message), data))
        return 1;
    if (uint32_t(event->code) == VrKey::Return || uint32_t(event->code) == VrKey::KP_Enter) {
        // Only a Return pressed here: the one that dropped a list ends over it.
        if (returnHeld && current >= 0)
            tell(MsgCommand, current);
        returnHeld = false;
        return 1;
    }
    return 0;
}

int32_t VrList::onFocusChange(VrObject* sender, VrSelector selector, void* data)
{
    if (vrSelectorType(selector) == MsgFocusIn) {
        VrFrame::onFocusIn(sender, selector, data);
    } else {
        VrFrame::onFocusOut(sender, selector, data);
        returnHeld = false;
    }
    update();
    return 1;
}
