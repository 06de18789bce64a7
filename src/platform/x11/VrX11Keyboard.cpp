// Key symbols follow the key, not the character typed: letters are upper case exactly while
// Shift is down (Caps Lock does not change them) and other character keys give their
// unshifted symbol, so accelerators match on every layout state; function and keypad keys
// give the symbol X reports (Num Lock and Shift included).
#include "platform/x11/VrX11Keyboard.h"

#include "VrKeys.h"
#include "platform/x11/VrX11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <clocale>
#include <vector>

namespace {

// Appends one code point as one to four bytes: the lead byte holds the highest bits and each
// following byte six more. Values from 0x110000 up append nothing.
void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // For U+00E9, 0xE9 >> 6 is 3 and its low six bits are 0x29, giving the bytes C3 A9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isCharacterSymbol(KeySym symbol)
{
    // Symbols from 0xFE00 up to the Unicode range are dead, modifier, function and keypad keys.
    // Unicode symbols are 0x1000000 plus the code point, so the second range ends at U+10FFFF.
    // NoSymbol is 0 and fails both tests.
    return (symbol >= 0x20 && symbol < 0xFE00) || (symbol >= 0x1000000 && symbol <= 0x110FFFF);
}

// Left and right keys share one bit and Meta counts as Alt. Caps Lock and Num Lock give 0 here
// because they toggle instead of following the key; stateAfterKey handles them apart.
uint32_t modifierBitOf(KeySym symbol)
{
    switch (symbol) {
    case XK_Shift_L:
    case XK_Shift_R:
        return StateShift;
    case XK_Control_L:
    case XK_Control_R:
        return StateControl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return StateAlt;
    default:
        return 0;
    }
}

} // namespace

VrX11Keyboard::VrX11Keyboard(VrX11Display& display) : display(display)
{
    Display* dpy = display.display();
    Bool supported = False;
    // With detectable repeat the server sends no release between the presses of a held key, so
    // translateKey sees a second press of a key already marked down.
    XkbSetDetectableAutoRepeat(dpy, True, &supported);
    detectableRepeat = supported;
    refreshMapping();

    Atom scrollName = XInternAtom(dpy, "Scroll Lock", False);
    int index = -1;
    // Without such an indicator the index stays -1 and refreshScrollLock leaves scrollLockOn
    // alone.
    if (XkbGetNamedIndicator(dpy, scrollName, &index, nullptr, nullptr, nullptr))
        scrollLockIndicator = index;
    refreshScrollLock();
}

