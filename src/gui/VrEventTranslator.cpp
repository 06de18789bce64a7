// VrEventTranslator: native events to messages. Every send may delete windows (a window may
// delete itself or its shell in its handler), so pointers held across a send are watched.
#include "VrEventTranslator.h"

#include "VrApp.h"
#include "VrEventLoop.h"
#include "VrOutput.h"
#include "VrWindow.h"
#include "platform/VrNativeEvent.h"
#include "platform/VrPlatform.h"

#include <cstdlib>

namespace {

// How often the hover check looks whether the pointer has left the application's windows.
constexpr uint32_t HoverCheckMs = 200;

// Codes other than 1 and 2 count as the right button, so callers needn't check the range;
// releaseType uses the same mapping, which keeps press and release messages paired.
uint16_t pressType(int button)
{
    return button == 1 ? MsgLeftButtonPress : button == 2 ? MsgMiddleButtonPress : MsgRightButtonPress;
}

uint16_t releaseType(int button)
{
    return button == 1 ? MsgLeftButtonRelease : button == 2 ? MsgMiddleButtonRelease : MsgRightButtonRelease;
}

// Gives 0 to 3: each comparison yields a bool that is added as 0 or 1, whatever bit position the
// mask has.
int buttonsDown(uint32_t state)
{
    return int((state & StateLeftButton) != 0) + int((state & StateMiddleButton) != 0) +
           int((state & StateRightButton) != 0);
}

} // namespace

// The loop is held by reference and the drag scroller gets its address, so the loop must outlive
// the translator.
VrEventTranslator::VrEventTranslator(VrEventLoop& loop) : loop(loop), dragScroller(&loop)
{
}

// Messages are sent in the application's name; the loop itself stands in while no application
// exists.
VrObject* VrEventTranslator::sender() const
{
    if (VrApp* app = loop.application())
        return app;
    return &loop;
}

void VrEventTranslator::beep() const
{
    if (VrApp* app = loop.application())
        app->beep();
}

// All messages of this translator leave through here. Callers fill the loop's shared event record
// first; only the type is set here. Returns the handler's result, 0 for a null window. With
// restart, a handled message also refreshes the loop; crossTo and leaveToRoot pass false and
// refresh once after their whole series.
int32_t VrEventTranslator::send(VrWindow* window, uint16_t type, bool restart)
{
    if (!window)
        return 0;
    VrEventRecord& record = loop.eventRecord();
    record.type = type;
    if (VrApp::traceLevel() > 0)
        printMessage("%s (%p): message %u\n", window->className(), static_cast<void*>(window), unsigned(type));
    // The handler may delete the window, so it must not be touched after this line.
    int32_t handled = window->handle(sender(), vrSelector(type, 0), &record);
    if (handled && restart)
        loop.refresh();
    return handled;
}

// Converts root coordinates into the window's own by asking the platform. Without an application,
// a platform or a created window it returns false and leaves winX and winY as they were.
bool VrEventTranslator::windowPoint(const VrWindow* window, int rootX, int rootY, int32_t& winX,
                                    int32_t& winY) const
{
    VrApp* app = loop.application();
    VrPlatform* platform = app ? app->platform() : nullptr;
    if (!platform || !window->isCreated())
        return false;
    int x = 0, y = 0;
    if (!platform->translate(platform->rootWindow(), window->id(), rootX, rootY, x, y))
        return false;
    winX = x;
    winY = y;
    return true;
}

void VrEventTranslator::setWindowPoint(const VrWindow* window)
{
    VrEventRecord& record = loop.eventRecord();
    windowPoint(window, record.rootX, record.rootY, record.winX, record.winY);
}

// The event's own coordinates hold only for the window it was reported on. A grab or key window
// that is a different one needs the position converted from the root coordinates.
void VrEventTranslator::placePointer(const VrWindow* window, const VrNativeEvent& event)
{
    VrEventRecord& record = loop.eventRecord();
    if (window->id() == event.window) {
        record.winX = event.winX;
        record.winY = event.winY;
    } else {
        setWindowPoint(window);
    }
}

