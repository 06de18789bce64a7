// VrFileSystem, the file operations as the modules above the operating-system layer see
// them: the library's strings in, results with the system's error and text out.
#include "VrFileSystem.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Drives the file operations against a real temporary directory and checks the codes and texts
// they answer. The steps of the first test build on one another: a copy makes the target that
// later calls must refuse to overwrite, and the source survives those refusals to be moved and
// removed. The later tests work on strings alone, joining paths, matching patterns and expanding
// variables, with separate expectations for Windows.
TEST(FileSystem, OperationsAnswerTheSystemsErrorAndText)
{
    const std::string root = vrTestMakeTemporaryDirectory("vr-filesystem-");
    ASSERT_FALSE(root.empty());
    const VrString directory(root.c_str());
    const VrString source = VrFileSystem::join(directory, "source");
    const VrString target = VrFileSystem::join(directory, "target");
    std::ofstream(source.text()) << "bytes";

    EXPECT_TRUE(VrFileSystem::copy(source, target).ok());
    const VrFileSystem::Result again = VrFileSystem::copy(source, target);
    EXPECT_EQ(again.code, EEXIST);
    EXPECT_FALSE(again.text.isEmpty());
    // The refused move must leave the source where it was, as the move into the folder below still
    // needs it.
    EXPECT_EQ(VrFileSystem::move(source, target).code, EEXIST);
    const VrString folder = VrFileSystem::join(directory, "folder");
    EXPECT_TRUE(VrFileSystem::makeDirectory(folder).ok());
    EXPECT_TRUE(VrFileSystem::isWritableDirectory(folder));
    EXPECT_TRUE(VrFileSystem::move(source, VrFileSystem::join(folder, "moved")).ok());
    EXPECT_FALSE(VrFileSystem::remove(folder).ok()) << "a directory with a file in it went";
    EXPECT_TRUE(VrFileSystem::remove(VrFileSystem::join(folder, "moved")).ok());
    EXPECT_TRUE(VrFileSystem::remove(folder).ok());
    EXPECT_FALSE(VrFileSystem::exists(folder));
    EXPECT_EQ(VrFileSystem::parentOf(target), directory);
    EXPECT_EQ(VrFileSystem::nameOf(target), "target");
    EXPECT_TRUE(VrFileSystem::isDirectory(VrFileSystem::currentDirectory()));
    // The folder has been removed by now, so the ".." has to resolve without it: folder/.. still
    // gives the directory.
    EXPECT_EQ(VrFileSystem::absolutePath(VrFileSystem::join(folder, "..")), directory);
    fs::remove_all(root);
}

TEST(FileSystem, JoinPutsOneSeparatorAndKeepsAbsoluteNames)
{
#ifndef _WIN32
    EXPECT_EQ(VrFileSystem::join("/a", "b"), "/a/b");
    EXPECT_EQ(VrFileSystem::join("/a/", "b"), "/a/b");
    EXPECT_EQ(VrFileSystem::join("/", "b"), "/b");
    EXPECT_EQ(VrFileSystem::join("/a", "/b"), "/b");
    EXPECT_TRUE(VrFileSystem::isTopLevel("/"));
    // The bar separates alternatives: photo.jpg fails *.png and matches *.jpg.
    EXPECT_TRUE(VrFileSystem::matchPattern("*.png|*.jpg", "photo.jpg"));
    EXPECT_FALSE(VrFileSystem::matchPattern("*.png", "photo.PNG"));
#else
    EXPECT_EQ(VrFileSystem::join("C:\\a", "b"), "C:\\a\\b");
    EXPECT_EQ(VrFileSystem::join("C:\\a\\", "b"), "C:\\a\\b");
    EXPECT_EQ(VrFileSystem::join("C:\\a", "D:\\b"), "D:\\b");
    EXPECT_TRUE(VrFileSystem::isTopLevel("C:\\"));
    // The same pair fails on the other systems, where case counts.
    EXPECT_TRUE(VrFileSystem::matchPattern("*.png", "photo.PNG"));
#endif
    // An empty directory adds no separator, else the relative "b" would become an absolute name.
    EXPECT_EQ(VrFileSystem::join("", "b"), "b");
}

TEST(FileSystem, ExpansionRunsNothing)
{
    vrTestSetEnvironment("VR_FILESYSTEM_NAME", "pictures");
#ifndef _WIN32
    // The variable's name ends at the slash, and $(id), which a shell would run, comes back
    // character for character.
    EXPECT_EQ(VrFileSystem::expandEnvironment("$VR_FILESYSTEM_NAME/$(id)"), "pictures/$(id)");
#else
    EXPECT_EQ(VrFileSystem::expandEnvironment("%VR_FILESYSTEM_NAME%\\$(id)"), "pictures\\$(id)");
#endif
}

} // namespace
