// Files over POSIX descriptors. Transfers loop over partial and interrupted calls and stay
// well below the 2 GiB the kernel moves at most in one call.
#include "platform/VrOSFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1 GiB. A larger request is cut to this, so callers must expect a short count and go on from
// there.
constexpr int64_t MaximumTransfer = int64_t(1) << 30;

int descriptorOf(VrOSFile::Handle handle)
{
    return int(handle);
}

// Shared by info and pathInfo. A character device is a Device like a block device, but is not
// reported as seekable.
void fill(const struct stat& status, VrOSFile::Info& info)
{
    if (S_ISREG(status.st_mode))
        info.kind = VrOSFile::Kind::Regular;
    else if (S_ISDIR(status.st_mode))
        info.kind = VrOSFile::Kind::Directory;
    else if (S_ISBLK(status.st_mode) || S_ISCHR(status.st_mode))
        info.kind = VrOSFile::Kind::Device;
    else
        info.kind = VrOSFile::Kind::Other;
    info.seekable = S_ISREG(status.st_mode) || S_ISBLK(status.st_mode);
    info.size = status.st_size;
    info.permissions = status.st_mode & 07777;
}

// A descriptor someone made non-blocking: wait until it is ready again.
void waitFor(int descriptor, short events)
{
    pollfd entry{descriptor, events, 0};
    while (poll(&entry, 1, -1) < 0 && errno == EINTR) {}
}

} // namespace

// POSIX fixes 0, 1 and 2 as standard input, output and error, so the number already is the handle.
VrOSFile::Handle VrOSFile::standardHandle(int number)
{
    return number;
}

