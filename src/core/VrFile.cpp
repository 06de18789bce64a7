// VrFile: files over POSIX descriptors. Reads and writes loop over partial
// transfers and interrupted calls, so a write either completes or throws.
#include "VrFile.h"

#include "QThread.h"
#include "QTrans.h"
#include "TransString.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrNotFoundException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Single system calls stay well below the 2 GiB the kernel transfers at most.
constexpr int64_t MaximumTransfer = int64_t(1) << 30;
constexpr size_t ReadAheadSize = 65536;

bool isSeekable(int descriptor)
{
    struct stat info {};
    if (fstat(descriptor, &info) != 0)
        return false;
    return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
}

// A descriptor someone made non-blocking: wait until it is ready again.
void waitFor(int descriptor, short events)
{
    pollfd entry{descriptor, events, 0};
    while (poll(&entry, 1, -1) < 0 && errno == EINTR) {}
}

const char* standardName(int descriptor)
{
    static const char* const names[] = {"stdin", "stdout", "stderr"};
    return names[descriptor];
}

// A thread is never ended in the middle of a call into the system.
class TerminationHold {
public:
    TerminationHold() { QThread::disableTermination(); }
    ~TerminationHold() { QThread::enableTermination(); }
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;
};

} // namespace

VrFile::VrFile(const VrString& name) : QIODevice("VrFile"), fileName(name) {}

VrFile::VrFile(int standardDescriptor, uint32_t mode)
    : QIODevice("VrFile"), fileName(standardName(standardDescriptor)), descriptor(standardDescriptor), standard(true),
      sequential(!isSeekable(standardDescriptor))
{
    setFlags(mode | StateOpen);
    if (!sequential) {
        off_t offset = lseek(descriptor, 0, SEEK_CUR);
        setPosition(offset > 0 ? offset : 0);
    }
}

VrFile::~VrFile() noexcept(false)
{
    VRERRH_DESTRUCTOR_BEGIN
    close();
    VRERRH_DESTRUCTOR_END
}

VrFile& VrFile::standardHandle(int handle)
{
    // Made once and never destroyed, so they outlive every static destructor
    // that may still print.
    static VrFile* const input = new VrFile(0, ModeRead);
    static VrFile* const output = new VrFile(1, ModeWrite);
    static VrFile* const error = new VrFile(2, ModeWrite);
    switch (handle) {
    case 0:
        return *input;
    case 1:
        return *output;
    case 2:
        return *error;
    default:
        fatalError("VrFile::standardHandle: there is no standard handle %d.\n", handle);
    }
}

void VrFile::setCreatePermissions(uint32_t permissions)
{
    auto guard = hold();
    hasCreatePermissions = true;
    createPermissions = permissions & 07777;
}

bool VrFile::isSequential() const
{
    auto guard = hold();
    return sequential;
}

bool VrFile::open(uint32_t mode)
{
    auto guard = hold();
    TerminationHold noTermination;
    if (checkReopen(__FILE__, __LINE__, mode))
        return true;
    if ((mode & ModeReadWrite) == 0)
        throwIOException(
            __FILE__, __LINE__,
            QTrans::translatable("VrFile", "File '%1' cannot be opened without ModeRead or ModeWrite").arg(fileName));
    if (standard) {
        setFlags(mode | StateOpen);
        return true;
    }

    int flags = O_CLOEXEC;
    if ((mode & ModeReadWrite) == ModeReadWrite) {
        flags |= O_RDWR | O_CREAT;
    } else if (mode & ModeWrite) {
        // Writing alone starts a new file, unless the caller appends to it.
        flags |= O_WRONLY | O_CREAT;
        if (!(mode & ModeAppend))
            flags |= O_TRUNC;
    } else {
        flags |= O_RDONLY;
    }
    if (mode & ModeWrite) {
        if (mode & ModeAppend)
            flags |= O_APPEND;
        if (mode & ModeTruncate)
            flags |= O_TRUNC;
    }

    descriptor = openDescriptor(flags);
    sequential = !isSeekable(descriptor);
    endSeen = false;
    readAhead.clear();
    readAheadStart = 0;
    setFlags(mode | StateOpen);
    setPosition(0);
    if ((mode & ModeAppend) && !sequential)
        setPosition(size());
    return true;
}

