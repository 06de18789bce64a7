// XDND on X11. Everything a peer sends is checked: messages count only from the drag they
// belong to, type lists are cut at a bound, and requests about windows that may be gone
// run under an error trap.
#include "platform/x11/VrX11DragAndDrop.h"

#include "platform/x11/VrX11Display.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11Selection.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace {

// Runs both ends of an XDND drag in one object: as source it finds the window under the pointer
// and sends it messages, as target it turns a peer's messages into native events. The two ends
// keep separate state, target and remote, because a drag between two of the program's own windows
// uses both at once. Outgoing, begin comes first, move then sends enter and positions, each
// answered by a status, and drop and end close it. Incoming, translateMessage yields a motion
// event, the caller settles it with accept and answerPosition, and a drop stays open until
// finishDrop.
constexpr int OwnVersion = 5;
// Windows announcing an older version count as not aware, and enter messages below it are ignored,
// so both ends work with versions 3 to 5 only.
constexpr int OldestVersion = 3;

} // namespace

VrX11DragAndDrop::VrX11DragAndDrop(VrX11Display& display, VrX11Selection& selection)
    : display(display), selection(selection)
{
    // The order must match the fields of Atoms in the header, since the results are copied over by
    // position; a name added here needs its field at the same place.
    static const char* names[] = {"XdndAware",     "XdndProxy",        "XdndEnter",       "XdndPosition",
                                  "XdndStatus",    "XdndLeave",        "XdndDrop",        "XdndFinished",
                                  "XdndTypeList",  "XdndSelection",    "XdndActionCopy",  "XdndActionMove",
                                  "XdndActionLink", "XdndActionPrivate"};
    Atom atoms[std::size(names)];
    // False lets the server create names nobody has used yet, so no atom is None and comparisons
    // with message types stay meaningful.
    XInternAtoms(display.display(), const_cast<char**>(names), int(std::size(names)), False, atoms);
    atom = Atoms{atoms[0], atoms[1], atoms[2],  atoms[3],  atoms[4],  atoms[5],  atoms[6],
                 atoms[7], atoms[8], atoms[9], atoms[10], atoms[11], atoms[12], atoms[13]};
}

