// The file dialog's operations over POSIX calls. Copies and moves create their targets
// exclusively (O_EXCL, RENAME_NOREPLACE), so that neither an existing file nor a link
// planted at the target is ever written through.
#include "platform/VrOSFileOps.h"

#include "platform/VrOSHost.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Error = VrOSFileOps::Error;

// 1 MiB, both the buffer of the reading loop and the most asked of the kernel per call.
constexpr size_t CopyBlock = size_t(1) << 20;

// Code 0 becomes the empty Error, so the helpers below can return plain errno values and have them
// converted in one place.
Error errorOf(int code)
{
    if (code == 0)
        return Error{};
    char buffer[256];
    return Error{code, VrOSHost::errorText(code, buffer, sizeof buffer)};
}

// Must come straight after the failed call, before another call can change errno.
Error lastError()
{
    return errorOf(errno);
}

// Closes on every path out of the copy.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        // -1 stands for a failed open as well as for a descriptor closeChecked has already closed.
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    // The close of a written file reports late write errors (NFS, full quota).
    int closeChecked()
    {
        // The member is cleared first so that the destructor does not close the number again; by
        // then it could belong to a file another thread opened.
        const int closing = fd;
        fd = -1;
        return ::close(closing) != 0 && errno != EINTR ? errno : 0;
    }

private:
    int fd;
};

// Goes on after short writes: if 300000 bytes of a 1048576 byte block are taken, the next round
// offers the remaining 748576.
int writeAll(int fd, const char* data, size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing and reports no error would keep this loop running forever, so
        // it is treated as a full disk.
        if (written == 0)
            return ENOSPC;
        data += written;
        count -= size_t(written);
    }
    return 0;
}

