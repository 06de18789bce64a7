// The heap block of VrString: length word, NUL, the capacity rule, the shared
// empty block, self-aliasing edits and allocation failures.
#include "MemoryFailure.h"
#include "VrString.h"
#include "VrStringPrinter.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <thread>

namespace {

int32_t lengthWord(const VrString& s)
{
    int32_t word;
    // The length sits in the four bytes before the text; memcpy reads them without assuming
    // alignment.
    memcpy(&word, s.text() - 4, sizeof word);
    return word;
}

void expectWellFormed(const VrString& s)
{
    EXPECT_EQ(lengthWord(s), s.length());
    EXPECT_EQ(s.text()[s.length()], '\0');
}

// The allocator's own view of the block. Under AddressSanitizer it reports the
// requested size exactly; glibc may round up.
void expectBlockSize(const VrString& s, int bytes)
{
    // The allocation starts at the length word, so that address is the one the allocator knows. Do
    // not pass an empty string: its shared block is not on the heap.
    size_t usable = vrTestUsableSize(const_cast<char*>(s.text() - 4));
#ifdef __SANITIZE_ADDRESS__
    EXPECT_EQ(usable, static_cast<size_t>(bytes)) << "length " << s.length();
#else
    EXPECT_GE(usable, static_cast<size_t>(bytes)) << "length " << s.length();
#endif
}

} // namespace

TEST(VrStringStorage, EmptyStringsShareOneBlockAndOwnNoHeap)
{
    VrString a;
    VrString b("");
    VrString c(nullptr);
    VrString d("xyz", 0);
    VrString e("xyz", -3);
    VrString f(nullptr, 5);
    for (const VrString* s : {&b, &c, &d, &e, &f}) {
        // Equal pointers show that null text and zero or negative lengths all end in the one
        // shared block, even a null with a length of 5.
        EXPECT_EQ(s->text(), a.text());
        EXPECT_EQ(s->capacityBytes(), 0);
    }
    EXPECT_EQ(lengthWord(a), 0);
    EXPECT_EQ(*a.text(), '\0');

    VrString g("hello");
    EXPECT_NE(g.text(), a.text());
    // Shrinking to nothing has to give up the heap block and return to the shared one.
    g.setLength(0);
    EXPECT_EQ(g.text(), a.text());
    g.append("x").setLength(-4);
    EXPECT_EQ(g.text(), a.text());
    // Nothing writes into the shared block.
    a.lower().upper().trim();
    EXPECT_EQ(*a.text(), '\0');
}

TEST(VrStringStorage, BlockSizeFollowsTheCapacityRuleExactly)
{
    struct Case {
        int length;
        int bytes;
    };
    // Text and NUL are rounded up to a multiple of 16, plus 4 for the length word: 15 characters
    // need 16 + 4 = 20 bytes, 16 need 32 + 4 = 36.
    const Case cases[] = {{1, 20}, {15, 20}, {16, 36}, {31, 36}, {32, 52}, {100, 116}};
    for (const Case& c : cases) {
        VrString grown;
        grown.setLength(c.length);
        EXPECT_EQ(grown.capacityBytes(), c.bytes) << "grown to " << c.length;
        expectBlockSize(grown, c.bytes);
        VrString shrunk;
        // Coming down from 200 must end in the same size as growing, so a string does not hold on
        // to its largest block.
        shrunk.setLength(200).setLength(c.length);
        EXPECT_EQ(shrunk.capacityBytes(), c.bytes) << "shrunk to " << c.length;
        expectBlockSize(shrunk, c.bytes);
        expectWellFormed(shrunk);
    }
    VrString appended;
    for (int n = 1; n <= 70; ++n) {
        appended.append('x');
        expectBlockSize(appended, 4 + ((n + 16) & ~15));
    }
}

TEST(VrStringStorage, LengthWordAndNulStayRightAfterEveryEdit)
{
    VrString s("abc");
    expectWellFormed(s);
    s.append('d');
    expectWellFormed(s);
    s.prepend("012");
    expectWellFormed(s);
    // Takes out "2ab" from "012abcd", giving "01XYZWcd"; the later steps make "0YZWcd", "0YzzWcd"
    // and "0Yz".
    s.replace(2, 3, "XYZW", 4);
    expectWellFormed(s);
    s.remove(1, 2);
    expectWellFormed(s);
    s.substitute("Z", "zz", true);
    expectWellFormed(s);
    s.truncate(3);
    expectWellFormed(s);
    EXPECT_STREQ(s.text(), "0Yz");
}

TEST(VrStringStorage, SetLengthKeepsThePrefixAndClearsNewCharacters)
{
    VrString s("abcdef");
    s.setLength(3);
    EXPECT_STREQ(s.text(), "abc");
    s.setLength(8);
    EXPECT_EQ(s.length(), 8);
    // Nine bytes take in the final NUL as well. The old "def" must not show up again when the
    // string grows back.
    EXPECT_EQ(memcmp(s.text(), "abc\0\0\0\0\0", 9), 0);
    // truncate can shorten but not lengthen, unlike setLength.
    s.truncate(20);
    EXPECT_EQ(s.length(), 8);
    s.clear();
    EXPECT_TRUE(s.isEmpty());
}

TEST(VrStringStorage, CopiesOwnTheirCharactersAndAssignmentToSelfDoesNothing)
{
    VrString a("shared?");
    VrString b(a);
    EXPECT_NE(a.text(), b.text());
    b.setCharAt(0, 'S');
    EXPECT_STREQ(a.text(), "shared?");

    const char* before = a.text();
    const VrString& self = a;
    a = self;
    // The source is the string's own block, so releasing that before copying would lose the text.
    // The unchanged pointer below shows that no new block was made.
    a.assign(a.text());
    a.assign(a);
    EXPECT_EQ(a.text(), before);
    EXPECT_STREQ(a.text(), "shared?");

    VrString moved(std::move(b));
    EXPECT_STREQ(moved.text(), "Shared?");
    // A string that was moved from is left empty and usable.
    EXPECT_TRUE(b.isEmpty());
}

