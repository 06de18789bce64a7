// VrRegistry on Windows: the groups read from the machine's and the user's registry, what a
// write leaves there, names and texts outside ASCII, and failed writes.
#include "SettingsTestSupport.h"

#include "VrRegistry.h"

#include <windows.h>

#include <optional>
#include <set>
#include <string>

namespace {

// Converts UTF-8 to UTF-16 in two calls: the first has no buffer and only asks for the length, the
// second fills the string. The length -1 makes both count the terminating null, so "ab" gives 3
// and an empty text gives 1.
std::wstring wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
    // Drops the counted terminator. Left in, it would sit inside joined texts, and the writer's
    // command line further down would end right after the vendor name.
    result.resize(size_t(length) - 1);
    return result;
}

// Each test's vendor key is its own, and is removed from both roots afterwards.
class RegistryStoreTest : public SettingsTest {
protected:
    // Clears both roots because tests plant in either one. The results are ignored, since many
    // tests leave nothing in one root or in both. The base class comes last, so the try level
    // stays active until the end.
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, wide("Software\\" + vendor).c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide("Software\\" + vendor).c_str());
        SettingsTest::TearDown();
    }

    // Gives a path relative to a root key, so it serves both roots. Passing the vendor itself
    // names the shared vendor group; passing "quadrivu" names the application's group. Tests
    // append a section as one more key level.
    std::string group(const std::string& name) const { return "Software\\" + vendor + "\\" + name; }

    // Writes through the Windows call and not through VrRegistry, so reading is tested apart from
    // writing. Missing keys on the path are created. Planting below the machine root usually needs
    // elevated rights; without them the answer is false and the calling test stops at its
    // assertion.
    static bool plant(HKEY root, const std::string& path, const std::string& name, const std::string& text)
    {
        const std::wstring data = wide(text);
        // The size is in bytes and includes the terminator: "user" takes (4 + 1) * 2 = 10 bytes.
        return RegSetKeyValueW(root, wide(path).c_str(), wide(name).c_str(), REG_SZ, data.c_str(),
                               DWORD((data.size() + 1) * sizeof(wchar_t)))
            == ERROR_SUCCESS;
    }

    // Looks only below the current user's root, where writes are expected to land. A missing key,
    // a missing value, a value of another type and a text over 511 characters all give nullopt,
    // while an empty text gives an empty string.
    static std::optional<std::wstring> stored(const std::string& path, const std::string& name)
    {
        wchar_t data[512];
        // Goes in as the capacity in bytes, not characters, and is overwritten with the size of
        // the data found.
        DWORD size = sizeof(data);
        if (RegGetValueW(HKEY_CURRENT_USER, wide(path).c_str(), wide(name).c_str(), RRF_RT_REG_SZ, nullptr, data,
                         &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(data);
    }

    // Needed beside stored(), which cannot tell an absent key from a key that merely lacks the
    // value asked for.
    static bool keyExists(const std::string& path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // The process id keeps simultaneous runs apart and the test name keeps tests within one run
    // apart. GoogleTest has set the current test before it constructs the fixture, so the name is
    // available here.
    const std::string vendor = "VrTestVendor" + std::to_string(GetCurrentProcessId()) + "_"
        + testing::UnitTest::GetInstance()->current_test_info()->name();
};

}

TEST_F(RegistryStoreTest, WindowsKeepsSettingsInTheRegistry)
{
    EXPECT_FALSE(VrRegistry("quadrivu", vendor.c_str()).isFileMode());
}

TEST_F(RegistryStoreTest, ReadsVendorAndApplicationGroupsUserLast)
{
    // One section is spread over three groups. "app" is in the machine's and the user's
    // application group, so its value shows which wins; each other entry has a single source and
    // shows that this source is read at all.
    ASSERT_TRUE(plant(HKEY_LOCAL_MACHINE, group(vendor) + "\\S", "vendor", "machine"));
    ASSERT_TRUE(plant(HKEY_LOCAL_MACHINE, group("quadrivu") + "\\S", "app", "machine"));
    ASSERT_TRUE(plant(HKEY_LOCAL_MACHINE, group("quadrivu") + "\\S", "all", "machine app"));
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group(vendor) + "\\S", "shared", "user vendor"));
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\S", "app", "user"));

    VrRegistry registry("quadrivu", vendor.c_str());
    EXPECT_TRUE(registry.readSettings());
    EXPECT_STREQ(registry.readStringEntry("S", "vendor"), "machine");
    EXPECT_STREQ(registry.readStringEntry("S", "app"), "user");
    EXPECT_STREQ(registry.readStringEntry("S", "all"), "machine app");
    EXPECT_STREQ(registry.readStringEntry("S", "shared"), "user vendor");
    EXPECT_FALSE(registry.isChanged());

    // Neither the machine's entries nor the vendor's shared ones are the program's own.
    registry.setChanged(true);
    // The changed flag has to be set by hand first. Reading leaves it off, and an unchanged
    // registry answers true without writing, so the checks below would prove nothing.
    ASSERT_TRUE(registry.writeSettings());
    EXPECT_EQ(stored(group("quadrivu") + "\\S", "app"), L"user");
    for (const char* name : {"vendor", "all", "shared"})
        EXPECT_EQ(stored(group("quadrivu") + "\\S", name), std::nullopt) << name;
}

