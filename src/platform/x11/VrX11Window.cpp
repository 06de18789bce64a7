// Native windows on X11. Top-level positions are those of the client area (static gravity),
// so the library places windows the same way with and without a window manager.
#include "platform/x11/VrX11Window.h"

#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11Platform.h"
#include "platform/x11/VrX11Text.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <climits>
#include <string>
#include <unistd.h>

namespace {

// X windows are 1 to 32767 pixels wide and placed within 16-bit coordinates.
unsigned clampSize(int size)
{
    // X refuses a size of 0 with BadValue, and a negative one would turn into a huge unsigned
    // number; both become 1.
    return unsigned(std::clamp(size, 1, 32767));
}

int clampPosition(int position)
{
    // The protocol carries 16 bits: 40000 would arrive as -25536, on the other side of the screen,
    // where the clamp gives 32767.
    return std::clamp(position, -32768, 32767);
}

// Also the mask for pointer grabs, so a grab reports the same kinds of event as the window itself.
constexpr long pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                               LeaveWindowMask;

long eventMaskFor(VrNativeWindowKind kind)
{
    long mask = ExposureMask | StructureNotifyMask | pointerEvents;
    // Keys are selected on top-level windows only: the library routes them to its own focus
    // window, and X lets a child's key events climb to the top-level.
    if (kind != VrNativeWindowKind::Child)
        mask |= KeyPressMask | KeyReleaseMask | FocusChangeMask | PropertyChangeMask;
    return mask;
}

// The window manager hint layout of the Motif convention.
struct MotifHints {
    // Says which of the fields below count. The property is written in format 32, which Xlib reads
    // as an array of long, so each of the five fields must be as wide as a long.
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};

} // namespace

// Creates the window, makes it known to the display object and then sets the properties for the
// window manager. The destructor does not run when a constructor throws, so the failure path has
// to release the window and colormap itself.
VrX11Window::VrX11Window(VrX11Platform& platform, const VrNativeWindowSpec& spec)
    : VrNativeWindow(0, spec.kind), platform(platform), display(platform.x11().display())
{
    VrX11Display& x11 = platform.x11();
    Window parent = spec.kind == VrNativeWindowKind::Child ? Window(spec.parent) : x11.root();
    if (spec.kind == VrNativeWindowKind::Child && parent == None)
        vrThrowPlatformError("X11: a child window needs a parent window");

    XSetWindowAttributes attributes{};
    unsigned long valueMask = CWBackPixmap | CWEventMask | CWBitGravity;
    attributes.background_pixmap = None;  // the library paints everything; no flash of grey
    // On a resize the server keeps the old contents at the top left instead of discarding them,
    // which leaves less to repaint.
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = eventMaskFor(spec.kind);
    int depth = CopyFromParent;
    Visual* visual = CopyFromParent;

    VrX11ErrorTrap trap(display);
    if (spec.glConfig) {
        const XVisualInfo& info = platform.glConfigTable().visual(*spec.glConfig);
        visual = info.visual;
        depth = info.depth;
        // The colormap must belong to the same visual as the window. It is ours to free, here on
        // failure or else in the destructor.
        ownColormap = XCreateColormap(display, x11.root(), info.visual, AllocNone);
        attributes.colormap = ownColormap;
        attributes.border_pixel = 0;  // a visual other than the parent's needs both, or BadMatch
        valueMask |= CWColormap | CWBorderPixel;
    }
    if (spec.kind == VrNativeWindowKind::Popup) {
        // Override-redirect keeps the window manager from placing or framing the popup; save-under
        // lets the server keep what it covers.
        attributes.override_redirect = True;
        attributes.save_under = True;
        valueMask |= CWOverrideRedirect | CWSaveUnder;
    }
    const VrRect& g = spec.geometry;
    Window window = XCreateWindow(display, parent, clampPosition(g.x), clampPosition(g.y), clampSize(g.width),
                                  clampSize(g.height), 0, depth, InputOutput, visual, valueMask, &attributes);
    // XCreateWindow returns an id without waiting for the server, so an id alone does not prove
    // that the window exists; the trap has to be asked.
    if (trap.failed() || window == None) {
        std::string reason = trap.errorText().empty() ? "no window made" : trap.errorText();
        if (window != None)
            XDestroyWindow(display, window);
        if (ownColormap != None)
            XFreeColormap(display, ownColormap);
        vrThrowPlatformError("X11: cannot create window: " + reason);
    }
    nativeHandle = window;
    x11.addWindow(window, spec.kind);
    // Done before the window can be mapped, so that the manager finds the properties when it first
    // sees it. A child is not the manager's business.
    if (spec.kind != VrNativeWindowKind::Child)
        setManagerProperties(spec);
}

