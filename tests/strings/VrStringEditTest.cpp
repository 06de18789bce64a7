// Editing, extraction, searching and comparing, with their clipping rules.
#include "VrString.h"
#include "VrStringPrinter.h"
#include "VrTestLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Runs VrString edits, extractions, searches and comparisons on ordinary and out-of-range
// arguments and checks the exact results. A range is cut to the part that lies inside the text;
// replace still inserts at the nearer end when nothing is left, while remove does nothing. Edits
// such as trim and setCharAt change the string itself, whereas left, mid and section return a new
// one. The last tests repeat the case rules under Turkish locales, where the C library would
// answer differently.
TEST(VrStringEdit, ReplaceClipsItsRange)
{
    struct Case {
        const char* text;
        int pos;
        int m;
        const char* chars;
        int n;
        const char* expected;
    };
    // At -1 with m 2 the range covers places -1 and 0, so just the 'a' is replaced. Null
    // characters with a count of 0 make replace a plain removal.
    const Case cases[] = {
        {"abc", -5, 2, "xy", 2, "xyabc"},   // wholly before the start: inserted in front
        {"abc", -2, 2, "xy", 2, "xyabc"},   // ends exactly at the start
        {"abc", -1, 2, "xy", 2, "xybc"},    // the part before the start is cut off
        {"abc", 3, 5, "xy", 2, "abcxy"},    // at the end: appended
        {"abc", 9, 1, "xy", 2, "abcxy"},
        {"abcdef", 2, 100, "X", 1, "abX"},  // m cut to what is left
        {"abcdef", 1, 2, "WXYZ", 4, "aWXYZdef"},
        {"abcdef", 1, 4, "W", 1, "aWf"},
        {"abcdef", 1, 2, nullptr, 0, "adef"},
        {"abc", -5, 2, "", 0, "abc"},
        {"", 0, 0, "new", 3, "new"},
    };
    for (const Case& c : cases) {
        VrString s(c.text);
        s.replace(c.pos, c.m, c.chars, c.n);
        EXPECT_EQ(s, c.expected) << c.text << " replace(" << c.pos << ", " << c.m << ")";
    }
}

TEST(VrStringEdit, RemoveIgnoresEmptyAndOutsideRanges)
{
    struct Case {
        int pos;
        int n;
        const char* expected;
    };
    // Cutting works from both sides: {-2, 3} covers -2 to 0 and removes one character, {-3, 3}
    // ends before the text and removes none, and {4, 100} takes the last two.
    const Case cases[] = {{1, 2, "adef"}, {0, 0, "abcdef"}, {2, -1, "abcdef"}, {6, 1, "abcdef"},
                          {-3, 3, "abcdef"}, {-2, 3, "bcdef"}, {4, 100, "abcd"}, {0, INT_MAX, ""}};
    for (const Case& c : cases) {
        VrString s("abcdef");
        s.remove(c.pos, c.n);
        EXPECT_EQ(s, c.expected) << "remove(" << c.pos << ", " << c.n << ")";
    }
}

TEST(VrStringEdit, SetCharAtPrependsOverwritesOrAppends)
{
    VrString s("bc");
    // The calls run left to right: "bc" becomes "abc", then "aBc", then "aBcd". Position 9 appends
    // directly after the end, with no padding in between.
    s.setCharAt(-1, 'a').setCharAt(1, 'B').setCharAt(9, 'd');
    EXPECT_EQ(s, "aBcd");
}

TEST(VrStringEdit, SubstituteFirstOrAllAndResumesAfterTheInsertedText)
{
    VrString s("a.b.c");
    s.substitute(".", "..", false);
    EXPECT_EQ(s, "a..b.c");
    s = "a.b.c";
    // Searching the inserted text again would find a new dot each time and never finish.
    s.substitute(".", "..", true);
    EXPECT_EQ(s, "a..b..c");
    s = "aaa";
    s.substitute("a", "aa", true);
    EXPECT_EQ(s, "aaaaaa");
    s = "xxxx";
    s.substitute("xx", "", true);
    EXPECT_EQ(s, "");
    s = "abc";
    // An empty pattern matches nowhere, so the text stays as it is.
    s.substitute("", "x", true);
    EXPECT_EQ(s, "abc");
    s = "path/to/file";
    s.substitute('/', '\\', true);
    EXPECT_EQ(s, "path\\to\\file");
    // Without the last argument just the first match is replaced.
    s.substitute('\\', '/');
    EXPECT_EQ(s, "path/to\\file");
    s = "one two";
    s.substitute(VrString("two"), VrString("three"));
    EXPECT_EQ(s, "one three");
}

