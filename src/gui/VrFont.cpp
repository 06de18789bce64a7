// VrFont: font descriptions in their text forms, matching through the platform's font
// service with the settings' substitutions, and the metrics of the font found.
#include "VrFont.h"

#include "VrApp.h"
#include "VrFontException.h"
#include "VrOutput.h"
#include "VrRegistry.h"
#include "VrStream.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Holds two sets of font values: the wanted ones, which the constructors, setFont, init and load
// fill from text, a description or a stream, and the actual ones, which create reads back from the
// font the platform opened. Changing the wanted values does not touch an open font. create returns
// at once while one is held, so a new description takes effect after destroy or detach and another
// create. The metric calls answer from the open font, or with simple substitutes while there is
// none. Sizes are kept in tenths of a point and turned into pixels for the platform.
VR_IMPLEMENT(VrFont, VrId)

namespace {

// One spelling and its number. A name may stand for different numbers in different tables: "n" is
// 400 as a weight, 1 as a slant and 30 as a set width.
struct NamedValue {
    const char* name;
    uint32_t value;
};

const NamedValue weights[] = {
    {"thin", 100},     {"extralight", 200}, {"light", 300},  {"normal", 400}, {"regular", 400}, {"medium", 500},
    {"demibold", 600}, {"bold", 700},       {"extrabold", 800}, {"heavy", 900}, {"black", 900},  {"b", 700},
    {"l", 300},        {"n", 400},          {"r", 400},      {"m", 500},
};

const NamedValue slants[] = {
    {"regular", 1}, {"italic", 2}, {"oblique", 3}, {"normal", 1}, {"reverse italic", 4}, {"reverse oblique", 5},
    {"r", 1},       {"n", 1},      {"i", 2},       {"o", 3},      {"ri", 4},             {"ro", 5},
};

const NamedValue setWidths[] = {
    {"ultracondensed", 10}, {"extracondensed", 20}, {"condensed", 30}, {"narrow", 30},        {"compressed", 30},
    {"semicondensed", 40},  {"medium", 50},         {"normal", 50},    {"regular", 50},       {"semiexpanded", 60},
    {"expanded", 70},       {"wide", 80},           {"extraexpanded", 80}, {"ultraexpanded", 90}, {"n", 30},
    {"r", 50},              {"c", 30},              {"w", 80},         {"m", 50},             {"x", 70},
};

const NamedValue encodings[] = {
    {"iso8859-1", 1},   {"iso8859-2", 2},   {"iso8859-3", 3},     {"iso8859-4", 4},   {"iso8859-5", 5},
    {"iso8859-6", 6},   {"iso8859-7", 7},   {"iso8859-8", 8},     {"iso8859-9", 9},   {"iso8859-10", 10},
    {"iso8859-11", 11}, {"iso8859-13", 13}, {"iso8859-14", 14},   {"iso8859-15", 15}, {"iso8859-16", 16},
    {"koi8", 17},       {"koi8-r", 18},     {"koi8-u", 19},       {"koi8-unified", 20}, {"cp437", 437},
    {"cp850", 850},     {"cp851", 851},     {"cp852", 852},       {"cp855", 855},     {"cp856", 856},
    {"cp857", 857},     {"cp860", 860},     {"cp861", 861},       {"cp862", 862},     {"cp863", 863},
    {"cp864", 864},     {"cp865", 865},     {"cp866", 866},       {"cp869", 869},     {"cp870", 870},
    {"cp874", 874},     {"cp1250", 1250},   {"cp1251", 1251},     {"cp1252", 1252},   {"cp1253", 1253},
    {"cp1254", 1254},   {"cp1255", 1255},   {"cp1256", 1256},     {"cp1257", 1257},   {"cp1258", 1258},
    {"ascii", 1},
};

// Longest field of the comma form that is looked at; longer ones are cut there.
constexpr size_t MaxField = 63;

// A decimal number, 0 when the text is none.
uint32_t decimal(const std::string& text)
{
    // strtoul alone would accept "-5" and wrap it to a huge value, so the text must start with a
    // digit. Trailing text is ignored: "12pt" gives 12.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    // strtoul answers ULONG_MAX on overflow; the clamp keeps the cast from dropping the high bits
    // of a large number.
    return uint32_t(std::min<unsigned long>(value, UINT32_MAX));
}

// Looks the text up without regard to case, then falls back to reading it as a number. With
// weights, "Bold" gives 700, "650" gives 650, and an unknown word or an empty field gives 0.
template <size_t N>
uint32_t named(const NamedValue (&table)[N], const std::string& text)
{
    for (const NamedValue& entry : table)
        if (strcasecmp(entry.name, text.c_str()) == 0)
            return entry.value;
    return decimal(text);
}

// The text between first and last without surrounding white space, at most limit characters.
std::string trimmed(const char* first, const char* last, size_t limit = MaxField)
{
    while (first < last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(last[-1])))
        --last;
    // The cut comes after trimming, so leading spaces do not use up the limit.
    return std::string(first, std::min<size_t>(size_t(last - first), limit));
}

}

