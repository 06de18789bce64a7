// Directories over opendir and fstatat. User and group names are looked up once per number
// and listing, so that a directory of thousands of files costs a few lookups.
#include "platform/VrOSDirectory.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Remembers the name for each number it was asked about. The returned references stay valid while
// the cache lives, because a std::map does not move its elements when others are added.
class NameCache {
public:
    const std::string& user(uid_t uid)
    {
        auto found = users.find(uid);
        if (found != users.end())
            return found->second;
        // The number as text is the fallback: it stands when the lookup fails, finds no account or
        // needs more room than the buffer has. It is cached like a real name, so an unknown uid
        // 1000 is looked up once and shown as "1000".
        std::string name = std::to_string(uid);
        std::vector<char> buffer(4096);
        passwd entry{};
        passwd* result = nullptr;
        if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result)
            name = result->pw_name;
        return users.emplace(uid, name).first->second;
    }

    const std::string& group(gid_t gid)
    {
        auto found = groups.find(gid);
        if (found != groups.end())
            return found->second;
        std::string name = std::to_string(gid);
        // A group entry carries its member list as well, hence more room than for a user.
        std::vector<char> buffer(16384);
        ::group entry{};
        ::group* result = nullptr;
        if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &result) == 0 && result)
            name = result->gr_name;
        return groups.emplace(gid, name).first->second;
    }

private:
    std::map<uid_t, std::string> users;
    std::map<gid_t, std::string> groups;
};

// Owns the open directory, so that each return from a listing closes it. Copying is ruled out
// because two owners would close the same stream twice.
class DirectoryStream {
public:
    explicit DirectoryStream(DIR* directory) : directory(directory) {}
    ~DirectoryStream() { closedir(directory); }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    DIR* get() const { return directory; }

private:
    DIR* directory;
};

} // namespace

// Returns 0 or an errno value; after an error the list is empty, not partial. Entries come in the
// order readdir gives them, "." and ".." included.
int VrOSDirectory::list(const char* path, std::vector<Entry>& entries)
{
    entries.clear();
    DIR* opened = opendir(path);
    if (!opened)
        return errno;
    DirectoryStream stream(opened);
    // Looking names up relative to the open directory needs no joined paths. The descriptor
    // belongs to the stream and must not be closed on its own.
    const int descriptor = dirfd(stream.get());
    NameCache names;
    for (;;) {
        // readdir returns null both at the end and on an error, and errno alone tells them apart.
        // The calls further down may leave it set, so it is cleared on every round.
        errno = 0;
        const dirent* found = readdir(stream.get());
        if (!found) {
            if (errno == 0)
                return 0;
            const int error = errno;
            entries.clear();
            return error;
        }
        struct stat status {};
        // An entry that cannot be examined, for instance because it was deleted since readdir
        // named it, is left out without failing the listing.
        if (fstatat(descriptor, found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Entry entry;
        entry.name = found->d_name;
        entry.link = S_ISLNK(status.st_mode);
        entry.directory = S_ISDIR(status.st_mode);
        if (entry.link) {
            struct stat followed {};
            // A link to a directory counts as both link and directory; a dangling one keeps
            // directory false. Size, time and mode below remain those of the link itself.
            if (fstatat(descriptor, found->d_name, &followed, 0) == 0)
                entry.directory = S_ISDIR(followed.st_mode);
        }
        entry.hidden = found->d_name[0] == '.';
        entry.size = status.st_size;
        entry.modified = status.st_mtim.tv_sec;
        entry.mode = status.st_mode & 07777;
        entry.owner = names.user(status.st_uid);
        entry.group = names.group(status.st_gid);
        entries.push_back(std::move(entry));
    }
}

// The modification time of a directory moves when entries are added, removed or renamed, not when
// the contents of a file in it change. On an error stamp keeps its old value.
int VrOSDirectory::changeStamp(const char* path, int64_t& stamp)
{
    struct stat status {};
    if (stat(path, &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    // Widened before multiplying, so the product is formed in 64 bits: 5 s and 20 ns give
    // 5000000020.
    stamp = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return 0;
}
