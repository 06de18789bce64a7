// Colour helpers: the shades of 3-D borders and colours read from names and "#" notations.
// The names are built in, so settings read the same colours on every machine.
#include "VrColour.h"

#include "VrColourNames.h"
#include "VrAscii.h"
#include "VrSettings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Longest text considered, after white space is removed.
constexpr size_t MaxColourText = 99;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// count digits from text as one number; false when one is not a hexadecimal digit.
bool hexValue(const char* text, int count, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        int digit = hexDigit(text[i]);
        if (digit < 0)
            return false;
        value = value * 16 + uint32_t(digit);
    }
    return true;
}

VrColour fromHex(const char* digits, size_t length)
{
    // Digits per channel, the channels given (3 without alpha) and the divisor to 8 bits; the
    // 1-digit form multiplies by 17 instead.
    int perChannel = 0, channels = 0;
    uint32_t divisor = 1;
    switch (length) {
    case 3: perChannel = 1; channels = 3; break;
    case 4: perChannel = 1; channels = 4; break;
    case 6: perChannel = 2; channels = 3; break;
    case 8: perChannel = 2; channels = 4; break;
    case 9: perChannel = 3; channels = 3; divisor = 16; break;
    case 12: perChannel = 4; channels = 3; divisor = 257; break;
    case 16: perChannel = 4; channels = 4; divisor = 257; break;
    default: return 0;
    }
    uint32_t value[4] = {0, 0, 0, 255};
    for (int c = 0; c < channels; ++c) {
        if (!hexValue(digits + c * perChannel, perChannel, value[c]))
            return 0;
        value[c] = perChannel == 1 ? value[c] * 17 : value[c] / divisor;
    }
    return makeColour(value[0], value[1], value[2], value[3]);
}

VrColour fromName(const char* name)
{
    const VrColourName* first = std::begin(vrColourNames);
    const VrColourName* last = std::end(vrColourNames);
    const VrColourName* found = std::lower_bound(
        first, last, name, [](const VrColourName& entry, const char* key) { return std::strcmp(entry.lower, key) < 0; });
    return found != last && std::strcmp(found->lower, name) == 0 ? found->colour : 0;
}

uint32_t raise(uint32_t channel)
{
    channel = std::max(channel, 31u);
    return channel < 192 ? channel * 133 / 100 : 255;
}

// Settings read colour entries through this reader from the start.
[[maybe_unused]] const bool readerInstalled = (VrSettings::setColourNameReader(colourFromName), true);

}

VrColour makeHiliteColor(VrColour c)
{
    return makeColour(raise(colourRed(c)), raise(colourGreen(c)), raise(colourBlue(c)));
}

VrColour makeShadowColor(VrColour c)
{
    return makeColour(colourRed(c) * 66 / 100, colourGreen(c) * 66 / 100, colourBlue(c) * 66 / 100);
}

VrColour colourFromName(const char* text)
{
    if (!text)
        return 0;
    char compact[MaxColourText + 1];
    size_t length = 0;
    for (const char* p = text; *p && length < MaxColourText; ++p)
        if (!VrAscii::isSpace(*p))
            compact[length++] = *p;
    compact[length] = '\0';
    if (compact[0] == '#')
        return fromHex(compact + 1, length - 1);
    for (size_t i = 0; i < length; ++i)
        compact[i] = VrAscii::lower(compact[i]);
    return fromName(compact);
}