void VrEventTranslator::translate(VrNativeEvent& event)
{
    VrEventRecord& record = loop.eventRecord();
    // These events are settled before the window lookup, because their receiver is the selection
    // owner, the drop target or the drag source. A drag over an unknown window must still get
    // through: dragMotion then refuses the position and answers it.
    switch (event.type) {
    case VrNativeEventType::SelectionLost:
        selectionLost(event);
        return;
    case VrNativeEventType::DragMotion:
        dragMotion(event);
        return;
    case VrNativeEventType::DragLeave:
        dragLeave();
        return;
    case VrNativeEventType::DragDrop:
        dragDrop(event);
        return;
    case VrNativeEventType::DragStatus:
        if (VrWindow* source = loop.dragSource())
            source->showDragFeedback();
        return;
    default:
        break;
    }
    // Events for windows the loop doesn't know are dropped. For keys, buttons, wheel and motion
    // this is only a filter, as their handlers choose the receiver themselves.
    VrWindow* window = loop.findWindow(event.window);
    if (!window)
        return;
    switch (event.type) {
    case VrNativeEventType::KeyDown:
    case VrNativeEventType::KeyUp:
        key(event);
        break;
    case VrNativeEventType::ButtonDown:
    case VrNativeEventType::ButtonUp:
        button(event);
        break;
    case VrNativeEventType::Wheel:
        wheel(event);
        break;
    case VrNativeEventType::Motion:
        motion(event, true);
        break;
    case VrNativeEventType::Enter:
        // A window mapped under a pointer that does not move sends no motion: the crossing
        // must still be known.
        if (event.crossing == VrCrossingMode::Normal)
            motion(event, false);
        break;
    case VrNativeEventType::Leave:
        // Where the pointer went is found by the next motion or the hover check.
        break;
    case VrNativeEventType::FocusGained:
    case VrNativeEventType::FocusLost:
        focus(event, window);
        break;
    case VrNativeEventType::Exposed:
        loop.invalidate(window, event.rect.x, event.rect.y, event.rect.width, event.rect.height);
        break;
    case VrNativeEventType::Configure:
        // The record keeps the geometry in 16-bit fields, so positions and sizes are narrowed
        // here.
        record.rect = VrEventRecord::Rect{int16_t(event.rect.x), int16_t(event.rect.y), int16_t(event.rect.width),
                                          int16_t(event.rect.height)};
        send(window, MsgConfigure);
        break;
    case VrNativeEventType::Map:
        send(window, MsgMap);
        break;
    case VrNativeEventType::Unmap:
        send(window, MsgUnmap);
        break;
    case VrNativeEventType::CloseRequest:
        record.time = event.time;
        close(window);
        break;
    case VrNativeEventType::Destroyed:
        send(window, MsgDestroy);
        break;
    // Apart from Nothing, these returned in the first switch. They are listed instead of using a
    // default, so a compiler that checks enum switches can point out a new event type.
    case VrNativeEventType::Nothing:
    case VrNativeEventType::SelectionLost:
    case VrNativeEventType::DragMotion:
    case VrNativeEventType::DragLeave:
    case VrNativeEventType::DragDrop:
    case VrNativeEventType::DragStatus:
        break;
    }
}

