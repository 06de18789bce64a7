// The atomic replacement of a file: the text goes to a temporary file of its own in the
// same directory, is synced, and is renamed over the target. Each temporary is locked
// (flock) while its writer lives, so that the next replacement can tell the leftovers of
// killed writers from the work of live ones and remove them. Writers of one file in this
// process take turns.
#include "platform/VrOSFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Replacement = VrOSFile::Replacement;
using Step = VrOSFile::Step;

// What mkstemp puts after the prefix.
constexpr size_t UniqueLength = 6;
// A cleaner may take a fresh temporary between its creation and its writer's lock; the
// writer then starts again with another one.
constexpr int CreateAttempts = 8;

Replacement failed(Step step, int error)
{
    return Replacement{step, error != 0 ? error : EIO};
}

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryPrefixOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Hands out one mutex per target; entries live while someone uses them.
class TargetTurns {
public:
    std::shared_ptr<std::mutex> turnOf(const std::string& target)
    {
        std::lock_guard<std::mutex> hold(guard);
        for (auto entry = turns.begin(); entry != turns.end();)
            entry = entry->second.use_count() == 1 ? turns.erase(entry) : std::next(entry);
        std::shared_ptr<std::mutex>& turn = turns[target];
        if (!turn)
            turn = std::make_shared<std::mutex>();
        return turn;
    }

private:
    std::mutex guard;
    std::map<std::string, std::shared_ptr<std::mutex>> turns;
};

TargetTurns& targetTurns()
{
    // Never destroyed: settings may be written while static objects go.
    static TargetTurns* turns = new TargetTurns;
    return *turns;
}

bool writeAll(int fd, const std::string& text, int& error)
{
    size_t done = 0;
    while (done < text.size()) {
        const int64_t written = VrOSFile::write(fd, text.data() + done, int64_t(text.size() - done));
        if (written <= 0) {
            // A regular file that takes nothing has no room left.
            error = written == 0 ? ENOSPC : int(-written);
            return false;
        }
        done += size_t(written);
    }
    return true;
}

// A leftover is removed only when its lock can be had, and only if the name still leads to
// the file that was locked.
void removeIfStale(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat locked {};
    struct stat named {};
    if (fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0
        && lstat(path.c_str(), &named) == 0 && sameFile(locked, named))
        ::unlink(path.c_str());
    ::close(fd);
}

void removeStaleTemporaries(const std::string& target)
{
    const std::string directory = directoryOf(target);
    const std::string prefix = temporaryPrefixOf(target);
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing)) {
        const size_t length = std::strlen(entry->d_name);
        if (length == prefix.size() + UniqueLength && std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            removeIfStale(directory + "/" + entry->d_name);
    }
    closedir(listing);
}

// A temporary file beside the target, locked by its writer, that disappears unless it was
// renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : target(target) {}
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!committed && !name.empty())
            ::unlink(name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // mkstemp's O_EXCL keeps a planted link from redirecting the write. 0 or the error.
    int create()
    {
        for (int attempt = 0; attempt < CreateAttempts; attempt++) {
            std::string pattern = directoryOf(target) + "/" + temporaryPrefixOf(target) + std::string(UniqueLength, 'X');
            fd = mkostemp(pattern.data(), O_CLOEXEC);
            if (fd < 0)
                return errno;
            name = pattern;
            struct stat opened {};
            struct stat named {};
            while (flock(fd, LOCK_EX) != 0) {
                if (errno != EINTR)
                    return errno;
            }
            if (fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 && sameFile(opened, named))
                return 0;
            ::close(fd);
            fd = -1;
            name.clear();
        }
        return EAGAIN;
    }

    int write(const std::string& text, uint32_t permissions)
    {
        int error = 0;
        if (!writeAll(fd, text, error))
            return error;
        if (fchmod(fd, mode_t(permissions)) != 0 || fsync(fd) != 0)
            return errno;
        return 0;
    }

    // The lock stays with the file until the descriptor closes, after the rename: a cleaner
    // never sees this name unlocked.
    int renameOver()
    {
        if (::rename(name.c_str(), target.c_str()) != 0)
            return errno;
        committed = true;
        const int closing = fd;
        fd = -1;
        return ::close(closing) != 0 && errno != EINTR ? errno : 0;
    }

private:
    std::string target;
    std::string name;
    int fd = -1;
    bool committed = false;
};

// Makes the rename itself durable.
void syncDirectory(const std::string& path)
{
    const int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Devices and pipes are written where they are; they cannot be replaced by a rename.
Replacement writeInPlace(const std::string& target, const std::string& text)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return failed(Step::Create, errno);
    int error = 0;
    bool written = writeAll(fd, text, error);
    if (::close(fd) != 0 && errno != EINTR && written) {
        written = false;
        error = errno;
    }
    return written ? Replacement{} : failed(Step::Write, error);
}

std::string resolvedTarget(const char* path)
{
    struct stat info {};
    if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
        if (resolved)
            return resolved.get();
    }
    return path;
}

} // namespace

VrOSFile::Replacement VrOSFile::replace(const char* path, const std::string& text, uint32_t newFilePermissions)
{
    const std::string target = resolvedTarget(path);
    const std::shared_ptr<std::mutex> turn = targetTurns().turnOf(target);
    std::lock_guard<std::mutex> hold(*turn);

    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return writeInPlace(target, text);
    const uint32_t permissions = exists ? uint32_t(info.st_mode & 07777) : newFilePermissions;
    removeStaleTemporaries(target);
    TemporaryFile temporary(target);
    if (const int error = temporary.create())
        return failed(Step::Create, error);
    if (const int error = temporary.write(text, permissions))
        return failed(Step::Write, error);
    if (const int error = temporary.renameOver())
        return failed(Step::Write, error);
    syncDirectory(target);
    return Replacement{};
}