// Wraps a window made elsewhere. It is not registered, its event selection is left alone, and the
// destructor does not destroy it. As a Child it gets no size hints and is unmapped without a
// withdrawal.
VrX11Window::VrX11Window(VrX11Platform& platform, Window foreign)
    : VrNativeWindow(foreign, VrNativeWindowKind::Child), platform(platform), display(platform.x11().display()),
      owned(false)
{
}

VrX11Window::~VrX11Window()
{
    if (!owned)
        return;
    // The records are keyed by the window's id and must go with it: X can hand the id out again,
    // and a leftover entry would then apply to a different window.
    platform.x11().removeWindow(xWindow());
    platform.keyboard().forgetWindow(xWindow());
    platform.x11Selection().forgetWindow(xWindow());
    // The window may be gone already, since X destroys children together with their parent; the
    // error that this causes ends in the trap.
    VrX11ErrorTrap trap(display);
    XDestroyWindow(display, xWindow());
    if (ownColormap != None)
        XFreeColormap(display, ownColormap);
    trap.failed();
}

void VrX11Window::setManagerProperties(const VrNativeWindowSpec& spec)
{
    VrX11Display& x11 = platform.x11();
    const VrX11Atoms& atoms = x11.atoms();
    Window window = xWindow();

    Atom protocols[] = {atoms.WM_DELETE_WINDOW, atoms._NET_WM_PING};
    // WM_DELETE_WINDOW makes the manager send a message when the user closes the window, where it
    // might otherwise cut the connection. _NET_WM_PING says that we answer its checks for a hung
    // program.
    XSetWMProtocols(display, window, protocols, 2);

    XClassHint classHint{};
    classHint.res_name = const_cast<char*>(spec.instanceName && *spec.instanceName ? spec.instanceName : "vr");
    classHint.res_class = const_cast<char*>(spec.className ? spec.className : "VrWindow");
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    // The size hints are left out because writeSizeHints() sets them for top-level windows only.
    // The call also writes WM_CLIENT_MACHINE, without which the process id below would not tell
    // which host it belongs to.
    XSetWMProperties(display, window, nullptr, nullptr, nullptr, 0, nullptr, &wmHints, &classHint);

    // A long, because Xlib reads format 32 data as longs.
    long pid = long(getpid());
    XChangeProperty(display, window, atoms._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom role = spec.role == VrWindowRole::Dialog      ? atoms._NET_WM_WINDOW_TYPE_DIALOG
                : spec.role == VrWindowRole::PopupMenu ? atoms._NET_WM_WINDOW_TYPE_POPUP_MENU
                : spec.role == VrWindowRole::Tooltip   ? atoms._NET_WM_WINDOW_TYPE_TOOLTIP
                                                       : atoms._NET_WM_WINDOW_TYPE_NORMAL;
    XChangeProperty(display, window, atoms._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&role), 1);
    if (spec.owner)
        XSetTransientForHint(display, window, Window(spec.owner));

    // Marked as the user's choice, since managers are free to overrule a position that only the
    // program asked for.
    sizeHints.flags = USPosition | USSize | PWinGravity;
    sizeHints.x = spec.geometry.x;
    sizeHints.y = spec.geometry.y;
    sizeHints.width = int(clampSize(spec.geometry.width));
    sizeHints.height = int(clampSize(spec.geometry.height));
    // With static gravity x and y name the client area's own corner, not that of the manager's
    // frame around it.
    sizeHints.win_gravity = StaticGravity;
    writeSizeHints();
}

// Each call replaces the whole property, so sizeHints has to hold the complete set: a move must
// not lose the limits from setSizeLimits(). The other kinds of window keep the values without
// publishing them.
void VrX11Window::writeSizeHints()
{
    if (windowKind == VrNativeWindowKind::TopLevel)
        XSetWMNormalHints(display, xWindow(), &sizeHints);
}