// The input method composes characters in the user's locale; without one the text comes from
// the key symbols alone. Opening it reads the locale's compose table, so it waits for the first
// key rather than delaying the first frame.
void VrX11Keyboard::openInputMethod()
{
    if (inputMethodTried)
        return;
    // Set before the attempt, so a failure is not tried again at every key.
    inputMethodTried = true;
    if (!XSupportsLocale())
        return;
    Display* dpy = display.display();
    // The empty string adds the modifiers from the user's XMODIFIERS setting.
    XSetLocaleModifiers("");
    inputMethod = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (!inputMethod) {
        // When the configured method does not open, Xlib's built-in one is asked for, which still
        // composes from the locale's table.
        XSetLocaleModifiers("@im=none");
        inputMethod = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
}

VrX11Keyboard::~VrX11Keyboard()
{
    for (auto& [window, context] : inputContexts)
        XDestroyIC(context);
    if (inputMethod)
        XCloseIM(inputMethod);
}

void VrX11Keyboard::refreshMapping()
{
    Display* dpy = display.display();
    XModifierKeymap* map = XGetModifierMapping(dpy);
    // On failure the masks found earlier stay in force.
    if (!map)
        return;
    altMask = 0;
    numLockMask = 0;
    // Shift, Lock and Control have fixed bits, so just Mod1 to Mod5 are searched. The map holds
    // max_keypermod key codes for each modifier, with 0 for an unused place. Num Lock found at
    // index 4 gives 1 << 4, which is Mod2Mask.
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
            if (!code)
                continue;
            KeySym symbol = XkbKeycodeToKeysym(dpy, code, 0, 0);
            if (symbol == XK_Alt_L || symbol == XK_Alt_R || symbol == XK_Meta_L || symbol == XK_Meta_R)
                altMask |= 1u << modifier;
            else if (symbol == XK_Num_Lock)
                numLockMask |= 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    // Alt falls back to Mod1 when no key carries it; Num Lock has no fallback, and a zero mask
    // means its state bit is not reported.
    if (!altMask)
        altMask = Mod1Mask;
}

void VrX11Keyboard::refreshScrollLock()
{
    unsigned lights = 0;
    if (scrollLockIndicator >= 0 && XkbGetIndicatorState(display.display(), XkbUseCoreKbd, &lights) == Success)
        scrollLockOn = (lights >> scrollLockIndicator) & 1;
}

uint32_t VrX11Keyboard::stateBits(unsigned xState) const
{
    uint32_t bits = 0;
    if (xState & ShiftMask)
        bits |= StateShift;
    if (xState & LockMask)
        bits |= StateCapsLock;
    if (xState & ControlMask)
        bits |= StateControl;
    if (xState & altMask)
        bits |= StateAlt;
    if (numLockMask && (xState & numLockMask))
        bits |= StateNumLock;
    // X has no modifier bit for Scroll Lock, so this comes from the field, which must be kept up
    // to date by refreshScrollLock and stateAfterKey.
    if (scrollLockOn)
        bits |= StateScrollLock;
    if (xState & Button1Mask)
        bits |= StateLeftButton;
    if (xState & Button2Mask)
        bits |= StateMiddleButton;
    if (xState & Button3Mask)
        bits |= StateRightButton;
    return bits;
}

uint32_t VrX11Keyboard::stateAfterButton(unsigned xState, unsigned button, bool press) const
{
    static const uint32_t buttonBits[] = {0, StateLeftButton, StateMiddleButton, StateRightButton};
    uint32_t bits = stateBits(xState);
    // A left press arrives without Button1Mask and gains the bit here; its release arrives with
    // the mask and loses it. Buttons from 4 up, such as the wheel, change nothing.
    if (button >= 1 && button <= 3)
        bits = press ? bits | buttonBits[button] : bits & ~buttonBits[button];
    return bits;
}

bool VrX11Keyboard::filter(XEvent& event)
{
    // The input context is made before the event is filtered, so the method can already compose
    // the first key of a window.
    if (event.type == KeyPress || event.type == KeyRelease)
        inputContext(event.xkey.window);
    return XFilterEvent(&event, None);
}

XIC VrX11Keyboard::inputContext(Window window)
{
    openInputMethod();
    // Null sends translateKey to the text of XLookupString instead.
    if (!inputMethod || !display.isTopLevel(window))
        return nullptr;
    auto found = inputContexts.find(window);
    if (found != inputContexts.end())
        return found->second;
    XIC context = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                            XNFocusWindow, window, nullptr);
    // The context is made at a key, usually after the focus arrived, when focusChanged found no
    // context to tell.
    if (context)
        XSetICFocus(context);
    // A null result is kept too, so a failed creation is not repeated at each key.
    inputContexts[window] = context;
    return context;
}

void VrX11Keyboard::focusChanged(Window window, bool focused)
{
    // Keys released while another client had the focus never reported their release; the
    // server's key map says which are down now, so no stale key passes for a repeat.
    char keymap[32] = {};
    if (focused)
        XQueryKeymap(display.display(), keymap);
    // The server's map has one bit per key code: code 38 is bit 6 of byte 4. When the focus is
    // lost the map stays zero and all keys count as up.
    for (unsigned code = 0; code < 256; ++code)
        keysDown[code] = (keymap[code / 8] >> (code % 8)) & 1;
    auto found = inputContexts.find(window);
    if (found == inputContexts.end() || !found->second)
        return;
    if (focused)
        XSetICFocus(found->second);
    else
        XUnsetICFocus(found->second);
}

void VrX11Keyboard::forgetWindow(Window window)
{
    auto found = inputContexts.find(window);
    if (found == inputContexts.end())
        return;
    if (found->second)
        XDestroyIC(found->second);
    // X may give the id to a new window, which must not find the old context.
    inputContexts.erase(found);
}

uint32_t VrX11Keyboard::keyCode(XKeyEvent& event, KeySym lookedUp) const
{
    Display* dpy = display.display();
    // Bits 13 and 14 of the state carry the keyboard group, the active layout. A key without a
    // symbol in that group falls back to the first.
    int group = (event.state >> 13) & 3;
    KeySym base = XkbKeycodeToKeysym(dpy, KeyCode(event.keycode), group, 0);
    if (base == NoSymbol)
        base = XkbKeycodeToKeysym(dpy, KeyCode(event.keycode), 0, 0);
    if (isCharacterSymbol(base)) {
        KeySym lower = base, upper = base;
        XConvertCase(base, &lower, &upper);
        // Differing cases mark a letter. With Caps Lock alone the A key gives a, with Shift A; the
        // 1 key gives 1 even with Shift.
        if (lower != upper)
            return uint32_t((event.state & ShiftMask) ? upper : lower);
        return uint32_t(base);
    }
    return uint32_t(lookedUp != NoSymbol ? lookedUp : base);
}

