// The settings file format: parsing rules, every load warning, value escapes, typed reads and
// the exact text storeFile writes.
#include "SettingsTestSupport.h"

#include "VrLockable.h"
#include "VrSettings.h"
#include "VrTestWatchdog.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Each test starts with its own settings object and a path to one scratch file. load() puts text
// in that file and reads it into the settings, store() writes the settings back to the same path
// and returns the text, and entry() looks up single values. Since both helpers use one path,
// store() overwrites what load() put there.
class SettingsFile : public SettingsTest {
protected:
    // Loads text as a settings file and answers what it wrote to standard error.
    std::string load(const std::string& text, bool persist = true)
    {
        writeWholeFile(file, text);
        // The capture starts after the file is written and ends right after the load, so the
        // returned text is what the load itself printed. Google Test allows one stderr capture at
        // a time, so load() must not be called while a test has its own capture open.
        testing::internal::CaptureStderr();
        // A load that only meets malformed lines still answers true; warnings are judged by the
        // caller from the returned text.
        EXPECT_TRUE(settings.loadFile(file.c_str(), persist));
        return testing::internal::GetCapturedStderr();
    }

    std::string store()
    {
        EXPECT_TRUE(settings.storeFile(file.c_str()));
        return readWholeFile(file);
    }

    const char* entry(const char* section, const char* key)
    {
        // The nullptr default keeps a missing entry apart from one stored with an empty value,
        // which comes back as "".
        return settings.readStringEntry(section, key, nullptr);
    }

    std::string file = scratch.path("test.ini");
    VrSettings settings;
};

}

TEST_F(SettingsFile, SectionsEntriesAndComments)
{
    std::string warnings = load("# comment\n"
                                "; another\n"
                                "\n"
                                "   [First]\n"
                                "key=value\n"
                                "\t other = bare text  \n"
                                "[Second] trailing text is ignored\n"
                                "key = 42\n"
                                "[First]\n"
                                "more=1\n");
    EXPECT_EQ(warnings, "");
    EXPECT_STREQ(entry("First", "key"), "value");
    EXPECT_STREQ(entry("First", "other"), "bare text");
    EXPECT_STREQ(entry("First", "more"), "1");
    EXPECT_STREQ(entry("Second", "key"), "42");
    // [First] appears twice in the text but counts once: the second heading reopens the section,
    // so "more" joins "key" and "other".
    EXPECT_EQ(settings.count(), 2);
    // Entries that come from a file are not changes, so a freshly loaded object has nothing to
    // save.
    EXPECT_FALSE(settings.isChanged());
}

TEST_F(SettingsFile, KeyKeepsInnerSpacesAndValueLosesTrailingOnes)
{
    // Blanks around the key and around the value are dropped, while the single spaces inside "a b
    // c" and "x y" stay.
    load("[S]\n  a b c  = x y  \n");
    EXPECT_STREQ(entry("S", "a b c"), "x y");
    EXPECT_EQ(settings.find("S")->count(), 1);
}

