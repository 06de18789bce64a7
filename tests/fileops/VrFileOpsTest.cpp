// The file dialog's operations in the operating-system layer, on real files in a scratch
// folder: nothing is overwritten, deletes stay with the named entry, environment references
// expand without running anything, and the dialog's patterns match as documented.
#include "platform/VrOSFileOps.h"

#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Runs VrOSFileOps against real files and checks both the returned error and what is left on disk
// afterwards. An Error tests true on failure and carries an errno value in code, so EXPECT_FALSE
// on a call means it succeeded. FileOpsTest gives each of its tests a fresh scratch folder, filled
// through writeFile and read back through contentsOf. Expansion, pattern and path splitting are
// table-driven: a case struct, a PrintTo for its label, one TEST_P body, and separate POSIX and
// Windows tables where the rules differ.
std::string contentsOf(const std::string& path)
{
    // Binary mode keeps Windows from translating line ends. A file that cannot be opened reads as
    // an empty string, so a match with non-empty text also shows that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in the file
// before the operation under test starts.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Test names made from the cases' texts, with only characters every test runner's
// name syntax takes.
std::string nameOf(const char* text)
{
    // Works byte by byte, so "*.p?g" becomes "__p_g". Different texts can give the same name: "*"
    // and "?" both become "_". The cast matters because isalnum is undefined for negative char
    // values.
    std::string name;
    for (const char* c = text; *c; c++)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name.empty() ? std::string("_") : name;
}

class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vrTestMakeTemporaryDirectory("vr-fileops-");
        // An empty name means that no folder was made; the fatal failure keeps the test body from
        // running with paths relative to the current directory.
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override
    {
        // googletest calls TearDown even after a fatal failure in SetUp. The error_code overloads
        // keep cleanup from throwing when there is nothing to remove.
        std::error_code ignored;
        // Removing entries needs write and search rights on the folder that holds them, so the
        // owner's rights on root come back first.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    // Returns a temporary: at("a").c_str() is valid only until the end of the full expression, so
    // pass it straight to a call and do not store the pointer.
    std::string at(const std::string& name) const { return (fs::path(root) / name).string(); }

    std::string root;
};

TEST_F(FileOpsTest, CopyMakesANewFileWithTheSourcesBytes)
{
    // The length 7 is needed because of the embedded zero byte; without it the string would end
    // after "one". A copy that treats the data as C text would lose "two".
    writeFile(at("a"), std::string("one\0two", 7));
    const VrOSFileOps::Error error = VrOSFileOps::copy(at("a").c_str(), at("b").c_str());
    EXPECT_FALSE(error) << error.text;
    EXPECT_EQ(contentsOf(at("b")), std::string("one\0two", 7));
    EXPECT_EQ(contentsOf(at("a")), std::string("one\0two", 7));
}

TEST_F(FileOpsTest, CopyOntoAnExistingFileLeavesItsBytes)
{
    writeFile(at("a"), "new");
    writeFile(at("b"), "old");
    const VrOSFileOps::Error error = VrOSFileOps::copy(at("a").c_str(), at("b").c_str());
    EXPECT_EQ(error.code, EEXIST);
    EXPECT_FALSE(error.text.empty());
    EXPECT_EQ(contentsOf(at("b")), "old");
}

TEST_F(FileOpsTest, CopyOfAMissingSourceFailsAndMakesNothing)
{
    const VrOSFileOps::Error error = VrOSFileOps::copy(at("missing").c_str(), at("b").c_str());
    EXPECT_EQ(error.code, ENOENT);
    // A copy that created its destination before finding the source absent would leave an empty
    // "b" behind.
    EXPECT_FALSE(fs::exists(at("b")));
}

TEST_F(FileOpsTest, MoveRenamesAndOntoAnExistingFileLeavesIt)
{
    writeFile(at("a"), "moving");
    writeFile(at("b"), "staying");
    // A plain POSIX rename() would silently replace "b", so the refusal has to come from move
    // itself, with both files left as they were.
    const VrOSFileOps::Error refused = VrOSFileOps::move(at("a").c_str(), at("b").c_str());
    EXPECT_EQ(refused.code, EEXIST);
    EXPECT_EQ(contentsOf(at("b")), "staying");
    EXPECT_EQ(contentsOf(at("a")), "moving");

    const VrOSFileOps::Error moved = VrOSFileOps::move(at("a").c_str(), at("c").c_str());
    EXPECT_FALSE(moved) << moved.text;
    EXPECT_FALSE(fs::exists(at("a")));
    EXPECT_EQ(contentsOf(at("c")), "moving");
}

TEST_F(FileOpsTest, DeleteOfANonEmptyDirectoryFailsAndRemovesNothing)
{
    fs::create_directories(at("full/inner"));
    writeFile(at("full/file"), "kept");
    writeFile(at("full/inner/deeper"), "kept too");
    const VrOSFileOps::Error error = VrOSFileOps::remove(at("full").c_str());
    // POSIX lets rmdir report a non-empty directory with either code.
    EXPECT_TRUE(error.code == ENOTEMPTY || error.code == EEXIST) << error.code << " " << error.text;
    EXPECT_EQ(contentsOf(at("full/file")), "kept");
    EXPECT_EQ(contentsOf(at("full/inner/deeper")), "kept too");
}

TEST_F(FileOpsTest, DeleteRemovesAFileAndAnEmptyDirectory)
{
    writeFile(at("file"), "x");
    fs::create_directory(at("empty"));
    EXPECT_FALSE(VrOSFileOps::remove(at("file").c_str()));
    EXPECT_FALSE(VrOSFileOps::remove(at("empty").c_str()));
    EXPECT_FALSE(fs::exists(at("file")));
    EXPECT_FALSE(fs::exists(at("empty")));
    // Removing a name that is already gone is an error, not a silent success.
    EXPECT_EQ(VrOSFileOps::remove(at("file").c_str()).code, ENOENT);
}

TEST_F(FileOpsTest, MakeDirectoryRefusesAnExistingName)
{
    EXPECT_FALSE(VrOSFileOps::makeDirectory(at("made").c_str()));
    EXPECT_TRUE(VrOSFileOps::isDirectory(at("made").c_str()));
    EXPECT_TRUE(VrOSFileOps::isWritableDirectory(at("made").c_str()));
    EXPECT_EQ(VrOSFileOps::makeDirectory(at("made").c_str()).code, EEXIST);
    // A plain file separates the three queries: it exists, but it is neither a directory nor a
    // writable directory.
    writeFile(at("plain"), "");
    EXPECT_TRUE(VrOSFileOps::exists(at("plain").c_str()));
    EXPECT_FALSE(VrOSFileOps::isDirectory(at("plain").c_str()));
    EXPECT_FALSE(VrOSFileOps::isWritableDirectory(at("plain").c_str()));
    EXPECT_FALSE(VrOSFileOps::exists(at("nothing").c_str()));
}

TEST_F(FileOpsTest, AUniqueFileIsNewEachTimeAndReplacesItsTargetWhole)
{
    writeFile(at("target"), "old");
    VrOSFile::Handle first = VrOSFile::NoHandle;
    VrOSFile::Handle second = VrOSFile::NoHandle;
    std::string firstName;
    std::string secondName;
    // The handle and the full name come back through the last two arguments, and the caller has to
    // close the handle. Both files exist at once here, so the same prefix must yield two names.
    ASSERT_FALSE(VrOSFileOps::createUnique(root, "target.tmp-", first, firstName));
    ASSERT_FALSE(VrOSFileOps::createUnique(root, "target.tmp-", second, secondName));
    EXPECT_NE(firstName, secondName);
    EXPECT_EQ(VrOSFile::write(first, "new", 3), 3);
    EXPECT_EQ(VrOSFile::close(first), 0);
    // Both handles are closed before the replace, since Windows can refuse to rename a file that
    // is still open.
    EXPECT_EQ(VrOSFile::close(second), 0);

    // Unlike copy and move, replace is meant to overwrite. It consumes the source name, so the
    // temporary file is gone afterwards.
    EXPECT_FALSE(VrOSFileOps::replace(firstName.c_str(), at("target").c_str()));
    EXPECT_EQ(contentsOf(at("target")), "new");
    EXPECT_FALSE(fs::exists(firstName));
    EXPECT_EQ(VrOSFileOps::createUnique(at("missing"), "x", first, firstName).code, ENOENT);
}

#ifndef _WIN32
// Links, permission bits and mount points are POSIX matters.

TEST_F(FileOpsTest, CopyKeepsTheSourcesPermissionBits)
{
    writeFile(at("script"), "#!/bin/sh\n");
    // Set with chmod because that ignores the umask. Under the common umask 022 a new file would
    // get 0644 or 0755, so 0751 can only come from the source.
    ASSERT_EQ(::chmod(at("script").c_str(), 0751), 0);
    ASSERT_FALSE(VrOSFileOps::copy(at("script").c_str(), at("copy").c_str()));
    struct stat status {};
    ASSERT_EQ(::stat(at("copy").c_str(), &status), 0);
    // The mask 07777 drops the file type bits from st_mode and keeps the permission, set-id and
    // sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0751u);
}

TEST_F(FileOpsTest, OnlyRegularFilesAreCopied)
{
    // Opening a FIFO for reading would wait for a writer, and a device never ends.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    EXPECT_EQ(VrOSFileOps::copy(at("fifo").c_str(), at("fromFifo").c_str()).code, EOPNOTSUPP);
    EXPECT_EQ(VrOSFileOps::copy("/dev/zero", at("fromDevice").c_str()).code, EOPNOTSUPP);
    fs::create_directory(at("folder"));
    // A directory has its own code, EISDIR, apart from the EOPNOTSUPP for other special files.
    EXPECT_EQ(VrOSFileOps::copy(at("folder").c_str(), at("fromFolder").c_str()).code, EISDIR);
    EXPECT_FALSE(fs::exists(at("fromFifo")));
    EXPECT_FALSE(fs::exists(at("fromDevice")));
    EXPECT_FALSE(fs::exists(at("fromFolder")));
}

TEST_F(FileOpsTest, CopyThroughALinkAtTheDestinationIsRefused)
{
    writeFile(at("source"), "intruder");
    writeFile(at("victim"), "precious");
    // One link leads to a file and one to nothing. Following the first would overwrite "victim",
    // and following the second would create "nowhere", so the link itself must count as an
    // existing destination.
    ASSERT_EQ(::symlink(at("victim").c_str(), at("planted").c_str()), 0);
    ASSERT_EQ(::symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
    EXPECT_EQ(VrOSFileOps::copy(at("source").c_str(), at("planted").c_str()).code, EEXIST);
    EXPECT_EQ(VrOSFileOps::copy(at("source").c_str(), at("dangling").c_str()).code, EEXIST);
    EXPECT_EQ(contentsOf(at("victim")), "precious");
    EXPECT_FALSE(fs::exists(at("nowhere")));
}

TEST_F(FileOpsTest, DeleteOfALinkRemovesTheLinkNotItsTarget)
{
    writeFile(at("target"), "kept");
    fs::create_directory(at("folder"));
    writeFile(at("folder/inside"), "kept");
    ASSERT_EQ(::symlink(at("target").c_str(), at("fileLink").c_str()), 0);
    ASSERT_EQ(::symlink(at("folder").c_str(), at("folderLink").c_str()), 0);
    EXPECT_FALSE(VrOSFileOps::remove(at("fileLink").c_str()));
    // A link to a folder goes as a link, though the folder behind it is not empty; judging it by
    // its target would give a failure or lose "inside".
    EXPECT_FALSE(VrOSFileOps::remove(at("folderLink").c_str()));
    EXPECT_FALSE(fs::is_symlink(at("fileLink")));
    EXPECT_FALSE(fs::is_symlink(at("folderLink")));
    EXPECT_EQ(contentsOf(at("target")), "kept");
    EXPECT_EQ(contentsOf(at("folder/inside")), "kept");
}

TEST_F(FileOpsTest, LinkMakesASymbolicLinkAndNeverReplaces)
{
    writeFile(at("target"), "pointed at");
    writeFile(at("taken"), "mine");
    // The arguments run as in symlink(): first what the link points at, then the name to create.
    ASSERT_FALSE(VrOSFileOps::link(at("target").c_str(), at("link").c_str()));
    EXPECT_TRUE(fs::is_symlink(at("link")));
    EXPECT_EQ(contentsOf(at("link")), "pointed at");
    EXPECT_EQ(VrOSFileOps::link(at("target").c_str(), at("taken").c_str()).code, EEXIST);
    EXPECT_EQ(contentsOf(at("taken")), "mine");
    // A dangling link is an entry: it exists, though it leads nowhere.
    ASSERT_FALSE(VrOSFileOps::link(at("nowhere").c_str(), at("dangling").c_str()));
    EXPECT_TRUE(VrOSFileOps::exists(at("dangling").c_str()));
    EXPECT_FALSE(VrOSFileOps::isDirectory(at("dangling").c_str()));
}

TEST_F(FileOpsTest, MakeDirectoryGivesEverythingTheUmaskLeaves)
{
    // The umask belongs to the whole process, so the old one is put back before the first ASSERT
    // can leave the test. The result is 0777 without 027, which is 0750.
    const mode_t mask = ::umask(027);
    const VrOSFileOps::Error error = VrOSFileOps::makeDirectory(at("masked").c_str());
    ::umask(mask);
    ASSERT_FALSE(error) << error.text;
    struct stat status {};
    ASSERT_EQ(::stat(at("masked").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0750u);
}

// /dev/shm and the scratch folder are usually on different file systems; the move then
// copies and unlinks.
TEST_F(FileOpsTest, MoveAcrossFileSystemsCopiesThenUnlinks)
{
    struct stat scratch {};
    struct stat shared {};
    // Comparing st_dev tells whether a rename between the two folders would cross file systems. On
    // a single one the copying path would never run, so the test skips.
    if (::stat(root.c_str(), &scratch) != 0 || ::stat("/dev/shm", &shared) != 0 || scratch.st_dev == shared.st_dev)
        GTEST_SKIP() << "/dev/shm is missing or on the scratch folder's file system: nothing to cross";
    // Made only to borrow its unique last component for a folder under /dev/shm; the original is
    // removed again once that folder exists.
    const std::string far = vrTestMakeTemporaryDirectory("vr-fileops-far-");
    const std::string elsewhere = "/dev/shm/" + fs::path(far).filename().string();
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    fs::remove_all(far);

    writeFile(at("moving"), "across");
    ASSERT_EQ(::chmod(at("moving").c_str(), 0640), 0);
    writeFile(elsewhere + "/taken", "there first");
    ASSERT_EQ(::symlink("relative/target", at("link").c_str()), 0);

    // An occupied destination is refused across file systems too, and the source stays in place
    // for the next move.
    EXPECT_EQ(VrOSFileOps::move(at("moving").c_str(), (elsewhere + "/taken").c_str()).code, EEXIST);
    EXPECT_EQ(contentsOf(elsewhere + "/taken"), "there first");
    const VrOSFileOps::Error moved = VrOSFileOps::move(at("moving").c_str(), (elsewhere + "/moved").c_str());
    EXPECT_FALSE(moved) << moved.text;
    EXPECT_FALSE(fs::exists(at("moving")));
    EXPECT_EQ(contentsOf(elsewhere + "/moved"), "across");
    struct stat status {};
    EXPECT_EQ(::stat((elsewhere + "/moved").c_str(), &status), 0);
    // The copy has to carry the mode over, which a rename would have kept by itself.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_FALSE(VrOSFileOps::move(at("link").c_str(), (elsewhere + "/link").c_str()));
    // The link is recreated with its text unchanged. Its target does not exist, so a move that
    // followed the link would fail here.
    EXPECT_EQ(fs::read_symlink(elsewhere + "/link").string(), "relative/target");
    fs::create_directory(at("folder"));
    // Folders are not copied across: the caller gets EXDEV and the source folder stays whole.
    EXPECT_EQ(VrOSFileOps::move(at("folder").c_str(), (elsewhere + "/folder").c_str()).code, EXDEV);
    EXPECT_TRUE(fs::is_directory(at("folder")));
    // This folder lies outside root, so TearDown does not reach it.
    fs::remove_all(elsewhere);
}
#endif

// One input and its expected result; equal strings mean that the text must come back untouched.
struct ExpansionCase {
    const char* text;
    const char* expanded;
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it the label would be the struct's raw bytes, which are pointers and can differ
// from run to run.
void PrintTo(const ExpansionCase& c, std::ostream* out)
{
    *out << nameOf(c.text);
}

class ExpansionTest : public ::testing::TestWithParam<ExpansionCase> {
protected:
    // Runs once before the first case. The unset name is cleared explicitly, so a value inherited
    // from the caller's environment cannot change a result.
    static void SetUpTestSuite()
    {
        vrTestSetEnvironment("VR_FILEOPS_SET", "value");
#ifndef _WIN32
        // Windows' C library removes a variable set to nothing.
        vrTestSetEnvironment("VR_FILEOPS_EMPTY", "");
#endif
        vrTestSetEnvironment("VR_FILEOPS_INNER", "SET");
        vrTestUnsetEnvironment("VR_FILEOPS_UNSET");
    }
};

TEST_P(ExpansionTest, ReferencesExpandAndEverythingElseStays)
{
    EXPECT_EQ(VrOSFileOps::expandEnvironment(GetParam().text), GetParam().expanded) << GetParam().text;
}

#ifndef _WIN32
// The longest possible name is taken, so $VR_FILEOPS_SETx asks for an unset variable and stays. An
// empty variable vanishes, while an unset one keeps its reference. In the nested case the inner
// reference becomes SET, and the result is not scanned again, or it would end as "value". Command
// and arithmetic forms stay literal text.
INSTANTIATE_TEST_SUITE_P(Posix, ExpansionTest, ::testing::Values(
    ExpansionCase{"plain/name.png", "plain/name.png"},
    ExpansionCase{"$VR_FILEOPS_SET/a", "value/a"},
    ExpansionCase{"${VR_FILEOPS_SET}x", "valuex"},
    ExpansionCase{"$VR_FILEOPS_SETx", "$VR_FILEOPS_SETx"},
    ExpansionCase{"a$VR_FILEOPS_EMPTY.b", "a.b"},
    ExpansionCase{"$VR_FILEOPS_UNSET/a", "$VR_FILEOPS_UNSET/a"},
    ExpansionCase{"${VR_FILEOPS_UNSET}", "${VR_FILEOPS_UNSET}"},
    ExpansionCase{"${VR_FILEOPS_${VR_FILEOPS_INNER}}", "${VR_FILEOPS_SET}"},
    ExpansionCase{"${VR_FILEOPS_SET", "${VR_FILEOPS_SET"},
    ExpansionCase{"$(touch /tmp/vr-pwned)", "$(touch /tmp/vr-pwned)"},
    ExpansionCase{"`touch /tmp/vr-pwned`", "`touch /tmp/vr-pwned`"},
    ExpansionCase{"$((1+1)) $1 $ $$ $", "$((1+1)) $1 $ $$ $"},
    ExpansionCase{"%VR_FILEOPS_SET%", "%VR_FILEOPS_SET%"},
    ExpansionCase{"~/x", "~/x"}));
#else
// Only a %name% pair around a set variable expands. A lone percent sign, an empty pair and the
// POSIX dollar form are ordinary text.
INSTANTIATE_TEST_SUITE_P(Windows, ExpansionTest, ::testing::Values(
    ExpansionCase{"plain\\name.png", "plain\\name.png"},
    ExpansionCase{"%VR_FILEOPS_SET%\\a", "value\\a"},
    ExpansionCase{"%VR_FILEOPS_UNSET%\\a", "%VR_FILEOPS_UNSET%\\a"},
    ExpansionCase{"100% sure", "100% sure"},
    ExpansionCase{"%%", "%%"},
    ExpansionCase{"$VR_FILEOPS_SET", "$VR_FILEOPS_SET"},
    ExpansionCase{"`cmd /c echo`", "`cmd /c echo`"}));
#endif

TEST(Expansion, AResultOverTheLimitGivesTheTextBack)
{
    // Two values and a separator make 2001 characters, which must fit; three make 3002, which must
    // not, and then the unexpanded input comes back instead of a cut result. A change to
    // MaximumExpansion that breaks either condition needs another length here.
    const std::string long1000(1000, 'v');
    vrTestSetEnvironment("VR_FILEOPS_LONG", long1000.c_str());
#ifndef _WIN32
    const std::string twice = "$VR_FILEOPS_LONG/$VR_FILEOPS_LONG";
    const std::string thrice = twice + "/${VR_FILEOPS_LONG}";
#else
    const std::string twice = "%VR_FILEOPS_LONG%\\%VR_FILEOPS_LONG%";
    const std::string thrice = twice + "\\%VR_FILEOPS_LONG%";
#endif
    EXPECT_EQ(VrOSFileOps::expandEnvironment(twice).size(), 2001u);
    EXPECT_EQ(VrOSFileOps::expandEnvironment(thrice), thrice);
    const std::string limit(VrOSFileOps::MaximumExpansion, 'x');
    EXPECT_EQ(VrOSFileOps::expandEnvironment(limit), limit);
}

// The patterns field may hold several patterns separated by "|" or ","; the name matches if one of
// them does.
struct PatternCase {
    const char* patterns;
    const char* name;
    bool matches;
};

void PrintTo(const PatternCase& c, std::ostream* out)
{
    *out << nameOf(c.patterns) << "_on_" << nameOf(c.name);
}

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, MatchesAsTheDialogsFilterDoes)
{
    const PatternCase& c = GetParam();
    EXPECT_EQ(VrOSFileOps::matchPattern(c.patterns, c.name), c.matches) << c.patterns << " on " << c.name;
}

// A star also takes a leading dot, unlike in a shell. The pattern has to cover the whole name, so
// "photo.png.bak" fails "*.png". A space after the comma is skipped, both "!" and "^" negate a
// set, "?" needs exactly one character, and an empty list matches nothing.
INSTANTIATE_TEST_SUITE_P(Everywhere, PatternTest, ::testing::Values(
    PatternCase{"*", "anything.txt", true},
    PatternCase{"*", ".hidden", true},
    PatternCase{"*.png", "photo.png", true},
    PatternCase{"*.png", "photo.png.bak", false},
    PatternCase{"*.p?g", "photo.jpg", false},
    PatternCase{"*.p?g", "photo.pbg", true},
    PatternCase{"*.png|*.jpg", "photo.jpg", true},
    PatternCase{"*.png,*.jpg", "photo.jpg", true},
    PatternCase{"*.png, *.gif", "photo.gif", true},
    PatternCase{"*.png|*.jpg", "photo.gif", false},
    PatternCase{"[a-c]*", "beta", true},
    PatternCase{"[a-c]*", "delta", false},
    PatternCase{"[!a-c]*", "delta", true},
    PatternCase{"[^a-c]*", "alpha", false},
    PatternCase{"file?", "file1", true},
    PatternCase{"file?", "file", false},
    PatternCase{"Everything", "Everything", true},
    PatternCase{"", "name", false}));

#ifndef _WIN32
// Case counts here, and a backslash makes the next character literal: the C++ text "\\*.png" is
// the pattern \*.png. A bracket that is never closed stands for itself.
INSTANTIATE_TEST_SUITE_P(Posix, PatternTest, ::testing::Values(
    PatternCase{"*.png", "PHOTO.PNG", false},
    PatternCase{"\\*.png", "*.png", true},
    PatternCase{"\\*.png", "a.png", false},
    PatternCase{"[ab", "[ab", true}));
#else
// Case is ignored, inside ranges too: the "b" of "beta" falls in [A-C].
INSTANTIATE_TEST_SUITE_P(Windows, PatternTest, ::testing::Values(
    PatternCase{"*.png", "PHOTO.PNG", true},
    PatternCase{"[A-C]*", "beta", true},
    PatternCase{"[ab", "[ab", true}));
#endif

struct PathCase {
    const char* path;
    const char* parent;
    const char* name;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << nameOf(c.path);
}

class PathPartsTest : public ::testing::TestWithParam<PathCase> {};

// Both halves are checked on the same input, so a change to how parentOf treats separators has to
// keep nameOf in step.
TEST_P(PathPartsTest, SplitsIntoParentAndName)
{
    EXPECT_EQ(VrOSFileOps::parentOf(GetParam().path), GetParam().parent) << GetParam().path;
    EXPECT_EQ(VrOSFileOps::nameOf(GetParam().path), GetParam().name) << GetParam().path;
}

#ifndef _WIN32
// Trailing and doubled slashes do not count as components. The root is its own parent with an
// empty name, and a bare name has "." as its parent, so the parent is never empty.
INSTANTIATE_TEST_SUITE_P(Posix, PathPartsTest, ::testing::Values(
    PathCase{"/a/b", "/a", "b"},
    PathCase{"/a/b/", "/a", "b"},
    PathCase{"/a//b", "/a", "b"},
    PathCase{"/a", "/", "a"},
    PathCase{"/", "/", ""},
    PathCase{"name", ".", "name"},
    PathCase{"dir/name", "dir", "name"}));
#else
// Either separator splits a path. A drive root keeps its backslash, because "C:" alone means the
// current folder on that drive. The host and share together act as a root that cannot be split
// further.
INSTANTIATE_TEST_SUITE_P(Windows, PathPartsTest, ::testing::Values(
    PathCase{"C:\\a\\b", "C:\\a", "b"},
    PathCase{"C:\\a\\b\\", "C:\\a", "b"},
    PathCase{"C:/a/b", "C:/a", "b"},
    PathCase{"C:\\a", "C:\\", "a"},
    PathCase{"C:\\", "C:\\", ""},
    PathCase{"\\\\host\\share\\a", "\\\\host\\share\\", "a"},
    PathCase{"name", ".", "name"}));
#endif

TEST(PathParts, AbsolutePathsResolveByTheTextAlone)
{
    const std::string here = VrOSFileOps::currentDirectory();
    // Here "missing" does not exist, yet ".." cancels it. Resolving through the file system, as
    // realpath() does, would fail on this path.
    EXPECT_EQ(VrOSFileOps::absolutePath("missing/../also-missing"), VrOSFileOps::absolutePath("also-missing"));
    EXPECT_EQ(VrOSFileOps::parentOf(VrOSFileOps::absolutePath("new-name")), VrOSFileOps::absolutePath("."));
    EXPECT_EQ(VrOSFileOps::nameOf(VrOSFileOps::absolutePath("./new-name")), "new-name");
    EXPECT_TRUE(VrOSFileOps::isDirectory(here.c_str()));
    EXPECT_TRUE(VrOSFileOps::isDirectory(VrOSFileOps::homeDirectory().c_str()));
#ifndef _WIN32
    // The "." and the empty component drop out and ".." takes back "b", leaving a and c. The next
    // line shows that ".." at the root has nothing to take back.
    EXPECT_EQ(VrOSFileOps::absolutePath("/a/./b//../c/"), "/a/c");
    EXPECT_EQ(VrOSFileOps::absolutePath("/.."), "/");
    EXPECT_TRUE(VrOSFileOps::isTopLevel("/"));
    EXPECT_FALSE(VrOSFileOps::isTopLevel("/a"));
#else
    EXPECT_EQ(VrOSFileOps::absolutePath("C:\\a\\.\\b\\..\\c"), "C:\\a\\c");
    EXPECT_TRUE(VrOSFileOps::isTopLevel("C:\\"));
    EXPECT_FALSE(VrOSFileOps::isTopLevel("C:\\a"));
#endif
}

#ifndef _WIN32
TEST(PathParts, HomeComesFromTheEnvironmentWhenItIsAnAbsolutePath)
{
    const char* saved = std::getenv("HOME");
    // Copied before the first change, since setting the variable may invalidate the pointer getenv
    // returned. After this, saved only tells whether HOME was set at all.
    const std::string kept = saved ? saved : "";
    vrTestSetEnvironment("HOME", "/somewhere/else");
    EXPECT_EQ(VrOSFileOps::homeDirectory(), "/somewhere/else");
    vrTestSetEnvironment("HOME", "relative");
    // A relative HOME is passed over. The fallback depends on the account, so only its leading
    // slash is checked.
    EXPECT_EQ(VrOSFileOps::homeDirectory().front(), '/');
    // An unset HOME must end up unset again and not empty, because later tests in the same process
    // see this environment.
    if (saved)
        vrTestSetEnvironment("HOME", kept.c_str());
    else
        vrTestUnsetEnvironment("HOME");
}
#endif

} // namespace