// Reads and writes at the current offsets of both descriptors, which is what lets it take over a
// copy already begun.
int copyByReading(int from, int to)
{
    std::vector<char> block(CopyBlock);
    for (;;) {
        const ssize_t count = ::read(from, block.data(), block.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            return 0;
        if (const int error = writeAll(to, block.data(), size_t(count)))
            return error;
    }
}

// The kernel copies within itself where it can; file systems that cannot take the
// ordinary loop, from where the kernel stopped.
int copyContents(int from, int to)
{
    for (;;) {
        // With null for both positions the kernel advances the descriptors' own offsets. The loop
        // thus needs no count of its own, and copyByReading can continue at the right byte.
        const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, CopyBlock, 0);
        if (count == 0)
            return 0;
        if (count > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These codes mean that this pair of files cannot be copied inside the kernel. Others,
        // such as EIO or ENOSPC, would hit the reading loop too and end the copy.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM)
            return copyByReading(from, to);
        return errno;
    }
}

// Returns 0 or an errno value. The source is checked before the target is created, so a refused
// source leaves nothing behind.
int copyFile(const char* from, const char* to)
{
    // Not waiting for a FIFO's writer; a pipe or a device has no end to copy up to.
    Descriptor source(::open(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (source.get() < 0)
        return errno;
    struct stat status {};
    if (fstat(source.get(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EOPNOTSUPP;
    const mode_t mode = status.st_mode & 07777;
    // If something already has the name, even a dangling link, this fails with EEXIST. The return
    // below then comes before the unlink, so the existing file is not removed.
    Descriptor target(::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (target.get() < 0)
        return errno;
    int error = copyContents(source.get(), target.get());
    // The umask took bits away; the copy keeps the source's.
    if (error == 0 && fchmod(target.get(), mode) != 0)
        error = errno;
    // Closed even after a failed copy, but its error counts only when nothing failed earlier, so
    // the first cause is the one reported.
    const int closing = target.closeChecked();
    if (error == 0)
        error = closing;
    // The exclusive open proved that the target is our own, so a partial copy can be deleted.
    if (error != 0)
        ::unlink(to);
    return error;
}

// Copies the link's text unchanged; a relative link therefore resolves from its new directory.
// symlink fails if the target name is taken.
int copyLink(const char* from, const char* to)
{
    // readlink writes no terminator, so one byte is kept free for it.
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t length = ::readlink(from, text.data(), text.size() - 1);
    if (length < 0)
        return errno;
    text[size_t(length)] = '\0';
    return ::symlink(text.data(), to) == 0 ? 0 : errno;
}

// A move between file systems: the copy is made first; if the source then cannot go,
// the copy goes instead, so that a failed move leaves both places as they were.
int moveAcross(const char* from, const char* to)
{
    // lstat, so that a link is moved as a link and not replaced by a copy of what it points to.
    struct stat status {};
    if (::lstat(from, &status) != 0)
        return errno;
    int error = 0;
    if (S_ISLNK(status.st_mode))
        error = copyLink(from, to);
    else if (S_ISREG(status.st_mode))
        error = copyFile(from, to);
    else
        error = EXDEV;
    // Directories and special files end here with EXDEV, before anything was changed.
    if (error != 0)
        return error;
    if (::unlink(from) != 0) {
        // Saved first, since the unlink that takes the copy back may overwrite errno.
        error = errno;
        ::unlink(to);
    }
    return error;
}

// Where the file system has no RENAME_NOREPLACE: a hard link fails on an existing
// target, and the old name is then removed. Directories cannot be linked.
int moveByLinking(const char* from, const char* to, int refusal)
{
    // EPERM here says that linking is not possible for this file or file system. The caller's
    // original error describes the failed move better, so that is returned.
    if (::link(from, to) != 0)
        return errno == EPERM ? refusal : errno;
    if (::unlink(from) != 0) {
        // The new name is taken back, leaving the file under its old name alone.
        const int error = errno;
        ::unlink(to);
        return error;
    }
    return 0;
}

// A rename is durable once the directory holding the name is synced. Failures are ignored, because
// the rename itself has already taken effect.
void syncDirectoryOf(const char* path)
{
    const std::string directory = VrOSFileOps::parentOf(path);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Strips spaces but not tabs. For " *.txt " the first kept index is 1 and the last 5, so 5
// characters remain.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// The length of the reference at text[at] (a "$"), 0 when there is none; name receives
// the variable's name.
size_t referenceAt(const std::string& text, size_t at, std::string& name)
{
    size_t start = at + 1;
    const bool braced = start < text.size() && text[start] == '{';
    if (braced)
        start++;
    // A lone "$", "$5" or "${}" is no reference and stays as text.
    if (start >= text.size() || !isNameStart(text[start]))
        return 0;
    size_t end = start;
    while (end < text.size() && isNameChar(text[end]))
        end++;
    if (braced && (end >= text.size() || text[end] != '}'))
        return 0;
    name = text.substr(start, end - start);
    // Counted from the "$" itself: "$HOME" gives 5, "${HOME}" 7 with both braces.
    return end - at + (braced ? 1 : 0);
}

} // namespace

VrOSFileOps::Error VrOSFileOps::copy(const char* from, const char* to)
{
    return errorOf(copyFile(from, to));
}

// Tries the atomic rename first. The fallbacks are chosen by its error: linking where the
// exclusive flag is not supported, copying where the two paths are on different file systems.
// Other errors, such as EEXIST, go to the caller.
VrOSFileOps::Error VrOSFileOps::move(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return Error{};
    // Kept in a variable because moveByLinking may need to report it after further calls have
    // changed errno.
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return errorOf(moveByLinking(from, to, error));
    if (error == EXDEV)
        return errorOf(moveAcross(from, to));
    return errorOf(error);
}

// The target is stored as given and need not exist; a relative one is resolved from the directory
// of linkPath.
VrOSFileOps::Error VrOSFileOps::link(const char* target, const char* linkPath)
{
    return ::symlink(target, linkPath) == 0 ? Error{} : lastError();
}

VrOSFileOps::Error VrOSFileOps::remove(const char* path)
{
    struct stat status {};
    if (::lstat(path, &status) != 0)
        return lastError();
    // Since lstat was used, a link to a directory is unlinked and its target left alone. rmdir
    // refuses a directory that is not empty.
    const int result = S_ISDIR(status.st_mode) ? ::rmdir(path) : ::unlink(path);
    return result == 0 ? Error{} : lastError();
}

VrOSFileOps::Error VrOSFileOps::makeDirectory(const char* path)
{
    return ::mkdir(path, 0777) == 0 ? Error{} : lastError();
}

// On success the caller owns the open handle and the file under name; on failure both arguments
// are unchanged.
VrOSFileOps::Error VrOSFileOps::createUnique(const std::string& directory, const std::string& prefix,
                                             VrOSFile::Handle& handle, std::string& name)
{
    std::string pattern = directory + "/" + prefix + "XXXXXX";
    // Replaces the X characters in pattern in place and creates the file exclusively, so
    // afterwards pattern is the real name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return lastError();
    handle = fd;
    name = pattern;
    return Error{};
}

// Resolves the path when its last component is a link. Any other path comes back as given, even
// with links among its parents, and so does a dangling link.
std::string VrOSFileOps::resolvedPath(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// Unlike move, this overwrites an existing target, in one atomic step. Both paths must be on one
// file system. The directory is synced here, the file's own data is not.
VrOSFileOps::Error VrOSFileOps::replace(const char* from, const char* to)
{
    if (::rename(from, to) != 0)
        return lastError();
    syncDirectoryOf(to);
    return Error{};
}

// Looks at the name itself, so a dangling link exists here because it occupies the name.
// VrOSFile::exists follows the link and says no.
bool VrOSFileOps::exists(const char* path)
{
    struct stat status {};
    return ::lstat(path, &status) == 0;
}

bool VrOSFileOps::isDirectory(const char* path)
{
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool VrOSFileOps::isWritableDirectory(const char* path)
{
    // Creating an entry takes search permission on the directory as well as write permission.
    return isDirectory(path) && ::access(path, W_OK | X_OK) == 0;
}

std::string VrOSFileOps::homeDirectory()
{
    // A relative HOME would change its meaning with the current directory, so it is passed over
    // for the account's own entry.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const VrString account = VrOSHost::accountHome();
    return account.isEmpty() ? std::string("/") : std::string(account.text());
}

std::string VrOSFileOps::currentDirectory()
{
    // Given null and 0, getcwd allocates a buffer of the needed size, which free releases.
    std::unique_ptr<char, decltype(&std::free)> directory(::getcwd(nullptr, 0), &std::free);
    return directory ? std::string(directory.get()) : std::string("/");
}

// Works on the text alone: "/a/b/../c/./d/" becomes "/a/c/d". Because ".." drops the part before
// it without looking at the disk, the result can differ from the kernel's if that part is a link.
std::string VrOSFileOps::absolutePath(const std::string& path)
{
    const std::string whole = !path.empty() && path[0] == '/' ? path : currentDirectory() + "/" + path;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= whole.size()) {
        size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            // ".." at the root stays at the root.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        // After the last part this is size + 1, which ends the loop.
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? std::string("/") : result;
}

// For "/a/b/" end is 3, slash 2 and parentEnd 1, which gives "/a". "/a" gives "/", and a bare "a"
// gives ".".
std::string VrOSFileOps::parentOf(const std::string& path)
{
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? std::string(".") : std::string("/");
    const size_t slash = path.rfind('/', end);
    if (slash == std::string::npos)
        return ".";
    const size_t parentEnd = path.find_last_not_of('/', slash);
    return parentEnd == std::string::npos ? std::string("/") : path.substr(0, parentEnd + 1);
}

// Trailing slashes are ignored, so "/a/b/" gives "b". The root and the empty path have no name and
// give an empty string.
std::string VrOSFileOps::nameOf(const std::string& path)
{
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return std::string();
    const size_t slash = path.rfind('/', end);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, end + 1 - start);
}

bool VrOSFileOps::isTopLevel(const std::string& path)
{
    return !path.empty() && path.find_first_not_of('/') == std::string::npos;
}

// An absolute name wins over the directory. The slash is added only where the directory does not
// already end in one.
std::string VrOSFileOps::join(const std::string& directory, const std::string& name)
{
    if (directory.empty() || (!name.empty() && name[0] == '/'))
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Replaces $NAME and ${NAME}. Values are appended without being scanned again, so a "$" inside a
// value cannot lead to endless expansion.
std::string VrOSFileOps::expandEnvironment(const std::string& text)
{
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        std::string name;
        const size_t length = text[at] == '$' ? referenceAt(text, at, name) : 0;
        // An unset variable gives null and its reference stays in the text; one that is set but
        // empty vanishes.
        const char* value = length > 0 ? std::getenv(name.c_str()) : nullptr;
        if (value) {
            result += value;
            at += length;
        } else {
            result += text[at];
            at++;
        }
        // An expansion that grows too long is dropped altogether and the input returned, not a
        // cut-off path.
        if (result.size() > MaximumExpansion)
            return text;
    }
    return result;
}

// True if one of the patterns between "|" or "," fits: "*.cpp|*.h" accepts "a.h". Without flags
// fnmatch minds the case and lets "*" match a leading dot.
bool VrOSFileOps::matchPattern(const std::string& patterns, const std::string& name)
{
    size_t start = 0;
    for (;;) {
        const size_t end = patterns.find_first_of("|,", start);
        const std::string one = trimmed(patterns.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (::fnmatch(one.c_str(), name.c_str(), 0) == 0)
            return true;
        // Checked after the match, so that the last pattern, which has no separator behind it, is
        // tried too.
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}