// Nine points at normal weight; create falls back to this when the wanted font cannot be opened.
VrFontDesc VrFont::defaultDesc()
{
    VrFontDesc desc;
    desc.size = 90;
    desc.weight = 400;
    desc.slant = SlantRegular;
    desc.hints = FontSwiss;
    return desc;
}

VrFont::VrFont() = default;

VrFont::VrFont(VrApp* application, const VrFontDesc& description) : VrId(application)
{
    init(description);
}

// The answer of setFont is not looked at: a null or empty text gives a font with an empty face and
// zero values.
VrFont::VrFont(VrApp* application, const char* description) : VrId(application)
{
    setFont(description);
}

VrFont::~VrFont()
{
    destroy();
}

void VrFont::clearWanted()
{
    wantedFace = "";
    wantedSize = wantedWeight = wantedSlant = wantedSetWidth = wantedEncoding = hints = 0;
}

// Tries three forms in turn: the bracketed one that getFont writes, a bare name without a comma,
// and comma-separated fields. "Helvetica,120,bold,i" gives size 120, weight 700 and slant 2, and
// leaves set width, encoding and hints at 0.
bool VrFont::setFont(const char* text)
{
    // Cleared before the text is looked at, so a null or empty text answers false with the
    // previous description already gone.
    clearWanted();
    if (!text || !*text)
        return false;
    // The face is read into a bounded buffer: at most FaceSize - 1 characters.
    char face[VrFontDesc::FaceSize] = {};
    unsigned size = 0, weight = 0, slant = 0, encoding = 0, setwidth = 0, hintBits = 0;
    // Accepted when the face and six numbers are read. A partial match falls through to the other
    // forms, which is why the values go into locals first. Encoding stands before set width here,
    // as in getFont; the comma form has them the other way round.
    if (std::sscanf(text, "[%103[^]]] %u %u %u %u %u %u", face, &size, &weight, &slant, &encoding, &setwidth,
                    &hintBits) == 7) {
        wantedFace = face;
        wantedSize = size;
        wantedWeight = weight;
        wantedSlant = slant;
        wantedEncoding = encoding;
        wantedSetWidth = setwidth;
        hints = hintBits;
        return true;
    }
    const char* end = text + std::strlen(text);
    if (!std::strchr(text, ',')) {
        wantedFace = trimmed(text, end, VrFontDesc::FaceSize - 1).c_str();
        // The hint makes requestFor hand the name over as it is, without size or weight, and makes
        // create skip the substitutions.
        hints = FontPlainName;
        return true;
    }
    std::string fields[7];
    const char* start = text;
    // Fields after the seventh are ignored; those not reached stay empty and become 0 in the
    // conversions below.
    for (int i = 0; i < 7 && start; ++i) {
        const char* comma = std::strchr(start, ',');
        const char* stop = comma ? comma : end;
        fields[i] = trimmed(start, stop, i == 0 ? VrFontDesc::FaceSize - 1 : MaxField);
        start = comma ? comma + 1 : nullptr;
    }
    wantedFace = fields[0].c_str();
    wantedSize = decimal(fields[1]);
    wantedWeight = named(weights, fields[2]);
    wantedSlant = named(slants, fields[3]);
    wantedSetWidth = named(setWidths, fields[4]);
    wantedEncoding = named(encodings, fields[5]);
    hints = decimal(fields[6]);
    return true;
}

