// The atomic replacement of a file: the text goes to a temporary file of its own in the
// same folder, is flushed (FlushFileBuffers), and is moved over the target with
// MoveFileEx and write-through, so that the move is on the disk when it answers. The
// temporary is held open without read or write sharing while its writer lives, so that
// the next replacement tells the leftovers of killed writers (which it can open alone)
// from the work of live ones. Writers of one file in this process take turns.
#include "platform/VrOSFile.h"

#include "platform/win32/VrWin32Error.h"
#include "platform/win32/VrWin32Text.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <windows.h>

namespace {

using Replacement = VrOSFile::Replacement;
using Step = VrOSFile::Step;

constexpr size_t UniqueLength = 6;
constexpr int CreateAttempts = 16;
// A reader that opened the target without delete sharing blocks the move for a moment.
constexpr int MoveAttempts = 10;
constexpr DWORD MoveRetryMilliseconds = 20;

Replacement failed(Step step, int error)
{
    return Replacement{step, error != 0 ? error : EIO};
}

size_t nameStart(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

std::wstring directoryOf(const std::wstring& path)
{
    const size_t start = nameStart(path);
    return start == 0 ? std::wstring(L".\\") : path.substr(0, start);
}

std::wstring temporaryPrefixOf(const std::wstring& path)
{
    return path.substr(nameStart(path)) + L".tmp-";
}

class TargetTurns {
public:
    std::shared_ptr<std::mutex> turnOf(const std::wstring& target)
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
    std::map<std::wstring, std::shared_ptr<std::mutex>> turns;
};

TargetTurns& targetTurns()
{
    // Never destroyed: settings may be written while static objects go.
    static TargetTurns* turns = new TargetTurns;
    return *turns;
}

bool writeAll(HANDLE handle, const std::string& text, int& error)
{
    size_t done = 0;
    while (done < text.size()) {
        const int64_t written = VrOSFile::write(reinterpret_cast<VrOSFile::Handle>(handle), text.data() + done,
                                                int64_t(text.size() - done));
        if (written <= 0) {
            error = written == 0 ? ENOSPC : int(-written);
            return false;
        }
        done += size_t(written);
    }
    return true;
}

// Opening alone succeeds only when no writer holds the file; it then goes when closed.
void removeIfStale(const std::wstring& path)
{
    const HANDLE stale = CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (stale != INVALID_HANDLE_VALUE)
        CloseHandle(stale);
}

void removeStaleTemporaries(const std::wstring& target)
{
    const std::wstring directory = directoryOf(target);
    const std::wstring prefix = temporaryPrefixOf(target);
    const std::wstring pattern = directory + prefix + std::wstring(UniqueLength, L'?');
    WIN32_FIND_DATAW entry{};
    const HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = entry.cFileName;
        if (name.size() == prefix.size() + UniqueLength && !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            removeIfStale(directory + name);
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

std::wstring uniqueSuffix(unsigned attempt)
{
    static const wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    uint64_t value = uint64_t(counter.QuadPart) * 2654435761u + GetCurrentProcessId() * 40503u + attempt * 977u;
    std::wstring suffix;
    for (size_t i = 0; i < UniqueLength; i++) {
        suffix += digits[value % 36];
        value /= 36;
    }
    return suffix;
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::wstring& target) : target(target) {}
    ~TemporaryFile()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        if (!committed && !name.empty())
            DeleteFileW(name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // CREATE_NEW never opens what someone planted under the name. 0 or the error.
    int create()
    {
        for (unsigned attempt = 0; attempt < CreateAttempts; attempt++) {
            const std::wstring candidate = directoryOf(target) + temporaryPrefixOf(target) + uniqueSuffix(attempt);
            handle = CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                name = candidate;
                return 0;
            }
            if (GetLastError() != ERROR_FILE_EXISTS)
                return vrLastErrno();
        }
        return EEXIST;
    }

    int write(const std::string& text)
    {
        int error = 0;
        if (!writeAll(handle, text, error))
            return error;
        return FlushFileBuffers(handle) ? 0 : vrLastErrno();
    }

    // Moved while still held, so that a cleaner never finds the name unguarded.
    int moveOver()
    {
        for (int attempt = 0;; attempt++) {
            if (MoveFileExW(name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                break;
            const DWORD error = GetLastError();
            if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt + 1 == MoveAttempts)
                return vrErrnoFromWin32(error);
            Sleep(MoveRetryMilliseconds);
        }
        committed = true;
        const HANDLE closing = handle;
        handle = INVALID_HANDLE_VALUE;
        return CloseHandle(closing) ? 0 : vrLastErrno();
    }

private:
    std::wstring target;
    std::wstring name;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool committed = false;
};

// Devices and pipes are written where they are; they cannot be replaced by a move.
Replacement writeInPlace(const std::wstring& target, const std::string& text)
{
    const HANDLE device = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return failed(Step::Create, vrLastErrno());
    int error = 0;
    bool written = writeAll(device, text, error);
    if (!CloseHandle(device) && written) {
        written = false;
        error = vrLastErrno();
    }
    return written ? Replacement{} : failed(Step::Write, error);
}

bool isRegularFileOrMissing(const std::wstring& target)
{
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    const HANDLE probe = CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return true;
    const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
    CloseHandle(probe);
    return disk;
}

} // namespace

VrOSFile::Replacement VrOSFile::replace(const char* path, const std::string& text, uint32_t)
{
    const std::wstring target = vrWideFromUtf8(path);
    const std::shared_ptr<std::mutex> turn = targetTurns().turnOf(target);
    std::lock_guard<std::mutex> hold(*turn);

    if (!isRegularFileOrMissing(target))
        return writeInPlace(target, text);
    removeStaleTemporaries(target);
    TemporaryFile temporary(target);
    if (const int error = temporary.create())
        return failed(Step::Create, error);
    if (const int error = temporary.write(text))
        return failed(Step::Write, error);
    if (const int error = temporary.moveOver())
        return failed(Step::Write, error);
    return Replacement{};
}
