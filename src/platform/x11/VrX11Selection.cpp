// Selections on X11. Text goes out as UTF8_STRING, STRING (Latin-1), TEXT and the text/plain
// names; other types under the atom of their own name. Reading asks for UTF-8 first.
#include "platform/x11/VrX11Selection.h"

#include "platform/VrPlatform.h"
#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11Display.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11Text.h"

#include <X11/Xatom.h>

#include <poll.h>

namespace {

// Owns, serves and reads the primary, clipboard and drag selections over one X connection. Types
// are small numbers with a name and an atom each, and the two tables translate between what
// callers ask for and what other clients request. As owner, it keeps one Ownership record per
// selection, which own fills, serveRequest answers from and selectionCleared, release or
// forgetWindow empties. As reader, it asks the owner to convert into a property of the helper
// window, waits for the notification and collects the data. Other clients' requests are served
// during that wait as well, so a provider can be called while a read is in progress.
struct NotifyWanted {
    Window requestor;
    Atom selection;
};

struct PropertyWanted {
    Window window;
    Atom property;
};

// Reads the xselection member of the event union, which is valid only because matchEvent has
// compared the event type first.
bool isSelectionNotify(const XEvent& event, const void* arg)
{
    const auto* wanted = static_cast<const NotifyWanted*>(arg);
    return event.xselection.requestor == wanted->requestor && event.xselection.selection == wanted->selection;
}

// Deleting the property raises a PropertyNotify too, and readProperty does so after every
// successful pass. The state test keeps those from being taken for new data.
bool isNewProperty(const XEvent& event, const void* arg)
{
    const auto* wanted = static_cast<const PropertyWanted*>(arg);
    return event.xproperty.window == wanted->window && event.xproperty.atom == wanted->property &&
           event.xproperty.state == PropertyNewValue;
}

// Passed by address through Xlib's single argument pointer. It and what wanted points to live on
// the callers' stacks, which is enough because XCheckIfEvent calls the predicate before it
// returns.
struct Matcher {
    int type;
    bool (*matches)(const XEvent&, const void*);
    const void* wanted;
};

// Xlib runs this while it searches its queue, so neither it nor the matches function may call
// Xlib.
Bool matchEvent(Display*, XEvent* event, XPointer arg)
{
    const auto* matcher = reinterpret_cast<const Matcher*>(arg);
    return event->type == matcher->type && matcher->matches(*event, matcher->wanted);
}

Bool isSelectionRequest(Display*, XEvent* event, XPointer)
{
    return event->type == SelectionRequest;
}

} // namespace

VrX11Selection::VrX11Selection(VrX11Display& display) : display(display)
{
    // typeNames starts with an empty entry, so index 0 is taken and can mean "no type". Text is
    // registered first and gets number 1.
    text = registerType("text/plain");
    dndSelection = XInternAtom(display.display(), "XdndSelection", False);
}

// Registering a name again gives the number it already has. A null or empty name gives 0.
VrDataType VrX11Selection::registerType(const char* name)
{
    std::string key = name ? name : "";
    auto found = typesByName.find(key);
    if (found != typesByName.end())
        return found->second;
    // The number is the index into typeNames, so 65535 is the last one handed out; once the table
    // holds 65536 entries new names get 0.
    if (key.empty() || typeNames.size() > 0xFFFF)
        return 0;
    VrDataType type = VrDataType(typeNames.size());
    typeNames.push_back(key);
    typesByName[key] = type;
    return type;
}

// The pointer goes into the stored string. A later registerType may move the table, so callers
// should not keep it across one.
const char* VrX11Selection::typeName(VrDataType type) const
{
    return type < typeNames.size() ? typeNames[type].c_str() : "";
}

Atom VrX11Selection::selectionAtom(VrSelectionKind kind) const
{
    switch (kind) {
    case VrSelectionKind::Clipboard:
        return display.atoms().CLIPBOARD;
    case VrSelectionKind::DragAndDrop:
        return dndSelection;
    case VrSelectionKind::Primary:
        break;
    }
    // Any kind not handled above also ends here. The result is therefore one of the three atoms
    // that ownershipOf knows, which is why own, release and read dereference its answer unchecked.
    return XA_PRIMARY;
}

