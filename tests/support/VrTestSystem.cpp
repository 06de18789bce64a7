// The system calls behind VrTestSystem.h: POSIX on Linux, KERNEL32 and the C runtime on Windows.
#include "VrTestSystem.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <malloc.h>
#include <windows.h>
#else
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

void vrTestSetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    // The 1 replaces a value that is already set.
    setenv(name, value, 1);
#endif
}

void vrTestUnsetEnvironment(const char* name)
{
#ifdef _WIN32
    // The Windows runtime removes a variable that is given an empty value. Setting one to ""
    // through vrTestSetEnvironment therefore removes it there, while Linux keeps it as empty.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

size_t vrTestUsableSize(void* block)
{
#ifdef _WIN32
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

std::string vrTestMakeTemporaryDirectory(const char* prefix)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / (std::string(prefix) + "." + std::to_string(random() % 1000000000));
        std::error_code error;
        // create_directory returns false for a folder that already exists, so a name in use leads
        // to another try and only a newly made folder is returned.
        if (std::filesystem::create_directory(candidate, error))
            return candidate.string();
    }
    return std::string();
}

std::filesystem::path vrTestExecutablePath()
{
#ifdef _WIN32
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(sizeof path / sizeof path[0]));
    // The returned length leaves out the terminating null.
    return std::filesystem::path(std::wstring(path, length));
#else
    return std::filesystem::canonical("/proc/self/exe");
#endif
}

uint64_t vrTestCallerThreadId()
{
#ifdef _WIN32
    return GetCurrentThreadId();
#else
    // The kernel's thread id, not the pthread handle, because getpriority takes the former in
    // vrTestThreadNiceness.
    return static_cast<uint64_t>(gettid());
#endif
}

int vrTestThreadNiceness(uint64_t threadId)
{
#ifdef _WIN32
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, DWORD(threadId));
    // A thread that cannot be opened reads as 0, the same as one of normal priority.
    if (!thread)
        return 0;
    const int level = GetThreadPriority(thread);
    CloseHandle(thread);
    switch (level) {
    case THREAD_PRIORITY_IDLE:
        return 19;
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    case THREAD_PRIORITY_TIME_CRITICAL:
        return -20;
    default:
        return 0;
    }
#else
    // Linux keeps niceness per thread and accepts a thread id here; id 0 means the caller. A
    // result of -1 can be a real niceness or an error.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
#endif
}

std::string vrTestCallerThreadName()
{
#ifdef _WIN32
    // Looked up, as systems before Windows 10 do not have it.
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
    GetDescription getDescription = nullptr;
    // Copies the pointer's bytes, which avoids a cast between unrelated function types. A failed
    // lookup stays null and is caught below.
    std::memcpy(&getDescription, &found, sizeof getDescription);
    PWSTR description = nullptr;
    std::string name;
    if (getDescription && SUCCEEDED(getDescription(GetCurrentThread(), &description)) && description) {
        for (const wchar_t* c = description; *c; c++)
            name += *c < 0x80 ? char(*c) : '?';
        // The system allocated the description and leaves freeing it to the caller.
        LocalFree(description);
    }
    return name;
#else
    char buffer[32] = {};
    // Linux thread names take at most 16 bytes with the null, so the buffer is ample; being
    // zeroed, it reads as an empty name if the call fails.
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    return buffer;
#endif
}