TEST_F(RegistryStoreTest, NothingToReadAnswersFalse)
{
    VrRegistry registry("quadrivu", vendor.c_str());
    EXPECT_FALSE(registry.readSettings());
    EXPECT_EQ(registry.count(), 0);
}

TEST_F(RegistryStoreTest, WriteLeavesExactlyThePersistedEntries)
{
    // Each planted entry meets a different fate: "old" is removed singly, "kept" is left alone,
    // "Gone" loses its whole section, and "Machine" exists only in the machine's root.
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\S", "old", "1"));
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\S", "kept", "2"));
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\Gone", "x", "3"));
    ASSERT_TRUE(plant(HKEY_LOCAL_MACHINE, group("quadrivu") + "\\Machine", "m", "4"));

    VrRegistry registry("quadrivu", vendor.c_str());
    ASSERT_TRUE(registry.readSettings());
    registry.find("S")->remove("old");
    registry.deleteSection("Gone");
    registry.writeIntEntry("File Dialog", "width", 640);
    EXPECT_TRUE(registry.writeSettings());
    // The flag is expected to stay set after a successful registry write, unlike in file mode,
    // where RegistryTest expects it to be cleared.
    EXPECT_TRUE(registry.isChanged());

    EXPECT_EQ(stored(group("quadrivu") + "\\S", "kept"), L"2");
    EXPECT_EQ(stored(group("quadrivu") + "\\S", "old"), std::nullopt);
    EXPECT_EQ(stored(group("quadrivu") + "\\File Dialog", "width"), L"640");
    // The key itself has to go, not just its values. The "Machine" section was read too, but must
    // not be copied to the user's root.
    EXPECT_FALSE(keyExists(group("quadrivu") + "\\Gone"));
    EXPECT_FALSE(keyExists(group("quadrivu") + "\\Machine"));
}

// The registry does not tell names apart by case: an entry whose name differs from the stored
// one only in case takes its place and is not removed as a stale one.
TEST_F(RegistryStoreTest, NameDifferingOnlyInCaseReplacesTheStoredValue)
{
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\S", "Width", "1"));
    // Nothing is read before the write, so the stored "Width" is met only in the registry itself.
    // The final lookup ignores case as well, so it proves the new text but not which spelling was
    // kept.
    VrRegistry registry("quadrivu", vendor.c_str());
    registry.writeStringEntry("s", "width", "2");
    ASSERT_TRUE(registry.writeSettings());
    EXPECT_EQ(stored(group("quadrivu") + "\\S", "width"), L"2");
}

TEST_F(RegistryStoreTest, NamesAndTextsOutsideAsciiRoundTrip)
{
    // The literal is split before the last letter because a hex escape takes in every hex digit
    // that follows, and "e" is one.
    const char* section = "Gr\xC3\xB6\xC3\x9F" "e";
    const char* key = "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87";
    const char* text = "\xE5\x80\xA4 \xE2\x9C\x93 caf\xC3\xA9";
    VrRegistry writer("quadrivu", vendor.c_str());
    writer.writeStringEntry(section, key, text);
    ASSERT_TRUE(writer.writeSettings());
    // Checks the UTF-16 text in the registry directly. A round trip alone would also pass if
    // writer and reader shared the same wrong encoding.
    EXPECT_EQ(stored(group("quadrivu") + "\\" + section, key), wide(text));

    VrRegistry reader("quadrivu", vendor.c_str());
    ASSERT_TRUE(reader.readSettings());
    EXPECT_STREQ(reader.readStringEntry(section, key), text);
}

TEST_F(RegistryStoreTest, LongTextsAreReadWhole)
{
    // The text takes 10002 bytes with its terminator, too much for the buffer in stored(), so it
    // is checked through the registry object. A value name may have 300 characters, although a key
    // name may not.
    const std::string text(5000, 'x');
    const std::string name(300, 'n');
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\S", name, text));
    VrRegistry registry("quadrivu", vendor.c_str());
    ASSERT_TRUE(registry.readSettings());
    // Comparing a null pointer with a std::string is undefined, so a missing entry has to stop the
    // test here.
    ASSERT_NE(registry.readStringEntry("S", name.c_str()), nullptr);
    EXPECT_EQ(registry.readStringEntry("S", name.c_str()), text);
}

