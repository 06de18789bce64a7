// Replacing a settings file: a killed writer, a full disk or a failing device leave the old
// file whole, and a failed write is reported.
#include "SettingsTestSupport.h"

#include "VrSettings.h"

#include <chrono>
#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Settings whose file is large enough that writing it takes a while.
void fillSettings(VrSettings& settings, const char* marker, int entries)
{
    std::string value(200, *marker);
    for (int i = 0; i < entries; i++)
        settings.writeStringEntry("Bulk", ("key" + std::to_string(i)).c_str(), value.c_str());
    settings.writeStringEntry("Marker", "version", marker);
}

std::string textOf(const VrSettings& settings, const std::string& path)
{
    EXPECT_TRUE(settings.storeFile(path.c_str()));
    return readWholeFile(path);
}

bool leftovers(const ScratchDirectory& scratch, const std::string& keep)
{
    for (const auto& item : std::filesystem::directory_iterator(scratch.directory()))
        if (item.path().filename() != keep)
            return true;
    return false;
}

// A file size limit makes the disk look full to this process: writes past it fail. Exits 3
// when the store reported the failure.
[[noreturn]] void storeWithDiskFull(const std::string& target)
{
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    VrSettings larger;
    fillSettings(larger, "n", 100);
    try {
        larger.storeFile(target.c_str());
    } catch (const VrException& error) {
        std::fprintf(stderr, "%s\n", error.report().text());
        std::exit(3);
    }
    std::exit(0);
}

class SettingsWrite : public SettingsTest {
protected:
    std::string target = scratch.path("app.ini");
};

}

TEST_F(SettingsWrite, ReplacesTheFileAndLeavesNoTemporaryBehind)
{
    writeWholeFile(target, "[Old]\nk=v\n");
    ::chmod(target.c_str(), 0640);
    VrSettings settings;
    settings.writeStringEntry("New", "k", "v");
    ASSERT_TRUE(settings.storeFile(target.c_str()));
    EXPECT_EQ(readWholeFile(target), "[New]\nk=v\n\n");
    EXPECT_FALSE(leftovers(scratch, "app.ini"));
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SettingsWrite, NewFileIsPrivateToTheUser)
{
    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    ASSERT_TRUE(settings.storeFile(target.c_str()));
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsWrite, LinkedFileIsReplacedAndTheLinkKept)
{
    std::string real = scratch.path("real.ini");
    writeWholeFile(real, "[Old]\nk=v\n");
    std::filesystem::create_symlink(real, target);
    VrSettings settings;
    settings.writeStringEntry("New", "k", "v");
    ASSERT_TRUE(settings.storeFile(target.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readWholeFile(real), "[New]\nk=v\n\n");
}

TEST_F(SettingsWrite, UncreatableFileAnswersFalse)
{
    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    EXPECT_FALSE(settings.storeFile(scratch.path("missing/dir/app.ini").c_str()));
}

TEST_F(SettingsWrite, FullDeviceThrows)
{
    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    EXPECT_THROW(settings.storeFile("/dev/full"), VrException);
}

TEST_F(SettingsWrite, FullDiskLeavesThePreviousFileIntact)
{
    VrSettings old;
    fillSettings(old, "o", 10);
    std::string previous = textOf(old, target);

    EXPECT_EXIT(storeWithDiskFull(target), testing::ExitedWithCode(3), "File too large");
    EXPECT_EQ(readWholeFile(target), previous);
    EXPECT_FALSE(leftovers(scratch, "app.ini"));
    VrSettings reread;
    ASSERT_TRUE(reread.loadFile(target.c_str(), true));
    EXPECT_STREQ(reread.readStringEntry("Marker", "version"), "o");
}

TEST_F(SettingsWrite, WriterKilledAtAnyMomentLeavesOneWholeVersion)
{
    VrSettings first;
    VrSettings second;
    fillSettings(first, "a", 20000);
    fillSettings(second, "b", 20000);
    std::string textA = textOf(first, target);
    std::string textB = textOf(second, target);

    // Even rounds kill the writer as soon as its temporary file holds part of the new text,
    // odd ones after a while, wherever it is then.
    int interrupted = 0;
    for (int round = 0; round < 12; round++) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; i++)
                (i % 2 ? first : second).storeFile(target.c_str());
        }
        std::string temporary = target + "_" + std::to_string(child);
        if (round % 2 == 0) {
            struct stat info;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline
                   && !(::stat(temporary.c_str(), &info) == 0 && info.st_size > 0))
                continue;
        } else {
            ::usleep(useconds_t(2000 + round * 3000));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        interrupted += std::filesystem::exists(temporary) ? 1 : 0;
        std::filesystem::remove(temporary);
        std::string now = readWholeFile(target);
        EXPECT_TRUE(now == textA || now == textB) << "round " << round << ": " << now.size() << " bytes";
        VrSettings reread;
        ASSERT_TRUE(reread.loadFile(target.c_str(), true));
        EXPECT_EQ(reread.find("Bulk")->count(), 20000);
    }
    EXPECT_GE(interrupted, 1);
}
