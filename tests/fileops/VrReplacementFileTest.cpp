// VrReplacementFile, the temporary file of a safe save: a commit puts the whole new text in
// the target's place, anything else leaves the target as it was and no file behind.
#include "VrException.h"
#include "VrIOException.h"
#include "VrNotFoundException.h"
#include "VrReplacementFile.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Runs safe saves in a directory made afresh for each test and checks both the target's bytes and
// the directory's entries, so that a temporary file left behind shows as an extra name. A save
// constructs the file for a target, writes blocks and commits; going out of scope without the
// commit drops what was written. Several tests put the file in a block of its own, so that its
// destructor has run before they look at the directory.
std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the path held. The stream closes on return, so the text can be read back by
// the next statement.
void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The iterator's order is unspecified, so comparing lists is dependable only while a directory has
// at most one entry, as in these tests.
std::vector<std::string> entriesOf(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

class ReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vrTestMakeTemporaryDirectory("vr-replacement-");
        // With an empty root the paths below would be relative to the working directory.
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    VrString target(const char* name) const { return VrString((root / name).string().c_str()); }

    fs::path root;
};

TEST_F(ReplacementFileTest, ACommitPutsTheWholeTextInTheTargetsPlace)
{
    // The old text is the longer one on purpose: writing "new" over its start would leave "new
    // text that is longer".
    writeFile(root / "target", "old text that is longer");
    {
        VrReplacementFile file(target("target"));
        EXPECT_EQ(file.target(), target("target"));
        EXPECT_NE(file.name(), file.target());
        // A file beside the target is on the same file system, which a rename into place needs.
        EXPECT_EQ(fs::path(file.name().text()).parent_path(), root);
        EXPECT_EQ(file.writeBlock("new", 3), 3);
        EXPECT_EQ(contentsOf(root / "target"), "old text that is longer") << "the target changed before the commit";
        file.commit();
    }
    EXPECT_EQ(contentsOf(root / "target"), "new");
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"target"});
}

TEST_F(ReplacementFileTest, WithoutACommitTheFileGoesAndTheTargetStays)
{
    writeFile(root / "target", "old");
    {
        VrReplacementFile file(target("target"));
        file.writeBlock("half of a new", 13);
    }
    EXPECT_EQ(contentsOf(root / "target"), "old");
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"target"});
}

TEST_F(ReplacementFileTest, TwoWritersOfOneTargetHaveFilesOfTheirOwn)
{
    VrReplacementFile first(target("target"));
    // Both files exist before either commits, so a name derived from the target alone would
    // collide.
    VrReplacementFile second(target("target"));
    EXPECT_NE(first.name(), second.name());
    first.writeBlock("first", 5);
    second.writeBlock("second", 6);
    // The first commit creates the target and the second replaces it: the last one to commit wins.
    first.commit();
    second.commit();
    EXPECT_EQ(contentsOf(root / "target"), "second");
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"target"});
}

TEST_F(ReplacementFileTest, ADirectoryOrAMissingDirectoryIsThrownAndNothingIsMade)
{
    fs::create_directory(root / "folder");
    // The constructor itself has to throw, so the failure line is reached only when it accepted
    // the target.
    try {
        VrReplacementFile file(target("folder"));
        ADD_FAILURE() << "a directory was taken as the target";
    } catch (const VrIOException& error) {
        // find answers -1 when the text is absent, so this asks that the message name the path.
        EXPECT_NE(error.message().find("folder"), -1) << error.message().text();
    }
    try {
        VrReplacementFile file(target("missing/target"));
        ADD_FAILURE() << "a file was made in a missing directory";
    } catch (const VrNotFoundException& error) {
        EXPECT_NE(error.message().find("missing"), -1) << error.message().text();
    }
    // Neither refused target may leave a temporary file, in the root or inside the folder.
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"folder"});
    EXPECT_TRUE(entriesOf(root / "folder").empty());
}

#ifndef _WIN32
// Permission bits are POSIX matters.
TEST_F(ReplacementFileTest, TheTargetKeepsItsPermissionBitsAndANewOneGetsTheDefault)
{
    writeFile(root / "kept", "old");
    // 0604 is neither the 0644 that a umask of 022 gives nor a private 0600, so it can only have
    // come from the old target.
    ASSERT_EQ(::chmod((root / "kept").c_str(), 0604), 0);
    for (const char* name : {"kept", "new"}) {
        VrReplacementFile file(target(name));
        file.writeBlock("x", 1);
        file.commit();
    }
    struct stat status {};
    ASSERT_EQ(::stat((root / "kept").c_str(), &status), 0);
    // The mask 07777 drops the file type that st_mode also carries.
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    ASSERT_EQ(::stat((root / "new").c_str(), &status), 0);
    // The umask can be read only by setting one, so the next line puts the old one back. With 022
    // the new file is expected to have 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
}
#endif

#ifndef _WIN32
TEST_F(ReplacementFileTest, ALinkAtTheTargetStaysAndTheFileItLeadsToIsReplaced)
{
    fs::create_directory(root / "real");
    writeFile(root / "real" / "picture", "old");
    // The link's text is relative and resolves from the link's own directory, the root.
    ASSERT_EQ(::symlink("real/picture", (root / "latest").c_str()), 0);
    {
        VrReplacementFile file(target("latest"));
        // The temporary file belongs beside the real picture; one put in place of "latest" would
        // turn the link into a plain file.
        EXPECT_EQ(fs::path(file.name().text()).parent_path(), root / "real");
        file.writeBlock("new", 3);
        file.commit();
    }
    EXPECT_TRUE(fs::is_symlink(root / "latest"));
    EXPECT_EQ(contentsOf(root / "real" / "picture"), "new");
    EXPECT_EQ(entriesOf(root / "real"), std::vector<std::string>{"picture"});
}

TEST_F(ReplacementFileTest, APipeAtTheTargetIsThrownAndStays)
{
    // Opening a pipe for writing waits for a reader, and there is none here, so the target's type
    // has to be found out without such an open.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    try {
        VrReplacementFile file(target("pipe"));
        ADD_FAILURE() << "a pipe was taken as the target";
    } catch (const VrIOException& error) {
        EXPECT_NE(error.message().find(std::strerror(EOPNOTSUPP)), -1) << error.message().text();
    }
    EXPECT_TRUE(fs::is_fifo(root / "pipe"));
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"pipe"});
}
#endif

} // namespace
