// Replacing a settings file: a killed writer, a full disk or a failing device leave the old
// file whole, and a failed write is reported.
#include "SettingsTestSupport.h"

#include "QThread.h"
#include "VrSettings.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Settings whose file is large enough that writing it takes a while.
void fillSettings(VrSettings& settings, const char* marker, int entries)
{
    // Only the first character of the marker is used, repeated 200 times. 20000 entries therefore
    // make over 4 MB of text, and two versions with different markers differ in every bulk value.
    std::string value(200, *marker);
    for (int i = 0; i < entries; i++)
        settings.writeStringEntry("Bulk", ("key" + std::to_string(i)).c_str(), value.c_str());
    settings.writeStringEntry("Marker", "version", marker);
}

std::string textOf(const VrSettings& settings, const std::string& path)
{
    // Besides returning the text, this leaves the file at path holding that version, which the
    // tests use as the starting state.
    EXPECT_TRUE(settings.storeFile(path.c_str()));
    return readWholeFile(path);
}

bool leftovers(const ScratchDirectory& scratch, const std::string& keep)
{
    // Whatever is not named keep counts as a leftover, so tests using this must not put other
    // files in the scratch directory.
    for (const auto& item : std::filesystem::directory_iterator(scratch.directory()))
        if (item.path().filename() != keep)
            return true;
    return false;
}

// The files beside app.ini: temporaries of its replacements, whatever they are called.
std::vector<std::string> temporaries(const ScratchDirectory& scratch)
{
    std::vector<std::string> found;
    for (const auto& item : std::filesystem::directory_iterator(scratch.directory()))
        if (item.path().filename() != "app.ini")
            found.push_back(item.path().string());
    return found;
}

// Waits until a temporary holds part of a new text; false after ten seconds.
bool awaitPartlyWrittenTemporary(const ScratchDirectory& scratch)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& path : temporaries(scratch)) {
            // The writer may finish and the temporary disappear between the listing and this call.
            // The error_code form does not throw then, but answers the largest possible size, so
            // failure has to be checked as well as the size.
            std::error_code failure;
            if (std::filesystem::file_size(path, failure) > 0 && !failure)
                return true;
        }
    }
    return false;
}

// A child that writes the settings over and over until it is killed, at the latest when
// the test is done with it.
class EndlessWriter {
public:
    // The fork happens in the initializer, so both processes run the body. The child works on its
    // own copy of the settings and never leaves the loop normally, so it does not return into the
    // test.
    EndlessWriter(const VrSettings& first, const VrSettings& second, const std::string& target) : child(::fork())
    {
        if (child == 0) {
            // Round 0 stores second, round 1 first, and so on, so the file keeps changing between
            // two known texts.
            for (int i = 0;; i++)
                (i % 2 ? first : second).storeFile(target.c_str());
        }
    }
    // Ends the child even when a failed ASSERT leaves the test early.
    ~EndlessWriter() { kill(); }
    EndlessWriter(const EndlessWriter&) = delete;
    EndlessWriter& operator=(const EndlessWriter&) = delete;

    bool started() const { return child > 0; }

    // True when the writer died of the kill.
    bool kill()
    {
        // Covers a failed fork and a second call. Passing -1 on to ::kill would signal every
        // process the user is allowed to signal.
        if (child <= 0)
            return false;
        ::kill(child, SIGKILL);
        // Waiting reaps the child, so once this returns it no longer writes and its file locks are
        // gone. The tests can then inspect the directory without racing it.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Marks the child as gone, so the destructor does not signal a process id that may have
        // been reused.
        child = -1;
        return WIFSIGNALED(status);
    }

private:
    pid_t child;
};

// A small file system of its own, unmounted at the end; skipped where mounting is refused.
class MountedTmpfs {
public:
    MountedTmpfs(const std::string& where, unsigned long flags, const char* options) : where(where)
    {
        std::filesystem::create_directories(where);
        // The mount is the last system call here, so errno still holds the reason when the test
        // prints its skip message.
        mounted = ::mount("tmpfs", where.c_str(), "tmpfs", flags, options) == 0;
    }
    ~MountedTmpfs()
    {
        // MNT_DETACH takes the file system out of the tree even if something still holds it open,
        // so that the scratch directory can be removed afterwards.
        if (mounted)
            ::umount2(where.c_str(), MNT_DETACH);
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

    bool isMounted() const { return mounted; }

private:
    std::string where;
    bool mounted = false;
};

// Stores the settings once both writers are ready, and keeps the outcome: 1 stored,
// 0 answered false, -1 threw.
class StoringThread : public QThread {
public:
    // The settings and the counter are held by reference and must outlive the thread; the path is
    // copied.
    StoringThread(const VrSettings& settings, const std::string& target, std::atomic<int>& ready)
        : QThread("Settings writer"), settings(settings), target(target), ready(ready)
    {
    }
    // Waits here, while the members run() uses still exist.
    ~StoringThread() noexcept(false) override { wait(); }