TEST_F(RegistryStoreTest, WithoutVendorTheGroupSitsBelowSoftware)
{
    const std::string application = vendor + "Solo";
    VrRegistry writer(application.c_str(), "");
    writer.writeStringEntry("S", "k", "solo");
    ASSERT_TRUE(writer.writeSettings());
    EXPECT_EQ(stored("Software\\" + application + "\\S", "k"), L"solo");
    VrRegistry reader(application.c_str(), "");
    EXPECT_TRUE(reader.readSettings());
    EXPECT_STREQ(reader.readStringEntry("S", "k"), "solo");
    // This key lies beside the vendor's key, not below it, so TearDown does not reach it.
    RegDeleteTreeW(HKEY_CURRENT_USER, wide("Software\\" + application).c_str());
}

TEST_F(RegistryStoreTest, UnchangedSettingsAreNotWritten)
{
    VrRegistry registry("quadrivu", vendor.c_str());
    EXPECT_TRUE(registry.writeSettings());
    // Not even the vendor's key may appear, so the write has to stop before it creates anything.
    EXPECT_FALSE(keyExists("Software\\" + vendor));
}

TEST_F(RegistryStoreTest, EmptyApplicationNameCannotBeWritten)
{
    VrRegistry registry("", vendor.c_str());
    registry.writeStringEntry("S", "k", "v");
    EXPECT_FALSE(registry.writeSettings());
    EXPECT_FALSE(keyExists("Software\\" + vendor));
}

// A section name longer than a registry key name may be cannot be stored: the write answers
// false and the entries the group had stay.
TEST_F(RegistryStoreTest, FailedWriteAnswersFalseAndRemovesNothing)
{
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\S", "old", "1"));
    VrRegistry registry("quadrivu", vendor.c_str());
    // Registry key names are limited to 255 characters, so this section of 300 cannot get a key.
    registry.writeStringEntry(std::string(300, 's').c_str(), "k", "v");
    registry.writeStringEntry("T", "new", "2");
    // One failed section does not stop the others: "T" is still stored. Removal is what gets
    // skipped, so "old" stays although the new settings lack it.
    EXPECT_FALSE(registry.writeSettings());
    EXPECT_EQ(stored(group("quadrivu") + "\\S", "old"), L"1");
    EXPECT_EQ(stored(group("quadrivu") + "\\T", "new"), L"2");
}

// The writer is killed at moments spread over its writes: every entry keeps its old or has
// its new text, none is lost, and a section the new settings drop goes only after the new
// ones are in.
TEST_F(RegistryStoreTest, WriterKilledAtAnyMomentLosesNoEntry)
{
    constexpr int count = 1000;
    const std::string bulk = group("quadrivu") + "\\Bulk";
    for (int i = 0; i < count; i++)
        ASSERT_TRUE(plant(HKEY_CURRENT_USER, bulk, "key" + std::to_string(i), "a"));
    ASSERT_TRUE(plant(HKEY_CURRENT_USER, group("quadrivu") + "\\Gen a", "marker", "a"));

    int mixed = 0;
    // The waits run from 20 ms to 20 + 11 * 25 = 295 ms. Nothing is planted again between rounds,
    // so each writer starts from whatever the last kill left.
    for (int round = 0; round < 12; round++) {
        // CreateProcessW may modify its command line, so this has to be a writable string. The
        // first word only fills the program name's place in the arguments.
        std::wstring commandLine = L"settings_writer --endless " + wide(vendor) + L" quadrivu " + std::to_wstring(count);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION writer{};
        ASSERT_TRUE(CreateProcessW(wide(VR_SETTINGS_WRITER).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &writer));
        // Picks the moment of the kill; nothing is concluded from the wait itself.
        Sleep(DWORD(20 + round * 25));
        TerminateProcess(writer.hProcess, 9);
        // Termination is asynchronous. Without this wait the writer could still be changing
        // entries while they are checked.
        WaitForSingleObject(writer.hProcess, INFINITE);
        CloseHandle(writer.hThread);
        CloseHandle(writer.hProcess);

        std::set<std::wstring> texts;
        for (int i = 0; i < count; i++) {
            const std::optional<std::wstring> text = stored(bulk, "key" + std::to_string(i));
            // A lost entry is nullopt, which equals neither text, so this catches losses as well
            // as damaged values.
            ASSERT_TRUE(text == L"a" || text == L"b") << "round " << round << ", key" << i;
            texts.insert(*text);
        }
        mixed += texts.size() == 2 ? 1 : 0;
        // The section a round drops goes after the round's own section is in.
        EXPECT_TRUE(keyExists(group("quadrivu") + "\\Gen a") || keyExists(group("quadrivu") + "\\Gen b"))
            << "round " << round;
    }
    // A round counts as mixed when old and new texts stand side by side, which means the kill fell
    // amid the writes. Without one such round the test would have shown nothing about
    // interruption.
    EXPECT_GE(mixed, 1);
}