VrX11Selection::Ownership* VrX11Selection::ownershipOf(Atom selection)
{
    if (selection == display.atoms().CLIPBOARD)
        return &clipboard;
    if (selection == XA_PRIMARY)
        return &primary;
    if (selection == dndSelection)
        return &dragged;
    // Reached for selections named by other clients' events, so answer and selectionCleared test
    // for null.
    return nullptr;
}

// Besides returning the atom, this records it in typeAtoms, the table typeOfTarget searches to
// turn a request back into a type. Text has no entry made here, as it goes by several targets.
Atom VrX11Selection::atomOf(VrDataType type)
{
    if (type == text)
        return display.atoms().UTF8_STRING;
    auto found = typeAtoms.find(type);
    if (found != typeAtoms.end())
        return found->second;
    Atom atom = XInternAtom(display.display(), typeName(type), False);
    typeAtoms[type] = atom;
    return atom;
}

VrDataType VrX11Selection::typeOfTarget(Atom target) const
{
    const VrX11Atoms& atoms = display.atoms();
    if (target == atoms.UTF8_STRING || target == XA_STRING || target == atoms.TEXT || target == atoms.TEXT_PLAIN ||
        target == atoms.TEXT_PLAIN_UTF8)
        return text;
    // Finds only types whose atom has been through atomOf or typeForAtom; a name that was merely
    // registered is not recognised yet.
    for (const auto& [type, atom] : typeAtoms)
        if (atom == target)
            return type;
    return 0;
}

bool VrX11Selection::offers(const Ownership& owner, VrDataType type) const
{
    for (VrDataType offered : owner.types)
        if (offered == type)
            return true;
    return false;
}

bool VrX11Selection::own(VrSelectionKind kind, VrNativeHandle window, const std::vector<VrDataType>& types,
                         Provider provider)
{
    Atom selection = selectionAtom(kind);
    Ownership& owner = *ownershipOf(selection);
    // Called for the side effect: the atoms must be in typeAtoms before the first request arrives,
    // or typeOfTarget would not know the target and the request would be refused.
    for (VrDataType type : types)
        atomOf(type);
    // A real server time rather than CurrentTime, because answer and selectionCleared compare
    // event times with it.
    Time now = display.serverTime();
    XSetSelectionOwner(display.display(), selection, Window(window), now);
    // XSetSelectionOwner reports nothing back, and the server ignores it if the time is older than
    // the last change, so the owner is asked for. On failure the previous record stays as it was.
    if (XGetSelectionOwner(display.display(), selection) != Window(window))
        return false;
    owner.window = Window(window);
    owner.since = now;
    owner.types = types;
    owner.provider = std::move(provider);
    return true;
}

void VrX11Selection::release(VrSelectionKind kind, VrNativeHandle window)
{
    Atom selection = selectionAtom(kind);
    Ownership& owner = *ownershipOf(selection);
    if (owner.window == None || owner.window != Window(window))
        return;
    // Another client may have taken the selection while its SelectionClear is still on the way.
    // Setting None then would be aimed at the new owner, so only our record is dropped.
    if (XGetSelectionOwner(display.display(), selection) == owner.window)
        XSetSelectionOwner(display.display(), selection, None, display.serverTime());
    // With the record emptied, a SelectionClear that still arrives finds no owner window and is
    // not reported as a loss.
    owner = Ownership{};
}

// Answers from the record without asking the server, so it stays true after a loss until the
// SelectionClear has been handled.
bool VrX11Selection::owns(VrSelectionKind kind, VrNativeHandle window) const
{
    const Ownership& owner = kind == VrSelectionKind::Clipboard     ? clipboard
                             : kind == VrSelectionKind::DragAndDrop ? dragged
                                                                    : primary;
    return owner.window != None && owner.window == Window(window);
}

void VrX11Selection::forgetWindow(Window window)
{
    // One window can own several selections, so all three are checked. The server ends the
    // ownership of a destroyed window itself; this drops the types and the provider kept for it.
    for (Ownership* owner : {&primary, &clipboard, &dragged})
        if (owner->window == window)
            *owner = Ownership{};
}