    // 2 means run() has not set an outcome. Read it only after wait(), as it is a plain int
    // written by the other thread.
    int outcome = 2;

protected:
    void run() override
    {
        // Each thread counts itself in and spins until both have arrived, so that the two stores
        // overlap as far as possible. One thread started alone would spin forever.
        ready++;
        while (ready.load() < 2) {
        }
        try {
            outcome = settings.storeFile(target.c_str()) ? 1 : 0;
        } catch (const VrException&) {
            outcome = -1;
        }
    }
    int32_t cleanup() override { return 0; }

private:
    const VrSettings& settings;
    std::string target;
    std::atomic<int>& ready;
};

// A file size limit makes the disk look full to this process: writes past it fail. Exits 3
// when the store reported the failure.
[[noreturn]] void storeWithDiskFull(const std::string& target)
{
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 4096 bytes fails with EFBIG and does not kill the
    // process. The limit stays for the rest of the process, so this must only run in a child. The
    // 100 entries of 200 bytes below are far beyond it.
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    VrSettings larger;
    fillSettings(larger, "n", 100);
    try {
        larger.storeFile(target.c_str());
    } catch (const VrException& error) {
        // Printed so that the test can match the system's reason; the exit code tells a reported
        // failure from a store that claimed success.
        std::fprintf(stderr, "%s\n", error.report().text());
        std::exit(3);
    }
    std::exit(0);
}

class SettingsWrite : public SettingsTest {
protected:
    // temporaries() has the name app.ini built in, so the two must be changed together.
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
    // A new file would get 0600, as the next test shows, so 0640 proves that the mode was taken
    // over from the file being replaced.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SettingsWrite, NewFileIsPrivateToTheUser)
{
    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    ASSERT_TRUE(settings.storeFile(target.c_str()));
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // No file existed before, so there is no mode to take over and only the owner gets access.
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
    // Renaming a new file onto the link's own path would replace the link and leave real.ini old.
    // The replacement has to happen where the link points.
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readWholeFile(real), "[New]\nk=v\n\n");
}

TEST_F(SettingsWrite, UncreatableFileAnswersFalse)
{
    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    // Missing directories are not created. Failing to create the file answers false, whereas a
    // write that fails later throws, as the next test shows.
    EXPECT_FALSE(settings.storeFile(scratch.path("missing/dir/app.ini").c_str()));
}

TEST_F(SettingsWrite, FullDeviceThrows)
{
    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    // /dev/full can be opened but refuses writes with "no space left", so the failure comes after
    // opening.
    EXPECT_THROW(settings.storeFile("/dev/full"), VrException);
}

TEST_F(SettingsWrite, FullDiskLeavesThePreviousFileIntact)
{
    VrSettings old;
    fillSettings(old, "o", 10);
    std::string previous = textOf(old, target);

    // The statement runs in a child process, which keeps the file size limit away from this one.
    // "File too large" is the system's text for EFBIG.
    EXPECT_EXIT(storeWithDiskFull(target), testing::ExitedWithCode(3), "File too large");
    EXPECT_EQ(readWholeFile(target), previous);
    // The failed store must also remove the part it had already written.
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
    // After these two calls the target holds the second version, so a complete file is in place
    // before the first writer starts.
    std::string textA = textOf(first, target);
    std::string textB = textOf(second, target);

    // Even rounds kill the writer as soon as its temporary file holds part of the new text,
    // odd ones after a while, wherever it is then.
    int interrupted = 0;
    for (int round = 0; round < 12; round++) {
        EndlessWriter writer(first, second, target);
        ASSERT_TRUE(writer.started());
        if (round % 2 == 0) {
            // The result is ignored on purpose: a timeout only means that the kill comes at some
            // other moment. The count after the loop makes sure that at least one kill really
            // interrupted a write.
            awaitPartlyWrittenTemporary(scratch);
        } else {
            ::usleep(useconds_t(2000 + round * 3000));
        }
        ASSERT_TRUE(writer.kill());

        std::vector<std::string> left = temporaries(scratch);
        interrupted += left.empty() ? 0 : 1;
        // Removed so that the next round does not take this round's remains for the new writer's
        // temporary.
        for (const std::string& temporary : left)
            std::filesystem::remove(temporary);
        std::string now = readWholeFile(target);
        EXPECT_TRUE(now == textA || now == textB) << "round " << round << ": " << now.size() << " bytes";
        VrSettings reread;
        ASSERT_TRUE(reread.loadFile(target.c_str(), true));
        EXPECT_EQ(reread.find("Bulk")->count(), 20000);
    }
    // Without one kill that left a temporary behind, the rounds would say nothing about
    // interrupted writes.
    EXPECT_GE(interrupted, 1);
}

TEST_F(SettingsWrite, KilledWritersTemporaryIsRemovedAtTheNextWrite)
{
    VrSettings first;
    VrSettings second;
    fillSettings(first, "a", 20000);
    fillSettings(second, "b", 20000);
    std::string textA = textOf(first, target);

    EndlessWriter writer(first, second, target);
    ASSERT_TRUE(writer.started());
    ASSERT_TRUE(awaitPartlyWrittenTemporary(scratch));
    ASSERT_TRUE(writer.kill());
    // Confirms that there is something to clean up; otherwise the last check would pass without
    // proving anything.
    ASSERT_FALSE(temporaries(scratch).empty());

    // textOf() stores once more, and that store has to remove the dead writer's file as well as
    // its own.
    EXPECT_EQ(textOf(first, target), textA);
    EXPECT_FALSE(leftovers(scratch, "app.ini"));
}

TEST_F(SettingsWrite, TemporaryOfALiveWriterIsKept)
{
    std::string live = target + ".tmp-Live01";
    writeWholeFile(live, "[Half");
    // flock belongs to the open file, not the process, so this lock also holds against a
    // descriptor the store opens itself in the same process.
    int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Name pattern and content match the locked file; only the lock tells a live writer's
    // temporary from an abandoned one.
    std::string stale = target + ".tmp-Dead01";
    writeWholeFile(stale, "[Half");

    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    ASSERT_TRUE(settings.storeFile(target.c_str()));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_FALSE(std::filesystem::exists(stale));
    ::close(held);
}

// Both threads store at once, round after round: each store succeeds and the file is always
// one whole version.
TEST_F(SettingsWrite, TwoThreadsWritingOneFileEachSucceedWithAWholeVersion)
{
    VrSettings first;
    VrSettings second;
    fillSettings(first, "a", 2000);
    fillSettings(second, "b", 2000);
    std::string textA = textOf(first, target);
    std::string textB = textOf(second, target);

    for (int round = 0; round < 30; round++) {
        // A new counter for each round, since the threads wait for it to reach two. It is declared
        // before them and so outlives them.
        std::atomic<int> ready{0};
        StoringThread a(first, target, ready);
        StoringThread b(second, target, ready);
        a.start();
        b.start();
        // Both threads must have ended before the outcomes and the file are read.
        a.wait();
        b.wait();
        EXPECT_EQ(a.outcome, 1) << "round " << round;
        EXPECT_EQ(b.outcome, 1) << "round " << round;
        std::string now = readWholeFile(target);
        EXPECT_TRUE(now == textA || now == textB) << "round " << round << ": " << now.size() << " bytes";
    }
    EXPECT_FALSE(leftovers(scratch, "app.ini"));
}

TEST_F(SettingsWrite, ReadOnlyFileSystemIsReportedWithTheFileAndTheReason)
{
    MountedTmpfs readOnly(scratch.path("ro"), MS_RDONLY, "size=64k");
    if (!readOnly.isMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    std::string file = scratch.path("ro/app.ini");
    VrSettings settings;
    settings.writeStringEntry("S", "k", "v");
    testing::internal::CaptureStderr();
    // The file cannot be created on a read-only mount, so the store answers false and the reason
    // goes to standard error, not into an exception.
    EXPECT_FALSE(settings.storeFile(file.c_str()));
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find(file), std::string::npos) << warning;
    EXPECT_NE(warning.find("Read-only file system"), std::string::npos) << warning;
}

TEST_F(SettingsWrite, FullFileSystemIsReportedWithTheFileAndTheReason)
{
    MountedTmpfs small(scratch.path("small"), 0, "size=16k");
    if (!small.isMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    std::string file = scratch.path("small/app.ini");
    VrSettings settings;
    // 1000 values of 200 bytes are over 200000 bytes, against the 16 KB the file system can hold.
    fillSettings(settings, "f", 1000);
    std::string report;
    try {
        settings.storeFile(file.c_str());
    } catch (const VrException& error) {
        // If the store does not throw, report stays empty and both searches below fail.
        report = error.report().text();
    }
    EXPECT_NE(report.find(file), std::string::npos) << report;
    EXPECT_NE(report.find("No space left on device"), std::string::npos) << report;
    // Neither a partial app.ini nor a temporary may go on taking up the full file system.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path("small")));
}