VrString VrFont::getFont() const
{
    VrString text;
    text.format("[%s] %u %u %u %u %u %u", wantedFace.text(), wantedSize, wantedWeight, wantedSlant, wantedEncoding,
                wantedSetWidth, hints);
    return text;
}

void VrFont::init(const VrFontDesc& description)
{
    char face[VrFontDesc::FaceSize];
    std::memcpy(face, description.face, sizeof face);
    // The caller's array may be filled to its last byte, so the copy is terminated here before it
    // is read as a string.
    face[sizeof face - 1] = '\0';
    wantedFace = face;
    wantedSize = description.size;
    wantedWeight = description.weight;
    wantedSlant = description.slant;
    wantedSetWidth = description.setwidth;
    wantedEncoding = description.encoding;
    hints = description.hints;
}

VrFontDesc VrFont::getFontDesc() const
{
    VrFontDesc desc;
    std::strncpy(desc.face, wantedFace.text(), sizeof desc.face - 1);
    desc.size = wantedSize;
    desc.weight = wantedWeight;
    desc.slant = wantedSlant;
    desc.setwidth = wantedSetWidth;
    desc.encoding = wantedEncoding;
    desc.hints = hints;
    return desc;
}

namespace {

// Generic families for the family hints, the first hint set winning.
const char* genericFamily(uint32_t hints)
{
    if (hints & FontDecorative)
        return "fantasy";
    if (hints & FontModern)
        return "monospace";
    if (hints & FontRoman)
        return "serif";
    if (hints & FontScript)
        return "cursive";
    if (hints & FontSwiss)
        return "sans-serif";
    // Fixed pitch matters here when no family hint is set. FontRoman with FontFixedPitch still
    // gives "serif", and the pitch is asked for through the request's own flag.
    return (hints & FontFixedPitch) ? "monospace" : "sans-serif";
}

// The face is passed apart from the description because create may have substituted another name
// for it.
VrFontRequest requestFor(const VrFontDesc& desc, const char* face, double dpi)
{
    VrFontRequest request;
    if (desc.hints & FontPlainName) {
        request.plainName = face;
        return request;
    }
    request.face = face;
    request.family = genericFamily(desc.hints);
    // Tenths of a point to pixels, rounded as the point size is scaled on every platform.
    request.pixelSize = desc.size ? std::floor(desc.size * dpi / 720.0 + 0.5) : 0;
    // The wanted values can be any 32-bit number read from a text or a stream, so they are bounded
    // before the cast to int. 5 and 90 are the highest values in the slant and set width tables.
    request.weight = int(std::min<uint32_t>(desc.weight, 1000));
    request.slant = int(std::min<uint32_t>(desc.slant, 5));
    request.setWidth = int(std::min<uint32_t>(desc.setwidth, 90));
    request.fixedPitch = (desc.hints & FontFixedPitch) != 0;
    // When both hints of a pair are set, fixed pitch wins over variable, and below, scalable wins
    // over bitmap.
    request.variablePitch = !request.fixedPitch && (desc.hints & FontVariablePitch) != 0;
    request.preferScalable = (desc.hints & (FontScalablePreferred | FontOutlinePreferred)) != 0;
    request.preferBitmap = !request.preferScalable && (desc.hints & FontRasterPreferred) != 0;
    return request;
}

}