Time VrX11Window::eventTime() const
{
    return platform.x11().lastEventTime();
}

void VrX11Window::map()
{
    XMapWindow(display, xWindow());
}

void VrX11Window::unmap()
{
    // A managed window is withdrawn so the window manager forgets it too.
    if (windowKind == VrNativeWindowKind::TopLevel)
        XWithdrawWindow(display, xWindow(), platform.x11().screen());
    else
        XUnmapWindow(display, xWindow());
}

// Here, as in resize() and moveResize(), the hints are written before the request, so a manager
// that acts on the request finds hints that agree with it.
void VrX11Window::move(int x, int y)
{
    sizeHints.x = x;
    sizeHints.y = y;
    writeSizeHints();
    XMoveWindow(display, xWindow(), clampPosition(x), clampPosition(y));
}

void VrX11Window::resize(int width, int height)
{
    sizeHints.width = int(clampSize(width));
    sizeHints.height = int(clampSize(height));
    writeSizeHints();
    XResizeWindow(display, xWindow(), clampSize(width), clampSize(height));
}

// One request for both changes, so no step with the new position and the old size is shown in
// between.
void VrX11Window::moveResize(const VrRect& g)
{
    sizeHints.x = g.x;
    sizeHints.y = g.y;
    sizeHints.width = int(clampSize(g.width));
    sizeHints.height = int(clampSize(g.height));
    writeSizeHints();
    XMoveResizeWindow(display, xWindow(), clampPosition(g.x), clampPosition(g.y), clampSize(g.width),
                      clampSize(g.height));
}

void VrX11Window::raise()
{
    XRaiseWindow(display, xWindow());
}

void VrX11Window::lower()
{
    XLowerWindow(display, xWindow());
}

// Only the X parent changes; windowKind and the event mask stay as they were at creation.
void VrX11Window::reparent(VrNativeHandle newParent, int x, int y)
{
    XReparentWindow(display, xWindow(), Window(newParent), clampPosition(x), clampPosition(y));
}

void VrX11Window::setOwner(VrNativeHandle owner)
{
    if (owner)
        XSetTransientForHint(display, xWindow(), Window(owner));
    else
        XDeleteProperty(display, xWindow(), XA_WM_TRANSIENT_FOR);
}