// A keyboard grab takes the key without asking inputAllowed. Otherwise a press goes to the focus
// window, and the release goes to the key window that the press recorded.
void VrEventTranslator::key(const VrNativeEvent& event)
{
    VrEventRecord& record = loop.eventRecord();
    bool press = event.type == VrNativeEventType::KeyDown;
    record.time = event.time;
    record.rootX = event.rootX;
    record.rootY = event.rootY;
    record.winX = event.winX;
    record.winY = event.winY;
    record.state = event.state;
    record.code = event.code;
    // Only a press carries text; a release clears it so that the text of an earlier press doesn't
    // linger in the record.
    record.text = press ? VrString(event.text.c_str()) : VrString();
    uint16_t type = press ? MsgKeyPress : MsgKeyRelease;
    if (VrWindow* grab = loop.keyboardGrabWindow()) {
        placePointer(grab, event);
        send(grab, type);
        return;
    }
    // Fixing the key window at the press keeps the pair together: if the press handler of A moves
    // the focus to B, the release still goes to A.
    if (press)
        loop.setKeyWindow(loop.focusWindow());
    VrWindow* target = loop.keyWindow();
    if (!target)
        return;
    if (!loop.inputAllowed(target)) {
        // Only the press beeps, so one refused keystroke gives one beep, not two.
        if (press)
            beep();
        return;
    }
    placePointer(target, event);
    send(target, type);
}

// Moves the cursor window step by step through the tree: leaves up to the common ancestor, then
// enters down to the window. Going from B to D in the tree A(B, C(D)), B is left, then C and D are
// entered, while A gets no message.
void VrEventTranslator::crossTo(VrWindow* window, int rootX, int rootY)
{
    VrEventRecord& record = loop.eventRecord();
    record.code = 0;
    record.rootX = rootX;
    record.rootY = rootY;
    VrEventLoop::Watch destination(loop, window);
    VrEventLoop::Watch ancestor(loop, VrWindow::commonAncestor(loop.cursorWindow(), window));
    // The cursor window is read anew each round because a leave handler may change it or delete
    // windows.
    while (ancestor.alive() && loop.cursorWindow() && loop.cursorWindow() != ancestor.get()) {
        VrWindow* leaving = loop.cursorWindow();
        setWindowPoint(leaving);
        // The cursor window moves on before the message goes out, so the loop no longer refers to
        // the window being left if its handler deletes it.
        loop.setCursorWindow(leaving->getParent());
        send(leaving, MsgLeave, false);
    }
    // Down from just below the common ancestor, parents first; each step looks again, since
    // the handlers may have changed the tree.
    while (destination.alive() && loop.cursorWindow() != window) {
        VrWindow* entering = window;
        // Climbs from the destination to the child directly below the cursor window. Reaching null
        // means the cursor window is no longer above the destination, and the descent ends.
        while (entering && entering->getParent() != loop.cursorWindow())
            entering = entering->getParent();
        if (!entering)
            break;
        setWindowPoint(entering);
        loop.setCursorWindow(entering);
        send(entering, MsgEnter, false);
    }
    loop.refresh();
}

// Leaves every window from the cursor window up to the root, innermost first. No pointer is
// carried from one send to the next round: the loop is asked again each time. The root becomes the
// cursor window without an enter message.
void VrEventTranslator::leaveToRoot(int rootX, int rootY)
{
    VrEventRecord& record = loop.eventRecord();
    record.code = 0;
    record.rootX = rootX;
    record.rootY = rootY;
    VrWindow* root = loop.rootWindow();
    for (VrWindow* leaving = loop.cursorWindow(); leaving && leaving != root; leaving = loop.cursorWindow()) {
        setWindowPoint(leaving);
        loop.setCursorWindow(leaving->getParent());
        send(leaving, MsgLeave, false);
    }
    loop.setCursorWindow(root);
    loop.refresh();
}

