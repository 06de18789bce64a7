// VrTextField's drag and drop: the selected text dragged out to other fields and programs (a
// move deletes it on the target's request), and text dropped in at the point under the pointer.
#include "VrTextField.h"

#include "VrEventLoop.h"
#include "VrEventRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool VrTextField::armDrag(const VrEventRecord& event)
{
    // A password never leaves the field; Shift extends the selection as ever.
    if ((event.state & StateShift) || (options & TextFieldPassword) || !hasSelection())
        return false;
    const int32_t from = std::min(anchor, cursor);
    const int32_t to = std::max(anchor, cursor);
    if (event.winX < indexToX(from) || event.winX >= indexToX(to))
        return false;
    dragArmed = true;
    return true;
}

bool VrTextField::followDrag(const VrEventRecord& event)
{
    if (!dragArmed)
        return false;
    if (!isDragging()) {
        // Short of the drag threshold the press is still a click.
        if (!event.moved)
            return true;
        const int32_t from = std::min(anchor, cursor);
        const int32_t to = std::max(anchor, cursor);
        dragged = contents.mid(from, to - from);
        draggedFrom = from;
        const uint16_t type = VrWindow::textType;
        if (!beginDrag(&type, 1)) {
            dragArmed = false;
            return true;
        }
    }
    // Shift asks for a move, as in other toolkits; a read-only field can only give copies.
    const bool move = (event.state & StateShift) && isEditable();
    handleDrag(event.rootX, event.rootY, move ? DragMove : DragCopy);
    return true;
}

bool VrTextField::releaseDrag(const VrEventRecord& event)
{
    if (!dragArmed)
        return false;
    dragArmed = false;
    if (!isDragging()) {
        // A click inside the selection: the cursor goes where it was pressed.
        setCursorPos(xToIndex(event.clickX));
        deselectAll();
        return true;
    }
    // The drop waits on the target, handling events: the field may go meanwhile.
    VrEventLoop::Watch self(*loop, this);
    endDrag(true);
    if (self.alive())
        dragged = VrString();
    return true;
}

void VrTextField::cancelDrag()
{
    dragArmed = false;
    if (isDragging())
        endDrag(false);
    dragged = VrString();
}

int32_t VrTextField::dropIndexAt(int32_t px) const
{
    const int32_t at = xToIndex(px);
    // The text of the field's own drag cannot be dropped onto itself.
    if (isDragging() && at >= draggedFrom && at <= draggedFrom + dragged.length())
        return -1;
    return at;
}

void VrTextField::showDropCaret(int32_t pos)
{
    if (pos == dropCaret)
        return;
    dropCaret = pos;
    update();
}

bool VrTextField::scrollForDrag(int32_t px, int32_t, int32_t dx, int32_t)
{
    if (!dx || !isEnabled() || !isEditable())
        return false;
    const int32_t before = shift;
    makePositionVisible(dx < 0 ? previousCharacter(xToIndex(textAreaLeft()))
                               : nextCharacter(xToIndex(textAreaRight())));
    if (shift == before)
        return false;
    // Another character is under the resting pointer now.
    if (dropCaret >= 0)
        showDropCaret(dropIndexAt(px));
    return true;
}

int32_t VrTextField::onDndMotion(VrObject*, VrSelector, void* data)
{
    if (tellTarget(MsgDndMotion, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    if (!event || !isEnabled() || !isEditable() || !offeredDNDType(DataDragDrop, VrWindow::textType)) {
        showDropCaret(-1);
        return 0;
    }
    const int32_t at = dropIndexAt(event->winX);
    showDropCaret(at);
    if (at < 0)
        return 0;
    // Text may be moved here; links and private actions mean nothing to a text field.
    acceptDrop(inquireDragAction() == DragMove ? DragMove : DragCopy);
    return 1;
}

int32_t VrTextField::onDndLeave(VrObject*, VrSelector, void* data)
{
    showDropCaret(-1);
    return tellTarget(MsgDndLeave, data);
}

int32_t VrTextField::onDndDrop(VrObject*, VrSelector, void* data)
{
    showDropCaret(-1);
    if (tellTarget(MsgDndDrop, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    VrString text;
    if (!event || !isEnabled() || !isEditable())
        return 0;
    const int32_t at = dropIndexAt(event->winX);
    if (at < 0 || !getDNDText(DataDragDrop, text))
        return 0;
    // Inserted where it was dropped, not where the cursor was.
    const int32_t before = contents.length();
    const bool ownDrag = isDragging();
    setCursorPos(at);
    setAnchorPos(at);
    VrEventLoop::Watch self(*loop, this);
    if (!pasteText(text))
        return 0;
    // Dropped before its own dragged text, the field keeps that text's place for the move.
    if (self.alive() && ownDrag && at <= draggedFrom)
        draggedFrom += contents.length() - before;
    return 1;
}

int32_t VrTextField::onDndRequest(VrObject*, VrSelector, void* data)
{
    if (tellTarget(MsgDndRequest, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    if (!event || !isDragging())
        return 0;
    if (event->target == VrWindow::deleteType) {
        // A move took the text: it goes from here, if it is still where the drag found it.
        const int32_t length = dragged.length();
        if (isEditable() && length > 0 && contents.mid(draggedFrom, length) == dragged)
            replaceRange(draggedFrom, draggedFrom + length, VrString());
        return 1;
    }
    if (event->target != VrWindow::textType)
        return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(dragged.length()) + 1));
    if (!bytes)
        return 0;
    std::memcpy(bytes, dragged.text(), size_t(dragged.length()));
    setDNDData(DataDragDrop, VrWindow::textType, bytes, uint32_t(dragged.length()));
    return 1;
}