bool VrX11Selection::answer(const XSelectionRequestEvent& request, Atom property)
{
    Ownership* owner = ownershipOf(request.selection);
    // A request stamped before we became owner was meant for the previous one: with since at 5000,
    // time 4990 is refused. CurrentTime carries no moment to compare and is accepted.
    if (!owner || owner->window == None || owner->window != request.owner ||
        (request.time != CurrentTime && request.time < owner->since))
        return false;
    Display* dpy = display.display();
    const VrX11Atoms& atoms = display.atoms();
    if (request.target == atoms.TARGETS) {
        std::vector<Atom> targets{atoms.TARGETS, atoms.TIMESTAMP};
        for (VrDataType type : owner->types) {
            if (type == text) {
                targets.insert(targets.end(),
                               {atoms.UTF8_STRING, XA_STRING, atoms.TEXT, atoms.TEXT_PLAIN_UTF8, atoms.TEXT_PLAIN});
            } else {
                targets.push_back(atomOf(type));
            }
        }
        // Xlib expects format 32 data as an array of long-sized items, which Atom is, and the
        // length counts items, not bytes.
        XChangeProperty(dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()), int(targets.size()));
        return true;
    }
    if (request.target == atoms.TIMESTAMP) {
        long since = long(owner->since);
        XChangeProperty(dpy, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&since), 1);
        return true;
    }
    VrDataType type = typeOfTarget(request.target);
    if (!type || !offers(*owner, type) || !owner->provider)
        return false;
    std::string data;
    // The provider may refuse or throw. Nothing has been written to the requestor by then, and
    // serveRequest turns both into a refusal.
    if (!owner->provider(type, data))
        return false;
    // Larger data would need the incremental protocol; refusing beats a connection error.
    long limit = XExtendedMaxRequestSize(dpy) ? XExtendedMaxRequestSize(dpy) : XMaxRequestSize(dpy);
    // The limit counts units of four bytes, and 1024 bytes are kept back for the request itself. A
    // limit of 65535 allows 65535 * 4 - 1024 = 261116 bytes.
    if (long(data.size()) > limit * 4 - 1024)
        return false;
    // The property is normally typed as the target asked for. TEXT is the exception: it leaves the
    // encoding to the owner, so the reply names the real one, UTF8_STRING.
    Atom type8 = request.target;
    if (request.target == XA_STRING) {
        std::string latin1;
        // The result is ignored on purpose of delivery: text that does not fit Latin-1 still goes
        // out, with '?' for what is lost.
        vrUtf8ToLatin1(data, latin1);
        data.swap(latin1);
    } else if (request.target == atoms.TEXT) {
        type8 = atoms.UTF8_STRING;
    }
    XChangeProperty(dpy, request.requestor, property, type8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    return true;
}

void VrX11Selection::serveRequest(const XSelectionRequestEvent& request)
{
    // Clients older than the convention leave the property out and expect the target.
    Atom property = request.property != None ? request.property : request.target;
    bool answered = false;
    try {
        // The requestor may vanish meanwhile; that must not reach the error handler's warning.
        VrX11ErrorTrap trap(display.display());
        answered = answer(request, property);
        trap.failed();
    } catch (...) {
        // The requestor waits for an answer either way; the failure goes on to our caller.
        notifyRequestor(request, None);
        throw;
    }
    // Sent after the property is written, since the requestor reads it as soon as this event
    // arrives.
    notifyRequestor(request, answered ? property : None);
}

