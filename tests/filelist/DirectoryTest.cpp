// Directory listings and paths without a window: kinds, sizes, hidden and linked entries,
// errors that come back as numbers, entries vanishing while they are listed, and the lexical
// path helpers; and the list's pattern matcher.
#include "VrDirectory.h"
#include "VrFileSystem.h"
#include "VrFileList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Owns a new folder under the system's temporary directory and deletes it with its contents at the
// end of the test.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the unique name over the six X characters in place, so it needs a
        // writable string. If it fails, root stays empty, which a test can check.
        std::string pattern = (fs::temp_directory_path() / "vr-directory-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
    }
    ~TempFolder()
    {
        // The overload taking an error code reports failures there instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string operator/(const std::string& name) const { return (root / name).string(); }
    VrString path() const { return VrString(root.string().c_str()); }
    void file(const std::string& name, size_t size)
    {
        // The stream closes when it goes out of scope, so the file has its full size once the
        // function returns.
        std::ofstream out(*this / name, std::ios::binary);
        out << std::string(size, 'y');
    }

    fs::path root;
};

// Directory entries come in no fixed order, so the tests look them up by name.
std::map<std::string, VrDirectoryEntry> byName(const std::vector<VrDirectoryEntry>& entries)
{
    std::map<std::string, VrDirectoryEntry> named;
    for (const VrDirectoryEntry& entry : entries)
        named[entry.name.text()] = entry;
    return named;
}

} // namespace

TEST(DirectoryTest, ListsKindsSizesHiddenAndLinks)
{
    TempFolder folder;
    ASSERT_FALSE(folder.root.empty());
    folder.file("plain.txt", 123);
    folder.file(".secret", 5);
    folder.file("with space é.png", 7);
    fs::create_directory(folder / "sub");
    fs::create_symlink(folder / "sub", folder / "to-sub");
    // The target "gone" is never created, which leaves a link that leads nowhere.
    fs::create_symlink(folder / "gone", folder / "dangling");
    std::vector<VrDirectoryEntry> entries;
    ASSERT_EQ(VrDirectory::read(folder.path(), entries), 0);
    auto named = byName(entries);
    // The size is checked before the lookups, because operator[] on a map adds an empty entry for
    // a missing name.
    ASSERT_EQ(named.size(), 8u) << "., .., four files and links, one directory";
    EXPECT_TRUE(named.count(".") && named.count(".."));
    EXPECT_EQ(named["plain.txt"].size, 123);
    EXPECT_FALSE(named["plain.txt"].directory);
    EXPECT_FALSE(named["plain.txt"].hidden);
    EXPECT_TRUE(named[".secret"].hidden);
    EXPECT_EQ(named["with space é.png"].size, 7);
    EXPECT_TRUE(named["sub"].directory);
    EXPECT_FALSE(named["sub"].link);
    EXPECT_TRUE(named["to-sub"].directory) << "a link to a directory goes into it";
    EXPECT_TRUE(named["to-sub"].link);
    EXPECT_TRUE(named["dangling"].link);
    // The directory flag follows the link to its target; with no target it stays false, yet the
    // entry is still listed.
    EXPECT_FALSE(named["dangling"].directory);
    EXPECT_FALSE(named["plain.txt"].owner.isEmpty());
    EXPECT_FALSE(named["plain.txt"].group.isEmpty());
    EXPECT_GT(named["plain.txt"].modified, 1000000000);
    EXPECT_NE(named["plain.txt"].mode & 0600, 0u);
}

TEST(DirectoryTest, FailuresAreErrorNumbersWithText)
{
    TempFolder folder;
    folder.file("file", 1);
    // Three entries are there beforehand to show that a failed read empties the vector rather than
    // leaving old contents.
    std::vector<VrDirectoryEntry> entries(3);
    EXPECT_EQ(VrDirectory::read(folder.path() + "/missing", entries), ENOENT);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(VrDirectory::read(folder.path() + "/file", entries), ENOTDIR);
    EXPECT_FALSE(VrDirectory::errorText(ENOENT).isEmpty());
    int64_t stamp = 0;
    EXPECT_EQ(VrDirectory::changeStamp(folder.path() + "/file", stamp), ENOTDIR);
    // Root may read a folder whatever its permissions, so EACCES can be expected only from other
    // users.
    if (geteuid() != 0) {
        fs::create_directory(folder / "locked");
        fs::permissions(folder / "locked", fs::perms::none);
        EXPECT_EQ(VrDirectory::read(folder.path() + "/locked", entries), EACCES);
        // The permissions are given back so that the clean-up at the end can open the folder.
        fs::permissions(folder / "locked", fs::perms::owner_all);
    }
}

