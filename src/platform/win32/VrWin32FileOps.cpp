// The file dialog's operations over the Windows file API, with UTF-8 names through the
// wide calls. Copies and moves are told never to replace their targets.
#include "platform/VrOSFileOps.h"

#include "platform/VrOSHost.h"
#include "platform/win32/VrWin32Error.h"
#include "platform/win32/VrWin32Text.h"

#include <cerrno>
#include <cwctype>
#include <vector>
#include <windows.h>

namespace {

using Error = VrOSFileOps::Error;

// Bounds createUnique: after 16 names that are all taken it gives up with EEXIST.
constexpr int CreateAttempts = 16;
// Six base-36 digits give 36^6, about 2.2 billion, suffixes.
constexpr size_t UniqueLength = 6;
// A reader that opened the target without delete sharing blocks the move for a moment.
constexpr int MoveAttempts = 10;
// Ten tries have nine pauses between them, so replace sleeps for about 180 ms before it reports a
// lasting failure.
constexpr DWORD MoveRetryMilliseconds = 20;

// Takes an errno value, not a Windows error code; 0 becomes the empty Error that stands for
// success.
Error errorOf(int code)
{
    if (code == 0)
        return Error{};
    char buffer[256];
    return Error{code, VrOSHost::errorText(code, buffer, sizeof buffer)};
}

Error lastError()
{
    return errorOf(vrLastErrno());
}

// Called within the same expression as the Windows call, so the wide strings made for its
// arguments are destroyed only after the error has been read.
Error resultOf(BOOL succeeded)
{
    return succeeded ? Error{} : lastError();
}

std::wstring wide(const char* text)
{
    return vrWideFromUtf8(text);
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// "C:" or "C:\" and "\\server\share" are where climbing stops.
size_t rootLength(const std::string& path)
{
    // "C:\x" has a root of 3 characters; "C:x", relative to the drive's own current directory, has
    // one of 2.
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
    // For "\\server\share\dir" the first search stops at 8, after the server, the second at 14,
    // after the share, and the root is 15 long with its separator. A path that ends before either
    // separator is all root.
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        size_t at = path.find_first_of("/\\", 2);
        if (at == std::string::npos)
            return path.size();
        at = path.find_first_of("/\\", at + 1);
        return at == std::string::npos ? path.size() : at + 1;
    }
    return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

// Writes a number as base-36 digits, lowest first, so 37 would give "110000". The attempt number
// changes the value even when the counter has not moved between two tries. The suffix is no proof
// that a name is free; the caller's CREATE_NEW settles that.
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

std::string environmentValue(const std::string& name, bool& found)
{
    const std::wstring key = wide(name.c_str());
    // A leftover ERROR_ENVVAR_NOT_FOUND from an earlier call would make an empty variable look
    // missing.
    SetLastError(ERROR_SUCCESS);
    const DWORD needed = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    // A variable set to nothing answers 0 as a missing one does, but without the error.
    found = needed > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    if (needed == 0)
        return std::string();
    // The size asked for counts the terminating null and the length answered by the second call
    // does not: "abc" needs 4 and answers 3.
    std::vector<wchar_t> value(needed);
    const DWORD length = GetEnvironmentVariableW(key.c_str(), value.data(), needed);
    return vrUtf8FromWide(value.data(), int(length));
}

// Folds one character at a time by the C library's current locale.
bool sameLetter(wchar_t one, wchar_t other)
{
    return std::towupper(wint_t(one)) == std::towupper(wint_t(other));
}

// The class at pattern[at] (just after "["); next receives where the pattern goes on.
// A "[" without its "]" is a plain character, as fnmatch has it.
bool classMatches(const std::wstring& pattern, size_t at, wchar_t c, size_t& next, bool& valid)
{
    // Both "[!a-c]" and "[^a-c]" negate the class.
    bool negated = at < pattern.size() && (pattern[at] == L'!' || pattern[at] == L'^');
    if (negated)
        at++;
    bool matched = false;
    bool first = true;
    // A "]" in first place is a member and does not close the class, so "[]a]" matches "]" or "a".
    while (at < pattern.size() && (first || pattern[at] != L']')) {
        first = false;
        const wchar_t low = pattern[at];
        // A range needs an end other than "]": in "[a-]" the "-" is a plain member.
        if (at + 2 < pattern.size() && pattern[at + 1] == L'-' && pattern[at + 2] != L']') {
            const wchar_t high = pattern[at + 2];
            const wint_t folded = std::towupper(wint_t(c));
            // Compared as written and again in upper case. The second lets "[a-c]" take "B"; the
            // first keeps ranges such as "[Z-a]", which hold "_" but would be empty once folded.
            matched = matched || (c >= low && c <= high)
                      || (folded >= std::towupper(wint_t(low)) && folded <= std::towupper(wint_t(high)));
            at += 3;
        } else {
            matched = matched || sameLetter(c, low);
            at++;
        }
    }
    // Running off the end means that no "]" was found; the result and next then mean nothing, and
    // the caller must look at valid first.
    valid = at < pattern.size();
    next = at + 1;
    return matched != negated;
}

// Walks pattern and name in step and must use up both. At a star it calls itself on the rest of
// the pattern for each possible tail of the name. "*.*" needs a real dot here, so "README" does
// not match it.
bool wildcardMatches(const std::wstring& pattern, size_t p, const std::wstring& name, size_t n)
{
    while (p < pattern.size()) {
        const wchar_t token = pattern[p];
        if (token == L'*') {
            // A run of stars means the same as one; skipping it whole saves a level of recursion
            // for each extra star.
            while (p < pattern.size() && pattern[p] == L'*')
                p++;
            if (p == pattern.size())
                return true;
            // For "*.txt" and "a.txt" the tail at 0 fails on "a" and the tail at 1 matches.
            for (size_t from = n; from <= name.size(); from++) {
                if (wildcardMatches(pattern, p, name, from))
                    return true;
            }
            return false;
        }
        // Stars are dealt with above, so whatever token is left needs a character to match.
        if (n >= name.size())
            return false;
        if (token == L'?') {
            p++;
            n++;
            continue;
        }
        // With no closing "]" control falls through to the plain comparison below, so "a[b"
        // matches the name "a[b".
        if (token == L'[') {
            size_t next = 0;
            bool valid = false;
            const bool matched = classMatches(pattern, p + 1, name[n], next, valid);
            if (valid) {
                if (!matched)
                    return false;
                p = next;
                n++;
                continue;
            }
        }
        if (!sameLetter(token, name[n]))
            return false;
        p++;
        n++;
    }
    return n == name.size();
}

// Strips spaces but not tabs. Text of spaces alone is answered early, so the search for the last
// character below cannot fail.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

// CopyFile removes its own partial copy when it fails.
VrOSFileOps::Error VrOSFileOps::copy(const char* from, const char* to)
{
    return resultOf(CopyFileW(wide(from).c_str(), wide(to).c_str(), TRUE));
}

// The copy flag lets a file move to another volume, as a copy followed by a delete; directories
// cannot cross volumes this way. Write-through holds the answer back until the move is on the
// disk.
VrOSFileOps::Error VrOSFileOps::move(const char* from, const char* to)
{
    return resultOf(MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH));
}

VrOSFileOps::Error VrOSFileOps::link(const char* target, const char* linkPath)
{
    // Windows fixes the kind of a link when it is made, so the target is looked at first. A target
    // that does not exist yet gets a file link.
    const DWORD flags = isDirectory(target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    // The call answers a byte, not a BOOL, in some SDKs.
    return resultOf(CreateSymbolicLinkW(wide(linkPath).c_str(), wide(target).c_str(), flags) ? TRUE : FALSE);
}

// A link to a directory is a directory entry: RemoveDirectory takes the link away and
// leaves its target.
VrOSFileOps::Error VrOSFileOps::remove(const char* path)
{
    const std::wstring name = wide(path);
    // These are the attributes of the entry itself: a link is not followed.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastError();
    // RemoveDirectory fails on a directory that still has entries, so nothing is deleted
    // recursively.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return resultOf(RemoveDirectoryW(name.c_str()));
    return resultOf(DeleteFileW(name.c_str()));
}

// Makes one level only: a missing parent or a name already taken is an error.
VrOSFileOps::Error VrOSFileOps::makeDirectory(const char* path)
{
    return resultOf(CreateDirectoryW(wide(path).c_str(), nullptr));
}

// On success the caller owns the open handle, and name is the whole path with its directory. On
// failure both are left as they were.
VrOSFileOps::Error VrOSFileOps::createUnique(const std::string& directory, const std::string& prefix,
                                             VrOSFile::Handle& handle, std::string& name)
{
    const std::wstring start = wide((directory + "\\" + prefix).c_str());
    for (unsigned attempt = 0; attempt < CreateAttempts; attempt++) {
        const std::wstring candidate = start + uniqueSuffix(attempt);
        // CREATE_NEW tests and creates in one step, so two processes that arrive at the same name
        // cannot both get it.
        const HANDLE created = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            handle = reinterpret_cast<VrOSFile::Handle>(created);
            name = vrUtf8FromWide(candidate.c_str());
            return Error{};
        }
        // Only a taken name is worth another suffix; a missing folder or denied access would fail
        // again.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return lastError();
    }
    return errorOf(EEXIST);
}

// Links are rare on Windows, and making them takes a privilege: names are taken as they are.
std::string VrOSFileOps::resolvedPath(const std::string& path)
{
    return path;
}

// Unlike move, this overwrites the target, and without the copy flag it fails when the two names
// are on different volumes.
VrOSFileOps::Error VrOSFileOps::replace(const char* from, const char* to)
{
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    for (int attempt = 0;; attempt++) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Error{};
        const DWORD error = GetLastError();
        // A denied access may be as brief as a sharing violation, so both are retried; a lasting
        // one is reported after the tenth try.
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt + 1 == MoveAttempts)
            return errorOf(vrErrnoFromWin32(error));
        Sleep(MoveRetryMilliseconds);
    }
}