void VrX11Selection::notifyRequestor(const XSelectionRequestEvent& request, Atom property)
{
    XSelectionEvent notify{};
    notify.type = SelectionNotify;
    notify.display = request.display;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    notify.time = request.time;
    VrX11ErrorTrap trap(display.display());
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it has selected.
    XSendEvent(display.display(), request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
    trap.failed();
}

bool VrX11Selection::selectionCleared(const XSelectionClearEvent& clear, VrNativeEvent& out)
{
    Ownership* owner = ownershipOf(clear.selection);
    // A clear older than our latest claim belongs to an earlier ownership: after claiming again at
    // 5000, one stamped 4990 must not wipe the new record.
    if (!owner || owner->window == None || owner->window != clear.window || clear.time < owner->since)
        return false;
    // Filled in before the drag case is sorted out, so out means something only when the result is
    // true.
    out.type = VrNativeEventType::SelectionLost;
    out.window = clear.window;
    out.time = uint32_t(clear.time);
    *owner = Ownership{};
    // The drag's selection goes with the drag; no window is told.
    if (clear.selection == dndSelection)
        return false;
    out.selection = clear.selection == XA_PRIMARY ? VrSelectionKind::Primary : VrSelectionKind::Clipboard;
    return true;
}

// Takes just the wanted event and selection requests out of the queue; the others stay there in
// order for the event source. The queue is searched before the time is checked, so an event
// already there is found even when no time is left.
bool VrX11Selection::waitFor(int type, XEvent& event, int remainingMs, bool (*matches)(const XEvent&, const void*),
                             const void* wanted)
{
    Display* dpy = display.display();
    Matcher matcher{type, matches, wanted};
    int64_t deadline = VrPlatform::monotonicMs() + remainingMs;
    for (;;) {
        // Other clients asking us must be served meanwhile, or two clients reading each
        // other's selection would wait for each other until the time-out.
        XEvent request;
        while (XCheckIfEvent(dpy, &request, isSelectionRequest, nullptr))
            serveRequest(request.xselectionrequest);
        if (XCheckIfEvent(dpy, &event, matchEvent, reinterpret_cast<XPointer>(&matcher)))
            return true;
        int64_t left = deadline - VrPlatform::monotonicMs();
        if (left <= 0)
            return false;
        // The conversion request may still be in Xlib's output buffer, and polling for its answer
        // before sending it would only use up the time.
        XFlush(dpy);
        pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
        // The result does not matter: after data, a time-out or an interruption the loop looks at
        // the queue and the clock again.
        poll(&connection, 1, int(left));
        XEventsQueued(dpy, QueuedAfterReading);
    }
}

// Collects the whole property and then deletes it. False means it could not be read or does not
// exist; an existing but empty one gives true with no data, which is how convert sees the end of a
// transfer in pieces.
bool VrX11Selection::readProperty(Atom property, std::string& data, Atom& actualType)
{
    Display* dpy = display.display();
    data.clear();
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* chunk = nullptr;
        if (XGetWindowProperty(dpy, display.helper(), property, offset, 65536, False, AnyPropertyType, &type, &format,
                               &count, &after, &chunk) != Success)
            return false;
        actualType = type;
        if (chunk) {
            size_t bytes = format == 8 ? count : format == 16 ? count * sizeof(short) : count * sizeof(long);
            if (format == 32) {
                // Xlib hands 32-bit items out as longs; keep them as 32-bit values on the wire order.
                const long* items = reinterpret_cast<const long*>(chunk);
                for (unsigned long i = 0; i < count; ++i) {
                    uint32_t value = uint32_t(items[i]);
                    data.append(reinterpret_cast<const char*>(&value), sizeof value);
                }
            } else {
                data.append(reinterpret_cast<const char*>(chunk), bytes);
            }
            XFree(chunk);
        }
        if (after == 0 || type == None)
            break;
        // Offsets count units of four bytes whatever the format. A full chunk of 65536 units is
        // 262144 items of format 8, and 262144 / 4 moves on by 65536.
        offset += long(format == 8 ? count / 4 : format == 16 ? count / 2 : count);
    }
    // During an incremental transfer this deletion is also the signal for the owner to write the
    // next piece.
    XDeleteProperty(dpy, display.helper(), property);
    return actualType != None;
}

bool VrX11Selection::convert(Atom selection, Atom target, std::string& data, Atom& actualType, int timeoutMs)
{
    Display* dpy = display.display();
    const VrX11Atoms& atoms = display.atoms();
    // One deadline covers the first answer and all the pieces, so an owner sending slowly cannot
    // stretch the wait with each one.
    int64_t deadline = VrPlatform::monotonicMs() + timeoutMs;
    // Removes what an earlier conversion may have left, so that it is not read as this one's
    // answer.
    XDeleteProperty(dpy, display.helper(), atoms.VR_SELECTION);
    XConvertSelection(dpy, selection, target, atoms.VR_SELECTION, display.helper(), display.serverTime());
    NotifyWanted notifyWanted{display.helper(), selection};
    XEvent event;
    if (!waitFor(SelectionNotify, event, timeoutMs, isSelectionNotify, &notifyWanted) ||
        event.xselection.property == None)
        return false;
    if (!readProperty(atoms.VR_SELECTION, data, actualType))
        return false;
    // readProperty has already deleted the INCR property, which tells the owner to begin.
    if (actualType != atoms.INCR)
        return true;

    // Large data comes in pieces: each new value of the property is the next one, an empty
    // one ends the transfer.
    std::string whole;
    PropertyWanted propertyWanted{display.helper(), atoms.VR_SELECTION};
    for (;;) {
        int left = int(deadline - VrPlatform::monotonicMs());
        if (left <= 0 || !waitFor(PropertyNotify, event, left, isNewProperty, &propertyWanted))
            return false;
        std::string piece;
        Atom pieceType = None;
        // The owner's INCR announcement itself also raised a new-value notification; the
        // property it names is gone by now.
        if (!readProperty(atoms.VR_SELECTION, piece, pieceType))
            continue;
        if (piece.empty())
            break;
        whole += piece;
    }
    // Until here data held the contents of the INCR announcement, not any of the transferred data.
    data.swap(whole);
    return true;
}