// Updates the crossing state first, then sends the motion. Enter events come with sendMotion
// false: they can cause crossings but no motion message, and they leave the last motion position
// alone.
void VrEventTranslator::motion(const VrNativeEvent& event, bool sendMotion)
{
    VrEventRecord& record = loop.eventRecord();
    VrApp* app = loop.application();
    record.time = event.time;
    record.rootX = event.rootX;
    record.rootY = event.rootY;
    record.state = event.state;
    if (app) {
        loop.addTimeout(app, VrApp::IdHover, HoverCheckMs);
        int32_t threshold = app->getDragDelta();
        // Each axis is tested alone against the root position of the sequence's first press. With
        // a threshold of 6, an offset of (5, 5) is still a click, while (6, 0) marks it as moved.
        // The mark stays until a press clears it.
        if (std::abs(event.rootX - record.rootClickX) >= threshold || std::abs(event.rootY - record.rootClickY) >= threshold)
            record.moved = true;
    }
    VrWindow* window = loop.findWindow(event.window);
    VrEventLoop::Watch watched(loop, window);
    VrWindow* crossing = window;
    if (VrWindow* grab = loop.mouseGrabWindow()) {
        placePointer(grab, event);
        // The far edges are outside: in a window 100 wide, x runs from 0 to 99. During a grab the
        // pointer counts as over the grab window itself, not its children, and outside it as over
        // its parent, so the grab window still gets leave and enter messages.
        bool inside = record.winX >= 0 && record.winY >= 0 && record.winX < grab->getWidth() &&
                      record.winY < grab->getHeight();
        crossing = inside ? grab : grab->getParent();
    }
    if (crossing && crossing != loop.cursorWindow())
        crossTo(crossing, event.rootX, event.rootY);
    // The repeat check comes after the crossing, so a window change is noticed even when the
    // position is old.
    if (!sendMotion)
        return;
    // The window system repeats positions (after grabs, for example): only news are sent.
    if (event.window == lastMotionWindow && event.winX == lastMotionX && event.winY == lastMotionY)
        return;
    record.code = 0;
    // The grab is asked for again because crossing handlers may have started or ended one; the
    // watch covers the event's window for the same reason.
    if (VrWindow* grab = loop.mouseGrabWindow()) {
        placePointer(grab, event);
        send(grab, MsgMotion);
    } else if (watched.alive() && loop.inputAllowed(window)) {
        placePointer(window, event);
        send(window, MsgMotion);
    }
    // Stored after the send, so a motion handler can still compare winX and winY with the previous
    // position.
    record.lastX = record.winX;
    record.lastY = record.winY;
    lastMotionWindow = event.window;
    lastMotionX = event.winX;
    lastMotionY = event.winY;
}

// Keeps the click count before sending, so the press handler already sees whether this is a
// single, double or later click.
void VrEventTranslator::button(const VrNativeEvent& event)
{
    VrEventRecord& record = loop.eventRecord();
    VrApp* app = loop.application();
    bool press = event.type == VrNativeEventType::ButtonDown;
    record.time = event.time;
    record.winX = event.winX;
    record.winY = event.winY;
    record.rootX = event.rootX;
    record.rootY = event.rootY;
    record.state = event.state;
    record.code = event.code;
    uint16_t type = press ? pressType(event.code) : releaseType(event.code);
    if (press) {
        uint32_t clickSpeed = app ? app->getClickSpeed() : 400;
        // The time runs from the previous press, not from the first. At a click speed of 400,
        // presses of the same button at 1000, 1300 and 1600 count 1, 2, 3; a next one at 2000 is
        // exactly 400 later and starts again at 1. Another button or a move past the drag
        // threshold also restarts the count.
        bool newSequence = record.moved || event.time - record.clickTime >= clickSpeed ||
                           uint32_t(event.code) != record.clickButton || record.clickCount == 0;
        if (newSequence) {
            record.clickX = event.winX;
            record.clickY = event.winY;
            record.rootClickX = event.rootX;
            record.rootClickY = event.rootY;
            record.clickButton = uint32_t(event.code);
            record.clickCount = 1;
        } else {
            // The click position stays that of the first press, so small shifts between the clicks
            // add up towards the drag threshold.
            record.clickCount++;
        }
        record.clickTime = event.time;
        // With more than one button reported down, an earlier move stays on record, so an extra
        // press during a drag doesn't turn it back into a click.
        if (buttonsDown(event.state) == 1)
            record.moved = false;
    }
    VrWindow* window = loop.findWindow(event.window);
    // The grab window gets the button wherever the pointer is, and inputAllowed isn't asked.
    // Without a grab, a refused press beeps and a refused release is silent.
    if (VrWindow* grab = loop.mouseGrabWindow()) {
        placePointer(grab, event);
        send(grab, type);
    } else if (loop.inputAllowed(window)) {
        send(window, type);
    } else if (press) {
        beep();
    }
    record.lastX = record.winX;
    record.lastY = record.winY;
}