TEST(VrStringEdit, TrimLowerUpper)
{
    VrString s(" \t\n mixed Case \r\n");
    s.trim();
    EXPECT_EQ(s, "mixed Case");
    // Works on a copy so that s keeps its mixed case for the next line.
    EXPECT_EQ(VrString(s).lower(), "mixed case");
    EXPECT_EQ(VrString(s).upper(), "MIXED CASE");
    VrString blank("   ");
    EXPECT_TRUE(blank.trim().isEmpty());
}

TEST(VrStringEdit, LeftMidAndSection)
{
    VrString s("abcdef");
    EXPECT_EQ(s.left(2), "ab");
    EXPECT_EQ(s.left(0), "");
    EXPECT_EQ(s.left(99), "abcdef");
    // Places -2 to 1 are asked for and two of them exist. A negative start uses up part of the
    // count instead of moving to 0.
    EXPECT_EQ(s.mid(-2, 4), "ab");
    EXPECT_EQ(s.mid(2, 2), "cd");
    EXPECT_EQ(s.mid(4), "ef");
    EXPECT_EQ(s.mid(6, 1), "");
    EXPECT_EQ(s.mid(-4, 4), "");
    EXPECT_EQ(s.mid(1, 0), "");
    // The two sum to -1, so the range ends before the text; the extreme values must not overflow
    // on the way.
    EXPECT_EQ(s.mid(INT_MIN, INT_MAX), "");

    VrString list("a,b,c");
    EXPECT_EQ(list.section(',', 1, 1), "b");
    EXPECT_EQ(list.section(',', 0, 2), "a,b");
    EXPECT_EQ(list.section(',', 5, 1), "");
    // Unlike mid, section raises a negative start to field 0 and keeps the full count.
    EXPECT_EQ(list.section(',', -3, 1), "a");
    EXPECT_EQ(list.section(',', 1, 9), "b,c");
    EXPECT_EQ(list.section(',', 0, 0), "");
    // Two separators in a row enclose an empty field, which counts as field 1 here.
    EXPECT_EQ(VrString("a,,c").section(',', 1, 1), "");
}

TEST(VrStringEdit, ConcatenationOperators)
{
    VrString a("ab");
    EXPECT_EQ(a + VrString("cd"), "abcd");
    EXPECT_EQ(a + "cd", "abcd");
    EXPECT_EQ("cd" + a, "cdab");
    EXPECT_EQ(a + 'c', "abc");
    EXPECT_EQ('c' + a, "cab");
    EXPECT_EQ(VrString("x", "y"), "xy");
    EXPECT_EQ(VrString(nullptr, "y"), "y");
}

TEST(VrStringEdit, FindAndRfind)
{
    VrString s("abcabc");
    EXPECT_EQ(s.find('b'), 1);
    EXPECT_EQ(s.find('b', 2), 4);
    // For a single character a negative start means the beginning; for a string, as in find("bc",
    // -1) below, it means not found.
    EXPECT_EQ(s.find('b', -7), 1);
    EXPECT_EQ(s.find('z'), -1);
    EXPECT_EQ(s.find('a', 6), -1);
    EXPECT_EQ(s.rfind('a'), 3);
    // rfind looks backward from the given place, so the 'a' at 3 is out of reach.
    EXPECT_EQ(s.rfind('a', 2), 0);
    EXPECT_EQ(s.rfind('a', -1), -1);
    EXPECT_EQ(VrString().rfind('a'), -1);
    EXPECT_EQ(s.find("ca"), 2);
    EXPECT_EQ(s.find("bc", 2), 4);
    EXPECT_EQ(s.find("bc", -1), -1);
    EXPECT_EQ(s.find(""), -1);
    EXPECT_EQ(s.find("abcabcx"), -1);
    EXPECT_EQ(s.find("abc", 4, 0), -1);
    EXPECT_EQ(s.find(VrString("cab")), 2);
}

