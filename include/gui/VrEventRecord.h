// VrEventRecord: the data every input message carries, filled by the event loop from the
// native event and read by the handlers.
#pragma once

#include "VrKeys.h"
#include "VrString.h"

#include <cstdint>

struct VrEventRecord {
    struct Rect {
        int16_t x = 0;
        int16_t y = 0;
        int16_t w = 0;
        int16_t h = 0;
    };

    uint32_t type = 0;       // message type being delivered
    uint32_t time = 0;       // window system time in milliseconds (wraps)
    int32_t winX = 0;        // pointer in the receiving window
    int32_t winY = 0;
    int32_t rootX = 0;       // pointer on the screen
    int32_t rootY = 0;
    uint32_t state = 0;      // VrStateBits as they are after the event
    int32_t code = 0;        // key symbol, button number (1 to 3) or wheel delta (multiples of 120)
    VrString text;           // what a key press typed (UTF-8); empty on release
    int32_t lastX = 0;       // previous mouse position, window coordinates
    int32_t lastY = 0;
    int32_t clickX = 0;      // press that started the click sequence
    int32_t clickY = 0;
    int32_t rootClickX = 0;
    int32_t rootClickY = 0;
    uint32_t clickTime = 0;
    uint32_t clickButton = 0;
    uint32_t clickCount = 0; // 1 single click, 2 double click, ...
    bool moved = false;      // moved at least the drag threshold since the press
    Rect rect;               // paint or configure rectangle
    bool synthetic = false;  // set for paint messages
    uint16_t target = 0;     // data type requested from a clipboard or selection owner
};

// The record that the data pointer of an input message points to.
inline const VrEventRecord* vrEventOf(const void* data)
{
    return static_cast<const VrEventRecord*>(data);
}