void VrX11Window::setTitle(const char* utf8)
{
    const VrX11Atoms& atoms = platform.x11().atoms();
    std::string title = utf8 ? utf8 : "";
    for (Atom name : {atoms._NET_WM_NAME, atoms._NET_WM_ICON_NAME})
        XChangeProperty(display, xWindow(), name, atoms.UTF8_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    // Older window managers read WM_NAME: STRING (Latin-1) when the title fits, else UTF-8.
    std::string latin1;
    bool fits = vrUtf8ToLatin1(title, latin1);
    // A title with "é" fits and goes out as STRING with the byte 0xE9; one with "€" does not and
    // goes out as UTF-8.
    Atom encoding = fits ? XA_STRING : atoms.UTF8_STRING;
    const std::string& bytes = fits ? latin1 : title;
    for (Atom name : {Atom(XA_WM_NAME), Atom(XA_WM_ICON_NAME)})
        XChangeProperty(display, xWindow(), name, encoding, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
}

// A value of 0 or less sets no limit in that direction. As the hints hold width and height in
// pairs, the open half gets a harmless value: (200, 0, 0, 0) gives a minimum of 200x1 and no
// maximum.
void VrX11Window::setSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    // Cleared first, so that a call without limits removes the earlier ones.
    sizeHints.flags &= ~(PMinSize | PMaxSize);
    if (minWidth > 0 || minHeight > 0) {
        sizeHints.flags |= PMinSize;
        sizeHints.min_width = std::max(minWidth, 1);
        sizeHints.min_height = std::max(minHeight, 1);
    }
    if (maxWidth > 0 || maxHeight > 0) {
        sizeHints.flags |= PMaxSize;
        sizeHints.max_width = maxWidth > 0 ? maxWidth : 32767;
        sizeHints.max_height = maxHeight > 0 ? maxHeight : 32767;
    }
    writeSizeHints();
}

// Turns the library's bits into Motif hints, where what the user may do and what the frame shows
// are separate sets. Moving is always allowed; bits of 0 leave a window that can be moved but has
// no decorations.
void VrX11Window::setDecorations(uint32_t bits)
{
    // The two sets number the same idea differently: minimize is 8 as a function and 32 as a
    // decoration. Bit 1 of either set means "all" in Motif and turns the other bits into
    // exceptions, so it is not used.
    enum : unsigned long {
        FunctionsFlag = 1, DecorationsFlag = 2,
        FuncResize = 2, FuncMove = 4, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32,
        DecorBorder = 2, DecorResizeH = 4, DecorTitle = 8, DecorMenu = 16, DecorMinimize = 32, DecorMaximize = 64,
    };
    MotifHints hints{};
    hints.flags = FunctionsFlag | DecorationsFlag;
    hints.functions = FuncMove;
    if (bits & DecorationResizeHandles)
        hints.functions |= FuncResize;
    if (bits & DecorationMinimize)
        hints.functions |= FuncMinimize;
    if (bits & DecorationMaximize)
        hints.functions |= FuncMaximize;
    if (bits & DecorationClose)
        hints.functions |= FuncClose;
    if (bits & DecorationBorder)
        hints.decorations |= DecorBorder;
    if (bits & DecorationResizeHandles)
        hints.decorations |= DecorResizeH;
    if (bits & DecorationTitle)
        hints.decorations |= DecorTitle;
    // There is no decoration bit for a close button in this set, so asking for one turns on the
    // window menu.
    if (bits & (DecorationMenu | DecorationClose))
        hints.decorations |= DecorMenu;
    if (bits & DecorationMinimize)
        hints.decorations |= DecorMinimize;
    if (bits & DecorationMaximize)
        hints.decorations |= DecorMaximize;
    Atom hintsAtom = platform.x11().atoms()._MOTIF_WM_HINTS;
    XChangeProperty(display, xWindow(), hintsAtom, hintsAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hints), 5);
}

void VrX11Window::iconify()
{
    XIconifyWindow(display, xWindow(), platform.x11().screen());
}

// Sends a request; the manager decides, so the window need not be maximized when this returns.
// Naming both directions in one message changes them in a single step.
void VrX11Window::setMaximized(bool maximized)
{
    const VrX11Atoms& atoms = platform.x11().atoms();
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = xWindow();
    message.message_type = atoms._NET_WM_STATE;
    message.format = 32;
    message.data.l[0] = maximized ? 1 : 0;  // add or remove
    message.data.l[1] = long(atoms._NET_WM_STATE_MAXIMIZED_VERT);
    message.data.l[2] = long(atoms._NET_WM_STATE_MAXIMIZED_HORZ);
    message.data.l[3] = 1;  // a normal application asks
    // Sent to the root window with the masks that a window manager selects there, which is how the
    // message reaches it.
    XSendEvent(display, platform.x11().root(), False, SubstructureNotifyMask | SubstructureRedirectMask,
               reinterpret_cast<XEvent*>(&message));
}

// An empty list leaves an empty shape, so nothing of the window shows; clearShape() is the way
// back to the plain rectangle. Does nothing when the server lacks the extension.
void VrX11Window::setShape(const std::vector<VrRect>& rectangles)
{
    if (!platform.x11().hasShapes())
        return;
    std::vector<XRectangle> native;
    native.reserve(rectangles.size());
    // Empty rectangles are left out here, because clampSize() would turn a width of 0 into a
    // visible column of 1 pixel.
    for (const VrRect& r : rectangles)
        if (r.width > 0 && r.height > 0)
            native.push_back(XRectangle{short(clampPosition(r.x)), short(clampPosition(r.y)),
                                        static_cast<unsigned short>(clampSize(r.width)),
                                        static_cast<unsigned short>(clampSize(r.height))});
    XShapeCombineRectangles(display, xWindow(), ShapeBounding, 0, 0, native.data(), int(native.size()), ShapeSet,
                            Unsorted);
}

void VrX11Window::clearShape()
{
    if (platform.x11().hasShapes())
        XShapeCombineMask(display, xWindow(), ShapeBounding, 0, 0, None, ShapeSet);
}