void VrX11DragAndDrop::setAware(VrNativeHandle window, bool aware)
{
    VrX11ErrorTrap trap(display.display());
    if (aware) {
        // Xlib takes format 32 property data as an array of long, even where long has 64 bits; an
        // int here would be read past its end.
        long version = OwnVersion;
        XChangeProperty(display.display(), Window(window), atom.aware, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
    } else {
        XDeleteProperty(display.display(), Window(window), atom.aware);
    }
    trap.failed();
}

// The inverse of actionOf for the four named actions. Any other value becomes copy, so a refusal
// must be sorted out before calling, as answerPosition and finishDrop do.
Atom VrX11DragAndDrop::actionAtom(int action) const
{
    switch (action) {
    case DragActionMove:
        return atom.move;
    case DragActionLink:
        return atom.link;
    case DragActionPrivate:
        return atom.privateAction;
    default:
        return atom.copy;
    }
}

int VrX11DragAndDrop::actionOf(Atom action) const
{
    if (action == atom.move)
        return DragActionMove;
    if (action == atom.link)
        return DragActionLink;
    if (action == atom.privateAction)
        return DragActionPrivate;
    // Actions we do not know (ask, or a peer's own) are taken as the plain one.
    return DragActionCopy;
}

// Fills in l[0], the sender's window, by message type: status and finished come from our window
// under the drag, everything else from the source window. Callers therefore pass only l[1] to
// l[4], and must send before clearing remote, target or messageTarget.
void VrX11DragAndDrop::send(Window to, Atom type, long l1, long l2, long l3, long l4)
{
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.display = display.display();
    message.window = to;
    message.message_type = type;
    message.format = 32;
    message.data.l[1] = l1;
    message.data.l[2] = l2;
    message.data.l[3] = l3;
    message.data.l[4] = l4;
    Window destination = to;
    if (type == atom.status || type == atom.finished) {
        message.data.l[0] = long(remote.over);
    } else {
        message.data.l[0] = long(source);
        // With a proxy only the delivery changes: message.window still names the real target, so
        // the proxy knows whom the message concerns.
        destination = messageTarget != None ? messageTarget : to;
    }
    // The peer may be gone; its window error is no fault of ours.
    VrX11ErrorTrap trap(display.display());
    // An empty event mask makes the server deliver to the client that created the window, whatever
    // events it has selected.
    XSendEvent(display.display(), destination, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    // Pushes the message out now instead of leaving it in Xlib's buffer until the next request or
    // event read.
    XFlush(display.display());
}

// Source side ---------------------------------------------------------------------------

int VrX11DragAndDrop::awareVersion(Window window, Window& messageWindow)
{
    Display* dpy = display.display();
    messageWindow = window;
    auto readWindowProperty = [dpy](Window from, Atom property, Atom type, long& value) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A missing property also returns Success, with type None and no items, so type, format
        // and count are all checked before the value is read.
        bool found = XGetWindowProperty(dpy, from, property, 0, 1, False, type, &actual, &format, &count, &after,
                                        &data) == Success &&
                     actual == type && format == 32 && count == 1;
        if (found)
            value = reinterpret_cast<long*>(data)[0];
        if (data)
            XFree(data);
        return found;
    };
    VrX11ErrorTrap trap(dpy);
    long proxy = 0;
    long version = 0;
    if (readWindowProperty(window, atom.proxy, XA_WINDOW, proxy) && proxy) {
        // A proxy counts only when it names itself, so a stale property is not followed.
        long proxyOfProxy = 0;
        if (readWindowProperty(Window(proxy), atom.proxy, XA_WINDOW, proxyOfProxy) && proxyOfProxy == proxy &&
            readWindowProperty(Window(proxy), atom.aware, XA_ATOM, version))
            messageWindow = Window(proxy);
        else
            version = 0;
    } else if (!readWindowProperty(window, atom.aware, XA_ATOM, version)) {
        version = 0;
    }
    // A window that vanished between the requests makes whatever was read meaningless, so it
    // counts as not aware.
    if (trap.failed())
        return 0;
    return version >= OldestVersion ? int(std::min<long>(version, OwnVersion)) : 0;
}

// Each step asks the server which child of the current window holds the point and tests that
// child, so the outermost aware window below the root wins. The version is meaningful only when a
// window is returned.
Window VrX11DragAndDrop::awareWindowAt(int rootX, int rootY, int& version, Window& messageWindow)
{
    Display* dpy = display.display();
    Window root = display.root();
    Window at = root;
    // Down from the root: window managers put frames around the clients that carry the
    // property, so the first aware window on the way is the target.
    for (int depth = 0; depth < 64; ++depth) {
        Window child = None;
        int childX = 0, childY = 0;
        VrX11ErrorTrap trap(dpy);
        Bool same = XTranslateCoordinates(dpy, root, at, rootX, rootY, &childX, &childY, &child);
        if (trap.failed() || !same || child == None)
            return None;
        at = child;
        version = awareVersion(at, messageWindow);
        if (version)
            return at;
    }
    return None;
}

// Records the source window and publishes the full type list on it, which targets read when the
// enter message cannot hold every type. The target is reset without a leave message, so an earlier
// drag must have been closed with end.
void VrX11DragAndDrop::begin(VrNativeHandle window, const std::vector<VrDataType>& types)
{
    source = Window(window);
    target = Target{};
    messageTarget = None;
    sourceTypes.clear();
    const VrX11Atoms& atoms = display.atoms();
    for (VrDataType type : types) {
        Atom name = selection.atomForType(type);
        // Text goes under the names other toolkits look for, the MIME name with its charset
        // first; the selection serves each of them.
        std::vector<Atom> names{name};
        if (name == atoms.UTF8_STRING)
            names = {atoms.TEXT_PLAIN_UTF8, atoms.UTF8_STRING, atoms.TEXT_PLAIN};
        // Several types may share an atom; each is offered once, at its first place, so the
        // caller's order of preference is kept.
        for (Atom each : names)
            if (std::find(sourceTypes.begin(), sourceTypes.end(), each) == sourceTypes.end())
                sourceTypes.push_back(each);
    }
    dragTime = display.lastEventTime();
    VrX11ErrorTrap trap(display.display());
    XChangeProperty(display.display(), source, atom.typeList, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(sourceTypes.data()), int(sourceTypes.size()));
    trap.failed();
}

void VrX11DragAndDrop::sendPosition(int rootX, int rootY, int action)
{
    // Both coordinates share one value, x in the upper 16 bits: the point 300, 200 becomes 300 *
    // 65536 + 200 = 19661000. onPosition unpacks it the same way.
    send(target.window, atom.position, 0, long((rootX & 0xFFFF) << 16 | (rootY & 0xFFFF)),
         long(display.lastEventTime()), long(actionAtom(action)));
    target.awaitingStatus = true;
    target.pendingMove = false;
}

void VrX11DragAndDrop::watchTarget(bool watch)
{
    // Told when another program's target dies, so that nobody waits for its answers.
    if (target.window == None || display.isOurs(target.window))
        return;
    VrX11ErrorTrap trap(display.display());
    XSelectInput(display.display(), target.window, watch ? StructureNotifyMask : NoEventMask);
    trap.failed();
}

void VrX11DragAndDrop::leaveTarget()
{
    // After a drop the target finishes the exchange itself, and a leave would cancel what it is
    // still fetching.
    if (target.window != None && !target.dropSent)
        send(target.window, atom.leave, 0, 0, 0, 0);
    watchTarget(false);
    target = Target{};
    messageTarget = None;
}

// Called for each pointer movement. A change of target sends leave to the old window and enter to
// the new one, followed at once by a first position; within the same target a position goes out
// only if the point or action matters and no status is outstanding.
void VrX11DragAndDrop::move(int rootX, int rootY, int action)
{
    if (source == None)
        return;
    int version = 0;
    Window messageWindow = None;
    Window under = awareWindowAt(rootX, rootY, version, messageWindow);
    bool entered = false;
    if (under != target.window) {
        leaveTarget();
        if (under != None) {
            target.window = under;
            target.version = version;
            target.quiet = VrRect{rootX, rootY, 1, 1};
            // Must be set before the enter message, since send reads it to choose the destination.
            messageTarget = messageWindow;
            watchTarget(true);
            // The message has room for three types; beyond that the low bit sends the target to
            // the list on the source window. Version 5 with four types gives 5 * 2^24 + 1 =
            // 83886081.
            bool many = sourceTypes.size() > 3;
            long first[3] = {0, 0, 0};
            for (size_t i = 0; i < sourceTypes.size() && i < 3; ++i)
                first[i] = long(sourceTypes[i]);
            send(under, atom.enter, long(version) << 24 | (many ? 1 : 0), first[0], first[1], first[2]);
            entered = true;
        }
    }
    if (target.window == None)
        return;
    // pendingAction also holds the action last sent, so pressing a modifier key that changes the
    // action is reported even inside the quiet rectangle. A target just entered has had no
    // position yet and skips this test.
    if (!entered && target.quiet.contains(rootX, rootY) && action == target.pendingAction)
        return;
    if (target.awaitingStatus) {
        // One position at a time: the newest goes out when the status comes back.
        target.pendingMove = true;
        target.pendingX = rootX;
        target.pendingY = rootY;
        target.pendingAction = action;
        return;
    }
    target.pendingAction = action;
    sendPosition(rootX, rootY, action);
}

// Neither a refusal nor an outstanding status holds the drop back; the caller decides first, from
// acceptedBySource and awaitingStatus.
void VrX11DragAndDrop::drop()
{
    if (target.window == None)
        return;
    // The target asks for the data with this time; it must not be older than our ownership
    // of the selection, which began after the press.
    send(target.window, atom.dropped, 0, long(display.serverTime()), 0, 0);
    // From here onFinished is listened to, onStatus sends no held-back position, and leaveTarget
    // sends no leave.
    target.dropSent = true;
}

// Clears the target with its results, so dropFinished and performedAction must be read before this
// call.
void VrX11DragAndDrop::end()
{
    leaveTarget();
    if (source != None) {
        VrX11ErrorTrap trap(display.display());
        XDeleteProperty(display.display(), source, atom.typeList);
        trap.failed();
    }
    source = None;
    sourceTypes.clear();
}

bool VrX11DragAndDrop::onStatus(const XClientMessageEvent& message, VrNativeEvent& out)
{
    // A late status from a window the pointer has already left names another target and is
    // dropped, so it cannot overwrite the current answer.
    if (source == None || message.window != source || Window(message.data.l[0]) != target.window ||
        target.window == None)
        return false;
    bool accepts = message.data.l[1] & 1;
    bool wantsAll = message.data.l[1] & 2;
    target.accepted = accepts ? actionOf(Atom(message.data.l[4])) : DragActionRefuse;
    if (wantsAll) {
        target.quiet = VrRect{};
    } else {
        // Unpacked like a position: a size of 65537 is 1 * 65536 + 1, a rectangle one pixel wide
        // and high.
        long corner = message.data.l[2], size = message.data.l[3];
        target.quiet = VrRect{int((corner >> 16) & 0xFFFF), int(corner & 0xFFFF), int((size >> 16) & 0xFFFF),
                              int(size & 0xFFFF)};
    }
    // Cleared before the held-back move is sent, because sendPosition sets it again for the new
    // round.
    target.awaitingStatus = false;
    if (target.pendingMove && !target.dropSent)
        sendPosition(target.pendingX, target.pendingY, target.pendingAction);
    // The source shows the answer in its pointer.
    out.type = VrNativeEventType::DragStatus;
    out.window = source;
    return true;
}

bool VrX11DragAndDrop::onFinished(const XClientMessageEvent& message)
{
    if (source == None || message.window != source || Window(message.data.l[0]) != target.window ||
        !target.dropSent)
        return false;
    target.finished = true;
    // Only version 5 reports whether the drop succeeded and with which action; for older targets
    // the last accepted action stands in.
    if (target.version >= 5)
        target.performed = (message.data.l[1] & 1) ? actionOf(Atom(message.data.l[2])) : DragActionRefuse;
    else
        target.performed = target.accepted;
    // No event is needed: the source side learns the outcome through dropFinished and
    // performedAction.
    return false;
}

// Target side ---------------------------------------------------------------------------

void VrX11DragAndDrop::readOfferedTypes(const XClientMessageEvent& enter)
{
    std::vector<Atom> atoms;
    if (enter.data.l[1] & 1) {
        Display* dpy = display.display();
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        VrX11ErrorTrap trap(dpy);
        // The length counts 32-bit units, which is one per atom, so the server itself cuts an
        // overlong list.
        if (XGetWindowProperty(dpy, remote.source, atom.typeList, 0, long(MaxOfferedTypes), False, XA_ATOM, &actual,
                               &format, &count, &after, &data) == Success &&
            actual == XA_ATOM && format == 32) {
            const long* items = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count && i < MaxOfferedTypes; ++i)
                atoms.push_back(Atom(items[i]));
        }
        if (data)
            XFree(data);
        trap.failed();
    } else {
        for (int i = 2; i <= 4; ++i)
            if (enter.data.l[i])
                atoms.push_back(Atom(enter.data.l[i]));
    }
    for (Atom offered : atoms) {
        VrDataType type = offered != None ? selection.typeForAtom(offered) : 0;
        if (type && std::find(remote.types.begin(), remote.types.end(), type) == remote.types.end())
            remote.types.push_back(type);
    }
}

