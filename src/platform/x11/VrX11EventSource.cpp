// Translation of X events into the platform's records (positions, state after the event,
// key symbols and text, wheel notches) and the wait that drains Xlib's queue first.
#include "platform/x11/VrX11EventSource.h"

#include "VrKeys.h"
#include "platform/x11/VrX11Display.h"
#include "platform/x11/VrX11DragAndDrop.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11Keyboard.h"
#include "platform/x11/VrX11Selection.h"

#include <X11/Xutil.h>

// The four objects are borrowed and never deleted here. A null display is allowed, and so is a
// null dragAndDrop, which is tested before each use. With a display, keyboard and selection must
// be set, because the translation calls them without a test.
VrX11EventSource::VrX11EventSource(VrX11Display* display, VrX11Keyboard* keyboard, VrX11Selection* selection,
                                   VrX11DragAndDrop* dragAndDrop)
    : display(display), keyboard(keyboard), selection(selection), dragAndDrop(dragAndDrop)
{
}

// XPending sends our buffered requests and reads what has arrived, without blocking. That reading
// can run the error handler, so the errors it caught are reported right after it. Without a
// display nothing is ever pending.
bool VrX11EventSource::pending()
{
    if (!display)
        return false;
    bool any = XPending(display->display()) > 0;
    VrX11ErrorTrap::reportPending();
    return any;
}

namespace {

// Looks at every queued event and takes none: the answer is always False.
Bool noteUrgent(Display*, XEvent* event, XPointer found)
{
    const int type = event->type;
    // Keys, buttons and client messages count as urgent, the last because close requests and
    // drag-and-drop arrive that way. Motion, exposure and the rest do not.
    if (type == KeyPress || type == KeyRelease || type == ButtonPress || type == ButtonRelease ||
        type == ClientMessage)
        *reinterpret_cast<bool*>(found) = true;
    // False makes XCheckIfEvent go on to the next event and leave this one queued, so the order of
    // events is untouched. Answering True would remove the event and lose it. The predicate must
    // not call Xlib itself.
    return False;
}

} // namespace

// The call to pending() first reads what waits on the connection, so the scan also sees events
// that have just arrived. The result comes back through found; XCheckIfEvent's own answer is
// always False here and the event buffer stays unused.
bool VrX11EventSource::urgentInputPending()
{
    if (!display || !pending())
        return false;
    bool found = false;
    XEvent unused;
    XCheckIfEvent(display->display(), &unused, noteUrgent, reinterpret_cast<XPointer>(&found));
    return found;
}

// Takes events off the queue until one yields a record, and answers false once the queue is empty.
// It does not block, since XNextEvent is called only when XPending has counted an event. After
// false the record may hold parts of a dropped event and must not be used.
bool VrX11EventSource::nextEvent(VrNativeEvent& event)
{
    if (!display)
        return false;
    Display* dpy = display->display();
    while (XPending(dpy) > 0) {
        XEvent xEvent;
        XNextEvent(dpy, &xEvent);
        // The keyboard sees each event first and may consume it; a consumed event must not be
        // translated as well.
        if (keyboard->filter(xEvent))
            continue;
        // Each event starts from a fresh record, so fields set for a dropped event do not leak
        // into the next one.
        event = VrNativeEvent{};
        bool useful = translate(xEvent, event);
        VrX11ErrorTrap::reportPending();
        if (useful)
            return true;
    }
    VrX11ErrorTrap::reportPending();
    return false;
}

// Sleeps only when Xlib's queue is empty. Without a display the descriptor is -1, which leaves the
// caller's inputs, the wake-up and the time-out.
VrWaitResult VrX11EventSource::wait(int timeoutMs, VrWaitInput* inputs, int inputCount)
{
    if (!display)
        return waiter.wait(-1, timeoutMs, inputs, inputCount);
    // Events Xlib has already read sit in its queue, where poll() cannot see them; this also
    // sends our buffered requests before sleeping.
    if (XEventsQueued(display->display(), QueuedAfterFlush) > 0)
        return VrWaitResult::NativeEvent;
    // Errors read by the check above are reported before the sleep, or they would stay unseen
    // until something ends it.
    VrX11ErrorTrap::reportPending();
    return waiter.wait(ConnectionNumber(display->display()), timeoutMs, inputs, inputCount);
}

