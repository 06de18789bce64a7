// UTF-8 to and from UTF-16 with MultiByteToWideChar and WideCharToMultiByte.
#include "platform/win32/VrWin32Text.h"

#include <windows.h>

// Null, empty and unconvertible text all give an empty string.
std::wstring vrWideFromUtf8(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    // With -1 as input length the count includes the terminating zero, dropped below: "abc" gives
    // 4, then resizes to 3.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(size_t(length) - 1);
    return wide;
}

// A negative length means the text ends at its first zero; otherwise exactly that many characters
// are converted, zeros included.
std::string vrUtf8FromWide(const wchar_t* text, int length)
{
    if (!text || length == 0 || (length < 0 && !*text))
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    // Only the zero-terminated form counted a terminator.
    if (length < 0)
        narrow.resize(size_t(size) - 1);
    return narrow;
}