void VrX11Window::setCursor(VrNativeCursor cursor)
{
    if (cursor)
        XDefineCursor(display, xWindow(), Cursor(cursor));
    else
        XUndefineCursor(display, xWindow());
}

// Sends pointer events to this window wherever the pointer is. With ownerEvents, events over our
// other windows are still reported there. The asynchronous modes keep events flowing instead of
// freezing them until released. The answer is false when, for example, the window is not viewable
// or another client holds a grab.
bool VrX11Window::grabPointer(VrNativeCursor cursor, bool ownerEvents)
{
    int status = XGrabPointer(display, xWindow(), ownerEvents ? True : False, unsigned(pointerEvents), GrabModeAsync,
                              GrabModeAsync, None, Cursor(cursor), eventTime());
    // Another client grabbed after our last event; the request is still the user's own.
    if (status == GrabInvalidTime)
        status = XGrabPointer(display, xWindow(), ownerEvents ? True : False, unsigned(pointerEvents), GrabModeAsync,
                              GrabModeAsync, None, Cursor(cursor), CurrentTime);
    return status == GrabSuccess;
}

// Has an effect only while this client holds the pointer grab; the server ignores it otherwise.
void VrX11Window::changeGrabCursor(VrNativeCursor cursor)
{
    XChangeActivePointerGrab(display, unsigned(pointerEvents), Cursor(cursor), eventTime());
}

void VrX11Window::ungrabPointer()
{
    XUngrabPointer(display, eventTime());
    // Sent at once: while the request sits in our buffer, the grab still keeps the pointer from
    // other clients.
    XFlush(display);
}

// Without owner events all keys go to this window, even those meant for another window of ours. An
// outdated time is retried as in grabPointer().
bool VrX11Window::grabKeyboard()
{
    int status = XGrabKeyboard(display, xWindow(), False, GrabModeAsync, GrabModeAsync, eventTime());
    if (status == GrabInvalidTime)
        status = XGrabKeyboard(display, xWindow(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    return status == GrabSuccess;
}

void VrX11Window::ungrabKeyboard()
{
    XUngrabKeyboard(display, eventTime());
    XFlush(display);
}

// With a window manager, true says only that the request was sent; the manager may decline.
// Without one, it says that the server accepted the change.
bool VrX11Window::setFocus()
{
    VrX11Display& x11 = platform.x11();
    // Popups bypass the manager, so their focus is set directly even when one is running.
    if (windowKind == VrNativeWindowKind::TopLevel && x11.windowManagerRunning()) {
        XClientMessageEvent message{};
        message.type = ClientMessage;
        message.window = xWindow();
        message.message_type = x11.atoms()._NET_ACTIVE_WINDOW;
        message.format = 32;
        message.data.l[0] = 1;  // a normal application asks
        // Managers compare this time with the user's latest activity to decide whether the window
        // may take the focus.
        message.data.l[1] = long(eventTime());
        XSendEvent(display, x11.root(), False, SubstructureNotifyMask | SubstructureRedirectMask,
                   reinterpret_cast<XEvent*>(&message));
        XFlush(display);
        return true;
    }
    // Without a manager the focus is ours to set, once the window is viewable (else BadMatch).
    // The server silently ignores a time older than the last focus change, which another
    // client may have made since our last event, so the request carries the current time.
    VrX11ErrorTrap trap(display);
    // If the window stops being viewable, the focus falls to its nearest viewable ancestor instead
    // of getting lost.
    XSetInputFocus(display, xWindow(), RevertToParent, CurrentTime);
    return !trap.failed();
}

// False on an error and also when the pointer is on another screen. In the second case the root
// position and state are still filled in, while the window position is 0, 0.
bool VrX11Window::queryPointer(int& winX, int& winY, int& rootX, int& rootY, uint32_t& state) const
{
    Window root = None, child = None;
    unsigned mask = 0;
    VrX11ErrorTrap trap(display);
    bool sameScreen = XQueryPointer(display, xWindow(), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    if (trap.failed())
        return false;
    // The keyboard object translates the mask, because what a modifier bit means depends on the
    // keyboard mapping.
    state = platform.keyboard().stateBits(mask);
    return sameScreen;
}
