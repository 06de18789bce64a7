// Fonts on X11: a fontconfig pattern from the request, the best match opened with Xft, and
// what was found read back into the library's numbers.
#include "platform/x11/VrX11Font.h"

#include "platform/x11/VrX11Graphics.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Library slants to fontconfig's; the reversed ones have no face of their own.
int fcSlant(int slant)
{
    switch (slant) {
    case 2:
    case 4:
        return FC_SLANT_ITALIC;
    case 3:
    case 5:
        return FC_SLANT_OBLIQUE;
    default:
        return FC_SLANT_ROMAN;
    }
}

// The way back is not exact: a request for slant 4 opens an italic face and reads back as 2.
// Anything neither italic nor oblique counts as upright, 1.
int librarySlant(int slant)
{
    if (slant == FC_SLANT_ITALIC)
        return 2;
    if (slant == FC_SLANT_OBLIQUE)
        return 3;
    return 1;
}

// fontconfig's widths are percentages: 50 ultra-condensed to 200 ultra-expanded.
int fcWidth(int setWidth)
{
    static const int widths[] = {FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
                                 FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
                                 FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
    // Library widths run from 10 to 90 in tens, with 50 as normal, and are rounded to the nearest
    // step: 44 gives step 4, 45 gives step 5. The clamp keeps values such as 3 or 200 inside the
    // table.
    int step = std::clamp((setWidth + 5) / 10, 1, 9);
    return widths[step - 1];
}

int libraryWidth(int width)
{
    static const int widths[] = {FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
                                 FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
                                 FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
    // The search starts at normal width and moves only to a strictly closer entry, so a tie keeps
    // the one already held. A width of 80 is 5 from condensed (75) and 7 from semi-condensed (87),
    // so it gives index 2 and the result 30.
    int best = 4;
    for (int i = 0; i < 9; ++i)
        if (std::abs(widths[i] - width) < std::abs(widths[best] - width))
            best = i;
    return (best + 1) * 10;
}

// The caller owns the pattern and must destroy it. A plain name overrides all other fields of the
// request, and null means that it could not be parsed.
FcPattern* patternFor(const VrFontRequest& request)
{
    if (!request.plainName.empty()) {
        // A whole name: an X logical font description, or fontconfig's own syntax.
        const char* name = request.plainName.c_str();
        if (name[0] == '-')
            return XftXlfdParse(name, False, False);
        return FcNameParse(reinterpret_cast<const FcChar8*>(name));
    }
    FcPattern* pattern = FcPatternCreate();
    if (!request.face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
    // The generic family comes after the face, so it only catches a face that is missing.
    if (!request.family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    // Here and below, a field of zero or less is left out, so that fontconfig's own defaults
    // decide.
    if (request.pixelSize > 0)
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.pixelSize);
    // fontconfig has its own weight scale, on which 400 becomes 80 and 700 becomes 200.
    if (request.weight > 0)
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
    if (request.slant > 0)
        FcPatternAddInteger(pattern, FC_SLANT, fcSlant(request.slant));
    if (request.setWidth > 0)
        FcPatternAddInteger(pattern, FC_WIDTH, fcWidth(request.setWidth));
    // Fixed pitch wins when both flags are set. Like the other properties it steers the match but
    // does not guarantee it.
    if (request.fixedPitch)
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    else if (request.variablePitch)
        FcPatternAddInteger(pattern, FC_SPACING, FC_PROPORTIONAL);
    if (request.preferScalable)
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    else if (request.preferBitmap)
        FcPatternAddBool(pattern, FC_SCALABLE, FcFalse);
    return pattern;
}

}

std::unique_ptr<VrX11Font> VrX11Font::open(VrX11Graphics& graphics, int screen, const VrFontRequest& request)
{
    FcPattern* pattern = patternFor(request);
    if (!pattern)
        return nullptr;
    Display* display = graphics.display();
    FcValue dpi{};
    // A plain name may bring its own resolution, which is kept; otherwise the one from the
    // graphics applies.
    if (FcPatternGet(pattern, FC_DPI, 0, &dpi) != FcResultMatch)
        FcPatternAddDouble(pattern, FC_DPI, graphics.dotsPerInch());
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(display, screen, pattern, &result);
    // The match is a pattern of its own, so the request's pattern is released here for success and
    // failure alike.
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    // The font takes the matched pattern over.
    XftFont* opened = XftFontOpenPattern(display, match);
    if (!opened) {
        // Xft takes the pattern over only when opening succeeds, so after a failure it is still
        // ours to destroy.
        FcPatternDestroy(match);
        return nullptr;
    }
    return std::unique_ptr<VrX11Font>(new VrX11Font(display, opened));
}

// Reads the properties of the face that was opened, which may differ from the request. A property
// the pattern lacks keeps the default from the class.
VrX11Font::VrX11Font(Display* xDisplay, XftFont* opened) : display(xDisplay), font(opened)
{
    FcPattern* found = font->pattern;
    FcChar8* name = nullptr;
    // The string belongs to the pattern, so it is copied.
    if (FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch && name)
        foundFamily = reinterpret_cast<const char*>(name);
    double size = 0;
    if (FcPatternGetDouble(found, FC_PIXEL_SIZE, 0, &size) == FcResultMatch)
        foundPixelSize = size;
    else
        foundPixelSize = font->ascent + font->descent;
    int value = 0;
    if (FcPatternGetInteger(found, FC_WEIGHT, 0, &value) == FcResultMatch)
        foundWeight = FcWeightToOpenType(value);
    if (FcPatternGetInteger(found, FC_SLANT, 0, &value) == FcResultMatch)
        foundSlant = librarySlant(value);
    if (FcPatternGetInteger(found, FC_WIDTH, 0, &value) == FcResultMatch)
        foundSetWidth = libraryWidth(value);
    // Character-cell fonts rank above FC_MONO and count as fixed pitch too; dual-width fonts rank
    // below it and do not.
    if (FcPatternGetInteger(found, FC_SPACING, 0, &value) == FcResultMatch)
        monospaced = value >= FC_MONO;
}

VrX11Font::~VrX11Font()
{
    // After abandon() the pointer is null and nothing is closed.
    if (font)
        XftFontClose(display, font);
}

bool VrX11Font::isUtf8(const char* text, int length)
{
    int characters = 0, widest = 0;
    return FcUtf8Len(reinterpret_cast<const FcChar8*>(text), length, &characters, &widest) != FcFalse;
}

// The start must lie on a character boundary. If a two-byte character occupies bytes 127 and 128,
// the end steps back from 128 to 127 and the next piece begins with the whole character. The end
// stays at least one byte past the start, so a loop over the pieces always advances.
int VrX11Font::pieceEnd(const char* text, int length, int from, bool utf8)
{
    int end = std::min(length, from + MaxPieceBytes);
    if (utf8)
        while (end < length && end > from + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            end--;
    return end;
}

int VrX11Font::pieceWidth(const char* text, int length, bool utf8) const
{
    XGlyphInfo extents{};
    if (utf8)
        XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text), length, &extents);
    else
        XftTextExtents8(display, font, reinterpret_cast<const FcChar8*>(text), length, &extents);
    // The advance, not the inked width, so that pieces add up as they are laid end to end.
    return extents.xOff;
}

int VrX11Font::textWidth(const char* text, int length) const
{
    if (!text || length <= 0)
        return 0;
    // Decided once for the whole text: a single invalid byte makes all of it Latin-1, and testing
    // piece by piece could mix both readings.
    const bool utf8 = isUtf8(text, length);
    // The wide sum cannot overflow on long texts; it is clamped to int at the end.
    long long total = 0;
    for (int from = 0; from < length;) {
        const int end = pieceEnd(text, length, from, utf8);
        total += pieceWidth(text + from, end - from, utf8);
        from = end;
    }
    return int(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes while reading its configuration, once per process and out of
// our reach; sanitizer builds tell their leak checker, so that it reports the library's own.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker finds this function by its exact name, hence the C linkage. The rule covers
    // every allocation made through fontconfig, so a pattern we forgot to destroy would go
    // unreported as well.
    return "leak:libfontconfig.so\n";
}
#endif
