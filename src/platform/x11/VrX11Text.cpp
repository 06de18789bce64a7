// UTF-8 and Latin-1 conversions for X properties and selections.
#include "platform/x11/VrX11Text.h"

#include <cstdint>

// Converts by hand in both directions, so the locale plays no part; each Latin-1 character fits in
// UTF-8, while the way back can lose some.
std::string vrLatin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            // Two bytes hold the 8 bits: 0xE9 becomes 0xC3 0xA9.
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

bool vrUtf8ToLatin1(const std::string& utf8, std::string& latin1)
{
    latin1.clear();
    latin1.reserve(utf8.size());
    bool exact = true;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = uint8_t(utf8[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A stray byte, or a sequence cut off by the end of the text, costs one '?' and one byte.
        if (extra < 0 || i + size_t(extra) >= utf8.size() + (extra == 0)) {
            latin1 += '?';
            exact = false;
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
        // E2 82 AC gives 0x20AC, thus '?'.
        uint32_t code = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (uint8_t(utf8[i + size_t(k)]) & 0x3F);
        if (code > 0xFF)
            exact = false;
        latin1 += code <= 0xFF ? char(code) : '?';
        i += size_t(extra) + 1;
    }
    return exact;
}
