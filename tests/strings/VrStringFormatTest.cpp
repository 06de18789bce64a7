// printf-style formatting, number texts and the conversions back to numbers.
#include "VrString.h"
#include "VrStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cmath>
#include <string>

namespace {

// vformat over a string that has content, with a format that may be null.
VrString formattedOver(const char* content, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // The string gets content first so that a null format can be seen to empty it.
    VrString s(content);
    s.vformat(fmt, args);
    va_end(args);
    return s;
}

} // namespace

TEST(VrStringFormat, FormatReplacesTheContent)
{
    // The old text must vanish completely, its marker included; format() does not append.
    VrString s("old %1");
    s.format("%d-%s-%c", 42, "x", 'y');
    EXPECT_STREQ(s.text(), "42-x-y");
    EXPECT_TRUE(formattedOver("old", nullptr).isEmpty());
    s.format("%s", "");
    EXPECT_TRUE(s.isEmpty());
    // The zero flag fills "3.1" up to five characters, and the minus flag pads the 7 on the right.
    EXPECT_STREQ(VrStringFromFormat("%05.1f|%-4d|", 3.14159, 7).text(), "003.1|7   |");
}

TEST(VrStringFormat, LongOutputGrowsToItsExactSize)
{
    // Far beyond the format's length plus 1025 characters.
    std::string big(100000, 'q');
    VrString s;
    s.format("<%s>", big.c_str());
    EXPECT_EQ(s.length(), 100002);
    EXPECT_EQ(s.text()[0], '<');
    EXPECT_EQ(s.text()[100001], '>');
    // The block holds a 4-byte length word plus the characters and their NUL, rounded up to a
    // multiple of 16. For 100002 characters that is 4 + 100016.
    EXPECT_EQ(s.capacityBytes(), 4 + ((100002 + 16) & ~15));
    // A format of six characters can ask for 2000, so its length says little about the space
    // needed.
    EXPECT_EQ(VrStringFromFormat("%2000d", 1).length(), 2000);
}

TEST(VrStringFormat, FormatAfterArgStartsAFreshMarkerTable)
{
    VrString s("%1 %2");
    s.arg("a");
    // The "%1" arrives through an argument, yet the next arg() finds it. The entry for the old %2
    // must be gone, or "b" would land inside the new text.
    s.format("%s", "%1 again");
    s.arg("b");
    EXPECT_STREQ(s.text(), "b again");
}

TEST(VrStringFormat, IntegerTextsFromVrStringVal)
{
    struct Case {
        int value;
        int base;
        const char* expected;
    };
    // A negative value is written as a minus sign and its magnitude, even in base 16. The
    // magnitude of INT_MIN does not fit an int, so it needs a wider or unsigned type.
    const Case cases[] = {{-255, 16, "-FF"}, {0, 2, "0"}, {5, 2, "101"}, {INT_MIN, 10, "-2147483648"},
                          {INT_MAX, 16, "7FFFFFFF"}, {1234, 10, "1234"}};
    for (const Case& c : cases)
        EXPECT_STREQ(VrStringVal(c.value, c.base).text(), c.expected);
    // The last argument chooses the notation: 0 for fixed point, 1 for an exponent, 2 for the
    // shorter general form. The one before it is the precision.
    EXPECT_STREQ(VrStringVal(1.5, 3, 0).text(), "1.500");
    EXPECT_STREQ(VrStringVal(1234.5, 2, 1).text(), "1.23E+03");
    EXPECT_STREQ(VrStringVal(0.0001234, 6, 2).text(), "0.0001234");
}

TEST(VrStringFormatDeathTest, OutOfRangeArgumentsOfVrStringValAreFatal)
{
    // EXPECT_DEATH runs the call in a child process and matches its standard error against the
    // pattern, where the point must be escaped. Bases 1 and 17 lie just outside the range, whose
    // ends 2 and 16 are used in the test above.
    EXPECT_DEATH(VrStringVal(10, 17), "VrStringVal: base out of range\\.");
    EXPECT_DEATH(VrStringVal(10, 1), "VrStringVal: base out of range\\.");
    EXPECT_DEATH(VrStringVal(1.0, 2, 3), "VrStringVal: format index out of range\\.");
}

TEST(VrStringFormat, FromNumber)
{
    EXPECT_STREQ(VrString::fromNumber(255ULL, 16).text(), "FF");
    EXPECT_STREQ(VrString::fromNumber(0ULL).text(), "0");
    EXPECT_STREQ(VrString::fromNumber(-17).text(), "-17");
    // Unlike VrStringVal, this shows a negative number in base 16 as its 64-bit pattern, hence
    // sixteen digits.
    EXPECT_STREQ(VrString::fromNumber(-1, 16).text(), "FFFFFFFFFFFFFFFF");
    EXPECT_STREQ(VrString::fromNumber(0.5, 'f', 2).text(), "0.50");
    EXPECT_STREQ(VrString::fromNumber(0.5).text(), "0.5");
}

TEST(VrStringFormat, ToIntAndToUIntSaturateAt32Bits)
{
    // Reading skips leading blanks and stops at the first character that does not fit.
    EXPECT_EQ(VrString("  -123xyz").toInt(), -123);
    EXPECT_EQ(VrString("ff").toInt(16), 255);
    // Base 0 lets the prefix decide, so "0x" selects base 16.
    EXPECT_EQ(VrString("0x1f").toInt(0), 31);
    EXPECT_EQ(VrString("3000000000").toInt(), INT_MAX);
    EXPECT_EQ(VrString("-3000000000").toInt(), INT_MIN);
    EXPECT_EQ(VrString("junk").toInt(), 0);
    EXPECT_EQ(VrString("4294967295").toUInt(), 4294967295u);
    EXPECT_EQ(VrString("4294967296").toUInt(), UINT_MAX);
    // A small negative number wraps around, 2^32 - 5, while values too large for 32 bits stop at
    // UINT_MAX.
    EXPECT_EQ(VrString("-5").toUInt(), 4294967291u);
    EXPECT_EQ(VrString("99999999999999999999999").toUInt(), UINT_MAX);
}

TEST(VrStringFormat, ToDoubleTellsWhetherItRead)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(VrString(" 2.5e3").toDouble(&ok), 2500.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(VrString("abc").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    // A number too large for a double counts as not read, although its form is valid.
    VrString("1e999").toDouble(&ok);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(VrString("-0.25").toDouble(), -0.25);
}

TEST(VrStringFormat, ToUnsigned64)
{
    struct Case {
        const char* text;
        int base;
        uint64_t value;
        bool ok;
    };
    // Reading stops at the first character that is no digit of the base, so "19" in base 8 gives 1
    // and still succeeds. Leading spaces are skipped but a tab is not, and a minus sign is refused
    // instead of wrapping.
    const Case cases[] = {
        {"  1F", 16, 31, true},
        {"19", 8, 1, true},
        {"-5", 10, 0, false},
        {"\t5", 10, 0, false},
        {"zz", 36, 35 * 36 + 35, true},
        {"18446744073709551615", 10, UINT64_MAX, true},
        {"", 10, 0, false},
        {"1010", 2, 10, true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value makes the check fail if the call never writes the flag.
        bool ok = !c.ok;
        EXPECT_EQ(VrString(c.text).toUnsigned64(c.base, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}