bool VrX11EventSource::translate(XEvent& xEvent, VrNativeEvent& out)
{
    // The key, button and crossing branches rely on this value. In the structure events this slot
    // holds the window the event was selected on, so those branches overwrite it with the window
    // concerned.
    out.window = xEvent.xany.window;
    switch (xEvent.type) {
    case KeyPress:
    case KeyRelease:
        return translateKey(xEvent, out);
    case ButtonPress:
    case ButtonRelease:
        return translateButton(xEvent.xbutton, xEvent.type == ButtonPress, out);
    case MotionNotify:
        // This may replace xEvent with a later event, so it has to run before any field is read.
        compressMotion(xEvent);
        display->noteEventTime(xEvent.xmotion.time);
        out.type = VrNativeEventType::Motion;
        out.window = xEvent.xmotion.window;
        out.time = uint32_t(xEvent.xmotion.time);
        out.winX = xEvent.xmotion.x;
        out.winY = xEvent.xmotion.y;
        out.rootX = xEvent.xmotion.x_root;
        out.rootY = xEvent.xmotion.y_root;
        out.state = keyboard->stateBits(xEvent.xmotion.state);
        return display->isOurs(out.window);
    case EnterNotify:
    case LeaveNotify: {
        const XCrossingEvent& crossing = xEvent.xcrossing;
        display->noteEventTime(crossing.time);
        out.type = xEvent.type == EnterNotify ? VrNativeEventType::Enter : VrNativeEventType::Leave;
        out.time = uint32_t(crossing.time);
        out.winX = crossing.x;
        out.winY = crossing.y;
        out.rootX = crossing.x_root;
        out.rootY = crossing.y_root;
        out.state = keyboard->stateBits(crossing.state);
        // A grab that starts or ends produces crossings although the pointer has not moved; the
        // mode lets the receiver tell them from real ones.
        out.crossing = crossing.mode == NotifyGrab     ? VrCrossingMode::Grab
                       : crossing.mode == NotifyUngrab ? VrCrossingMode::Ungrab
                                                       : VrCrossingMode::Normal;
        return display->isOurs(out.window);
    }
    case FocusIn:
    case FocusOut:
        return translateFocus(xEvent.xfocus, out);
    case Expose:
    case GraphicsExpose: {
        bool graphics = xEvent.type == GraphicsExpose;
        out.type = VrNativeEventType::Exposed;
        // A GraphicsExpose names a drawable where an Expose names a window.
        out.window = graphics ? xEvent.xgraphicsexpose.drawable : xEvent.xexpose.window;
        out.rect = graphics ? VrRect{xEvent.xgraphicsexpose.x, xEvent.xgraphicsexpose.y,
                                     xEvent.xgraphicsexpose.width, xEvent.xgraphicsexpose.height}
                            : VrRect{xEvent.xexpose.x, xEvent.xexpose.y, xEvent.xexpose.width, xEvent.xexpose.height};
        // The number of exposures still to follow in this run; zero marks the last, when a full
        // repaint can be done once.
        out.count = graphics ? xEvent.xgraphicsexpose.count : xEvent.xexpose.count;
        return display->isOurs(out.window);
    }
    case ConfigureNotify:
        // A structure event can come twice, once selected on the window itself and once on its
        // parent. Only the window's own copy has both fields equal, and the other is dropped here.
        // Map, unmap and destroy events are tested the same way.
        if (xEvent.xconfigure.window != xEvent.xconfigure.event)
            return false;
        translateConfigure(xEvent.xconfigure, out);
        return display->isOurs(out.window);
    case MapNotify:
        out.type = VrNativeEventType::Map;
        out.window = xEvent.xmap.window;
        return xEvent.xmap.window == xEvent.xmap.event && display->isOurs(out.window);
    case UnmapNotify:
        out.type = VrNativeEventType::Unmap;
        out.window = xEvent.xunmap.window;
        return xEvent.xunmap.window == xEvent.xunmap.event && display->isOurs(out.window);
    case DestroyNotify:
        // Our own destructions unregister the window first; this one came from outside.
        out.type = VrNativeEventType::Destroyed;
        out.window = xEvent.xdestroywindow.window;
        // Drag-and-drop is asked before the ownership test, so it also hears of windows that are
        // not ours. When it answers true, the record goes out as it left it.
        if (dragAndDrop && dragAndDrop->windowDestroyed(xEvent.xdestroywindow.window, out))
            return true;
        if (xEvent.xdestroywindow.window != xEvent.xdestroywindow.event || !display->isOurs(out.window))
            return false;
        // Ownership was tested above, while the window was still registered. The keyboard and the
        // selection drop it before the display does, and the record still carries its id to the
        // caller.
        keyboard->forgetWindow(out.window);
        selection->forgetWindow(out.window);
        display->removeWindow(out.window);
        return true;
    case ClientMessage:
        return translateClientMessage(xEvent.xclient, out);
    case SelectionRequest:
        selection->serveRequest(xEvent.xselectionrequest);
        return false;
    case SelectionClear:
        return selection->selectionCleared(xEvent.xselectionclear, out);
    case PropertyNotify:
        // Only the time stamp matters here; the event itself gives no record.
        display->noteEventTime(xEvent.xproperty.time);
        return false;
    case MappingNotify:
        // Xlib's own tables are renewed first, so that whatever refreshMapping looks up through
        // them is current. A change of the pointer mapping needs no keyboard refresh.
        XRefreshKeyboardMapping(&xEvent.xmapping);
        if (xEvent.xmapping.request == MappingModifier || xEvent.xmapping.request == MappingKeyboard)
            keyboard->refreshMapping();
        return false;
    default:
        return false;
    }
}

