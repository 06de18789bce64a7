// VrRegistry: where settings are read from and written to, and the persist rule across the
// machine-wide and the user's files.
#include "SettingsTestSupport.h"
#include "VrTestSystem.h"

#include "VrRegistry.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Points every directory variable the registry consults into the scratch directory, and
// restores them afterwards.
class RegistryTest : public SettingsTest {
protected:
    // The old values are saved before any is changed. The scratch directory already exists, since
    // members are constructed before SetUp runs.
    void SetUp() override
    {
        SettingsTest::SetUp();
        for (const char* name : {"ZELTDIR", "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME", "HOME", "PATH"}) {
            const char* value = std::getenv(name);
            // The value is copied because later changes to the environment may invalidate the
            // pointer from getenv. nullopt keeps an unset variable apart from one set to an empty
            // text.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        vrTestUnsetEnvironment("ZELTDIR");
        vrTestSetEnvironment("XDG_CONFIG_DIRS", scratch.path("xdg1").append(":").append(scratch.path("xdg2")).c_str());
        vrTestSetEnvironment("XDG_CONFIG_HOME", scratch.path("config").c_str());
        vrTestSetEnvironment("HOME", scratch.path("home").c_str());
        // The relative entry comes first so that a test can show it is passed over.
        vrTestSetEnvironment("PATH", (std::string("relative:") + scratch.path("bin")).c_str());
    }
    // The environment belongs to the whole process, so values left behind would point later tests
    // at a deleted directory. A variable that was unset before is unset again, not set to empty.
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                vrTestSetEnvironment(name.c_str(), value->c_str());
            else
                vrTestUnsetEnvironment(name.c_str());
        }
        SettingsTest::TearDown();
    }

    // Matches the XDG_CONFIG_HOME set above; a test that unsets that variable has to build its
    // path from "home" instead.
    std::string user(const std::string& name) { return scratch.path("config/zeltrc/" + name); }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}

TEST_F(RegistryTest, MachineDirectoriesInTheirOrderOfTrial)
{
    // The variables already name directories here, but none of them exists yet, and missing ones
    // are left out.
    EXPECT_TRUE(VrRegistry::machineDirectories().empty());

    // Created in the reverse of the expected order, so the result cannot merely reflect the order
    // of creation.
    std::filesystem::create_directories(scratch.path("bin/zeltrc"));
    std::filesystem::create_directories(scratch.path("xdg2/zeltrc"));
    // Lies in the working directory, where the relative PATH entry would find it. The count of
    // three below shows that it is not taken.
    std::filesystem::create_directories("relative/zeltrc");
    vrTestSetEnvironment("ZELTDIR", scratch.path("explicit").c_str());
    std::vector<VrString> found = VrRegistry::machineDirectories();
    // Removed before the assertions, because a failed ASSERT leaves the test at once and would
    // leave the directory behind.
    std::filesystem::remove_all("relative");
    ASSERT_EQ(found.size(), 3u);
    // ZELTDIR is taken as it stands: no "zeltrc" is appended, and the directory is listed although
    // it was not created. The other variables yield only existing "zeltrc" directories, so xdg1 is
    // absent.
    EXPECT_STREQ(found[0].text(), scratch.path("explicit").c_str());
    EXPECT_STREQ(found[1].text(), scratch.path("xdg2/zeltrc").c_str());
    EXPECT_STREQ(found[2].text(), scratch.path("bin/zeltrc").c_str());
}

TEST_F(RegistryTest, UserDirectoryFollowsXdgConfigHomeElseHome)
{
    EXPECT_STREQ(VrRegistry::userDirectory().text(), scratch.path("config/zeltrc").c_str());
    vrTestUnsetEnvironment("XDG_CONFIG_HOME");
    EXPECT_STREQ(VrRegistry::userDirectory().text(), scratch.path("home/.config/zeltrc").c_str());
    // A relative value counts as if the variable were unset, so the answer falls back to HOME.
    vrTestSetEnvironment("XDG_CONFIG_HOME", "relative/config");
    EXPECT_STREQ(VrRegistry::userDirectory().text(), scratch.path("home/.config/zeltrc").c_str());
}

