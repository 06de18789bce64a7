// Files over the Windows file API, with UTF-8 names through the wide calls. Files are
// shared for reading, writing and deletion, as POSIX files are, so that a settings file
// can be replaced while someone reads it.
#include "platform/VrOSFile.h"

#include "platform/win32/VrWin32Error.h"
#include "platform/win32/VrWin32Text.h"

#include <algorithm>
#include <cerrno>
#include <io.h>
#include <windows.h>

namespace {

// Opens, reads, writes and describes files by turning POSIX-like flags and permission bits into
// Windows ones. Opening, closing and the metadata calls return 0 or an errno value; transfers and
// position calls return their result or a negated errno. Transfers move at most 1 GiB at a time,
// which fits the DWORD of the Windows calls, so a larger request comes back short and the caller
// continues from there. The positioned transfers and truncate() share a guard that restores the
// handle's position.
constexpr int64_t MaximumTransfer = int64_t(1) << 30;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Windows knows only "read-only" of the permission bits.
constexpr uint32_t OwnerWrite = 0200;

HANDLE nativeOf(VrOSFile::Handle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Exclusive counts only together with create, and then wins over truncate, since a file that must
// be new has nothing to cut. Create with truncate gives CREATE_ALWAYS, truncate alone fails when
// the file is missing.
DWORD dispositionOf(unsigned flags)
{
    const bool create = flags & VrOSFile::OpenCreate;
    const bool truncate = flags & VrOSFile::OpenTruncate;
    if (create && (flags & VrOSFile::OpenExclusive))
        return CREATE_NEW;
    if (create)
        return truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
    return truncate ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

DWORD accessOf(unsigned flags)
{
    DWORD access = 0;
    // With neither read nor write asked for, the handle is opened for reading.
    if (flags & VrOSFile::OpenRead || !(flags & VrOSFile::OpenWrite))
        access |= GENERIC_READ;
    if (flags & VrOSFile::OpenWrite) {
        // Appending handles write only at the end, as O_APPEND does; truncating needs the
        // full write right.
        if ((flags & VrOSFile::OpenAppend) && !(flags & VrOSFile::OpenTruncate))
            access |= FILE_GENERIC_WRITE & ~FILE_WRITE_DATA;
        else
            access |= GENERIC_WRITE;
    }
    return access;
}

bool isDirectoryPath(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int fill(HANDLE handle, VrOSFile::Info& info)
{
    const DWORD type = GetFileType(handle);
    // Consoles, pipes and the like have no file information to query, so they get fixed values and
    // count as not seekable.
    if (type != FILE_TYPE_DISK) {
        info.kind = type == FILE_TYPE_CHAR ? VrOSFile::Kind::Device : VrOSFile::Kind::Other;
        info.seekable = false;
        info.size = 0;
        info.permissions = 0666;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION status{};
    if (!GetFileInformationByHandle(handle, &status))
        return vrLastErrno();
    const bool directory = status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    info.kind = directory ? VrOSFile::Kind::Directory : VrOSFile::Kind::Regular;
    info.seekable = !directory;
    info.size = int64_t(uint64_t(status.nFileSizeHigh) << 32 | status.nFileSizeLow);
    info.permissions = (status.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    if (directory)
        info.permissions |= 0111;
    return 0;
}

// Works on the handle when there is one and on the path otherwise; the unused one is empty or
// INVALID_HANDLE_VALUE. Only the read-only attribute changes, the others are carried over.
int setReadOnly(const std::wstring& path, HANDLE handle, bool readOnly)
{
    DWORD attributes = 0;
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION status{};
        if (!GetFileInformationByHandle(handle, &status))
            return vrLastErrno();
        attributes = status.dwFileAttributes;
    } else {
        attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return vrLastErrno();
    }
    const DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    // Nothing to change, so no write access to the attributes is needed.
    if (wanted == attributes)
        return 0;
    if (handle != INVALID_HANDLE_VALUE) {
        FILE_BASIC_INFO basic{};
        // Zero attributes mean "leave unchanged" in this structure. Clearing read-only from a file
        // with no other attribute gives 0, so NORMAL must stand for it. The zeroed times are left
        // unchanged in the same way.
        basic.FileAttributes = wanted ? wanted : FILE_ATTRIBUTE_NORMAL;
        return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) ? 0 : vrLastErrno();
    }
    return SetFileAttributesW(path.c_str(), wanted) ? 0 : vrLastErrno();
}

// Stores the resulting position only on success. A distance of 0 from FILE_CURRENT reads the
// position without moving it.
bool setPointer(HANDLE handle, int64_t position, DWORD method, int64_t& reached)
{
    LARGE_INTEGER distance{};
    distance.QuadPart = position;
    LARGE_INTEGER now{};
    if (!SetFilePointerEx(handle, distance, &now, method))
        return false;
    reached = now.QuadPart;
    return true;
}

// Positioned transfers leave the handle's own position where it was, as pread does.
class PositionKeeper {
public:
    // The position cannot be read on a handle that does not seek, such as a pipe; kept is then
    // false and the destructor does nothing.
    explicit PositionKeeper(HANDLE handle) : handle(handle) { kept = setPointer(handle, 0, FILE_CURRENT, position); }
    ~PositionKeeper()
    {
        int64_t ignored = 0;
        if (kept)
            setPointer(handle, position, FILE_BEGIN, ignored);
    }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;

private:
    HANDLE handle;
    int64_t position = 0;
    bool kept = false;
};

// Splits the position into its 32-bit halves: 0x100000002 gives Offset 2 and OffsetHigh 1.
OVERLAPPED at(int64_t position)
{
    OVERLAPPED where{};
    where.Offset = DWORD(uint64_t(position));
    where.OffsetHigh = DWORD(uint64_t(position) >> 32);
    return where;
}

} // namespace

// Numbers follow POSIX: 0 input, 1 output, 2 errors; others give NoHandle. The handle belongs to
// the process.
VrOSFile::Handle VrOSFile::standardHandle(int number)
{
    static const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    if (number < 0 || number > 2)
        return NoHandle;
    return reinterpret_cast<Handle>(GetStdHandle(streams[number]));
}

int VrOSFile::open(const char* path, unsigned flags, uint32_t permissions, Handle& handle)
{
    const std::wstring name = vrWideFromUtf8(path);
    const DWORD disposition = dispositionOf(flags);
    const bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // The permissions matter only where the call may create the file: 0444 lacks 0200 and makes it
    // read-only, 0644 does not.
    const DWORD attributes = mayCreate && !(permissions & OwnerWrite) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    // Without the backup flag Windows refuses to open a directory at all.
    const HANDLE opened = CreateFileW(name.c_str(), accessOf(flags), ShareAll, nullptr, disposition,
                                      attributes | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        // Saved before isDirectoryPath(), whose own call may replace the last error.
        const DWORD error = GetLastError();
        // A directory opened for writing: the error POSIX gives it.
        if (error == ERROR_ACCESS_DENIED && isDirectoryPath(name))
            return EISDIR;
        return vrErrnoFromWin32(error);
    }
    handle = reinterpret_cast<Handle>(opened);
    return 0;
}

int VrOSFile::close(Handle handle)
{
    return CloseHandle(nativeOf(handle)) ? 0 : vrLastErrno();
}

int VrOSFile::info(Handle handle, Info& info)
{
    return fill(nativeOf(handle), info);
}

int VrOSFile::pathInfo(const char* path, Info& info)
{
    const std::wstring name = vrWideFromUtf8(path);
    // No access rights are requested, which is enough to query information and also works on files
    // the caller may not read. The backup flag lets directories through.
    const HANDLE opened = CreateFileW(name.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return vrLastErrno();
    // The error is translated inside fill(), before CloseHandle can disturb it.
    const int error = fill(opened, info);
    CloseHandle(opened);
    return error;
}

// True for directories too. Any failure to get the attributes counts as absent, whatever its
// cause.
bool VrOSFile::exists(const char* path)
{
    return GetFileAttributesW(vrWideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool VrOSFile::isPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Returns the bytes read, 0 at the end of the input, or a negated errno. The count may be less
// than asked for.
int64_t VrOSFile::read(Handle handle, void* data, int64_t maximum)
{
    DWORD count = 0;
    if (ReadFile(nativeOf(handle), data, DWORD(std::min(maximum, MaximumTransfer)), &count, nullptr))
        return count;
    const DWORD error = GetLastError();
    // The writer of a pipe has gone: the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        return 0;
    return -vrErrnoFromWin32(error);
}

int64_t VrOSFile::write(Handle handle, const void* data, int64_t count)
{
    DWORD written = 0;
    if (WriteFile(nativeOf(handle), data, DWORD(std::min(count, MaximumTransfer)), &written, nullptr))
        return written;
    return -vrLastErrno();
}

int64_t VrOSFile::readAt(Handle handle, void* data, int64_t maximum, int64_t position)
{
    // On a handle opened for synchronous use, a read at a given offset still moves the handle's
    // position, so the keeper puts it back on return.
    PositionKeeper keeper(nativeOf(handle));
    OVERLAPPED where = at(position);
    DWORD count = 0;
    if (ReadFile(nativeOf(handle), data, DWORD(std::min(maximum, MaximumTransfer)), &count, &where))
        return count;
    const DWORD error = GetLastError();
    // With an explicit offset, reading at or past the end is reported as an error and not as zero
    // bytes, so it is turned into the usual 0.
    return error == ERROR_HANDLE_EOF ? 0 : -vrErrnoFromWin32(error);
}

int64_t VrOSFile::writeAt(Handle handle, const void* data, int64_t count, int64_t position)
{
    PositionKeeper keeper(nativeOf(handle));
    OVERLAPPED where = at(position);
    DWORD written = 0;
    if (WriteFile(nativeOf(handle), data, DWORD(std::min(count, MaximumTransfer)), &written, &where))
        return written;
    // The error is translated before the keeper's destructor runs, so restoring the position
    // cannot replace it.
    return -vrLastErrno();
}

// Positions count from the start of the file; the result is the position reached.
int64_t VrOSFile::seek(Handle handle, int64_t position)
{
    int64_t reached = 0;
    return setPointer(nativeOf(handle), position, FILE_BEGIN, reached) ? reached : -vrLastErrno();
}

int64_t VrOSFile::offset(Handle handle)
{
    int64_t reached = 0;
    return setPointer(nativeOf(handle), 0, FILE_CURRENT, reached) ? reached : -vrLastErrno();
}

int VrOSFile::sync(Handle handle)
{
    // Only disk files are flushed; for consoles and pipes there is nothing to store, so this
    // succeeds.
    if (GetFileType(nativeOf(handle)) != FILE_TYPE_DISK)
        return 0;
    return FlushFileBuffers(nativeOf(handle)) ? 0 : vrLastErrno();
}

int VrOSFile::truncate(Handle handle, int64_t size)
{
    const HANDLE native = nativeOf(handle);
    PositionKeeper keeper(native);
    int64_t reached = 0;
    // SetEndOfFile cuts or extends the file at the current position, so the pointer must move
    // there first. The keeper then restores the old position, even if it now lies past the end.
    if (!setPointer(native, size, FILE_BEGIN, reached) || !SetEndOfFile(native))
        return vrLastErrno();
    return 0;
}

int VrOSFile::setPermissions(Handle handle, uint32_t permissions)
{
    // Only the owner's write bit has an effect; the read, execute, group and other bits are
    // ignored.
    return setReadOnly(std::wstring(), nativeOf(handle), !(permissions & OwnerWrite));
}

int VrOSFile::setPathPermissions(const char* path, uint32_t permissions)
{
    return setReadOnly(vrWideFromUtf8(path), INVALID_HANDLE_VALUE, !(permissions & OwnerWrite));
}

// Access to a new file follows its folder's access-control list; of the bits, a new file
// is readable and writable.
uint32_t VrOSFile::defaultPermissions()
{
    return 0666;
}

// The permissions are ignored; with no security descriptor given, the new folder takes its access
// rights from its parent.
int VrOSFile::makeDirectory(const char* path, uint32_t)
{
    return CreateDirectoryW(vrWideFromUtf8(path).c_str(), nullptr) ? 0 : vrLastErrno();
}