// The requestor handle is unused, because conversions go through the helper window.
bool VrX11Selection::read(VrSelectionKind kind, VrNativeHandle, VrDataType type, std::string& data, int timeoutMs)
{
    data.clear();
    Atom selection = selectionAtom(kind);
    Ownership& owner = *ownershipOf(selection);
    // Our own selection is read without a round trip through the server, which would wait
    // for an answer only this thread could give.
    if (owner.window != None && XGetSelectionOwner(display.display(), selection) == owner.window)
        return offers(owner, type) && owner.provider && owner.provider(type, data);
    if (XGetSelectionOwner(display.display(), selection) == None)
        return false;

    Atom actualType = None;
    if (type != text)
        return convert(selection, atomOf(type), data, actualType, timeoutMs);
    int64_t deadline = VrPlatform::monotonicMs() + timeoutMs;
    if (convert(selection, display.atoms().UTF8_STRING, data, actualType, timeoutMs))
        return true;
    // The second try gets what the first left over: a refusal after 200 of 1000 ms leaves 800,
    // while a time-out leaves nothing and ends the read.
    int left = int(deadline - VrPlatform::monotonicMs());
    if (left <= 0 || !convert(selection, XA_STRING, data, actualType, left))
        return false;
    data = vrLatin1ToUtf8(data);
    return true;
}

std::vector<VrDataType> VrX11Selection::offeredTypes(VrSelectionKind kind, VrNativeHandle, int timeoutMs)
{
    std::vector<VrDataType> types;
    Atom selection = selectionAtom(kind);
    Ownership& owner = *ownershipOf(selection);
    if (owner.window != None && XGetSelectionOwner(display.display(), selection) == owner.window)
        return owner.types;
    if (XGetSelectionOwner(display.display(), selection) == None)
        return types;
    std::string data;
    Atom actualType = None;
    // A refusal, a time-out or a reply that is not a list of atoms gives an empty list.
    if (!convert(selection, display.atoms().TARGETS, data, actualType, timeoutMs) || actualType != XA_ATOM)
        return types;
    // readProperty packed each atom into four bytes, so 12 bytes are three atoms.
    for (size_t at = 0; at + 4 <= data.size(); at += 4) {
        uint32_t atom = 0;
        data.copy(reinterpret_cast<char*>(&atom), 4, at);
        if (atom == display.atoms().TARGETS || atom == display.atoms().TIMESTAMP)
            continue;
        VrDataType type = typeForAtom(Atom(atom));
        if (!type)
            continue;
        bool known = false;
        // Several targets stand for one type, UTF8_STRING and STRING both for text, so each type
        // is added only the first time it turns up.
        for (VrDataType seen : types)
            known |= seen == type;
        if (type && !known)
            types.push_back(type);
    }
    return types;
}

VrDataType VrX11Selection::typeForAtom(Atom atom)
{
    VrDataType type = typeOfTarget(atom);
    if (type)
        return type;
    // The atom may name nothing (a peer's garbage): the error must not reach the handler.
    VrX11ErrorTrap trap(display.display());
    char* name = XGetAtomName(display.display(), atom);
    trap.failed();
    if (!name)
        return 0;
    type = registerType(name);
    XFree(name);
    // Lets typeOfTarget find the atom next time without asking the server for its name, and makes
    // atomOf return this same atom.
    if (type)
        typeAtoms[type] = atom;
    return type;
}

Atom VrX11Selection::atomForType(VrDataType type)
{
    // For text this is UTF8_STRING, not an atom named after the registered "text/plain".
    return atomOf(type);
}