TEST_F(RegistryTest, ReadsDesktopVendorAndApplicationFilesUserLast)
{
    // Each machine file has an entry of its own and all three set "all". The expected "app" shows
    // the order: desktop first, then vendor, then application, with later files overriding earlier
    // ones.
    writeWholeFile(scratch.path("xdg1/zeltrc/Desktop.ini"), "[S]\ndesktop=machine\nall=desktop\n");
    writeWholeFile(scratch.path("xdg1/zeltrc/Corvane/Corvane.ini"), "[S]\nvendor=machine\nall=vendor\n");
    writeWholeFile(scratch.path("xdg1/zeltrc/Corvane/quadrivu.ini"), "[S]\napp=machine\nall=app\n");
    writeWholeFile(user("Corvane/quadrivu.ini"), "[S]\napp=user\n");
    writeWholeFile(user("Desktop.ini"), "[S]\ndesktop=user desktop\n");

    VrRegistry registry("quadrivu", "Corvane");
    EXPECT_TRUE(registry.readSettings());
    EXPECT_STREQ(registry.readStringEntry("S", "desktop"), "user desktop");
    EXPECT_STREQ(registry.readStringEntry("S", "vendor"), "machine");
    EXPECT_STREQ(registry.readStringEntry("S", "app"), "user");
    EXPECT_STREQ(registry.readStringEntry("S", "all"), "app");
    EXPECT_FALSE(registry.isChanged());

    // The user's shared desktop file is no more the program's own than the machine's is.
    registry.setChanged(true);
    // Works only because the flag was set by hand; after a plain read the write would be skipped
    // and the file would keep its old text.
    ASSERT_TRUE(registry.writeSettings());
    // The exact text includes the blank line that ends a section. That line was not in the planted
    // file, so it also proves that the file was rewritten.
    EXPECT_EQ(readWholeFile(user("Corvane/quadrivu.ini")), "[S]\napp=user\n\n");
}

TEST_F(RegistryTest, MachineTrialsStopAtTheFirstDirectoryThatGaveAnything)
{
    vrTestSetEnvironment("ZELTDIR", scratch.path("explicit").c_str());
    writeWholeFile(scratch.path("explicit/Desktop.ini"), "[S]\nfrom=explicit\n");
    writeWholeFile(scratch.path("xdg1/zeltrc/Desktop.ini"), "[S]\nfrom=xdg\nxdg=1\n");
    VrRegistry registry("quadrivu", "Corvane");
    EXPECT_TRUE(registry.readSettings());
    EXPECT_STREQ(registry.readStringEntry("S", "from"), "explicit");
    // The null answer shows that the second directory was not read at all. Had it been read and
    // then overridden, "from" would look the same but "xdg" would be present.
    EXPECT_EQ(registry.readStringEntry("S", "xdg"), nullptr);
}

TEST_F(RegistryTest, WithoutVendorTheApplicationFileSitsInTheDirectory)
{
    // An empty vendor drops the directory level between "zeltrc" and the application's file.
    writeWholeFile(user("solo.ini"), "[S]\nk=solo\n");
    VrRegistry registry("solo", "");
    EXPECT_TRUE(registry.readSettings());
    EXPECT_STREQ(registry.readStringEntry("S", "k"), "solo");
}

TEST_F(RegistryTest, NothingToReadAnswersFalse)
{
    VrRegistry registry("quadrivu", "Corvane");
    EXPECT_FALSE(registry.readSettings());
}