int VrFile::openDescriptor(int flags)
{
    const char* path = fileName.text();
    for (;;) {
        bool created = false;
        int fd;
        if ((flags & O_CREAT) && hasCreatePermissions) {
            // Only a file made here gets the permissions, so tell the two apart.
            fd = ::open(path, flags | O_EXCL, createPermissions);
            if (fd >= 0) {
                created = true;
            } else if (errno == EEXIST) {
                fd = ::open(path, flags & ~O_CREAT);
                if (fd < 0 && errno == ENOENT)
                    continue;
            }
        } else {
            fd = ::open(path, flags, 0666);
        }
        if (fd < 0) {
            int error = errno;
            if (error == EINTR)
                continue;
            if (error == ENOENT && !(flags & O_CREAT))
                VRERRH_THROW(VrNotFoundException, QTrans::translatable("VrFile", "File '%1' not found").arg(fileName));
            throwSystemError(__FILE__, __LINE__, error);
        }
        struct stat info {};
        if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
            int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
            ::close(fd);
            throwSystemError(__FILE__, __LINE__, error);
        }
        // Exact bits, whatever the umask took away.
        if (created && fchmod(fd, createPermissions) != 0) {
            int error = errno;
            ::close(fd);
            throwSystemError(__FILE__, __LINE__, error);
        }
        return fd;
    }
}

void VrFile::close()
{
    auto guard = hold();
    TerminationHold noTermination;
    if (!isOpen())
        return;
    int fd = descriptor;
    setFlags(0);
    setPosition(0);
    readAhead.clear();
    readAheadStart = 0;
    if (standard)
        return;
    descriptor = -1;
    // Linux releases the descriptor even when close is interrupted; retrying
    // could close one another thread has just opened.
    if (::close(fd) != 0 && errno != EINTR)
        throwRunTimeError(__FILE__, __LINE__, errno);
}

void VrFile::flush()
{
    // Nothing is held back in this process: every write has reached the
    // descriptor already, and its errors were thrown there.
}

void VrFile::sync()
{
    auto guard = hold();
    TerminationHold noTermination;
    if (!isOpen())
        return;
    // Pipes, terminals and character devices cannot be synchronised.
    if (fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS)
        throwRunTimeError(__FILE__, __LINE__, errno);
}

int64_t VrFile::size() const
{
    auto guard = hold();
    TerminationHold noTermination;
    struct stat info {};
    if (isOpen()) {
        if (sequential || fstat(descriptor, &info) != 0)
            return 0;
    } else if (stat(fileName.text(), &info) != 0) {
        return 0;
    }
    return info.st_size;
}

void VrFile::truncate(int64_t size)
{
    auto guard = hold();
    TerminationHold noTermination;
    requireWritable(__FILE__, __LINE__);
    checkPosition(__FILE__, __LINE__, size);
    while (ftruncate(descriptor, size) != 0)
        if (errno != EINTR)
            throwRunTimeError(__FILE__, __LINE__, errno);
}

void VrFile::at(int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    TerminationHold noTermination;
    if (isOpen()) {
        if (sequential) {
            if (position != this->position())
                throwRunTimeError(__FILE__, __LINE__, ESPIPE);
            return;
        }
        if (lseek(descriptor, position, SEEK_SET) < 0)
            throwRunTimeError(__FILE__, __LINE__, errno);
        readAhead.clear();
        readAheadStart = 0;
        endSeen = false;
    }
    setPosition(position);
}

bool VrFile::atEnd() const
{
    auto guard = hold();
    TerminationHold noTermination;
    if (isOpen() && sequential)
        return endSeen && readAheadStart >= readAhead.size();
    return QIODevice::atEnd();
}

uint32_t VrFile::permissions() const
{
    auto guard = hold();
    TerminationHold noTermination;
    struct stat info {};
    int result = isOpen() ? fstat(descriptor, &info) : stat(fileName.text(), &info);
    if (result != 0)
        throwRunTimeError(__FILE__, __LINE__, errno);
    return info.st_mode & 07777;
}

void VrFile::setPermissions(uint32_t permissions)
{
    auto guard = hold();
    TerminationHold noTermination;
    int result = isOpen() ? fchmod(descriptor, permissions & 07777) : chmod(fileName.text(), permissions & 07777);
    if (result != 0)
        throwRunTimeError(__FILE__, __LINE__, errno);
}

int64_t VrFile::readBlock(void* data, int64_t maximum)
{
    auto guard = hold();
    TerminationHold noTermination;
    requireReadable(__FILE__, __LINE__);
    if (maximum <= 0)
        return 0;
    if (isTranslated())
        return readTranslated(static_cast<char*>(data), maximum);
    int64_t count = readRaw(data, maximum);
    setPosition(position() + count);
    return count;
}

// Fills the whole request from a file; from a pipe or terminal, answers what
// the first successful read brings.
int64_t VrFile::readRaw(void* data, int64_t maximum)
{
    char* target = static_cast<char*>(data);
    int64_t total = 0;
    while (total < maximum) {
        ssize_t count = ::read(descriptor, target + total, size_t(std::min(maximum - total, MaximumTransfer)));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                waitFor(descriptor, POLLIN);
                continue;
            }
            throwRunTimeError(__FILE__, __LINE__, errno);
        }
        if (count == 0) {
            endSeen = true;
            break;
        }
        total += count;
        if (sequential)
            break;
    }
    return total;
}