TEST(VrStringEdit, HashAndComparisons)
{
    EXPECT_EQ(VrString("a").hash(), 97u);
    // Each step multiplies by 33 and adds the character: 97 * 33 + 98 = 3299.
    EXPECT_EQ(VrString("ab").hash(), 3299u);
    EXPECT_EQ(VrString().hash(), 0u);
    // Characters count as signed bytes.
    EXPECT_EQ(VrString("\xff").hash(), 0xFFFFFFFFu);

    EXPECT_EQ(compare("abc", "abc"), 0);
    EXPECT_EQ(compare("abd", "abc"), 1);
    // The result is the difference of the first unequal characters; the shorter text supplies its
    // NUL, giving 0 - 99.
    EXPECT_EQ(compare("ab", "abc"), -'c');
    // Comparison takes characters as unsigned bytes, 233 - 101 = 132, where the hash takes them as
    // signed.
    EXPECT_EQ(compare("\xe9", "e"), 0xe9 - 'e');
    EXPECT_EQ(compare("abcX", "abcY", 3), 0);
    EXPECT_EQ(compare("x", "y", 0), 0);
    // A count of zero or less compares nothing and so reports equality.
    EXPECT_EQ(compare("x", "y", -1), 0);
    EXPECT_EQ(compare(nullptr, ""), 0);
    EXPECT_EQ(compareCase("HeLLo", "hello"), 0);
    EXPECT_EQ(compareCase("Hellp", "hello", 4), 0);
    EXPECT_LT(compareCase("Apple", "banana"), 0);
    EXPECT_EQ(compare(VrString("b"), "a"), 1);

    VrString s("abc");
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE("abc" == s);
    EXPECT_TRUE(s != "abd");
    EXPECT_TRUE(s < "abd");
    EXPECT_TRUE(VrString("a\xe9") < VrString("a\xea"));
    EXPECT_FALSE(VrString("\xe9") < VrString("e"));
}

// Case rules are ASCII's whatever the locale: under a Turkish one the C library lowers 'I' to a
// dotless i (or leaves it), and in its single-byte form changes bytes above 127 as well.
class VrStringCaseUnderLocale : public testing::TestWithParam<const char*> {};

TEST_P(VrStringCaseUnderLocale, FollowsAsciiRules)
{
    VrTestLocale locale(GetParam());
    VR_REQUIRE_LOCALE(locale);
    EXPECT_EQ(VrString("MIXED FILE").lower(), "mixed file");
    EXPECT_EQ(VrString("mixed file").upper(), "MIXED FILE");
    EXPECT_EQ(compareCase("FILE", "file"), 0);
    EXPECT_EQ(compareCase("INFO", "info", 2), 0);
    EXPECT_EQ(compareCase(VrString("Italic"), "ITALIC"), 0);
    // Bytes above 127 are the user's text and stay as they are.
    EXPECT_EQ(VrString("\xDD\xFD\xC7").lower(), "\xDD\xFD\xC7");
    // In the single-byte Turkish set 0xE7 is a small letter with a capital at 0xC7, so an upper
    // that followed the locale would change it.
    EXPECT_EQ(VrString("\xDD\xFD\xE7").upper(), "\xDD\xFD\xE7");
    EXPECT_NE(compareCase("\xDD", "\xFD"), 0);
    // No-break space is no white space to trim.
    EXPECT_EQ(VrString("\xA0x\xA0").trim(), "\xA0x\xA0");
}

INSTANTIATE_TEST_SUITE_P(Turkish, VrStringCaseUnderLocale,
                         testing::Values(VrTestLocale::TurkishUtf8, VrTestLocale::TurkishLatin5),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters and digits, so the index picks one
                             // rather than the locale's own name. A third locale needs its own
                             // name here, or it would repeat "Latin5".
                             return std::string(info.index == 0 ? "Utf8" : "Latin5");
                         });