// True means another drag was still over one of our windows, and translateMessage then reports a
// leave for it. The new drag itself gives no event until its first position.
bool VrX11DragAndDrop::onEnter(const XClientMessageEvent& message)
{
    int version = int((unsigned long)(message.data.l[1]) >> 24);
    Window from = Window(message.data.l[0]);
    // A version newer than ours may mean messages we would misread.
    if (!display.isOurs(message.window) || version < OldestVersion || version > OwnVersion || from == None)
        return false;
    // A new drag replaces one whose source never said goodbye.
    bool wasOver = remote.source != None && remote.over != None;
    remote = Remote{};
    remote.source = from;
    remote.over = message.window;
    remote.version = version;
    readOfferedTypes(message);
    if (!display.isOurs(from)) {
        // Told when the source window dies, so that a peer gone mid-drag ends the drag.
        VrX11ErrorTrap trap(display.display());
        XSelectInput(display.display(), from, StructureNotifyMask);
        trap.failed();
    }
    return wasOver;
}

Window VrX11DragAndDrop::innermostAt(Window top, int rootX, int rootY)
{
    // Searched inside the window the message is for: the source's drag icon may lie on top
    // of it, under the pointer.
    Display* dpy = display.display();
    Window at = top;
    VrX11ErrorTrap trap(dpy);
    for (int depth = 0; depth < 64; ++depth) {
        Window child = None;
        int x = 0, y = 0;
        if (!XTranslateCoordinates(dpy, display.root(), at, rootX, rootY, &x, &y, &child) || child == None)
            break;
        at = child;
    }
    return trap.failed() ? top : at;
}