TEST(VrStringStorage, EditsFromTheStringsOwnCharactersReadThemBeforeTheBlockMoves)
{
    VrString s("abcdefghij");
    s.append(s.text() + 2, 3);
    EXPECT_STREQ(s.text(), "abcdefghijcde");

    VrString t("0123456789");
    // Twenty characters no longer fit the 20-byte block, so the source pointer goes stale during
    // the growth unless its characters are saved first.
    t += t.text();
    EXPECT_STREQ(t.text(), "01234567890123456789");

    VrString u("0123456789");
    u.append(u);
    EXPECT_STREQ(u.text(), "01234567890123456789");

    VrString v("hello world");
    v.replace(0, 5, v.text() + 6, 5);
    EXPECT_STREQ(v.text(), "world world");
    v.replace(0, 0, v.text(), 11);
    EXPECT_STREQ(v.text(), "world worldworld world");

    VrString w("aXbXc");
    // Both pattern and replacement point into the string: each "X" becomes "aXb", as they read
    // before the edit began.
    w.substitute(w.text() + 1, 1, w.text(), 3, true);
    EXPECT_STREQ(w.text(), "aaXbbaXbc");

    VrString x("shrink me");
    x.assign(x.text() + 7, 2);
    EXPECT_STREQ(x.text(), "me");

    VrString y("pre");
    y.prepend(y);
    EXPECT_STREQ(y.text(), "prepre");

    VrString z("%s and %s");
    // The string is format and argument at once. The "%s" that comes in with the argument is plain
    // text and is not expanded again.
    z.format(z.text(), z.text(), "more");
    EXPECT_STREQ(z.text(), "%s and %s and more");
}

TEST(VrStringStorage, LengthsBeyondThe32BitRangeAreAMemoryFailure)
{
    VrString s("keep");
    MemoryFailure failure = memoryFailureOf([&] { s.setLength(INT_MAX); }, -1);
    EXPECT_TRUE(failure.thrown);
    EXPECT_STREQ(s.text(), "keep");

    // One character is all there is to read, so the length must be refused before any copying.
    failure = memoryFailureOf([&] { s.append("x", INT_MAX); }, -1);
    EXPECT_TRUE(failure.thrown);
    // The count itself fits an int, but together with the four characters already there it does
    // not.
    failure = memoryFailureOf([&] { s.replace(1, 0, "x", INT_MAX - 2); }, -1);
    EXPECT_TRUE(failure.thrown);
    EXPECT_STREQ(s.text(), "keep");
    EXPECT_EQ(s.length(), 4);
}

TEST(VrStringStorage, AFailedGrowthThrowsFromTheStringSourceAndKeepsTheContent)
{
    VrString s("content");
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"append", [&] { s.append(" and more"); }},
        {"prepend", [&] { s.prepend("0123456789"); }},
        {"replace", [&] { s.replace(1, 1, "a much wider text", 17); }},
        {"setLength", [&] { s.setLength(100); }},
        {"assign", [&] { s.assign("a longer text than before"); }},
        {"format", [&] { s.format("%d", 12345678); }},
    };
    // "content" sits in a block for up to 15 characters, which most of these edits outgrow. The 8
    // characters from format would fit, yet format makes an allocation that can fail too.
    for (const auto& edit : edits) {
        MemoryFailure failure = memoryFailureOf(edit.edit);
        EXPECT_TRUE(failure.thrown) << edit.what;
        EXPECT_EQ(failure.code, 0xFFFCu);
        // The exception must name the string source as its origin, not this test or a shared
        // helper.
        EXPECT_EQ(failure.file.rfind("src/VrString", 0), 0u) << failure.file;
        EXPECT_GT(failure.line, 0);
        EXPECT_STREQ(s.text(), "content") << edit.what;
    }
}

TEST(VrStringStorage, AFailedMarkerTableLeavesTheStringReadyForAnotherTry)
{
    VrString s("value %1");
    // The replacement fits on the stack, so the only allocations are the table and the growth.
    MemoryFailure failure = memoryFailureOf([&] { s.arg("x"); });
    EXPECT_TRUE(failure.thrown);
    EXPECT_STREQ(s.text(), "value %1");
    // One allocation is let through, so the table succeeds and the growth to 31 characters fails.
    failure = memoryFailureOf([&] { s.arg("a much longer replacement"); }, 1);
    EXPECT_TRUE(failure.thrown);
    EXPECT_STREQ(s.text(), "value %1");
    // Works only if the failed tries left no half-built marker table behind.
    s.arg("x");
    EXPECT_STREQ(s.text(), "value x");
}

TEST(VrStringStorage, AnInjectedFailureBelongsToTheThreadThatArmedIt)
{
    VrString mine("short");
    // No allocation may succeed on this thread from here on. A countdown shared by all threads
    // would hit the appends in the other thread, where nothing catches the exception.
    MemoryFailure failure = memoryFailureOf([&] {
        std::thread other([] {
            VrString theirs;
            for (int i = 0; i < 100; ++i)
                theirs.append("grows on another thread ");
            EXPECT_EQ(theirs.length(), 2400);
        });
        // Joining first proves that the other thread's allocations did not use up the failure,
        // which must still strike the append below.
        other.join();
        mine.append(" and now long enough to need a new block");
    });
    EXPECT_TRUE(failure.thrown);
    EXPECT_STREQ(mine.text(), "short");
}
