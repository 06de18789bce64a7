// TransString: deferred arguments, pass-through without translations, caching per language.
#include "TranslationTestSupport.h"

#include "TransString.h"

// Checks that a TransString keeps its literal and arguments until toString combines them with a
// translation. This first test has no fixture and relies on the service that already exists when
// the process starts; the rest use the fixture's service. Results are cached inside each string
// object, so a translation read later shows up in new strings or other languages only.
TEST(TransString, ProcessStartsTheServiceAndUntranslatedLiteralsTakeTheirArguments)
{
    ASSERT_NE(QTrans::instance(), nullptr);
    TransString text = QTrans::translatable("VrException", "%1 (code 0x%2)");
    text.arg("disc full").arg(65532, 0, 16);
    EXPECT_STREQ(text.toString().text(), "disc full (code 0xFFFC)");
}

TEST_F(TranslationTest, WithoutTranslationFilesTheLiteralPassesThrough)
{
    TransString text = QTrans::translatable("VrException", "%1 (code 0x%2)");
    EXPECT_STREQ(text.arg("disc full").arg(65532u, 0, 16).toString().text(), "disc full (code 0xFFFC)");
}

TEST_F(TranslationTest, ArgumentsOfEveryKindApplyInOrder)
{
    TransString text("Ctx", "%1|%2|%3|%4|%5|%6");
    // Width 3 pads "s" to "  s", 255 in base 16 and width 4 becomes "  FF", and 2.5 with two
    // decimals becomes "2.50".
    text.arg(VrString("s"), 3).arg('c').arg(-42).arg(255ull, 4, 16).arg(2.5, 0, 'f', 2).arg("last");
    EXPECT_STREQ(text.toString().text(), "  s|c|-42|  FF|2.50|last");
    EXPECT_EQ(text.argumentCount(), 6);
    // Argument indexes start at 0, so 3 is the fourth argument.
    EXPECT_STREQ(text.argumentText(3).text(), "  FF");
}

TEST_F(TranslationTest, SecondConversionReturnsTheCachedText)
{
    TransString text("Ctx", "Cached");
    const VrString& first = text.toString();
    EXPECT_STREQ(first.text(), "Cached");
    readText(*service, "\"Cached\"\n\tDE:\"Zwischengespeichert\":\n");
    // An equal address shows that the stored text itself was returned, not an equal new one.
    EXPECT_EQ(&text.toString(), &first);
    EXPECT_STREQ(text.toString().text(), "Cached");
    // Another language is computed anew; a fresh string sees the translation.
    EXPECT_STREQ(text.toString("DE").text(), "Zwischengespeichert");
    EXPECT_STREQ(TransString("Ctx", "Cached").toString().text(), "Zwischengespeichert");
}

TEST_F(TranslationTest, CopiesAreIndependent)
{
    TransString original("Ctx", "%1 %2");
    original.arg("a");
    TransString copy = original;
    copy.arg("b");
    original.arg("c");
    EXPECT_STREQ(original.toString().text(), "a c");
    EXPECT_STREQ(copy.toString().text(), "a b");
}

TEST_F(TranslationTest, TemporaryTextsAreCopied)
{
    std::string context = "Ctx";
    std::string literal = "Temporary %1";
    TransString text(context.c_str(), literal.c_str());
    // Forty characters replace the text that the two pointers led to, so a string that had kept
    // only the pointers would fail here.
    context.assign(40, 'x');
    literal.assign(40, 'y');
    EXPECT_STREQ(text.arg(1).toString().text(), "Temporary 1");
}
