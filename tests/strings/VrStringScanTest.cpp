// The scanning engine behind VrString::scan.
#include "VrString.h"
#include "VrStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>

// Reads numbers, words and character sets out of strings with scanf-style formats and checks both
// the stored values and the returned count. Conversions run left to right, and the first one that
// fails ends the scan, with the count telling how many fields were stored. Each pointer must match
// the size its conversion names, since the value is written through it. Out-of-range numbers and
// minus signs before unsigned ones have fixed results here.
TEST(VrStringScan, IntegersInEveryBase)
{
    int d = 0, o = 0, i1 = 0, i2 = 0, i3 = 0;
    unsigned x = 0, u = 0;
    // %i picks the base from the prefix: 0x1f is 31, 010 is octal 8 and 12 is decimal. %x takes
    // its digits with or without 0x.
    EXPECT_EQ(VrString("-12 17 0x1f 0X10 010 12 ff").scan("%d %o %i %x %i %i %x", &d, &o, &i1, &x, &i2, &i3, &u), 7);
    EXPECT_EQ(d, -12);
    EXPECT_EQ(o, 15);
    EXPECT_EQ(i1, 31);
    EXPECT_EQ(x, 16u);
    EXPECT_EQ(i2, 8);
    EXPECT_EQ(i3, 12);
    EXPECT_EQ(u, 255u);
}

TEST(VrStringScan, SignedConversionsSaturateAndUnsignedOnesIgnoreTheMinus)
{
    int big = 0, small = 0;
    unsigned u = 0;
    EXPECT_EQ(VrString("99999999999 -99999999999 -7").scan("%d %d %u", &big, &small, &u), 3);
    EXPECT_EQ(big, INT_MAX);
    EXPECT_EQ(small, INT_MIN);
    EXPECT_EQ(u, 7u);
}

TEST(VrStringScan, SizeModifiersAndPointers)
{
    short h = 0;
    long l = 0;
    void* p = nullptr;
    EXPECT_EQ(VrString("123 -5000000000 0x7fff0010").scan("%hd %ld %p", &h, &l, &p), 3);
    EXPECT_EQ(h, 123);
    // Beyond a 32-bit long (Windows, 32-bit systems) the value is held to its range.
    EXPECT_EQ(static_cast<long long>(l), sizeof(long) >= 8 ? -5000000000LL : static_cast<long long>(LONG_MIN));
    EXPECT_EQ(VrString("-99999999999999999999").scan("%ld", &l), 1);
    EXPECT_EQ(l, LONG_MIN);
    unsigned long ul = 0;
    EXPECT_EQ(VrString("18446744073709551615").scan("%lu", &ul), 1);
    EXPECT_EQ(ul, ULONG_MAX);
    EXPECT_EQ(p, reinterpret_cast<void*>(0x7fff0010));
}

TEST(VrStringScan, FloatingPoint)
{
    float f = 0;
    double d = 0, e = 0;
    EXPECT_EQ(VrString("1.5 -2.25e2 .5E-1").scan("%f %lg %lE", &f, &d, &e), 3);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_DOUBLE_EQ(d, -225.0);
    EXPECT_DOUBLE_EQ(e, 0.05);

    // An exponent mark without digits is left in the input.
    char rest[8] = {};
    EXPECT_EQ(VrString("3e+x").scan("%lf%7s", &d, rest), 2);
    EXPECT_DOUBLE_EQ(d, 3.0);
    EXPECT_STREQ(rest, "e+x");
}

TEST(VrStringScan, StringsCharactersAndSets)
{
    char word[16] = {};
    char two[3] = {};
    char digits[16] = {};
    char other[16] = {};
    // %2c adds no NUL, while the other widths leave room for one in their arrays. The space before
    // %2c skips the blank, which %c would otherwise store.
    EXPECT_EQ(VrString("  hello ab123-x]y").scan("%15s %2c%15[0-9]%15[^]]", word, two, digits, other), 4);
    EXPECT_STREQ(word, "hello");
    EXPECT_EQ(two[0], 'a');
    EXPECT_EQ(two[1], 'b');
    EXPECT_STREQ(digits, "123");
    EXPECT_STREQ(other, "-x");

    char limited[4] = {};
    EXPECT_EQ(VrString("abcdef").scan("%3s", limited), 1);
    EXPECT_STREQ(limited, "abc");

    char set[8] = {};
    // A bracket placed first and a hyphen placed last belong to the set as themselves, so reading
    // stops at 'z'.
    EXPECT_EQ(VrString("]-a-z!").scan("%7[]a-]", set), 1);
    EXPECT_STREQ(set, "]-a-");
}

TEST(VrStringScan, LiteralsSuppressionAndCounting)
{
    int a = 0, b = 0, consumed = 0;
    // %*d reads the 50 without storing it, and %n stores the 12 characters consumed without adding
    // to the count.
    EXPECT_EQ(VrString("x=1, 50% y=2").scan("x=%d, %*d%% y=%d%n", &a, &b, &consumed), 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(consumed, 12);
}

TEST(VrStringScan, ResultCountsStoredFieldsOrMinusOneAtTheEnd)
{
    int a = 0, b = 0;
    EXPECT_EQ(VrString("").scan("%d", &a), -1);
    EXPECT_EQ(VrString("   ").scan("%d", &a), -1);
    EXPECT_EQ(VrString("abc").scan("%d", &a), 0);
    EXPECT_EQ(VrString("5").scan("%d %d", &a, &b), 1);
    EXPECT_EQ(VrString("5 x").scan("%d %d", &a, &b), 1);
    const char* unsupported = "%d %y %d";
    // The unknown conversion ends the scan, so the second number is not read.
    EXPECT_EQ(VrString("1 2").scan(unsupported, &a, &b), 1);
    EXPECT_EQ(VrString("ab").scan("ac%d", &a), 0);
}
