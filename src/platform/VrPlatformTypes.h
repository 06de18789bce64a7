// Plain types of the platform layer: opaque native handles, rectangles and the small
// enumerations its interfaces share. Nothing here names a window system.
#pragma once

#include <cstdint>

// A native window (on X11 its XID). 0 means none. Values fit the window table's 32-bit keys.
using VrNativeHandle = uintptr_t;
// Anything that can be drawn on: a native window or an off-screen image. 0 means none.
using VrNativeDrawable = uintptr_t;
// A cursor made by the platform. 0 means none (the parent's cursor).
using VrNativeCursor = uintptr_t;
// Something the wait can watch besides the window system: a file descriptor on POSIX.
using VrInputHandle = intptr_t;
// A data type of the clipboard, the selection or drag and drop, numbered by the platform.
using VrDataType = uint16_t;

struct VrRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const VrRect&) const = default;
};

// What a native window is to the window system.
enum class VrNativeWindowKind {
    Child,     // inside a parent native window
    TopLevel,  // managed by the window manager
    Popup,     // top-level that the window manager leaves alone (menus, tooltips)
};

// How a top-level window presents itself to the window manager.
enum class VrWindowRole {
    Normal,
    Dialog,
    PopupMenu,
    Tooltip,
};

// Frame parts and functions a top-level window asks the window manager for.
enum VrDecorationBits : uint32_t {
    DecorationTitle = 0x1,
    DecorationBorder = 0x2,
    DecorationResizeHandles = 0x4,
    DecorationMenu = 0x8,
    DecorationMinimize = 0x10,
    DecorationMaximize = 0x20,
    DecorationClose = 0x40,
    DecorationAll = 0x7F,
};

// The stock cursors every platform can make.
enum class VrStockCursor {
    Arrow = 1,
    RightArrow = 2,
    Text = 3,
    Wait = 4,
    Cross = 5,
    ResizeVertical = 6,
    ResizeHorizontal = 7,
    Move = 8,
};

// The selections the library exchanges data through.
enum class VrSelectionKind {
    Primary,    // the text last selected, pasted with the middle button
    Clipboard,  // cut, copy and paste
    DragAndDrop,  // the data of the drag in progress
};

// What the wait watches on an extra input handle, and what it found ready.
enum VrWaitBits : unsigned {
    WaitRead = 0x1,
    WaitWrite = 0x2,
    WaitException = 0x4,
};

struct VrWaitInput {
    VrInputHandle handle = -1;
    unsigned watch = 0;  // VrWaitBits to watch for
    unsigned ready = 0;  // VrWaitBits found ready, filled by the wait
};

// Why a wait ended.
enum class VrWaitResult {
    Timeout,
    Woken,        // wake() was called, possibly from another thread
    NativeEvent,  // window system events are ready to be taken
    Input,        // one of the extra inputs is ready; see their ready bits
};