// A grab takes the wheel whether or not it handles it. Otherwise the message starts at the window
// under the pointer and climbs through the parents until a handler returns nonzero, so a label
// that ignores the wheel passes it to the frame around it.
void VrEventTranslator::wheel(const VrNativeEvent& event)
{
    VrEventRecord& record = loop.eventRecord();
    VrApp* app = loop.application();
    record.time = event.time;
    record.code = event.code;
    record.rootX = event.rootX;
    record.rootY = event.rootY;
    record.state = event.state;
    if (VrWindow* grab = loop.mouseGrabWindow()) {
        placePointer(grab, event);
        send(grab, MsgMouseWheel);
        return;
    }
    VrWindow* under = app ? app->findWindowAt(event.rootX, event.rootY) : nullptr;
    if (!under)
        return;
    VrEventLoop::Watch current(loop, under);
    // Permission is checked again at each level; the climb ends at the first window that may not
    // get input.
    while (current.alive() && loop.inputAllowed(static_cast<VrWindow*>(current.get()))) {
        VrWindow* window = static_cast<VrWindow*>(current.get());
        setWindowPoint(window);
        if (send(window, MsgMouseWheel))
            return;
        // The parent can be read only from a window that survived its handler.
        if (!current.alive())
            return;
        VrWindow* parent = window->getParent();
        if (!parent)
            return;
        current.reset(parent);
    }
}

// Focus is tracked per shell, whichever of its windows the event names.
void VrEventTranslator::focus(const VrNativeEvent& event, VrWindow* window)
{
    VrWindow* shell = window->getShell();
    if (event.type == VrNativeEventType::FocusGained) {
        if (shell == loop.focusWindow())
            return;
        // The shell becomes the focus window only after its handler has run, and only if it still
        // exists.
        VrEventLoop::Watch watched(loop, shell);
        send(shell, MsgFocusIn);
        if (watched.alive())
            loop.setFocusWindow(shell);
    } else if (shell == loop.focusWindow()) {
        // Cleared before the send, so the loop doesn't keep a shell that its handler deletes. A
        // loss for a shell that isn't the focus window is ignored: if B gains the focus before A's
        // loss arrives, B keeps it.
        loop.setFocusWindow(nullptr);
        send(shell, MsgFocusOut);
    }
}

// Only asks: the window's handler for MsgClose decides what happens, nothing is destroyed here.
void VrEventTranslator::close(VrWindow* window)
{
    if (loop.inputAllowed(window, false))
        send(window, MsgClose);
    else
        beep();
}

void VrEventTranslator::selectionLost(const VrNativeEvent& event)
{
    bool clipboard = event.selection == VrSelectionKind::Clipboard;
    VrWindow* owner = clipboard ? loop.clipboardOwner() : loop.selectionOwner();
    // A notice naming another window than the recorded owner is ignored, so a late one for a
    // former owner can't take the selection from the present one.
    if (!owner || owner->id() != event.window)
        return;
    // Ownership is cleared before the message, so a handler that claims the selection again isn't
    // overwritten afterwards.
    if (clipboard)
        loop.setClipboardOwner(nullptr);
    else
        loop.setSelectionOwner(nullptr);
    send(owner, clipboard ? MsgClipboardLost : MsgSelectionLost);
}

// Drag and drop from other windows -------------------------------------------------------

VrWindow* VrEventTranslator::dropTargetAt(uintptr_t under) const
{
    // The window under the pointer, or the nearest parent that takes drops: a drop on a
    // label inside a drop-enabled frame is the frame's.
    for (VrWindow* window = loop.findWindow(under); window; window = window->getParent())
        if (window->isDropEnabled() && window->isEnabled())
            return window;
    return nullptr;
}

