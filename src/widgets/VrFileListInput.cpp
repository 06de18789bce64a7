// VrFileList: the mouse and the keys of the three selection modes, the header's sorting
// clicks, and type-ahead on the loop's clock.
#include "VrFileList.h"

#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrKeys.h"

#include <algorithm>

// Applies one click according to the selection mode and the modifiers, then makes the item current
// and scrolls it into view. Making it current also matters to onLeftButtonPress, which opens an
// item on a second click only if it is already the current one.
void VrFileList::clickItem(int32_t index, uint32_t buttonState)
{
    const uint32_t mode = getSelectMode();
    const bool control = buttonState & StateControl;
    const bool shift = buttonState & StateShift;
    // Control is tested before shift, so holding both toggles the item instead of extending a
    // range.
    if (mode == FileListExtendedSelect && control) {
        toggleItem(index, true);
        anchor = index;
    } else if (mode == FileListExtendedSelect && shift) {
        // The anchor stays put while shift is used, so with anchor 3 a shift-click on 7 asks for 3
        // to 7, and one on 5 afterwards asks for 3 to 5. With no anchor yet the range is the
        // clicked item alone, which becomes the anchor.
        selectRange(anchor >= 0 ? anchor : index, index, true);
        if (anchor < 0)
            anchor = index;
    } else if (mode == FileListSingleSelect && control && isItemSelected(index)) {
        deselectItem(index, true);
    } else {
        // The others are deselected before the new item is selected, so in the single modes two
        // items are not selected at once on the way.
        for (int32_t i = 0; i < getNumItems(); i++)
            if (i != index)
                deselectItem(i, true);
        selectItem(index, true);
        anchor = index;
    }
    setCurrentItem(index, true);
    makeItemVisible(index);
}

// The keyboard's counterpart of clickItem. In extended mode shift extends from the anchor, and
// control moves the current item without touching the selection, so that control and space can
// then toggle it. Otherwise the item reached becomes the whole selection.
void VrFileList::moveCurrentTo(int32_t index, uint32_t keyState)
{
    // Must come before the clamp: with no items the upper bound would be -1, below the lower
    // bound, which std::clamp does not allow.
    if (items.empty())
        return;
    // Callers rely on this and pass plain sums: with 10 items, Page Down from 8 by 6 asks for 14
    // and lands on 9.
    index = std::clamp(index, 0, getNumItems() - 1);
    const uint32_t mode = getSelectMode();
    if (mode == FileListExtendedSelect && (keyState & StateShift)) {
        // A range begun from the keyboard starts at the item that is current before this move, so
        // it has to be read before setCurrentItem below.
        if (anchor < 0)
            anchor = current >= 0 ? current : index;
        selectRange(anchor, index, true);
    } else if (!(mode == FileListExtendedSelect && (keyState & StateControl))) {
        for (int32_t i = 0; i < getNumItems(); i++)
            if (i != index)
                deselectItem(i, true);
        selectItem(index, true);
        anchor = index;
    }
    setCurrentItem(index, true);
    makeItemVisible(index);
}

// How far Page Up and Page Down move. Each count of rows or columns is at least 1, so the keys
// still work in a viewport smaller than one cell. By columns, 5 items in a column and a 640-pixel
// viewport with 200-pixel cells give 5 * 3 = 15.
int32_t VrFileList::pageItems() const
{
    if (detailed())
        return std::max(1, (getViewportHeight() - headerHeight()) / cellHeight());
    if (byColumns())
        return itemsAcross() * std::max(1, getViewportWidth() / cellWidth());
    return itemsAcross() * std::max(1, getViewportHeight() / cellHeight());
}