bool VrX11DragAndDrop::onPosition(const XClientMessageEvent& message, VrNativeEvent& out)
{
    if (remote.source == None || Window(message.data.l[0]) != remote.source || !display.isOurs(message.window))
        return false;
    remote.over = message.window;
    unsigned long point = (unsigned long)(message.data.l[2]);
    remote.rootX = int((point >> 16) & 0xFFFF);
    remote.rootY = int(point & 0xFFFF);
    remote.proposed = remote.version >= 2 ? actionOf(Atom(message.data.l[4])) : DragActionCopy;
    // Each position starts as refused, so a handler that never calls accept gives the source a
    // refusal.
    remote.accepted = DragActionRefuse;
    Time when = Time((unsigned long)(message.data.l[3]));
    if (when != CurrentTime)
        display.noteEventTime(when);
    out.type = VrNativeEventType::DragMotion;
    // Messages are addressed to the top-level window; the event goes to the child under the
    // pointer, which decides about the drop.
    out.window = innermostAt(message.window, remote.rootX, remote.rootY);
    out.time = uint32_t(when);
    out.rootX = remote.rootX;
    out.rootY = remote.rootY;
    out.code = remote.proposed;
    return true;
}

// Only records the choice; answerPosition sends it. Anything outside the range from DragActionCopy
// to DragActionPrivate becomes a refusal.
void VrX11DragAndDrop::accept(int action)
{
    if (action == DragActionAcceptProposed)
        action = remote.proposed;
    remote.accepted = action >= DragActionCopy && action <= DragActionPrivate ? action : DragActionRefuse;
}

