// Keyboard translation for the X11 backend: the library's state bits from X modifier masks,
// key symbols as the library defines them, and the UTF-8 text a key types (through the
// input method when one opens, so dead keys and compose sequences work).
#pragma once

#include "platform/VrNativeEvent.h"

#include <X11/Xlib.h>

#include <bitset>
#include <cstdint>
#include <unordered_map>

class VrX11Display;

class VrX11Keyboard {
public:
    explicit VrX11Keyboard(VrX11Display& display);
    ~VrX11Keyboard();
    VrX11Keyboard(const VrX11Keyboard&) = delete;
    VrX11Keyboard& operator=(const VrX11Keyboard&) = delete;

    // Re-reads which modifier bits Alt and Num Lock sit on (after a MappingNotify).
    void refreshMapping();
    // Re-reads the Scroll Lock light, which X keeps outside the modifier state.
    void refreshScrollLock();

    // The library's state bits for an X modifier and button mask.
    uint32_t stateBits(unsigned xState) const;
    // State after a button event: X reports it as it was before.
    uint32_t stateAfterButton(unsigned xState, unsigned button, bool press) const;

    // Passes the event to the input method; true when the method took it (a dead key).
    bool filter(XEvent& event);
    // Fills code, text, repeat and state of a key event.
    void translateKey(XKeyEvent& event, bool press, VrNativeEvent& out);

    // A top-level window gained or lost the focus: the input method follows, and the keys
    // held down are read again.
    void focusChanged(Window window, bool focused);
    void forgetWindow(Window window);

private:
    uint32_t keyCode(XKeyEvent& event, KeySym lookedUp) const;
    XIC inputContext(Window window);
    void openInputMethod();
    uint32_t stateAfterKey(KeySym symbol, unsigned keycode, bool press, uint32_t before);

    VrX11Display& display;
    unsigned altMask = Mod1Mask;
    unsigned numLockMask = Mod2Mask;
    int scrollLockIndicator = -1;
    bool scrollLockOn = false;
    bool detectableRepeat = false;
    std::bitset<256> keysDown;
    // Lock state of Caps Lock and Num Lock as their last press left it, for the release.
    uint32_t locksAfterPress = 0;
    XIM inputMethod = nullptr;
    bool inputMethodTried = false;
    std::unordered_map<Window, XIC> inputContexts;
};