// Returns 0 and sets handle, or returns an errno value and leaves handle alone. Without OpenRead
// or OpenWrite the file is opened for reading.
int VrOSFile::open(const char* path, unsigned flags, uint32_t permissions, Handle& handle)
{
    // Keeps the descriptor from leaking into programs started with exec.
    int native = O_CLOEXEC;
    // The access modes are values, not bits to combine: O_RDONLY is 0 on Linux, and O_RDONLY |
    // O_WRONLY would not be O_RDWR. So the pair is tested first.
    if ((flags & OpenRead) && (flags & OpenWrite))
        native |= O_RDWR;
    else if (flags & OpenWrite)
        native |= O_WRONLY;
    else
        native |= O_RDONLY;
    if (flags & OpenCreate)
        native |= O_CREAT;
    if (flags & OpenExclusive)
        native |= O_EXCL;
    if (flags & OpenTruncate)
        native |= O_TRUNC;
    if (flags & OpenAppend)
        native |= O_APPEND;
    // O_NONBLOCK keeps the open from waiting for the other end of a FIFO, O_NOCTTY keeps a
    // terminal from becoming the controlling one. The descriptor stays non-blocking, which read
    // and write below make up for by polling.
    if (flags & OpenNonBlocking)
        native |= O_NONBLOCK | O_NOCTTY;
    for (;;) {
        // The permissions matter when the call creates the file, and the umask is taken off them.
        const int fd = ::open(path, native, mode_t(permissions));
        if (fd >= 0) {
            handle = fd;
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

// Linux releases the descriptor even when close is interrupted; retrying could close one
// another thread has just opened.
int VrOSFile::close(Handle handle)
{
    return ::close(descriptorOf(handle)) != 0 && errno != EINTR ? errno : 0;
}

int VrOSFile::info(Handle handle, Info& info)
{
    struct stat status {};
    if (fstat(descriptorOf(handle), &status) != 0)
        return errno;
    fill(status, info);
    return 0;
}

int VrOSFile::pathInfo(const char* path, Info& info)
{
    struct stat status {};
    if (stat(path, &status) != 0)
        return errno;
    fill(status, info);
    return 0;
}

// Follows links, so a dangling link does not exist here. A path that cannot be reached for lack of
// permission also gives false.
bool VrOSFile::exists(const char* path)
{
    struct stat status {};
    return stat(path, &status) == 0;
}

bool VrOSFile::isPathSeparator(char c)
{
    return c == '/';
}

// Returns the bytes read, 0 at the end, or the negated errno, so one number carries both outcomes.
// Fewer bytes than asked for are not an error; a caller that needs all of them calls again.
int64_t VrOSFile::read(Handle handle, void* data, int64_t maximum)
{
    const int fd = descriptorOf(handle);
    for (;;) {
        const ssize_t count = ::read(fd, data, size_t(std::min(maximum, MaximumTransfer)));
        if (count >= 0)
            return count;
        // Nothing to read yet on a non-blocking descriptor: sleep until there is, then try again.
        // To the caller the read blocks either way.
        if (errno == EAGAIN)
            waitFor(fd, POLLIN);
        else if (errno != EINTR)
            return -errno;
    }
}

// Same result convention as read. One successful write ends the loop even if it took part of the
// data; the caller sends the rest.
int64_t VrOSFile::write(Handle handle, const void* data, int64_t count)
{
    const int fd = descriptorOf(handle);
    for (;;) {
        const ssize_t written = ::write(fd, data, size_t(std::min(count, MaximumTransfer)));
        if (written >= 0)
            return written;
        if (errno == EAGAIN)
            waitFor(fd, POLLOUT);
        else if (errno != EINTR)
            return -errno;
    }
}

// pread leaves the file offset alone, so readers sharing a handle do not disturb each other or a
// sequential read. Unlike read, EAGAIN is returned and not waited for.
int64_t VrOSFile::readAt(Handle handle, void* data, int64_t maximum, int64_t position)
{
    for (;;) {
        const ssize_t count = pread(descriptorOf(handle), data, size_t(std::min(maximum, MaximumTransfer)), position);
        if (count >= 0)
            return count;
        if (errno != EINTR)
            return -errno;
    }
}

// Leaves the file offset alone, as readAt does.
int64_t VrOSFile::writeAt(Handle handle, const void* data, int64_t count, int64_t position)
{
    for (;;) {
        const ssize_t written = pwrite(descriptorOf(handle), data, size_t(std::min(count, MaximumTransfer)), position);
        if (written >= 0)
            return written;
        if (errno != EINTR)
            return -errno;
    }
}

// Counts from the start of the file. A pipe or socket has no offset and gives -ESPIPE.
int64_t VrOSFile::seek(Handle handle, int64_t position)
{
    const off_t reached = lseek(descriptorOf(handle), position, SEEK_SET);
    return reached < 0 ? -errno : reached;
}

int64_t VrOSFile::offset(Handle handle)
{
    // Moving by 0 from the current place reports the offset without changing it.
    const off_t reached = lseek(descriptorOf(handle), 0, SEEK_CUR);
    return reached < 0 ? -errno : reached;
}

int VrOSFile::sync(Handle handle)
{
    // EINVAL and EROFS say that the object, a pipe for instance, does not support syncing. That is
    // no lost write, so it counts as success.
    if (fsync(descriptorOf(handle)) == 0 || errno == EINVAL || errno == EROFS)
        return 0;
    return errno;
}

int VrOSFile::truncate(Handle handle, int64_t size)
{
    // Growing a file this way fills the new part with zero bytes.
    while (ftruncate(descriptorOf(handle), size) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

int VrOSFile::setPermissions(Handle handle, uint32_t permissions)
{
    // The mask keeps the permission, set-id and sticky bits. Unlike at creation, the umask plays
    // no part.
    return fchmod(descriptorOf(handle), mode_t(permissions & 07777)) == 0 ? 0 : errno;
}

int VrOSFile::setPathPermissions(const char* path, uint32_t permissions)
{
    return chmod(path, mode_t(permissions & 07777)) == 0 ? 0 : errno;
}

// Without access-control lists, the default for the current user is what the umask leaves
// of read and write for everybody. Reading the umask means setting it, so that is done
// once, under the guard of the static's start-up.
uint32_t VrOSFile::defaultPermissions()
{
    // With a umask of 022 this gives 0666 & ~022 = 0644. The mask belongs to the whole process,
    // hence the immediate restore; later changes to it are not noticed.
    static const uint32_t permissions = [] {
        mode_t mask = umask(022);
        umask(mask);
        return uint32_t(0666 & ~mask);
    }();
    return permissions;
}

int VrOSFile::makeDirectory(const char* path, uint32_t permissions)
{
    return ::mkdir(path, mode_t(permissions)) == 0 ? 0 : errno;
}