void VrFont::create()
{
    // Returning quietly without an open display leaves the wanted values in place, so create can
    // be called again later.
    if (native || !app || !app->isDisplayOpen() || !app->platform())
        return;
    VrGraphics& graphics = app->platform()->graphics();
    double dpi = graphics.dotsPerInch();
    VrFontDesc desc = getFontDesc();
    // The settings may name another face for this one.
    std::string face = wantedFace.text();
    // The substitute goes into the request alone. wantedFace keeps the name asked for, so getFont
    // and save still give that one.
    if (!face.empty() && !(hints & FontPlainName))
        if (const char* substitute = app->reg().readStringEntry("FONTSUBSTITUTIONS", face.c_str(), nullptr))
            face = std::string(substitute).substr(0, VrFontDesc::FaceSize - 1);
    native = graphics.openFont(requestFor(desc, face.c_str(), dpi));
    if (!native) {
        // A font name from the settings that the font service cannot read must not end the
        // program: it is told, and the default font is used.
        printWarning("%s::create: cannot use font \"%s\"; using the default font.\n", className(), wantedFace.text());
        VrFontDesc fallback = defaultDesc();
        native = graphics.openFont(requestFor(fallback, fallback.face, dpi));
        if (!native)
            throw VrFontException("unable to create font");
    }
    // The handle is the address of the object that native owns, so it must be cleared wherever
    // native is reset.
    nativeHandle = Handle(native.get());
    actualFace = native->family().c_str();
    // The reverse of the conversion in requestFor. At 96 dots per inch size 90 becomes 12 pixels
    // and comes back as 90, but 100 becomes 13 pixels and is reported as 98, so actualSize can
    // differ from wantedSize.
    actualSize = uint32_t(std::floor(native->pixelSize() * 720.0 / dpi + 0.5));
    actualWeight = uint32_t(std::max(native->weight(), 0));
    // The lowest slant reported is 1, which is regular in the slants table.
    actualSlant = uint32_t(std::max(native->slant(), 1));
    actualSetWidth = uint32_t(std::max(native->setWidth(), 0));
    // Text is Unicode throughout, so the font has no encoding of its own to report.
    actualEncoding = 0;
}

// Abandons the font even while the display is open, where destroy would let the object go in the
// normal way.
void VrFont::detach()
{
    if (native)
        native->abandon();
    native.reset();
    nativeHandle = 0;
}

// May be called repeatedly, as the destructor does after an earlier destroy: with native empty it
// just clears the handle again.
void VrFont::destroy()
{
    // Once the display is closed its fonts are gone with it.
    if (native && !(app && app->isDisplayOpen()))
        native->abandon();
    native.reset();
    nativeHandle = 0;
}

int32_t VrFont::getFontHeight() const
{
    // Without a font the metrics describe a cell of height 1, ascent 1 and descent 0, and
    // getTextWidth counts one unit for each byte.
    return native ? native->ascent() + native->descent() : 1;
}

int32_t VrFont::getFontAscent() const
{
    return native ? native->ascent() : 1;
}

int32_t VrFont::getFontDescent() const
{
    return native ? native->descent() : 0;
}

int32_t VrFont::getTextWidth(const char* text, uint32_t length) const
{
    // A null text is let through when the length is 0, since there is nothing to read.
    if (!text && length)
        fatalError("%s::getTextWidth: NULL string argument\n", className());
    if (!native)
        return int32_t(std::min<uint32_t>(length, INT32_MAX));
    return native->textWidth(text, int(std::min<uint32_t>(length, INT32_MAX)));
}

int32_t VrFont::getTextWidth(const VrString& text) const
{
    return getTextWidth(text.text(), uint32_t(text.length()));
}

bool VrFont::isFontMono() const
{
    return native ? native->fixedPitch() : (hints & FontFixedPitch) != 0;
}

void VrFont::save(VrStream& stream) const
{
    VrId::save(stream);
    // load reads the values in this same order. The actual values are left out because create
    // finds them anew.
    stream << wantedFace << wantedSize << wantedWeight << wantedSlant << wantedSetWidth << wantedEncoding << hints;
}

void VrFont::load(VrStream& stream)
{
    VrId::load(stream);
    // Opens nothing: the font for the loaded values comes with the next create.
    stream >> wantedFace >> wantedSize >> wantedWeight >> wantedSlant >> wantedSetWidth >> wantedEncoding >> hints;
}