// Turns an arrow key into a change of index. Zero means the layout has no item in that direction,
// as with Left and Right in the table, and onKeyPress then scrolls instead.
int32_t VrFileList::stepFor(uint32_t key) const
{
    const int32_t across = itemsAcross();
    const bool up = key == VrKey::Up || key == VrKey::KP_Up;
    const bool down = key == VrKey::Down || key == VrKey::KP_Down;
    const bool left = key == VrKey::Left || key == VrKey::KP_Left;
    const bool right = key == VrKey::Right || key == VrKey::KP_Right;
    if (detailed())
        return up ? -1 : down ? 1 : 0;
    // Items run down each column here, so Up and Down go to neighbours and Left and Right skip a
    // column. Below, where items run along rows, the roles are swapped: with 4 across, Down goes
    // from 2 to 6.
    if (byColumns())
        return up ? -1 : down ? 1 : left ? -across : right ? across : 0;
    return left ? -1 : right ? 1 : up ? -across : down ? across : 0;
}

// Finds the next item whose name begins with the letters typed so far, ignoring case, and moves to
// it. With alpha, beta and bravo and alpha current, "b" goes to beta; an "r" soon after makes "br"
// and goes to bravo.
bool VrFileList::typeAhead(const VrString& typed)
{
    const int64_t now = loop ? loop->now() : 0;
    int32_t start = current + 1;
    if (!lookup.isEmpty() && now - lookupTime < TypeAheadMicroseconds) {
        lookup.append(typed);
        // A longer prefix may still fit the current item, so the search starts on it. A fresh
        // prefix starts one past it, so repeating a letter after a pause steps through the names
        // that share it.
        start = std::max(current, 0);
    } else {
        lookup = typed;
    }
    // Renewed whether or not a name is found, so the time limit runs from the latest key and not
    // from the first.
    lookupTime = now;
    const int32_t n = getNumItems();
    for (int32_t k = 0; k < n; k++) {
        // Wraps past the end: with 5 items and the last one current, start is 5 and the search
        // begins at 0. With no items the loop does not run, so there is no division by zero.
        const int32_t i = (start + k) % n;
        if (compareCase(items[i].entry.name, lookup, lookup.length()) == 0) {
            moveCurrentTo(i, 0);
            return true;
        }
    }
    return false;
}

// The target is offered the key first and may consume it. Then come movement, opening and
// selecting, then type-ahead; what remains goes to VrScrollArea.
int32_t VrFileList::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgKeyPress, message), data))
        return 1;
    const uint32_t key = uint32_t(event->code);
    const uint32_t keyState = event->state;
    const int32_t n = getNumItems();
    switch (key) {
    case VrKey::Up:
    case VrKey::KP_Up:
    case VrKey::Down:
    case VrKey::KP_Down:
    case VrKey::Left:
    case VrKey::KP_Left:
    case VrKey::Right:
    case VrKey::KP_Right: {
        const int32_t step = stepFor(key);
        if (step == 0) {
            // Across the table: scroll the columns into view.
            const int32_t dx = key == VrKey::Left || key == VrKey::KP_Left ? -horizontalLine() : horizontalLine();
            setPosition(getXPosition() + dx, getYPosition());
        } else {
            // With no current item any arrow that moves goes to the first one. The sum may fall
            // outside the list, which moveCurrentTo corrects.
            moveCurrentTo(current < 0 ? 0 : current + step, keyState);
        }
        return 1;
    }
    case VrKey::Home:
    case VrKey::KP_Home:
        moveCurrentTo(0, keyState);
        return 1;
    case VrKey::End:
    case VrKey::KP_End:
        moveCurrentTo(n - 1, keyState);
        return 1;
    case VrKey::Page_Up:
    case VrKey::KP_Page_Up:
        moveCurrentTo(current < 0 ? 0 : current - pageItems(), keyState);
        return 1;
    case VrKey::Page_Down:
    case VrKey::KP_Page_Down:
        moveCurrentTo(current < 0 ? 0 : current + pageItems(), keyState);
        return 1;
    case VrKey::Return:
    case VrKey::KP_Enter:
        if (current >= 0)
            tell(MsgDoubleClicked, current);
        return 1;
    case VrKey::space:
        // Within a name being typed a space is part of it.
        if (!lookup.isEmpty() && loop && loop->now() - lookupTime < TypeAheadMicroseconds) {
            typeAhead(" ");
            return 1;
        }
        // Unlike a plain click, this leaves other items and the anchor as this handler found them.
        if (current >= 0) {
            if (getSelectMode() == FileListExtendedSelect && (keyState & StateControl))
                toggleItem(current, true);
            else
                selectItem(current, true);
        }
        return 1;
    default:
        break;
    }
    // Keys with control or alt are left to the base class, as is text starting with a control
    // character. The unsigned cast matters where char is signed: bytes of accented UTF-8 letters
    // would be negative and fail the comparison.
    if (!event->text.isEmpty() && !(keyState & (StateControl | StateAlt)) &&
        static_cast<unsigned char>(event->text[0]) >= 0x20) {
        typeAhead(event->text);
        return 1;
    }
    return VrScrollArea::onKeyPress(sender, selector, data);
}

