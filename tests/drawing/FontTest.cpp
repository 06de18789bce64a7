// Font descriptions in their text forms, matching through fontconfig, the settings' face
// substitutions, and a bad "normalfont" setting that falls back to the default font.
#include "DrawingFixture.h"

#include "VrFont.h"
#include "VrRegistry.h"
#include "VrTestLocale.h"

#include <cstring>
#include <string>

TEST(FontDescription, CommaFormWithNamedFields)
{
    VrFont font(nullptr, "Arial,100,bold,italic");
    EXPECT_EQ(font.getName(), "Arial");
    EXPECT_EQ(font.getSize(), 100u);
    EXPECT_EQ(font.getWeight(), 700u);
    EXPECT_EQ(font.getSlant(), 2u);

    // Set width, then encoding, then hints; names ignore case, empty fields are 0.
    ASSERT_TRUE(font.setFont(" DejaVu Sans , 120 , , Reverse Italic , condensed , ISO8859-2 , 64"));
    EXPECT_EQ(font.getName(), "DejaVu Sans");
    EXPECT_EQ(font.getSize(), 120u);
    EXPECT_EQ(font.getWeight(), 0u);
    EXPECT_EQ(font.getSlant(), 4u);
    EXPECT_EQ(font.getSetWidth(), 30u);
    EXPECT_EQ(font.getEncoding(), 2u);
    EXPECT_EQ(font.getHints(), 64u);

    ASSERT_TRUE(font.setFont("x,90,650,7,55,cp1252"));
    EXPECT_EQ(font.getWeight(), 650u);
    EXPECT_EQ(font.getSlant(), 7u);
    EXPECT_EQ(font.getSetWidth(), 55u);
    EXPECT_EQ(font.getEncoding(), 1252u);
}

// Field words match by ASCII case whatever the locale: a Turkish one lowers 'I' otherwise.
TEST(FontDescription, CommaFormWordsMatchUnderATurkishLocale)
{
    for (const char* name : {VrTestLocale::TurkishUtf8, VrTestLocale::TurkishLatin5}) {
        SCOPED_TRACE(name);
        VrTestLocale locale(name);
        VR_REQUIRE_LOCALE(locale);
        VrFont font(nullptr, "Face,100,BOLD,ITALIC,CONDENSED,ISO8859-9");
        EXPECT_EQ(font.getWeight(), 700u);
        EXPECT_EQ(font.getSlant(), 2u);
        EXPECT_EQ(font.getSetWidth(), 30u);
        EXPECT_EQ(font.getEncoding(), 9u);
        ASSERT_TRUE(font.setFont("Face,100,,REVERSE OBLIQUE"));
        EXPECT_EQ(font.getSlant(), 5u);
    }
}

TEST(FontDescription, BracketFormReadsEncodingBeforeSetWidth)
{
    VrFont font(nullptr, "[Courier New] 90 400 1 0 0 1");
    EXPECT_EQ(font.getName(), "Courier New");
    EXPECT_EQ(font.getSize(), 90u);
    EXPECT_EQ(font.getWeight(), 400u);
    EXPECT_EQ(font.getSlant(), 1u);
    EXPECT_EQ(font.getHints(), uint32_t(FontFixedPitch));

    ASSERT_TRUE(font.setFont("[Face] 1 2 3 4 5 6"));
    EXPECT_EQ(font.getEncoding(), 4u);
    EXPECT_EQ(font.getSetWidth(), 5u);
    // The bracket form written back reads back the same.
    VrFont copy(nullptr, font.getFont().text());
    EXPECT_EQ(copy.getFont(), font.getFont());
}

// Whatever face a description holds, its bracket form reads back to the same description: a "]"
// or a backslash in the face is escaped, an empty face is allowed.
TEST(FontDescription, BracketFormReadsBackEveryFace)
{
    const char* const descriptions[] = {
        "]", "\n", "a]b", "[", "[x", "x[y]z", "back\\slash", "ends\\", "\\]", "]]", "[] 1 2 3 4 5 6",
        "[\\]] 1 2 3 4 5 6", "tab\tinside,100,bold", " ,90",
    };
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        VrFont font(nullptr, description);
        const VrString written = font.getFont();
        VrFont copy(nullptr, written.text());
        EXPECT_EQ(copy.getFont(), written);
        EXPECT_EQ(copy.getName(), font.getName());
        EXPECT_EQ(copy.getHints(), font.getHints());
        EXPECT_EQ(copy.getSize(), font.getSize());
    }
    VrFont escaped(nullptr, "[\\]] 1 2 3 4 5 6");
    EXPECT_EQ(escaped.getName(), "]");
    VrFont empty(nullptr, "\n");
    EXPECT_EQ(empty.getFont(), "[] 0 0 0 0 0 256");
    // Longer than a description holds, the bracket text is no bracket form.
    VrFont tooLong(nullptr, ("[" + std::string(104, 'f') + "] 1 2 3 4 5 6").c_str());
    EXPECT_EQ(tooLong.getHints(), uint32_t(FontPlainName));
}