TEST_F(SettingsFile, EveryMalformedLineWarnsOnceAndTheRestStillLoads)
{
    std::string warnings = load("before=section\n"
                                "[Good]\n"
                                "no equals here\n"
                                "bad\tkey=1\n"
                                "q=\"unclosed\n"
                                "[unclosed section\n"
                                "[tab\tinside]\n"
                                "fine=yes\n"
                                "\"quoted\"=\"yes\" ignored after the quote\n");
    EXPECT_EQ(warnings, file + ":1: settings entry should follow a section.\n" +
                        file + ":3: expected '=' to follow key.\n" +
                        file + ":4: illegal key name.\n" +
                        file + ":5: error parsing value.\n" +
                        file + ":6: illegal section name.\n" +
                        file + ":7: illegal section name.\n");
    EXPECT_STREQ(entry("Good", "fine"), "yes");
    EXPECT_STREQ(entry("Good", "quoted"), "yes");
    // A value that fails to parse leaves no entry at all, not an empty or partial one.
    EXPECT_EQ(entry("Good", "q"), nullptr);
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(SettingsFile, QuotedValueEscapes)
{
    struct Case {
        const char* written;
        std::string stored;
    };
    // The raw strings put the backslashes into the file as shown. Octal escapes take at most three
    // digits and keep the low eight bits: \101 is 64 + 1 = 65, 'A'; \1012 is 'A' followed by '2';
    // \777 is 511, cut to 255. Hex escapes take at most two digits, so \x414 is 'A' then '4'. A
    // backslash before a character with no special meaning, or an x without hex digits, is simply
    // dropped.
    const std::vector<Case> cases = {
        {R"("\101")", "A"},
        {R"("\x4")", "\x04"},
        {R"("\xZ")", "xZ"},
        {R"("\x4a\x4B")", "JK"},
        {R"("\x414")", "A4"},
        {R"("\777")", "\xFF"},
        {R"("\1012")", "A2"},
        {R"("\a\b\f\n\r\t\v")", "\a\b\f\n\r\t\v"},
        {R"("\"\'\\")", "\"'\\"},
        {R"("\q\%")", "q%"},
        {R"("  spaced  ")", "  spaced  "},
        {R"("")", ""},
        {R"(  "after blanks"  junk")", "after blanks"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the previous case's "k" from standing in for a value
        // that failed to load.
        VrSettings fresh;
        writeWholeFile(file, std::string("[S]\nk=") + c.written + "\n");
        ASSERT_TRUE(fresh.loadFile(file.c_str(), true));
        const char* value = fresh.readStringEntry("S", "k", nullptr);
        // This must stop the test, since building a std::string from a null pointer on the next
        // line is undefined.
        ASSERT_NE(value, nullptr) << c.written;
        EXPECT_EQ(std::string(value), c.stored) << c.written;
    }
}

TEST_F(SettingsFile, BareValueEndsAtTheFirstUnprintableCharacter)
{
    // The byte 0x01 ends the first value. In the second, 0xC3 opens a two-byte UTF-8 letter and
    // already counts as unprintable, so only "caf" is left. Text beyond ASCII therefore has to be
    // written quoted, with escapes.
    load("[S]\na=one\x01two\nb=caf\xC3\xA9\nc=  lead\n");
    EXPECT_STREQ(entry("S", "a"), "one");
    EXPECT_STREQ(entry("S", "b"), "caf");
    EXPECT_STREQ(entry("S", "c"), "lead");
}

TEST_F(SettingsFile, CarriageReturnLineEndsAreAccepted)
{
    // The '\r' must vanish after a heading, a bare value and a closing quote alike, without a
    // warning and without ending up in the value.
    EXPECT_EQ(load("[S]\r\nkey=value\r\nquoted=\"x\"\r\n"), "");
    EXPECT_STREQ(entry("S", "key"), "value");
    EXPECT_STREQ(entry("S", "quoted"), "x");
}

TEST_F(SettingsFile, LongLineIsOneLineWhateverItsLength)
{
    // The tail of an over-long line must not be read as an entry of its own.
    std::string value(1995, 'v');
    // In the file this is a backslash and an 'n', an escape and not a line end. With the six
    // characters of long=" and 1995 letters before it, it begins 2001 characters into the line,
    // where a reader working in pieces of about 2000 could split it.
    value += "\\ninjected=1";
    value += std::string(3000, 'w');
    std::string warnings = load("[S]\nlong=\"" + value + "\"\nnext=2\n");
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(entry("S", "injected"), nullptr);
    ASSERT_NE(entry("S", "long"), nullptr);
    // The two-character escape becomes one newline, hence 1995 + 1 + 10 for "injected=1" + 3000.
    EXPECT_EQ(std::string(entry("S", "long")).size(), 1995 + 1 + 10 + 3000);
    EXPECT_STREQ(entry("S", "next"), "2");
}

TEST_F(SettingsFile, MissingFileOrDirectoryIsNotLoaded)
{
    EXPECT_FALSE(settings.loadFile(scratch.path("absent.ini").c_str(), true));
    EXPECT_FALSE(settings.loadFile(scratch.directory().string().c_str(), true));
}