// Text mode: "\r\n" reads as "\n". The position counts the bytes of the file,
// so seeking back to a position read before works.
int64_t VrFile::readTranslated(char* data, int64_t maximum)
{
    int64_t stored = 0;
    while (stored < maximum) {
        if (readAheadStart >= readAhead.size()) {
            readAhead.resize(ReadAheadSize);
            readAhead.resize(size_t(readRaw(readAhead.data(), int64_t(ReadAheadSize))));
            readAheadStart = 0;
            if (readAhead.empty())
                break;
        }
        const char* start = readAhead.data() + readAheadStart;
        size_t available = readAhead.size() - readAheadStart;
        size_t run = std::min(available, size_t(maximum - stored));
        const void* carriageReturn = std::memchr(start, '\r', run);
        if (carriageReturn != nullptr)
            run = size_t(static_cast<const char*>(carriageReturn) - start);
        std::memcpy(data + stored, start, run);
        stored += int64_t(run);
        readAheadStart += run;
        setPosition(position() + int64_t(run));
        if (carriageReturn == nullptr)
            continue;

        // A "\r" last in the read-ahead needs the byte after it first.
        if (readAheadStart + 1 >= readAhead.size()) {
            readAhead.assign(1, '\r');
            readAhead.resize(ReadAheadSize);
            readAhead.resize(1 + size_t(readRaw(readAhead.data() + 1, int64_t(ReadAheadSize) - 1)));
            readAheadStart = 0;
        }
        if (readAheadStart + 1 < readAhead.size() && readAhead[readAheadStart + 1] == '\n') {
            readAheadStart++;
            setPosition(position() + 1);
            continue;
        }
        data[stored++] = '\r';
        readAheadStart++;
        setPosition(position() + 1);
    }
    return stored;
}

void VrFile::dropReadAhead()
{
    if (readAheadStart >= readAhead.size() || sequential)
        return;
    if (lseek(descriptor, position(), SEEK_SET) < 0)
        throwRunTimeError(__FILE__, __LINE__, errno);
    readAhead.clear();
    readAheadStart = 0;
}

int64_t VrFile::writeBlock(const void* data, int64_t count)
{
    auto guard = hold();
    TerminationHold noTermination;
    requireWritable(__FILE__, __LINE__);
    if (count <= 0)
        return 0;
    dropReadAhead();
    const char* source = static_cast<const char*>(data);
    int64_t total = 0;
    while (total < count) {
        ssize_t written = ::write(descriptor, source + total, size_t(std::min(count - total, MaximumTransfer)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                waitFor(descriptor, POLLOUT);
                continue;
            }
            throwRunTimeError(__FILE__, __LINE__, errno);
        }
        // A regular file that takes nothing has no room left.
        if (written == 0)
            throwRunTimeError(__FILE__, __LINE__, ENOSPC);
        total += written;
    }
    if ((mode() & ModeAppend) && !sequential)
        setPosition(lseek(descriptor, 0, SEEK_CUR));
    else
        setPosition(position() + total);
    return total;
}

int64_t VrFile::readBlockAt(void* data, int64_t maximum, int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    TerminationHold noTermination;
    requireReadable(__FILE__, __LINE__);
    char* target = static_cast<char*>(data);
    int64_t total = 0;
    while (total < maximum) {
        ssize_t count =
            pread(descriptor, target + total, size_t(std::min(maximum - total, MaximumTransfer)), position + total);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throwRunTimeError(__FILE__, __LINE__, errno);
        }
        if (count == 0)
            break;
        total += count;
    }
    return total;
}

int64_t VrFile::writeBlockAt(const void* data, int64_t count, int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    TerminationHold noTermination;
    requireWritable(__FILE__, __LINE__);
    const char* source = static_cast<const char*>(data);
    int64_t total = 0;
    while (total < count) {
        ssize_t written =
            pwrite(descriptor, source + total, size_t(std::min(count - total, MaximumTransfer)), position + total);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwRunTimeError(__FILE__, __LINE__, errno);
        }
        if (written == 0)
            throwRunTimeError(__FILE__, __LINE__, ENOSPC);
        total += written;
    }
    return total;
}

bool VrFile::exists(const VrString& name)
{
    struct stat info {};
    return stat(name.text(), &info) == 0;
}

void VrFile::throwSystemError(const char* file, int line, int error) const
{
    throwOSError(file, line, error, 0, fileName);
    fatalError("VrFile: error %d was not thrown.\n", error);
}

void VrFile::throwRunTimeError(const char* file, int line, int error) const
{
    char text[256];
    vrThrow(VrIOException(file, line, VrString(strerror_r(error, text, sizeof text))));
}