void VrX11DragAndDrop::answerPosition()
{
    if (remote.source == None)
        return;
    long flags = remote.accepted ? 1 : 0;
    // The quiet rectangle is one pixel at the reported point, so the source keeps sending
    // positions as the pointer moves and the action can change from widget to widget.
    send(remote.source, atom.status, flags, long((remote.rootX & 0xFFFF) << 16 | (remote.rootY & 0xFFFF)),
         long(1 << 16 | 1), remote.accepted ? long(actionAtom(remote.accepted)) : 0);
}

void VrX11DragAndDrop::finishDrop(int action)
{
    if (remote.source != None) {
        bool performed = action >= DragActionCopy && action <= DragActionPrivate;
        send(remote.source, atom.finished, performed ? 1 : 0, performed ? long(actionAtom(action)) : 0, 0, 0);
    }
    // Must follow the message, which takes the window it names from remote.over.
    forgetRemote();
}

void VrX11DragAndDrop::forgetRemote()
{
    // For one of our own windows an empty mask would stop its normal events, and onEnter did not
    // select any on it either.
    if (remote.source != None && !display.isOurs(remote.source)) {
        VrX11ErrorTrap trap(display.display());
        XSelectInput(display.display(), remote.source, NoEventMask);
        trap.failed();
    }
    remote = Remote{};
}

// Status and finished belong to the source end, the rest to the target end. Leave and drop count
// only from the window that sent the current enter.
bool VrX11DragAndDrop::translateMessage(const XClientMessageEvent& message, VrNativeEvent& out)
{
    // The other formats fill the union with bytes or shorts, which would be nonsense read as
    // longs.
    if (message.format != 32)
        return false;
    Atom type = message.message_type;
    if (type == atom.status)
        return onStatus(message, out);
    if (type == atom.finished)
        return onFinished(message);
    if (type == atom.position)
        return onPosition(message, out);
    bool fromSource = remote.source != None && Window(message.data.l[0]) == remote.source;
    if (type == atom.enter) {
        if (!onEnter(message))
            return false;
        // The drag that was over us is over; the new one starts with its first position.
        out.type = VrNativeEventType::DragLeave;
        out.window = message.window;
        return true;
    }
    if ((type != atom.leave && type != atom.dropped) || !fromSource || !display.isOurs(message.window))
        return false;
    // Taken before forgetRemote below, which clears remote.over.
    out.window = remote.over != None ? remote.over : message.window;
    if (type == atom.leave) {
        forgetRemote();
        out.type = VrNativeEventType::DragLeave;
        return true;
    }
    Time when = Time((unsigned long)(message.data.l[2]));
    if (when != CurrentTime)
        display.noteEventTime(when);
    out.type = VrNativeEventType::DragDrop;
    out.time = uint32_t(when);
    // A drop message carries no point, so that of the last position is used. The remote state is
    // kept, as the handler still needs the types and finishDrop the source.
    out.rootX = remote.rootX;
    out.rootY = remote.rootY;
    return true;
}

// Ends the waiting for a peer that died. After a drop, dropFinished then stays false, so whoever
// waits for it must also watch hasTarget.
bool VrX11DragAndDrop::windowDestroyed(Window window, VrNativeEvent& out)
{
    if (source != None && target.window != None && window == target.window) {
        // The target is gone: no answer will come, and a drop now goes nowhere.
        target = Target{};
        messageTarget = None;
        out.type = VrNativeEventType::DragStatus;
        out.window = source;
        return true;
    }
    if (remote.source == None || window != remote.source)
        return false;
    out.type = VrNativeEventType::DragLeave;
    out.window = remote.over;
    // Reset directly, not through forgetRemote, as there is no window left on which to deselect
    // events.
    remote = Remote{};
    return out.window != None;
}