bool VrX11EventSource::translateKey(XEvent& xEvent, VrNativeEvent& out)
{
    XKeyEvent& key = xEvent.xkey;
    bool press = xEvent.type == KeyPress;
    display->noteEventTime(key.time);
    // Without detectable auto-repeat a held key sends release and press at the same time;
    // the release is dropped and the press marked as a repeat.
    if (!press && XEventsQueued(display->display(), QueuedAfterReading) > 0) {
        // XPeekEvent blocks on an empty queue, hence the count before it. For example, a release
        // of keycode 38 at time 5000 followed by its press at 5000 is dropped; with the press at
        // 5001 it goes out as a KeyUp. A press that has not arrived yet is not waited for.
        XEvent next;
        XPeekEvent(display->display(), &next);
        if (next.type == KeyPress && next.xkey.window == key.window && next.xkey.keycode == key.keycode &&
            next.xkey.time == key.time)
            return false;
    }
    out.type = press ? VrNativeEventType::KeyDown : VrNativeEventType::KeyUp;
    out.time = uint32_t(key.time);
    out.winX = key.x;
    out.winY = key.y;
    out.rootX = key.x_root;
    out.rootY = key.y_root;
    keyboard->translateKey(key, press, out);
    return display->isOurs(out.window);
}

bool VrX11EventSource::translateButton(const XButtonEvent& button, bool press, VrNativeEvent& out)
{
    display->noteEventTime(button.time);
    out.time = uint32_t(button.time);
    out.winX = button.x;
    out.winY = button.y;
    out.rootX = button.x_root;
    out.rootY = button.y_root;
    if (button.button == Button4 || button.button == Button5) {
        // The wheel: one press per notch, no meaningful release.
        if (!press)
            return false;
        out.type = VrNativeEventType::Wheel;
        // Button 4 is a notch up and positive, button 5 a notch down and negative.
        out.code = button.button == Button4 ? VrWheelNotch : -VrWheelNotch;
        out.state = keyboard->stateBits(button.state);
        return display->isOurs(out.window);
    }
    // Horizontal wheels and extra buttons have no message in the library.
    if (button.button < Button1 || button.button > Button3)
        return false;
    out.type = press ? VrNativeEventType::ButtonDown : VrNativeEventType::ButtonUp;
    out.code = int32_t(button.button);
    // X reports the state from just before the event: a press of button 1 does not show it as
    // held, and its release still does. The record promises the state afterwards, so this button
    // is worked in.
    out.state = keyboard->stateAfterButton(button.state, button.button, press);
    return display->isOurs(out.window);
}