// Brings the drop target in line with the pointer, lets it answer through its handlers, then
// replies to the drag source.
void VrEventTranslator::dragMotion(const VrNativeEvent& event)
{
    VrApp* app = loop.application();
    VrPlatform* platform = app ? app->platform() : nullptr;
    if (!platform)
        return;
    VrDragAndDrop& dragAndDrop = platform->dragAndDrop();
    VrEventRecord& record = loop.eventRecord();
    record.time = event.time;
    record.rootX = event.rootX;
    record.rootY = event.rootY;
    VrWindow* under = dropTargetAt(event.window);
    if (under != loop.dropTarget()) {
        if (VrWindow* old = loop.dropTarget()) {
            // The old target is forgotten before its leave message, as its handler may delete it.
            loop.setDropTarget(nullptr);
            setWindowPoint(old);
            send(old, MsgDndLeave);
        }
        // The leave may have deleted the window the pointer is over.
        under = dropTargetAt(event.window);
        if (under) {
            // Set before the enter message, so the handler already finds its window as the loop's
            // drop target.
            loop.setDropTarget(under);
            setWindowPoint(under);
            send(under, MsgDndEnter);
        }
    }
    // Read from the loop again, since the enter handler may have changed the target.
    if (VrWindow* target = loop.dropTarget()) {
        setWindowPoint(target);
        send(target, MsgDndMotion);
        record.lastX = record.winX;
        record.lastY = record.winY;
    }
    // The handler may have deleted the target.
    dragScroller.hover(loop.dropTarget(), record.winX, record.winY);
    // Without a target, or a target that said nothing, the position is refused.
    if (!loop.dropTarget())
        dragAndDrop.accept(DragActionRefuse);
    // Comes after the handlers, so the answer carries what they accepted, and is given for every
    // position, with or without a target.
    dragAndDrop.answerPosition();
}

void VrEventTranslator::dragLeave()
{
    dragScroller.stop();
    if (VrWindow* old = loop.dropTarget()) {
        loop.setDropTarget(nullptr);
        setWindowPoint(old);
        send(old, MsgDndLeave);
    }
}

// The drop goes to the target set by the last drag motion; the window under the pointer isn't
// looked up again.
void VrEventTranslator::dragDrop(const VrNativeEvent& event)
{
    VrApp* app = loop.application();
    VrPlatform* platform = app ? app->platform() : nullptr;
    if (!platform)
        return;
    VrDragAndDrop& dragAndDrop = platform->dragAndDrop();
    VrEventRecord& record = loop.eventRecord();
    record.time = event.time;
    record.rootX = event.rootX;
    record.rootY = event.rootY;
    dragScroller.stop();
    int performed = DragActionRefuse;
    if (VrWindow* target = loop.dropTarget()) {
        setWindowPoint(target);
        // Read before the send, so the result reported is the action agreed on before the drop
        // handler ran.
        int accepted = dragAndDrop.accepted();
        // A refused drop never reaches the target. If a move was accepted but the handler returns
        // 0, performed is DragActionRefuse, and the source isn't asked to delete its data.
        bool handled = accepted != DragActionRefuse && send(target, MsgDndDrop) != 0;
        performed = handled ? accepted : DragActionRefuse;
        // A move ends with the source deleting what it gave; the answer holds no data.
        if (performed == DragActionMove && VrWindow::deleteType) {
            // The handler may have deleted the target; the loop then forgot it.
            VrWindow* requestor = loop.dropTarget();
            std::string ignored;
            if (requestor && requestor->isCreated())
                platform->selection().read(VrSelectionKind::DragAndDrop, requestor->id(), VrWindow::deleteType,
                                           ignored, VrWindow::DataTimeoutMs);
        }
    }
    // Cleared only now because the delete request above needs the target as requestor. The source
    // hears the result last, after that request is over.
    loop.setDropTarget(nullptr);
    dragAndDrop.finishDrop(performed);
}