TEST(FontDescription, PlainNameAndEmptyText)
{
    VrFont font(nullptr, "fixed");
    EXPECT_EQ(font.getName(), "fixed");
    EXPECT_EQ(font.getHints(), uint32_t(FontPlainName));
    // Every wanted value is cleared before an empty text is refused.
    EXPECT_FALSE(font.setFont(""));
    EXPECT_EQ(font.getName(), "");
    EXPECT_EQ(font.getHints(), 0u);
    EXPECT_FALSE(font.setFont(nullptr));
}

TEST(FontDescription, ParsingIsBounded)
{
    // A face longer than the description record holds is cut, in every form.
    std::string longFace(5000, 'f');
    VrFont bracket(nullptr, ("[" + longFace + "] 90 400 1 0 0 0").c_str());
    EXPECT_LT(bracket.getName().length(), VrFontDesc::FaceSize);
    VrFont comma(nullptr, (longFace + ",90").c_str());
    EXPECT_EQ(comma.getName().length(), VrFontDesc::FaceSize - 1);
    EXPECT_EQ(comma.getSize(), 90u);
    VrFont plain(nullptr, longFace.c_str());
    EXPECT_EQ(plain.getName().length(), VrFontDesc::FaceSize - 1);
    // Fields beyond the seventh, and overlong field texts, are ignored.
    VrFont many(nullptr, ("a,1,2,3,4,5,6,7,8,9," + std::string(1000, ',') + longFace).c_str());
    EXPECT_EQ(many.getHints(), 6u);
    VrFont hugeNumber(nullptr, "a,99999999999999999999999");
    EXPECT_EQ(hugeNumber.getSize(), UINT32_MAX);
}

TEST(FontDescription, MetricsBeforeCreate)
{
    VrFont font(nullptr, "Sans,90");
    EXPECT_EQ(font.getFontHeight(), 1);
    EXPECT_EQ(font.getFontAscent(), 1);
    EXPECT_EQ(font.getTextWidth("abc", 3), 3);
}

using FontTest = DrawingTest;

TEST_F(FontTest, MatchesThroughFontconfigWithTheMetricsOfTheFontFound)
{
    start();
    VrFont mono(app.get(), "[Courier New] 90 400 1 0 0 1");
    mono.create();
    ASSERT_TRUE(mono.isCreated());
    // Debian has no Courier New: the fixed-pitch wish finds a monospaced face.
    EXPECT_TRUE(mono.isFontMono());
    EXPECT_EQ(mono.getTextWidth("i", 1), mono.getTextWidth("W", 1));
    EXPECT_EQ(mono.getFontHeight(), mono.getFontAscent() + mono.getFontDescent());
    EXPECT_GT(mono.getFontAscent(), 1);
    EXPECT_FALSE(mono.getActualName().isEmpty());
    EXPECT_NEAR(double(mono.getActualSize()), 90.0, 10.0);

    VrFont sans(app.get(), "DejaVu Sans,120,bold");
    sans.create();
    EXPECT_EQ(sans.getActualName(), "DejaVu Sans");
    EXPECT_EQ(sans.getActualWeight(), 700u);
    EXPECT_FALSE(sans.isFontMono());
    EXPECT_LT(sans.getTextWidth("i", 1), sans.getTextWidth("W", 1));
    // UTF-8 text is measured by its characters; bytes that are not UTF-8 are read as Latin-1.
    EXPECT_EQ(sans.getTextWidth("\xc3\xa9", 2), sans.getTextWidth("\xe9", 1));
    EXPECT_GT(sans.getTextWidth("\xc3\xa9", 2), 0);

    // A plain name is a fontconfig name on this system.
    VrFont plain(app.get(), "DejaVu Serif:italic");
    plain.create();
    EXPECT_EQ(plain.getActualName(), "DejaVu Serif");
    EXPECT_EQ(plain.getActualSlant(), 2u);
}

TEST_F(FontTest, SettingsSubstituteFaces)
{
    app->reg().writeStringEntry("FONTSUBSTITUTIONS", "Helvetica", "DejaVu Serif");
    start();
    VrFont font(app.get(), "Helvetica,100");
    font.create();
    EXPECT_EQ(font.getName(), "Helvetica");
    EXPECT_EQ(font.getActualName(), "DejaVu Serif");
}

TEST_F(FontTest, BadNormalFontSettingFallsBackToTheDefaultFont)
{
    // A font name the font service cannot read used to end the program at create.
    app->reg().writeStringEntry("SETTINGS", "normalfont", "Sans:weight=heavyish");
    testing::internal::CaptureStderr();
    start();
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("cannot use font \"Sans:weight=heavyish\"; using the default font"), std::string::npos)
        << warnings;
    VrFont* normal = app->getNormalFont();
    ASSERT_TRUE(normal->isCreated());
    EXPECT_GT(normal->getFontHeight(), 1);

    VrFont reference(app.get(), VrFont::defaultDesc());
    reference.create();
    EXPECT_EQ(normal->getActualName(), reference.getActualName());
    EXPECT_EQ(normal->getFontHeight(), reference.getFontHeight());
}

TEST_F(FontTest, NullTextWithLengthIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VrFont font(nullptr, "Sans,90");
    EXPECT_DEATH(font.getTextWidth(nullptr, 3), "VrFont::getTextWidth: NULL string argument");
}