// With drag-and-drop present, every message type except WM_PROTOCOLS belongs to it; without it
// those messages are dropped. Format 32 is required because only then are the data to be read as
// longs, the protocol in the first and the time stamp in the second.
bool VrX11EventSource::translateClientMessage(const XClientMessageEvent& message, VrNativeEvent& out)
{
    const VrX11Atoms& atoms = display->atoms();
    if (dragAndDrop && message.message_type != atoms.WM_PROTOCOLS)
        return dragAndDrop->translateMessage(message, out);
    if (message.message_type != atoms.WM_PROTOCOLS || message.format != 32)
        return false;
    Atom protocol = Atom(message.data.l[0]);
    if (protocol == atoms._NET_WM_PING) {
        // The window manager asks whether we are alive: send the message back to the root.
        XClientMessageEvent reply = message;
        // Only the window field changes. The rest goes back as received, since the window manager
        // recognises the answer by the time stamp and the client window in the data.
        reply.window = display->root();
        XSendEvent(display->display(), display->root(), False, SubstructureNotifyMask | SubstructureRedirectMask,
                   reinterpret_cast<XEvent*>(&reply));
        return false;
    }
    if (protocol != atoms.WM_DELETE_WINDOW)
        return false;
    // Nothing is closed here; the window stays until the receiver of the record acts on it.
    display->noteEventTime(Time(message.data.l[1]));
    out.type = VrNativeEventType::CloseRequest;
    out.window = message.window;
    out.time = uint32_t(message.data.l[1]);
    return display->isOurs(out.window);
}

bool VrX11EventSource::translateFocus(const XFocusChangeEvent& focus, VrNativeEvent& out)
{
    // Grabs move the focus only for their duration, and the pointer and inferior details
    // do not change which top-level window has it.
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab)
        return false;
    if (focus.detail == NotifyPointer || focus.detail == NotifyPointerRoot || focus.detail == NotifyDetailNone)
        return false;
    // Focus passing to a child is no loss for the top-level window. Only FocusOut is tested, so a
    // FocusIn with this detail still counts as a gain.
    if (focus.type == FocusOut && focus.detail == NotifyInferior)
        return false;
    bool in = focus.type == FocusIn;
    out.type = in ? VrNativeEventType::FocusGained : VrNativeEventType::FocusLost;
    out.window = focus.window;
    if (!display->isOurs(out.window))
        return false;
    keyboard->focusChanged(focus.window, in);
    // Scroll Lock may have been switched while another client had the focus, and no key event told
    // us.
    if (in)
        keyboard->refreshScrollLock();
    return true;
}

void VrX11EventSource::translateConfigure(const XConfigureEvent& configure, VrNativeEvent& out)
{
    out.type = VrNativeEventType::Configure;
    out.window = configure.window;
    // A synthetic event comes from the window manager and already carries screen coordinates, so
    // its position is kept.
    out.synthetic = configure.send_event;
    out.rect = VrRect{configure.x, configure.y, configure.width, configure.height};
    // Under a reparenting window manager a real event is relative to the frame; the
    // library wants top-level positions on the screen.
    if (!configure.send_event && display->isTopLevel(configure.window)) {
        Window child = None;
        int rootX = 0, rootY = 0;
        // The window may be gone before the server answers, so the request runs under a trap. With
        // a frame at (100, 50) and the window at (4, 24) inside it, the event says (4, 24) and the
        // translation gives (104, 74). On failure the position from the event stays.
        VrX11ErrorTrap trap(display->display());
        if (XTranslateCoordinates(display->display(), configure.window, display->root(), 0, 0, &rootX, &rootY, &child) &&
            !trap.failed()) {
            out.rect.x = rootX;
            out.rect.y = rootY;
        }
    }
}

void VrX11EventSource::compressMotion(XEvent& xEvent)
{
    Display* dpy = display->display();
    // Only events Xlib has already read are considered, so this neither reads the connection nor
    // blocks.
    while (XEventsQueued(dpy, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(dpy, &next);
        // The first different event ends the run, which keeps motion in order with clicks and
        // keys; a changed state ends it too, so no button or modifier change is skipped. With
        // motions at x 10, 11 and 12, a press, then 13, the result is 12 and the rest stays
        // queued.
        if (next.type != MotionNotify || next.xmotion.window != xEvent.xmotion.window ||
            next.xmotion.state != xEvent.xmotion.state)
            return;
        XNextEvent(dpy, &xEvent);
    }
}