TEST_F(SettingsFile, IntegerEntries)
{
    // The entries cover the edges of number parsing: either case of the hex prefix, text after the
    // digits, a prefix without digits, leading blanks, and values at or beyond the 32-bit limits.
    load("[N]\nhex=0x1F\nHEX=0XfF\ntrailing=12abc\nbare=0x\nletters=abc\nnegative=-5\n"
         "spaced=  7\nbig=4294967296\nallbits=0xFFFFFFFF\nminimum=-2147483648\n");
    struct Case {
        const char* key;
        int32_t asInt;
        uint32_t asUnsigned;
    };
    // Both readers accept what fits 32 bits in either reading and reinterpret the bits: -5 read as
    // unsigned is 4294967296 - 5 = 4294967291, and 0xFFFFFFFF read as int is -1. 4294967296 needs
    // 33 bits, so it gives the default, as do text without digits and a missing key.
    const std::vector<Case> cases = {
        {"hex", 31, 31},           {"HEX", 255, 255},
        {"trailing", 12, 12},      {"bare", -99, 99},
        {"letters", -99, 99},      {"negative", -5, 4294967291u},
        {"spaced", 7, 7},          {"big", -99, 99},
        {"allbits", -1, 0xFFFFFFFFu}, {"minimum", INT32_MIN, 2147483648u},
        {"absent", -99, 99},
    };
    for (const Case& c : cases) {
        // The defaults -99 and 99 match no parsed value in the table, so a fallback cannot be
        // mistaken for a successful read.
        EXPECT_EQ(settings.readIntEntry("N", c.key, -99), c.asInt) << c.key;
        EXPECT_EQ(settings.readUnsignedEntry("N", c.key, 99), c.asUnsigned) << c.key;
    }
    EXPECT_EQ(settings.readIntEntry("Absent", "hex", 3), 3);
}

TEST_F(SettingsFile, ColourEntriesGoThroughTheInstalledColourNames)
{
    load("[C]\nback=Gray\nodd=nonsense\n");
    // The reader is static and shared by every VrSettings object in the process, so it is kept
    // here and put back at the end. The checks between are EXPECTs, which do not return early and
    // skip the restore.
    const VrSettings::ColourNameReader libraryReader = VrSettings::installedColourNameReader();
    VrSettings::setColourNameReader(nullptr);
    EXPECT_EQ(settings.readColorEntry("C", "back", 7), 7u) << "no reader: the default";
    VrSettings::setColourNameReader([](const char* name) -> uint32_t {
        return std::string(name) == "Gray" ? 0xFFBEBEBEu : 0u;
    });
    EXPECT_EQ(settings.readColorEntry("C", "back", 7), 0xFFBEBEBEu);
    // An unknown name gives whatever the reader answers, here 0. The default 7 is for a missing
    // entry or a missing reader, not for a name the reader does not know.
    EXPECT_EQ(settings.readColorEntry("C", "odd", 7), 0u);
    EXPECT_EQ(settings.readColorEntry("C", "absent", 7), 7u);
    VrSettings::setColourNameReader(libraryReader);
}

TEST_F(SettingsFile, TypedWritesArePersistedAndMarkChanged)
{
    EXPECT_TRUE(settings.writeIntEntry("N", "int", -17));
    EXPECT_TRUE(settings.isChanged());
    // 4000000000 is above INT32_MAX (2147483647), so it would come back wrong if it were formatted
    // as a signed number.
    EXPECT_TRUE(settings.writeUnsignedEntry("N", "unsigned", 4000000000u));
    EXPECT_TRUE(settings.writeStringEntry("N", "text", "t"));
    EXPECT_STREQ(entry("N", "int"), "-17");
    EXPECT_EQ(settings.readIntEntry("N", "int", 0), -17);
    EXPECT_EQ(settings.readUnsignedEntry("N", "unsigned", 0), 4000000000u);
    // The flag is cleared first, so that the deletion alone has to set it again.
    settings.setChanged(false);
    EXPECT_TRUE(settings.deleteSection("N"));
    EXPECT_TRUE(settings.isChanged());
    EXPECT_EQ(settings.find("N"), nullptr);
    settings.setChanged(false);
    // Deleting "N" already emptied the settings; clear() still answers true and marks them
    // changed.
    EXPECT_TRUE(settings.clear());
    EXPECT_TRUE(settings.isChanged());
}