TEST(DirectoryTest, ChangeStampMovesWhenEntriesCome)
{
    TempFolder folder;
    int64_t before = 0;
    ASSERT_EQ(VrDirectory::changeStamp(folder.path(), before), 0);
    folder.file("new", 1);
    int64_t after = 0;
    ASSERT_EQ(VrDirectory::changeStamp(folder.path(), after), 0);
    // Only a difference is asked for; the stamp's value has no meaning in the test.
    EXPECT_NE(before, after);
}

// Files go while the directory is read over and over: every entry that comes back is whole,
// and a listing never fails for it.
TEST(DirectoryTest, EntriesRemovedWhileListingAreLeftOutWhole)
{
    TempFolder folder;
    constexpr int Files = 3000;
    for (int i = 0; i < Files; i++)
        folder.file("f" + std::to_string(i), 11);
    // Set by the remover after its last file and read by the listing loop, hence atomic.
    std::atomic<bool> done{false};
    std::thread remover([&] {
        for (int i = 0; i < Files; i++)
            fs::remove(folder / ("f" + std::to_string(i)));
        done = true;
    });
    int listings = 0;
    // The second condition forces at least one listing, even if the remover has finished before
    // the loop starts.
    while (!done || listings == 0) {
        std::vector<VrDirectoryEntry> entries;
        ASSERT_EQ(VrDirectory::read(folder.path(), entries), 0);
        for (const VrDirectoryEntry& entry : entries) {
            if (entry.name == "." || entry.name == "..")
                continue;
            // Each file was written with 11 bytes. A file that vanished after its name was read,
            // but before its details were, must not appear with a size of 0.
            ASSERT_EQ(entry.size, 11) << entry.name.text();
            ASSERT_FALSE(entry.directory);
        }
        listings++;
    }
    // After the join no file is left, so the last listing holds just "." and "..".
    remover.join();
    std::vector<VrDirectoryEntry> entries;
    ASSERT_EQ(VrDirectory::read(folder.path(), entries), 0);
    EXPECT_EQ(entries.size(), 2u);
}

TEST(DirectoryTest, PathsAreMadeAbsoluteByTheirText)
{
    const VrString cwd(fs::current_path().string().c_str());
    struct Case {
        const char* given;
        VrString wanted;
    };
    // The results follow from the text alone, so the paths need not exist. In "//x/../../y" the
    // first ".." removes x, the second has nothing left to remove at the root, and "/y" remains. A
    // relative path gets the current directory in front.
    const Case cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c/", "/a/b/c"},
        {"/..", "/"},
        {"/", "/"},
        {"//x/../../y", "/y"},
        {"rel/name", VrFileSystem::join(cwd, "rel/name")},
        {".", cwd},
        {"/not/there/yet.png", "/not/there/yet.png"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(VrFileSystem::absolutePath(c.given).text(), c.wanted.text()) << c.given;
    EXPECT_STREQ(VrFileSystem::parentOf("/a/b/c.png").text(), "/a/b");
    EXPECT_STREQ(VrFileSystem::parentOf("/c.png").text(), "/");
    EXPECT_STREQ(VrFileSystem::nameOf("/a/b/c.png").text(), "c.png");
    // The root has no last part, so its name is empty, while the parent of "/c.png" is still "/".
    EXPECT_STREQ(VrFileSystem::nameOf("/").text(), "");
    EXPECT_STREQ(VrFileSystem::join("/", "x").text(), "/x");
    EXPECT_STREQ(VrFileSystem::join("/a", "x").text(), "/a/x");
    EXPECT_TRUE(VrFileSystem::isTopLevel("/"));
    EXPECT_FALSE(VrFileSystem::isTopLevel("/a"));
}

TEST(DirectoryTest, PatternMatcherFollowsShellRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool fold;
        bool matches;
    };
    const Case cases[] = {
        {"*.png", "photo.png", false, true},
        {"*.png", "photo.PNG", false, false},
        {"*.png", "photo.PNG", true, true},
        {"*.png", "photo.png.txt", false, false},
        {"*.[ch]", "main.c", false, true},
        {"*.[ch]", "main.o", false, false},
        {"[!a]*", "apple", false, false},
        {"[^a]*", "berry", false, true},
        {"[a-c]x", "bx", false, true},
        {"[A-C]x", "bx", true, true},
        {"?.txt", "é.txt", false, true},
        {"??.txt", "é.txt", false, false},
        {"[é]", "é", false, true},
        {"\\*", "*", false, true},
        {"\\*", "a", false, false},
        {"[", "[", false, true},
        {"a[b", "a[b", false, true},
        {"*", ".hidden", false, true},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false},
        {"with space*", "with space é.png", false, true},
        {"", "", false, true},
        {"", "x", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VrFileList::matchPattern(c.pattern, c.name, c.fold), c.matches)
            << "'" << c.pattern << "' against '" << c.name << "'" << (c.fold ? " folded" : "");
}
