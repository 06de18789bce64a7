// VrSmallFile: the one place where settings and translation files are opened for reading.
#include "VrSmallFile.h"

#include "VrOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    const int fd;
};

}

VrSmallFile::Result VrSmallFile::read(const char* path, int64_t maximumBytes, std::string& content, int& error)
{
    content.clear();
    error = 0;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor file(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd < 0) {
        error = errno;
        return error == ENOENT || error == ENOTDIR ? Result::Missing : Result::Failed;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        error = errno;
        return Result::Failed;
    }
    if (!S_ISREG(info.st_mode))
        return Result::NotRegular;
    if (info.st_size > maximumBytes)
        return Result::TooLarge;

    // The size is checked again while reading: the file may grow meanwhile.
    std::string bytes;
    bytes.resize(size_t(info.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (int64_t(got) > maximumBytes)
                return Result::TooLarge;
            bytes.resize(std::min(size_t(maximumBytes) + 1, got * 2 + 4096));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return Result::Failed;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    if (int64_t(got) > maximumBytes)
        return Result::TooLarge;
    bytes.resize(got);
    content = std::move(bytes);
    return Result::Read;
}

void VrSmallFile::warnNotRead(const char* path, Result result, int64_t maximumBytes, int error)
{
    switch (result) {
    case Result::NotRegular:
        printWarning("%s: not a regular file, not read.\n", path);
        break;
    case Result::TooLarge:
        printWarning("%s: larger than %lld bytes, not read.\n", path, static_cast<long long>(maximumBytes));
        break;
    case Result::Failed:
        printWarning("%s: cannot be read: %s.\n", path, std::strerror(error));
        break;
    case Result::Read:
    case Result::Missing:
        break;
    }
}