TEST_F(SettingsFile, StoreWritesPersistedEntriesInSlotOrder)
{
    settings.writeStringEntry("S", "a", "1");
    settings.writeStringEntry("S", "b", "2");
    settings.writeStringEntry("S", "d", "3");
    // The entries come out by their place in the hash table, not in the order written. The
    // expected text thus pins the hash function and the table size, and changing either reorders
    // users' files and breaks this test.
    EXPECT_EQ(store(), "[S]\nd=3\na=1\nb=2\n\n");

    // Sections go in slot order too, and a grown table has its own order.
    VrSettings grown;
    for (const char* section : {"A", "B", "D"})
        grown.writeStringEntry(section, "k", section);
    // Numbering the keys as they are written shows insertion order beside slot order: "a" is
    // written fifth but stored first.
    int n = 1;
    for (const char* key : {"width", "height", "style", "showhidden", "a", "i"})
        grown.writeIntEntry("B", key, n++);
    // With "k" from the loop above, B holds seven entries. This confirms that the table has grown,
    // since the order expected below holds only for 16 slots.
    ASSERT_EQ(grown.find("B")->slotCount(), 16);
    ASSERT_TRUE(grown.storeFile(file.c_str()));
    EXPECT_EQ(readWholeFile(file), "[D]\nk=D\n\n"
                                   "[A]\nk=A\n\n"
                                   "[B]\na=5\nwidth=1\nstyle=3\nshowhidden=4\ni=6\nk=B\nheight=2\n\n");
}

TEST_F(SettingsFile, StoreLeavesOutWhatWasNotPersisted)
{
    // With persist false the entries can be read but are not written back. [Machine] has nothing
    // else, so even its heading is left out, while [Mixed] is stored with just the entry written
    // afterwards.
    load("[Machine]\nshared=1\n[Mixed]\nshared=2\n", false);
    settings.writeStringEntry("Mixed", "mine", "3");
    settings.writeStringEntry("Mine", "x", "4");
    std::string text = store();
    EXPECT_EQ(text.find("Machine"), std::string::npos);
    EXPECT_EQ(text.find("shared"), std::string::npos);
    EXPECT_NE(text.find("[Mixed]\nmine=3\n\n"), std::string::npos);
    EXPECT_NE(text.find("[Mine]\nx=4\n\n"), std::string::npos);
}

TEST_F(SettingsFile, ValuesAreQuotedOnlyWhenTheyNeedIt)
{
    struct Case {
        const char* value;
        const char* line;
    };
    // Quotes are needed for a blank at either end, control characters, quotes, apostrophes,
    // backslashes and bytes from 0x7F up. Bytes without a letter escape become \x with two
    // upper-case digits. Inner spaces do not need quotes, and an empty value is written bare.
    const std::vector<Case> cases = {
        {"plain words", "k=plain words\n"},
        {" lead", "k=\" lead\"\n"},
        {"trail ", "k=\"trail \"\n"},
        {"tab\there", "k=\"tab\\there\"\n"},
        {"say \"hi\"", "k=\"say \\\"hi\\\"\"\n"},
        {"it's", "k=\"it\\'s\"\n"},
        {"back\\slash", "k=\"back\\\\slash\"\n"},
        {"caf\xC3\xA9", "k=\"caf\\xC3\\xA9\"\n"},
        {"del\x7F", "k=\"del\\x7F\"\n"},
        {"bell\x01", "k=\"bell\\x01\"\n"},
        {"", "k=\n"},
    };
    for (const Case& c : cases) {
        VrSettings one;
        one.writeStringEntry("S", "k", c.value);
        ASSERT_TRUE(one.storeFile(file.c_str()));
        EXPECT_EQ(readWholeFile(file), std::string("[S]\n") + c.line + "\n") << c.value;
    }
}

