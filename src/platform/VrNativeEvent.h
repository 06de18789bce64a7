// The platform's event record: one window system event, already in the library's terms
// (state bits after the event, key symbols, wheel notches of 120, button numbers 1 to 3).
#pragma once

#include "platform/VrPlatformTypes.h"

#include <cstdint>
#include <string>

enum class VrNativeEventType : uint8_t {
    Nothing,
    KeyDown,        // code: key symbol (0 for an auto-repeated modifier); text: what it types
    KeyUp,          // code: key symbol; no text
    ButtonDown,     // code: 1 left, 2 middle, 3 right
    ButtonUp,
    Wheel,          // code: signed delta, +120 per notch away from the user
    Motion,
    Enter,          // the pointer entered the window (X crossing, before the library's own)
    Leave,
    FocusGained,    // the top-level window got the keyboard focus
    FocusLost,
    Exposed,        // rect needs painting; count more rectangles follow for the same window
    Configure,      // rect: the window's new position (in its parent, root for top-levels) and size
    Map,
    Unmap,
    CloseRequest,   // the window manager asks the top-level window to close
    Destroyed,      // the native window was destroyed from outside the library
    SelectionLost,  // selection: which selection the window no longer owns
    DragMotion,     // another window's drag is at rootX, rootY over the window (the innermost of
                    // ours there); code: proposed action
    DragLeave,      // that drag left, or its source went away
    DragDrop,       // it was dropped on the window
    DragStatus,     // the target of our drag from the window answered a position
};

// How a crossing came about: the library synthesises its own crossing messages,
// but needs to tell pointer moves from grabs.
enum class VrCrossingMode : uint8_t {
    Normal,
    Grab,
    Ungrab,
};

struct VrNativeEvent {
    VrNativeEventType type = VrNativeEventType::Nothing;
    VrNativeHandle window = 0;  // the native window the event is for
    uint32_t time = 0;          // milliseconds of the window system's clock (wraps)
    int32_t winX = 0;           // pointer position in the window
    int32_t winY = 0;
    int32_t rootX = 0;          // pointer position on the screen
    int32_t rootY = 0;
    uint32_t state = 0;         // VrStateBits, as they are after the event
    int32_t code = 0;
    bool repeat = false;        // KeyDown: the key was already down (auto-repeat)
    std::string text;           // KeyDown: UTF-8 text the key produces
    VrRect rect;                // Exposed and Configure
    int count = 0;              // Exposed: how many more rectangles follow for this window
    bool synthetic = false;     // Configure: sent by another client (the window manager)
    VrCrossingMode crossing = VrCrossingMode::Normal;
    VrSelectionKind selection = VrSelectionKind::Clipboard;
};
