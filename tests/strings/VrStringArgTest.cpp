// Positional substitution: marker order, escapes, warnings, field widths and
// the marker table's upkeep across edits.
#include "VrString.h"
#include "VrStringPrinter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Each test fills the %n markers of a VrString through arg() and compares the resulting text, and
// often the warnings too. A call replaces the marker with the lowest number, so chained calls walk
// up the numbers whatever their order in the text. Warnings go to standard error, where stderrOf
// catches them and occurrences counts them. The middle tests edit the string between calls, to
// show that remembered markers follow the text. The last one mixes pseudo-random edits with arg()
// and judges each change with isOneMarkerReplaced.
const char* const NoMarkerWarning = "VrString::arg() called on string without %n identifier";

// The search resumes one character after each hit, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
int occurrences(const std::string& haystack, const std::string& needle)
{
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Runs edit and returns what it wrote to standard error.
template <typename Edit>
std::string stderrOf(Edit&& edit)
{
    // GoogleTest allows one capture of standard error at a time, so calls must not nest and edit
    // must not start a capture itself.
    testing::internal::CaptureStderr();
    edit();
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(VrStringArg, MarkersAreReplacedLowestNumberFirst)
{
    // Number 1 is filled first although it stands last in the text.
    EXPECT_STREQ(VrString("%2 then %1").arg("a").arg("b").text(), "b then a");
    // A doubled percent sign is neither a marker nor reduced to a single one.
    EXPECT_STREQ(VrString("100%% of %1").arg("x").text(), "100%% of x");
    // Inserted text is live: the first call leaves "%2", which the second call then fills.
    EXPECT_STREQ(VrString("%1").arg("%2").arg("y").text(), "y");
    // Numbers start at 0, gaps are allowed and a leading zero does not count, so the order here is
    // 0, 1, 3.
    EXPECT_STREQ(VrString("%0 %01 %3").arg("zero").arg("one").arg("three").text(), "zero one three");
    EXPECT_STREQ(VrString("%1%2%3").arg(1).arg(2).arg(3).text(), "123");
    EXPECT_STREQ(VrString("%1.").arg("end").text(), "end.");
    EXPECT_STREQ(VrString("%a %1").arg("x").text(), "%a x");
}

TEST(VrStringArg, ARepeatedNumberHoldsItsLastOccurrenceAndThenWarns)
{
    // One number has one place, its last occurrence. The first "%1" stays behind as plain text,
    // and the second call warns instead of finding it by a new scan.
    VrString s("%1 %1");
    std::string warnings = stderrOf([&] { s.arg("x"); });
    EXPECT_STREQ(s.text(), "%1 x");
    EXPECT_EQ(occurrences(warnings, NoMarkerWarning), 0);
    warnings = stderrOf([&] { s.arg("y"); });
    EXPECT_STREQ(s.text(), "%1 x");
    EXPECT_EQ(occurrences(warnings, NoMarkerWarning), 1);
}

TEST(VrStringArg, WithoutMarkersEachCallWarnsOnceAndChangesNothing)
{
    VrString s("plain text, 100%%");
    // One call for each kind of value: string, integer, double and character. Each must warn by
    // itself, which makes four, and still return the string so that the chain goes on.
    std::string warnings = stderrOf([&] { s.arg("a").arg(5).arg(2.5).arg('c'); });
    EXPECT_EQ(occurrences(warnings, NoMarkerWarning), 4);
    EXPECT_STREQ(s.text(), "plain text, 100%%");
}

TEST(VrStringArg, StringAndCharacterFields)
{
    struct Case {
        const char* value;
        int width;
        const char* expected;
    };
    // A positive width pads on the left and a negative one on the right. The width is a minimum,
    // so "abcdef" in a field of 4 stays whole, and a null value counts as empty text.
    const Case cases[] = {{"ab", 4, "  ab"}, {"ab", -4, "ab  "}, {"abcdef", 4, "abcdef"}, {"abcdef", -4, "abcdef"},
                          {"", 2, "  "}, {nullptr, 0, ""}, {"ab", 0, "ab"}};
    for (const Case& c : cases)
        EXPECT_STREQ(VrString("[%1]").arg(c.value, c.width).text(), (std::string("[") + c.expected + "]").c_str())
            << c.value << " width " << c.width;
    EXPECT_STREQ(VrString("%1").arg('c', 3).text(), "  c");
    EXPECT_STREQ(VrString("%1").arg('c', -3).text(), "c  ");
    EXPECT_STREQ(VrString("%1").arg(VrString("vr"), 3).text(), " vr");
}

TEST(VrStringArg, IntegerFieldsAndSignPlacement)
{
    struct Case {
        long long value;
        int width;
        int base;
        const char* expected;
    };
    // A positive width pads with spaces before the sign, a negative one with zeros after it, and
    // the sign counts towards the width: -42 gives "  -42" for 5 and "-0042" for -5. In base 16 a
    // negative value shows its 64-bit two's complement pattern. LLONG_MIN has no positive
    // counterpart in its type, so its digits can't come from simple negation.
    const Case cases[] = {
        {-42, 5, 10, "  -42"},
        {-42, -5, 10, "-0042"},
        {-42, 2, 10, "-42"},
        {-42, 3, 10, "-42"},
        {-42, -3, 10, "-42"},
        {-42, 4, 10, " -42"},
        {-42, -4, 10, "-042"},
        {-42, 0, 10, "-42"},
        {-1, 0, 16, "FFFFFFFFFFFFFFFF"},
        {255, -6, 16, "0000FF"},
        {35, 0, 36, "Z"},
        {0, 0, 2, "0"},
        {0, 3, 10, "  0"},
        {LLONG_MIN, 0, 10, "-9223372036854775808"},
        {LLONG_MIN, -22, 10, "-009223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(VrString("%1").arg(c.value, c.width, c.base).text(), c.expected)
            << c.value << " width " << c.width << " base " << c.base;
    EXPECT_STREQ(VrString("%1").arg(18446744073709551615ULL).text(), "18446744073709551615");
    EXPECT_STREQ(VrString("%1").arg(7u, -3).text(), "007");
}

TEST(VrStringArg, IntegerFieldsBeyondTwentyCharactersAreBuiltWhole)
{
    // These results outgrow a buffer sized for decimal 64-bit numbers, whose longest text has 20
    // characters. Base 2 needs 64 digits, and the widths of 30 must be met in full, the sign
    // included: 1 + 28 + 1.
    EXPECT_STREQ(VrString("%1").arg(~0ULL, 0, 2).text(), std::string(64, '1').c_str());
    EXPECT_STREQ(VrString("%1").arg(5, 30).text(), (std::string(29, ' ') + "5").c_str());
    EXPECT_STREQ(VrString("%1").arg(-5, -30).text(), ("-" + std::string(28, '0') + "5").c_str());
}

TEST(VrStringArg, ABaseOutsideTwoToThirtySixIsRejectedWithAWarning)
{
    VrString s("%1 %2");
    // A rejected call must not use up its marker. Both markers survive the two bad bases, so the
    // valid call in base 36 still fills %1, where 10 is written as "A".
    std::string warnings = stderrOf([&] { s.arg(10, 0, 1).arg(10, 0, 37); });
    EXPECT_STREQ(s.text(), "%1 %2");
    EXPECT_EQ(occurrences(warnings, "base"), 2);
    s.arg(10, 0, 36);
    EXPECT_STREQ(s.text(), "A %2");
}

TEST(VrStringArg, DoubleFields)
{
    EXPECT_STREQ(VrString("%1").arg(2.5).text(), "2.5");
    // Unlike integers, doubles are padded with spaces for either sign of the width, on the right
    // when it is negative.
    EXPECT_STREQ(VrString("%1").arg(3.14159, 8, 'f', 2).text(), "    3.14");
    EXPECT_STREQ(VrString("%1").arg(3.14159, -8, 'f', 2).text(), "3.14    ");
    // A precision of 0 does not mean "no decimals": the conversion uses its default of six.
    EXPECT_STREQ(VrString("%1").arg(3.5, 0, 'f', 0).text(), "3.500000");
    EXPECT_STREQ(VrString("%1").arg(1234.5, 0, 'E', 1).text(), "1.2E+03");
    // The text has 301 digits before the point, far more than a small fixed buffer holds, so it is
    // compared with what the printf-style formatter gives.
    EXPECT_STREQ(VrString("%1").arg(1e300, 0, 'f').text(), VrStringFromFormat("%f", 1e300).text());
}

TEST(VrStringArg, AConversionCharacterThatIsNoFloatingConversionFallsBackToG)
{
    // Each of these would mean something else, or nothing, in a printf format for a double. The
    // value must still appear, written as by 'g', and a warning must be given.
    for (char bad : {'s', 'n', '%', 'd', '\0'}) {
        VrString s("%1");
        std::string warnings = stderrOf([&] { s.arg(0.25, 0, bad); });
        // The character is shown as a number because a NUL would be unreadable in the failure
        // message.
        EXPECT_STREQ(s.text(), "0.25") << "conversion " << int(bad);
        EXPECT_FALSE(warnings.empty());
    }
}

TEST(VrStringArg, MarkerNumbersAboveNinetyNineAreText)
{
    // The whole run of digits is read before the limit applies. "%100" is therefore text, and not
    // marker 10 followed by a "0".
    EXPECT_STREQ(VrString("%999999999 %1").arg("x").text(), "%999999999 x");
    EXPECT_STREQ(VrString("%100 %99").arg("x").text(), "%100 x");
    // The limit is on the value and not on the digit count: 31 digits still make marker 1.
    EXPECT_STREQ(VrString("%0000000000000000000000000000001").arg("one").text(), "one");
}

TEST(VrStringArg, TheTableFollowsEditsBetweenCalls)
{
    VrString s("%1-%2");
    s.arg("A");
    EXPECT_STREQ(s.text(), "A-%2");
    // The marker added here has a lower number than the waiting %2, so it is filled first although
    // it was added later.
    s.append(" %0");
    s.arg("B");
    EXPECT_STREQ(s.text(), "A-%2 B");
    s.arg("C");
    EXPECT_STREQ(s.text(), "A-C B");
    std::string warnings = stderrOf([&] { s.arg("D"); });
    EXPECT_EQ(occurrences(warnings, NoMarkerWarning), 1);

    VrString t("%2 %1");
    t.arg("one");
    // The waiting %2 moves from offset 0 to 2, then to 1 and back to 0. Its remembered place must
    // shift with every edit, or the next call would overwrite the wrong characters.
    t.prepend("<<").append(">>").replace(0, 2, "[").remove(0, 1);
    t.arg("two");
    EXPECT_STREQ(t.text(), "two one>>");

    VrString u("%1 and %2");
    // The inserted %3 joins the %2 that is still waiting and takes its turn after it.
    u.arg(VrString("%3"));
    u.arg("second").arg("third");
    EXPECT_STREQ(u.text(), "third and second");
}

TEST(VrStringArg, CuttingTheTextForgetsTheMarkersBehindTheCut)
{
    VrString s("%1%2");
    s.arg("a");
    // The waiting %2 stood at offset 1, which "hi" covers again after the append. If its entry
    // outlived clear(), the next call would write over the "i".
    s.clear();
    s.append("hi");
    std::string warnings = stderrOf([&] { s.arg("x"); });
    EXPECT_STREQ(s.text(), "hi");
    EXPECT_EQ(occurrences(warnings, NoMarkerWarning), 1);

    VrString t("%1 %2 %3");
    t.arg("a");
    // The text is now "a %2": the cut falls exactly behind %2, which must stay usable, while %3 at
    // offset 5 must be forgotten.
    t.truncate(4);
    t.append(" tail");
    t.arg("b");
    EXPECT_STREQ(t.text(), "a b tail");
    warnings = stderrOf([&] { t.arg("c"); });
    EXPECT_EQ(occurrences(warnings, NoMarkerWarning), 1);

    VrString u("%12");
    u.arg("a");
    u.setLength(0);
    u.append("%1");
    u.arg("z");
    EXPECT_STREQ(u.text(), "z");
}

TEST(VrStringArg, InPlaceWritesOverMarkersAreSeen)
{
    VrString s("%1 %2");
    s.arg("a");
    // The text was "a %2" and loses its percent sign, so the remembered marker is gone although no
    // character moved.
    s.setCharAt(2, 'x');
    std::string warnings = stderrOf([&] { s.arg("b"); });
    EXPECT_STREQ(s.text(), "a x2");
    EXPECT_EQ(occurrences(warnings, NoMarkerWarning), 1);

    VrString t("%1 #3");
    t.arg("a");
    // The opposite case: the write turns "#3" into a marker that the first call could not have
    // seen.
    t.substitute('#', '%');
    t.arg("c");
    EXPECT_STREQ(t.text(), "a c");

    VrString u("%1 %2");
    u.arg("a");
    // Offset 4 is the end of "a %2", so this appends and makes the marker %25. The next call must
    // replace all three characters and not leave the "5" behind.
    u.setCharAt(4, '5');
    u.arg("five");
    EXPECT_STREQ(u.text(), "a five");

    VrString v("%1 %2");
    v.arg("a");
    // Overwriting the digit turns %2 into %7 in place.
    v.setCharAt(3, '7');
    v.arg("seven");
    EXPECT_STREQ(v.text(), "a seven");
}

TEST(VrStringArg, AssignmentAndCopiesStartWithoutATable)
{
    VrString s("%1 %2");
    s.arg("a");
    VrString copy(s);
    // The copy finds %2 in its own text and leaves the source unchanged.
    copy.arg("b");
    EXPECT_STREQ(copy.text(), "a b");
    // New content must drop what was remembered about the old: a stale entry for %2 at offset 2
    // would hit the middle of "%1 again".
    s = "%1 again";
    s.arg("x");
    EXPECT_STREQ(s.text(), "x again");
    s.assign("%3 and %2");
    s.arg("two").arg("three");
    EXPECT_STREQ(s.text(), "three and two");
    s.assign("  %1  ");
    s.arg("t");
    // Trimming "  t  " moves the text to the front, so the marker appended afterwards must be
    // found at its new offset.
    s.trim();
    s.append(" %1");
    s.arg("again");
    EXPECT_STREQ(s.text(), "t again");
}

namespace {

// True when after == before with one whole marker ("%" and its digits) replaced by rep.
bool isOneMarkerReplaced(const std::string& before, const std::string& after, const std::string& rep)
{
    // Tries each percent sign in turn as the start of the replaced marker and rebuilds the
    // expected text around it. For "a %12b" and "x" the marker spans offsets 2 to 4, which gives
    // "a xb".
    for (size_t p = 0; p < before.size(); ++p) {
        if (before[p] != '%')
            continue;
        size_t end = p + 1;
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold.
        while (end < before.size() && isdigit(static_cast<unsigned char>(before[end])))
            ++end;
        // At least one digit must follow the percent sign. Taking the whole run makes a
        // replacement that left digits behind fail the check.
        if (end > p + 1 && after == before.substr(0, p) + rep + before.substr(end))
            return true;
    }
    return false;
}

} // namespace

TEST(VrStringArg, RandomEditsBetweenCallsAlwaysReplaceARealMarker)
{
    const char* const pieces[] = {"x", "%1", "%%", "%3 ", "7", "", "a longer piece of text %2", "%"};
    // The fixed seed makes every run take the same steps, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat quickly; the
        // lowest one merely alternates. The result lies in 0 to range - 1.
        return (seed >> 16) % range;
    };
    // Many arg() calls below find no marker and warn, so their output is collected here and
    // dropped at the end.
    testing::internal::CaptureStderr();
    for (int round = 0; round < 300; ++round) {
        VrString s("%1 and %2, then %3%4 %%5");
        for (int step = 0; step < 40; ++step) {
            const char* piece = pieces[next(8)];
            // Ranges from -1 to length + 1, so positions just before the start and just past the
            // end occur too.
            int pos = static_cast<int>(next(static_cast<unsigned>(s.length() + 3))) - 1;
            std::string before = s.text();
            // The values 6 and 7 both reach the default branch, so arg() gets about a quarter of
            // the steps.
            switch (next(8)) {
            case 0:
                s.append(piece);
                break;
            case 1:
                s.prepend(piece);
                break;
            case 2:
                s.replace(pos, static_cast<int>(next(4)), piece);
                break;
            case 3:
                s.remove(pos, static_cast<int>(next(4)));
                break;
            case 4:
                // Picks one of three characters: '%' may start a marker, '5' may lengthen or
                // renumber one, and 'a' may break one.
                s.setCharAt(pos, "%5a"[next(3)]);
                break;
            case 5:
                s.truncate(pos);
                break;
            default:
                s.arg(piece);
                // Unchanged text is accepted, since there may be no marker, or "%1" may have been
                // replaced by "%1".
                if (before != s.text()) {
                    ASSERT_TRUE(isOneMarkerReplaced(before, s.text(), piece))
                        << "'" << before << "'.arg('" << piece << "') gave '" << s.text() << "'";
                }
                break;
            }
            // No edit here inserts a NUL, so the stored length must agree with strlen.
            ASSERT_EQ(static_cast<size_t>(s.length()), strlen(s.text()));
        }
    }
    testing::internal::GetCapturedStderr();
}
