// Directories over FindFirstFileW, with UTF-8 names through the wide calls. Windows keeps no
// POSIX owner and group in the listing: those stay empty, and the mode is made from the
// read-only attribute.
#include "platform/VrOSDirectory.h"

#include "platform/win32/VrWin32Error.h"
#include "platform/win32/VrWin32Text.h"

#include <cerrno>
#include <windows.h>

namespace {

// 100-nanosecond ticks from 1601 to 1970.
constexpr int64_t EpochTicks = 116444736000000000LL;

// Joins the two halves and moves the origin to 1970, still in units of 100 nanoseconds; earlier
// times come out negative.
int64_t ticksOf(const FILETIME& time)
{
    return (int64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) - EpochTicks;
}

// Closes the search on every way out of list(), also when adding an entry throws. Search handles
// need FindClose, not CloseHandle, and copying is barred so that one is not closed twice.
class SearchHandle {
public:
    explicit SearchHandle(HANDLE handle) : handle(handle) {}
    ~SearchHandle() { FindClose(handle); }
    SearchHandle(const SearchHandle&) = delete;
    SearchHandle& operator=(const SearchHandle&) = delete;
    HANDLE get() const { return handle; }

private:
    HANDLE handle;
};

VrOSDirectory::Entry entryOf(const WIN32_FIND_DATAW& found)
{
    VrOSDirectory::Entry entry;
    const DWORD attributes = found.dwFileAttributes;
    entry.name = vrUtf8FromWide(found.cFileName);
    entry.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // dwReserved0 holds the reparse tag only when the reparse attribute is set, so that is tested
    // first. Other reparse points, such as junctions, are not reported as links.
    entry.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
    entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.size = int64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    // Ten million ticks of 100 nanoseconds make a second.
    entry.modified = ticksOf(found.ftLastWriteTime) / 10000000;
    // With the search bits below, a directory gets 0777, or 0555 when read-only.
    entry.mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    if (entry.directory)
        entry.mode |= 0111;
    return entry;
}

} // namespace

// Gives the full listing or, on an error, an empty one. The names "." and ".." are passed on as
// Windows reports them.
int VrOSDirectory::list(const char* path, std::vector<Entry>& entries)
{
    entries.clear();
    std::wstring pattern = vrWideFromUtf8(path);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE first = FindFirstFileW(pattern.c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // An empty drive root has no entries at all, which is no failure.
        return error == ERROR_FILE_NOT_FOUND ? 0 : vrErrnoFromWin32(error);
    }
    SearchHandle search(first);
    do
        entries.push_back(entryOf(found));
    while (FindNextFileW(search.get(), &found));
    // Must directly follow the failed FindNextFileW, before another call can replace the error.
    // Running out of files is the normal end.
    const DWORD error = GetLastError();
    if (error == ERROR_NO_MORE_FILES)
        return 0;
    entries.clear();
    return vrErrnoFromWin32(error);
}

int VrOSDirectory::changeStamp(const char* path, int64_t& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(vrWideFromUtf8(path).c_str(), GetFileExInfoStandard, &data))
        return vrLastErrno();
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return ENOTDIR;
    // Ticks times 100 are nanoseconds since 1970.
    stamp = ticksOf(data.ftLastWriteTime) * 100;
    return 0;
}