// Files and directories both count, and so does a link whose target is gone. A path whose
// attributes cannot be read counts as missing.
bool VrOSFileOps::exists(const char* path)
{
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool VrOSFileOps::isDirectory(const char* path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows ignores the read-only attribute of directories; what the access lists allow is
// known only by trying, which the dialog's enabling of its buttons cannot afford.
bool VrOSFileOps::isWritableDirectory(const char* path)
{
    return isDirectory(path);
}

// USERPROFILE comes first, then HOMEDRIVE with HOMEPATH, and the current directory when either of
// those is unset.
std::string VrOSFileOps::homeDirectory()
{
    bool found = false;
    const std::string profile = environmentValue("USERPROFILE", found);
    if (found && !profile.empty())
        return profile;
    bool foundDrive = false;
    bool foundPath = false;
    const std::string drive = environmentValue("HOMEDRIVE", foundDrive);
    const std::string path = environmentValue("HOMEPATH", foundPath);
    // Joined without a separator, since HOMEPATH starts with its own: "C:" and "\Users\me".
    return foundDrive && foundPath ? drive + path : currentDirectory();
}

std::string VrOSFileOps::currentDirectory()
{
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    // The extra element keeps the buffer from being empty when the first call fails and answers 0.
    std::vector<wchar_t> directory(needed + 1);
    const DWORD length = GetCurrentDirectoryW(DWORD(directory.size()), directory.data());
    return length > 0 ? vrUtf8FromWide(directory.data(), int(length)) : std::string("C:\\");
}

// GetFullPathName works on the text alone.
std::string VrOSFileOps::absolutePath(const std::string& path)
{
    // An empty path means the current directory.
    const std::wstring name = wide(path.empty() ? "." : path.c_str());
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::vector<wchar_t> full(needed + 1);
    const DWORD length = GetFullPathNameW(name.c_str(), DWORD(full.size()), full.data(), nullptr);
    return length > 0 ? vrUtf8FromWide(full.data(), int(length)) : path;
}

// Drops trailing separators, then the last name, then the separators before it, without cutting
// into the root. "C:\a\b\" gives "C:\a", "C:\a" gives "C:\", a root gives itself and a bare "file"
// gives ".".
std::string VrOSFileOps::parentOf(const std::string& path)
{
    const size_t root = rootLength(path);
    const std::string top = root > 0 ? path.substr(0, root) : std::string(".");
    size_t end = path.size();
    while (end > root && isSeparator(path[end - 1]))
        end--;
    size_t start = end;
    while (start > root && !isSeparator(path[start - 1]))
        start--;
    if (start <= root)
        return top;
    size_t parentEnd = start;
    while (parentEnd > root && isSeparator(path[parentEnd - 1]))
        parentEnd--;
    return path.substr(0, parentEnd);
}

// Finds the last name as parentOf does: "C:\a\b\" gives "b", and a root gives an empty string.
std::string VrOSFileOps::nameOf(const std::string& path)
{
    const size_t root = rootLength(path);
    size_t end = path.size();
    while (end > root && isSeparator(path[end - 1]))
        end--;
    size_t start = end;
    while (start > root && !isSeparator(path[start - 1]))
        start--;
    return path.substr(start, end - start);
}

// True for a root with nothing but separators after it, such as "C:" or "\\server\share\". A
// relative path has no root and is not top level.
bool VrOSFileOps::isTopLevel(const std::string& path)
{
    const size_t root = rootLength(path);
    return root > 0 && path.find_first_not_of("/\\", root) == std::string::npos;
}

std::string VrOSFileOps::join(const std::string& directory, const std::string& name)
{
    // A name with a root of its own, such as "D:\x" or "\x", replaces the directory.
    if (directory.empty() || rootLength(name) > 0)
        return name;
    return isSeparator(directory.back()) ? directory + name : directory + "\\" + name;
}

// Replaces each %NAME% that is set; the values put in are not searched again. An unknown name
// stays as typed.
std::string VrOSFileOps::expandEnvironment(const std::string& text)
{
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        const size_t close = text[at] == '%' ? text.find('%', at + 1) : std::string::npos;
        bool found = false;
        // The names need at least one character, so "%%" is not looked up.
        const std::string value = close != std::string::npos && close > at + 1
                                      ? environmentValue(text.substr(at + 1, close - at - 1), found)
                                      : std::string();
        if (found) {
            result += value;
            at = close + 1;
        } else {
            // Only this one character is passed over, so the closing "%" of an unknown name may
            // open the next. With NO unset, "%NO%TEMP%" becomes "%NO" and the value of TEMP.
            result += text[at];
            at++;
        }
        // Past the limit the caller gets the text as it came, not a cut-off expansion.
        if (result.size() > MaximumExpansion)
            return text;
    }
    return result;
}

// One match among the patterns is enough: "*.png, *.jpg" takes either, with the spaces trimmed. An
// empty entry matches nothing but an empty name.
bool VrOSFileOps::matchPattern(const std::string& patterns, const std::string& name)
{
    const std::wstring wideName = wide(name.c_str());
    size_t start = 0;
    for (;;) {
        const size_t end = patterns.find_first_of("|,", start);
        const std::string one = trimmed(patterns.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (wildcardMatches(wide(one.c_str()), 0, wideName, 0))
            return true;
        if (end == std::string::npos)
            return false;
        // After a trailing separator start equals the size, which substr still accepts; it gives
        // an empty last pattern.
        start = end + 1;
    }
}