TEST_F(RegistryTest, WritesOnlyPersistedEntriesIntoTheUsersApplicationFile)
{
    writeWholeFile(scratch.path("xdg1/zeltrc/Corvane/quadrivu.ini"), "[S]\nmachine=1\n");
    writeWholeFile(user("Corvane/quadrivu.ini"), "[S]\nuser=2\n");
    VrRegistry registry("quadrivu", "Corvane");
    registry.readSettings();
    registry.writeStringEntry("S", "written", "3");
    EXPECT_TRUE(registry.writeSettings());
    EXPECT_FALSE(registry.isChanged());
    std::string text = readWholeFile(user("Corvane/quadrivu.ini"));
    // The entries are looked for one by one, so the test does not depend on their order in the
    // file.
    EXPECT_NE(text.find("user=2\n"), std::string::npos);
    EXPECT_NE(text.find("written=3\n"), std::string::npos);
    EXPECT_EQ(text.find("machine"), std::string::npos);
}

TEST_F(RegistryTest, CreatesTheDirectoriesItNeeds)
{
    // The path now runs through HOME, and none of its directories exists: home, .config, zeltrc
    // and Corvane all have to be made by the write.
    vrTestUnsetEnvironment("XDG_CONFIG_HOME");
    VrRegistry registry("quadrivu", "Corvane");
    registry.writeIntEntry("File Dialog", "width", 640);
    EXPECT_TRUE(registry.writeSettings());
    EXPECT_EQ(readWholeFile(scratch.path("home/.config/zeltrc/Corvane/quadrivu.ini")),
              "[File Dialog]\nwidth=640\n\n");
}

TEST_F(RegistryTest, UnchangedSettingsAreNotWritten)
{
    VrRegistry registry("quadrivu", "Corvane");
    EXPECT_TRUE(registry.writeSettings());
    // Even the topmost directory must be absent, so an unchanged registry may not prepare its path
    // either.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("config")));
}

TEST_F(RegistryTest, EmptyApplicationNameCannotBeWritten)
{
    VrRegistry registry("", "Corvane");
    registry.writeStringEntry("S", "k", "v");
    EXPECT_FALSE(registry.writeSettings());
    // A failed write keeps the flag set, so a later attempt is not skipped as unchanged.
    EXPECT_TRUE(registry.isChanged());
}

TEST_F(RegistryTest, FileInPlaceOfTheDirectoryIsReported)
{
    // The file takes the name of the vendor's directory. The helper creates the directories above
    // it, so the write fails at exactly this level.
    writeWholeFile(user("Corvane"), "not a directory");
    VrRegistry registry("quadrivu", "Corvane");
    registry.writeStringEntry("S", "k", "v");
    // Capturing starts just before the write so that the whole error output can be compared, and
    // fetching the text ends it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(registry.writeSettings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), user("Corvane") + ": is not a directory.\n");
    EXPECT_TRUE(registry.isChanged());
}

TEST_F(RegistryTest, UncreatableDirectoryIsReported)
{
    // Here the obstacle lies one level higher, so "zeltrc" cannot be created below it. The message
    // names that directory and not the vendor's, which would come after it.
    writeWholeFile(scratch.path("config"), "a file where a directory belongs");
    VrRegistry registry("quadrivu", "Corvane");
    registry.writeStringEntry("S", "k", "v");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(registry.writeSettings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              scratch.path("config/zeltrc") + ": unable to create directory.\n");
}

TEST_F(RegistryTest, ClassRecordMakesAnUnnamedRegistry)
{
    const VrClassRecord* record = VrClassRecord::findClass("VrRegistry");
    ASSERT_NE(record, nullptr);
    // The record hands out a new object as a VrObject pointer, which the test owns. The cast then
    // checks that its real type is VrRegistry.
    std::unique_ptr<VrObject> made(record->newInstance());
    auto* registry = dynamic_cast<VrRegistry*>(made.get());
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->applicationName().isEmpty());
    EXPECT_TRUE(registry->vendorName().isEmpty());
    // The related classes have to be found by name as well, though no instances of them are made
    // here.
    for (const char* name : {"VrDict", "VrStringDict", "VrSettings"})
        EXPECT_NE(VrClassRecord::findClass(name), nullptr) << name;
}
