// VrSmallFile: the one place where settings and translation files are opened for reading.
#include "VrSmallFile.h"

#include "VrOutput.h"

#include "platform/VrOSFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Reads a whole file into memory under a byte limit and words the warning when that fails. read()
// opens the path without blocking, asks the open handle for kind and size, then reads to the end;
// OpenFile closes the handle on every way out. The Result and errno it yields can go on to
// warnNotRead(), which stays silent for Read and Missing.
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile()
    {
        if (handle != VrOSFile::NoHandle)
            VrOSFile::close(handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    VrOSFile::Handle handle = VrOSFile::NoHandle;
};

}

VrSmallFile::Result VrSmallFile::read(const char* path, int64_t maximumBytes, std::string& content, int& error)
{
    content.clear();
    error = 0;
    // Opening a FIFO for reading would otherwise wait for a writer.
    OpenFile file;
    error = VrOSFile::open(path, VrOSFile::OpenRead | VrOSFile::OpenNonBlocking, 0, file.handle);
    if (error != 0)
        return error == ENOENT || error == ENOTDIR ? Result::Missing : Result::Failed;
    VrOSFile::Info info;
    if ((error = VrOSFile::info(file.handle, info)) != 0)
        return Result::Failed;
    if (info.kind != VrOSFile::Kind::Regular)
        return Result::NotRegular;
    if (info.size > maximumBytes)
        return Result::TooLarge;

    // The size is checked again while reading: the file may grow meanwhile.
    std::string bytes;
    // The extra byte lets a file of the stated size end in a read of 0 bytes without the buffer
    // growing first.
    bytes.resize(size_t(info.size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (int64_t(got) > maximumBytes)
                return Result::TooLarge;
            // Growth stops one byte past the limit, enough to prove the file too large. With a
            // limit of 10000 and 101 bytes read, the buffer goes to 4298, then to 10001.
            bytes.resize(std::min(size_t(maximumBytes) + 1, got * 2 + 4096));
        }
        const int64_t n = VrOSFile::read(file.handle, bytes.data() + got, int64_t(bytes.size() - got));
        if (n < 0) {
            error = int(-n);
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