int32_t VrFileList::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    if (!isEnabled())
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgKeyRelease, message), data))
        return 1;
    return VrScrollArea::onKeyRelease(sender, selector, data);
}

// Takes focus first, even if the target then consumes the press. The header is tested before the
// items, and a press there sorts without touching the selection.
int32_t VrFileList::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (canFocus())
        setFocus();
    if (target && target->handleGuarded(this, vrSelector(MsgLeftButtonPress, message), data))
        return 1;
    const int32_t column = headerColumnAt(event->winX, event->winY);
    if (column >= 0) {
        // A click on the column that sorts turns the order round; on another, sorts by it.
        const SortKey key = sortKeyOfColumn(Column(column));
        if (key == sortKey)
            setSortReverse(!sortReverse);
        else
            setSortKey(key);
        return 1;
    }
    const int32_t index = getItemAt(event->winX, event->winY);
    if (index < 0) {
        // A press on empty space clears the selection, except in browse mode or when a modifier
        // shows that the user is building one up.
        if (getSelectMode() != FileListBrowseSelect && !(event->state & (StateShift | StateControl)))
            deselectAll(true);
        return 1;
    }
    // With shift or control held a quick second click selects again rather than opening.
    if (event->clickCount == 2 && index == current && !(event->state & (StateShift | StateControl))) {
        tell(MsgDoubleClicked, index);
        return 1;
    }
    clickItem(index, event->state);
    return 1;
}

// The target hears of the release, but its answer is not used: an enabled list reports the event
// as handled either way.
int32_t VrFileList::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled())
        return 0;
    if (target)
        target->handleGuarded(this, vrSelector(MsgLeftButtonRelease, message), data);
    return 1;
}

int32_t VrFileList::onRightButtonPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (canFocus())
        setFocus();
    // A menu opened on an item acts on it: an item outside the selection becomes the selection.
    const int32_t index = getItemAt(event->winX, event->winY);
    // Done before the target is told, so a menu it opens finds the selection already settled.
    // Passing 0 makes this a plain click whatever modifiers are held; an item already selected
    // keeps the whole selection with it.
    if (index >= 0 && !isItemSelected(index))
        clickItem(index, 0);
    tellData(MsgRightButtonPress, data);
    return 1;
}

int32_t VrFileList::onRightButtonRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled())
        return 0;
    // The event goes along: the target reads whether the mouse moved and where it is.
    tellData(MsgRightButtonRelease, data);
    return 1;
}

// The base class runs first, then a repaint is asked for so that the focus frame around the
// current item appears.
int32_t VrFileList::onFocusIn(VrObject* sender, VrSelector selector, void* data)
{
    VrScrollArea::onFocusIn(sender, selector, data);
    update();
    return 1;
}

// The matching repaint that takes the focus frame away again.
int32_t VrFileList::onFocusOut(VrObject* sender, VrSelector selector, void* data)
{
    VrScrollArea::onFocusOut(sender, selector, data);
    update();
    return 1;
}