uint32_t VrX11Keyboard::stateAfterKey(KeySym symbol, unsigned keycode, bool press, uint32_t before)
{
    uint32_t after = before;
    if (uint32_t bit = modifierBitOf(symbol)) {
        if (press) {
            after |= bit;
        } else {
            // Released, unless another key of the same modifier stays down.
            bool otherDown = false;
            Display* dpy = display.display();
            // X key codes start at 8. With both Shift keys down, releasing the left finds the
            // right one in keysDown and StateShift stays.
            for (unsigned code = 8; code < 256 && !otherDown; ++code)
                if (code != keycode && keysDown[code] && modifierBitOf(XkbKeycodeToKeysym(dpy, KeyCode(code), 0, 0)) == bit)
                    otherDown = true;
            if (!otherDown)
                after &= ~bit;
        }
        return after;
    }
    uint32_t lockBit = symbol == XK_Caps_Lock ? uint32_t(StateCapsLock) : symbol == XK_Num_Lock ? uint32_t(StateNumLock) : 0;
    if (lockBit) {
        // Locks toggle on the press; X may only settle them on the release.
        if (press)
            locksAfterPress = (locksAfterPress & ~lockBit) | ((before ^ lockBit) & lockBit);
        // With Caps Lock off, the press stores the flipped bit and reports it on; the release
        // reports the stored bit whatever X says by then.
        after = (after & ~lockBit) | (locksAfterPress & lockBit);
    } else if (symbol == XK_Scroll_Lock) {
        if (press)
            scrollLockOn = !scrollLockOn;
        after = scrollLockOn ? after | StateScrollLock : after & ~uint32_t(StateScrollLock);
    }
    return after;
}

void VrX11Keyboard::translateKey(XKeyEvent& event, bool press, VrNativeEvent& out)
{
    unsigned keycode = event.keycode & 0xFF;
    // Read before the next line overwrites the entry, or every press would look like a repeat.
    out.repeat = press && keysDown[keycode];
    keysDown[keycode] = press;

    KeySym lookedUp = NoSymbol;
    char latin1[64];
    int latin1Length = XLookupString(&event, latin1, sizeof latin1, &lookedUp, nullptr);
    uint32_t code = keyCode(event, lookedUp);
    // The first group's unshifted symbol is used, so modifiers and locks are recognised whatever
    // the layout or Shift state.
    KeySym baseSymbol = XkbKeycodeToKeysym(display.display(), KeyCode(keycode), 0, 0);
    out.state = stateAfterKey(baseSymbol, keycode, press, stateBits(event.state));
    // A held modifier repeats without meaning anything new.
    if (out.repeat && modifierBitOf(baseSymbol))
        code = 0;
    out.code = int32_t(code);
    out.text.clear();
    if (!press)
        return;

    if (XIC context = inputContext(event.window)) {
        std::vector<char> buffer(64);
        KeySym ignored = NoSymbol;
        Status status = 0;
        int length = Xutf8LookupString(context, &event, buffer.data(), int(buffer.size()), &ignored, &status);
        if (status == XBufferOverflow) {
            // On overflow the call returns the length it needs, and the same event is looked up
            // again in a buffer of that size.
            buffer.resize(size_t(length) + 1);
            length = Xutf8LookupString(context, &event, buffer.data(), int(buffer.size()), &ignored, &status);
        }
        if (status == XLookupChars || status == XLookupBoth)
            out.text.assign(buffer.data(), size_t(length));
        // The method's answer is final even when empty, as in the middle of a compose sequence;
        // the key symbol must not add text of its own.
        return;
    }
    // Latin-1 bytes equal the first 256 code points, so each is encoded directly.
    for (int i = 0; i < latin1Length; ++i)
        appendUtf8(out.text, uint8_t(latin1[i]));
    // Characters outside Latin-1 may leave that text empty: symbol 0x10020AC becomes U+20AC, the
    // bytes E2 82 AC.
    if (out.text.empty() && lookedUp >= 0x1000000 && lookedUp <= 0x110FFFF)
        appendUtf8(out.text, uint32_t(lookedUp - 0x1000000));
}