TEST_F(SettingsFile, WrittenValuesKeysAndSectionsReadBackIdentically)
{
    // Zero is left out because the entries are C strings, which end at it.
    std::string everyByte;
    for (int b = 1; b < 256; b++)
        everyByte += char(b);
    // These values would change if written bare or escaped carelessly: "\\x41" is a backslash and
    // three characters and must not return as "A", and the 5000-letter value tests long lines.
    const std::vector<std::string> values = {
        "  leading and trailing  ", "\ttabs\tinside\t", "\"quoted\"", "'apostrophes'",
        "back\\slashes\\", "caf\xC3\xA9 \xE2\x82\xAC", "del\x7F" "after", everyByte,
        std::string(5000, 'x') + " long", "", " ", "=", "#not a comment", "\\x41",
    };
    // Written as they are, these keys would be cut at '=', taken for a comment or heading, split
    // over two lines or refused as illegal, so the store has to quote them.
    const std::vector<std::string> keys = {
        "plain", "inner  spaces", " leading", "trailing ", "with=equals", "#hash", ";semi",
        "[bracket", "\"quote", "line\nbreak", "caf\xC3\xA9", "tab\tkey", "del\x7F", "it's",
    };
    const std::vector<std::string> sections = {
        "Plain", "with ] bracket", "\"quoted\"", "line\nbreak", " spaced ", "caf\xC3\xA9", "",
    };
    // There are 14 values and 14 keys, so each value gets its own key; the modulo matters only if
    // the values come to outnumber the keys.
    for (const std::string& section : sections)
        for (size_t i = 0; i < values.size(); i++)
            settings.writeStringEntry(section.empty() ? "Plain" : section.c_str(),
                                      keys[i % keys.size()].c_str(), values[i].c_str());
    for (const std::string& k : keys)
        settings.writeStringEntry("Keys", k.c_str(), k.c_str());
    // An empty section name cannot be written through the typed writes; load one.
    writeWholeFile(file, "[]\nempty=section\n");
    ASSERT_TRUE(settings.loadFile(file.c_str(), true));

    ASSERT_TRUE(settings.storeFile(file.c_str()));
    VrSettings reread;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(reread.loadFile(file.c_str(), true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(reread.count(), settings.count());
    // The walk goes by slots but looks up by key, because the two tables may have been filled in
    // different orders and need not share a layout. Equal counts plus every original entry found
    // also rule out extra entries in the copy.
    for (int32_t s = settings.firstSlot(); s < settings.slotCount(); s = settings.nextSlot(s)) {
        const VrStringDict* original = settings.slotValue(s);
        const VrStringDict* copy = reread.find(settings.slotKey(s));
        ASSERT_NE(copy, nullptr) << settings.slotKey(s);
        ASSERT_EQ(copy->count(), original->count()) << settings.slotKey(s);
        for (int32_t e = original->firstSlot(); e < original->slotCount(); e = original->nextSlot(e)) {
            const char* value = copy->find(original->slotKey(e));
            ASSERT_NE(value, nullptr) << original->slotKey(e);
            EXPECT_STREQ(value, original->slotValue(e)) << original->slotKey(e);
        }
    }
}

namespace {

// Counts the calls without locking anything, which is enough because the test runs on one thread.
class CountingLock : public VrLockable {
public:
    void lock() override { locks++; }
    void unlock() override { unlocks++; }

    int locks = 0;
    int unlocks = 0;
};

}

TEST_F(SettingsFile, EveryOperationHoldsTheApplicationLockOnEveryWayOut)
{
    CountingLock application;
    // The lock pointer is static. It has to be reset before this local object goes out of scope,
    // or later settings calls would use a dead lock.
    VrSettings::setApplicationLock(&application);
    settings.writeStringEntry("S", "k", "v");
    settings.readStringEntry("S", "k");
    settings.readIntEntry("S", "k");
    settings.storeFile(file.c_str());
    settings.loadFile(file.c_str(), false);
    // The exception must not skip the unlock: this store is one of the eight counted below.
    EXPECT_THROW(settings.storeFile("/dev/full"), VrException);
    settings.deleteSection("S");
    settings.clear();
    VrSettings::setApplicationLock(nullptr);
    // Eight operations, eight locks: write, two reads, store, load, the failing store, delete and
    // clear. An operation that took the lock again through another public method would raise the
    // count.
    EXPECT_EQ(application.locks, 8);
    EXPECT_EQ(application.unlocks, 8);
}

using SettingsDeathTest = SettingsFile;

TEST_F(SettingsDeathTest, BadSectionOrKeyIsAProgrammingError)
{
    // Each statement runs in a child process, so the test goes on after the abort. The expected
    // text names the method that was called, so readIntEntry must check its own arguments and not
    // leave that to a shared helper. Null and empty names are both refused.
    EXPECT_DEATH(settings.readStringEntry(nullptr, "k"), "VrSettings::readStringEntry: bad section argument.");
    EXPECT_DEATH(settings.readStringEntry("S", ""), "VrSettings::readStringEntry: bad key argument.");
    EXPECT_DEATH(settings.readIntEntry("", "k"), "VrSettings::readIntEntry: bad section argument.");
    EXPECT_DEATH(settings.readUnsignedEntry("S", nullptr), "VrSettings::readUnsignedEntry: bad key argument.");
    EXPECT_DEATH(settings.readColorEntry("", "k"), "VrSettings::readColorEntry: bad section argument.");
    EXPECT_DEATH(settings.writeStringEntry("S", nullptr, "v"), "VrSettings::writeStringEntry: bad key argument.");
    EXPECT_DEATH(settings.writeIntEntry(nullptr, "k", 1), "VrSettings::writeIntEntry: bad section argument.");
    EXPECT_DEATH(settings.writeUnsignedEntry("S", "", 1), "VrSettings::writeUnsignedEntry: bad key argument.");
    EXPECT_DEATH(settings.deleteSection(""), "VrSettings::deleteSection: bad section argument.");
}

// Only a regular file of bounded size is read: a FIFO in the settings file's place would block
// start-up, a link to a device that never ends would eat memory. Each is refused at once, named.
TEST_F(SettingsFile, WhatIsNotASmallRegularFileIsRefusedWithAWarning)
{
    // Opening a FIFO for reading normally waits for a writer, so a broken check would hang here
    // and not fail.
    VrTestWatchdog watchdog(60);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* warning;
    };
    // The oversized file has 16777216 letters plus 8 bytes of heading and key and a line end, nine
    // bytes over the limit.
    const Case cases[] = {
#ifndef _WIN32
        // Windows has neither FIFOs in the file system nor an endless device to link to.
        {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         ": not a regular file, not read.\n"},
        {"link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         ": not a regular file, not read.\n"},
#endif
        {"directory", [](const std::string& path) { std::filesystem::create_directory(path); },
         ": not a regular file, not read.\n"},
        {"over 16 MB",
         [](const std::string& path) { writeWholeFile(path, "[S]\nkey=" + std::string(16 << 20, 'x') + "\n"); },
         ": larger than 16777216 bytes, not read.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the start of the array is the case's index, giving refused-0.ini,
        // refused-1.ini and so on. It depends on c being a reference into the array, not a copy.
        const std::string path = scratch.path(std::string("refused-") + std::to_string(&c - cases) + ".ini");
        c.make(path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(settings.loadFile(path.c_str(), true));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), path + c.warning);
        // The cases share one settings object, so anything loaded from a refused file would show
        // here.
        EXPECT_EQ(settings.count(), 0);
    }
    // A missing file is the usual case and says nothing; a file just within the limit is read.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.loadFile(scratch.path("missing.ini").c_str(), true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string header = "[S]\nkey=";
    // The 8-byte header and the filler add up to exactly 16777216 bytes, so the limit itself is
    // allowed. The last line has no line end and is still read.
    writeWholeFile(file, header + std::string((16 << 20) - header.size(), 'y'));
    EXPECT_TRUE(settings.loadFile(file.c_str(), true));
    ASSERT_NE(entry("S", "key"), nullptr);
    EXPECT_EQ(std::string(entry("S", "key")).size(), size_t(16 << 20) - header.size());
}
