// Colours from names and "#" notations, the border shades, and the built-in stipples.
#include "VrColour.h"
#include "VrDC.h"
#include "VrSettings.h"
#include "VrTestLocale.h"

#include <gtest/gtest.h>

#include <bit>

TEST(Colour, FromNamesAndHexNotations)
{
    struct Case {
        const char* text;
        VrColour colour;
    };
    const Case cases[] = {
        {"#fff", 0xFFFFFFFFu},
        {"#ff000080", 0x800000FFu},        // half-transparent red
        {"#1234", 0x44332211u},            // one digit a channel with alpha, each times 17
        {"#102030", 0xFF302010u},
        {"#100200300", 0xFF302010u},       // three digits a channel, divided by 16
        {"#101020203030", 0xFF302010u},    // four digits a channel, divided by 257
        {"#1010202030304040", 0x40302010u},
        {"#12345", 0},                      // no such length
        {"#ggg", 0},                        // not hexadecimal
        {"#", 0},
        {"navy blue", 0xFF800000u},         // white space is ignored
        {"NAVYBLUE", 0xFF800000u},          // and so is case
        {"NavyBlue", 0xFF800000u},
        {"AliceBlue", 0xFFFFF8F0u},
        {"YellowGreen", 0xFF32CD9Au},
        {"gray50", 0xFF7F7F7Fu},
        {"Grey100", 0xFFFFFFFFu},
        {"  dark  slate  gray ", 0xFF4F4F2Fu},
        {"None", 0},
        {"nosuch", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourFromName(c.text), c.colour) << '"' << c.text << '"';
    EXPECT_EQ(colourFromName(nullptr), 0u);
}

// Names match by ASCII case whatever the locale: a Turkish one lowers 'I' otherwise.
TEST(Colour, NamesMatchUnderATurkishLocale)
{
    for (const char* name : {VrTestLocale::TurkishUtf8, VrTestLocale::TurkishLatin5}) {
        SCOPED_TRACE(name);
        VrTestLocale locale(name);
        VR_REQUIRE_LOCALE(locale);
        EXPECT_EQ(colourFromName("IVORY"), colourFromName("ivory"));
        EXPECT_NE(colourFromName("IVORY"), 0u);
        EXPECT_EQ(colourFromName("LIGHT PINK"), colourFromName("lightpink"));
        EXPECT_NE(colourFromName("LIGHT PINK"), 0u);
    }
}

TEST(Colour, OverlongTextIsCutAtNinetyNineCharacters)
{
    // A name padded past the limit is cut, so it no longer names anything; white space does
    // not count toward the limit.
    std::string padded = "red" + std::string(200, 'x');
    EXPECT_EQ(colourFromName(padded.c_str()), 0u);
    std::string spaced = std::string(500, ' ') + "red";
    EXPECT_EQ(colourFromName(spaced.c_str()), 0xFF0000FFu);
}

TEST(Colour, SettingsReadColourEntriesByName)
{
    VrSettings settings;
    settings.writeStringEntry("S", "back", "LightSteelBlue");
    EXPECT_EQ(settings.readColorEntry("S", "back", 7), 0xFFDEC4B0u);
}

TEST(Colour, HighlightAndShadowShades)
{
    EXPECT_EQ(makeHiliteColor(makeColour(20, 100, 200)), makeColour(41, 133, 255));
    EXPECT_EQ(makeShadowColor(makeColour(255, 0, 100)), makeColour(168, 0, 66));
    VrColour base = makeColour(212, 208, 200);
    EXPECT_EQ(makeHiliteColor(base), makeColour(255, 255, 255));
    EXPECT_EQ(makeShadowColor(base), makeColour(139, 137, 132));
    // The shades are opaque whatever the alpha given.
    EXPECT_EQ(colourAlpha(makeShadowColor(0x10203040u)), 255u);
}

TEST(Stipple, PatternNHasSixtyFourMinusFourNPixelsSet)
{
    for (uint32_t n = 0; n <= 16; ++n) {
        int set = 0;
        for (int row = 0; row < 8; ++row)
            set += std::popcount(vrStipplePattern(n)[row]);
        EXPECT_EQ(set, int(64 - 4 * n)) << "pattern " << n;
    }
}
