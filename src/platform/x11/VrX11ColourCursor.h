// Cursors in full colour with alpha through the RENDER extension, whose library is opened at
// run time: where either is missing, callers fall back to two-colour cursors.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// True when some visible pixel is neither opaque black nor opaque white, so that a
// two-colour cursor would lose it.
bool vrCursorNeedsColour(const uint32_t* pixels, int width, int height);
// The cursor, or None when the server or the client library cannot make colour cursors.
// Pixels are the library's colours (red in the low byte, alpha in the high byte).
Cursor vrCreateColourCursor(Display* display, Window root, const uint32_t* pixels, int width, int height, int hotX,
                            int hotY);
