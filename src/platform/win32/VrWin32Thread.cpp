// Threads over _beginthreadex (so that the C runtime sets itself up for each), priorities
// from niceness, names through SetThreadDescription where the system has it, and TLS slots.
#include "platform/VrOSThread.h"

#include "platform/win32/VrWin32Error.h"

#include <cerrno>
#include <new>
#include <process.h>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

struct StartRecord {
    VrOSThread::Entry entry;
    void* argument;
};

unsigned __stdcall threadMain(void* raw)
{
    const StartRecord record = *static_cast<StartRecord*>(raw);
    delete static_cast<StartRecord*>(raw);
    record.entry(record.argument);
    return 0;
}

// Niceness -20 (favoured) to 19 (yielding) in the seven levels Windows gives a thread; the
// runtime's priorities (-20, -10, -5, 0, 5, 10, 19) each land on their own level.
int priorityOf(int niceness)
{
    if (niceness >= 15)
        return THREAD_PRIORITY_IDLE;
    if (niceness >= 8)
        return THREAD_PRIORITY_LOWEST;
    if (niceness >= 3)
        return THREAD_PRIORITY_BELOW_NORMAL;
    if (niceness > -3)
        return THREAD_PRIORITY_NORMAL;
    if (niceness > -8)
        return THREAD_PRIORITY_ABOVE_NORMAL;
    if (niceness > -15)
        return THREAD_PRIORITY_HIGHEST;
    return THREAD_PRIORITY_TIME_CRITICAL;
}

// Windows 10 1607 and later; older systems keep their threads unnamed.
using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);

SetDescription setDescription()
{
    static const SetDescription function = [] {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        FARPROC found = kernel ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
        SetDescription typed = nullptr;
        static_assert(sizeof typed == sizeof found, "function pointers of one size");
        __builtin_memcpy(&typed, &found, sizeof typed);
        return typed;
    }();
    return function;
}

} // namespace

int VrOSThread::start(Handle& handle, Entry entry, void* argument, size_t stackSize, bool detached)
{
    StartRecord* record = new (std::nothrow) StartRecord{entry, argument};
    if (!record)
        return ENOMEM;
    const uintptr_t thread = _beginthreadex(nullptr, unsigned(stackSize), threadMain, record,
                                            stackSize ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0, nullptr);
    if (thread == 0) {
        const int error = errno ? errno : EAGAIN;
        delete record;
        return error;
    }
    if (detached)
        CloseHandle(reinterpret_cast<HANDLE>(thread));
    handle = detached ? 0 : thread;
    return 0;
}

void VrOSThread::join(Handle handle)
{
    const HANDLE thread = reinterpret_cast<HANDLE>(handle);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

void VrOSThread::nameCaller(const char* name)
{
    const SetDescription describe = setDescription();
    if (!describe || !name)
        return;
    wchar_t wide[64] = {};
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, int(sizeof wide / sizeof wide[0]) - 1);
    describe(GetCurrentThread(), wide);
}

int VrOSThread::setNiceness(uint64_t threadId, int niceness)
{
    const HANDLE thread = OpenThread(THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, DWORD(threadId));
    if (!thread)
        return vrLastErrno();
    const int error = SetThreadPriority(thread, priorityOf(niceness)) ? 0 : vrLastErrno();
    CloseHandle(thread);
    return error;
}

uint64_t VrOSThread::callerId()
{
    return GetCurrentThreadId();
}

unsigned VrOSThread::processorCount()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? unsigned(info.dwNumberOfProcessors) : 1;
}

void VrOSThread::yield()
{
    SwitchToThread();
}

namespace {

using EndCalls = std::vector<std::pair<void (*)(void*), void*>>;

// Fiber-local storage calls this at the start of a thread's end, before any DLL hears of it
// and so before the C++ runtime frees the thread's variables.
void WINAPI runEndCalls(void* data)
{
    auto* calls = static_cast<EndCalls*>(data);
    if (!calls)
        return;
    for (auto call = calls->rbegin(); call != calls->rend(); ++call)
        call->first(call->second);
    delete calls;
}

DWORD endCallsSlot()
{
    static const DWORD slot = FlsAlloc(runEndCalls);
    return slot;
}

} // namespace

void VrOSThread::atThreadEnd(void (*function)(void* argument), void* argument)
{
    const DWORD slot = endCallsSlot();
    if (slot == FLS_OUT_OF_INDEXES)
        return;
    auto* calls = static_cast<EndCalls*>(FlsGetValue(slot));
    if (!calls) {
        calls = new EndCalls;
        FlsSetValue(slot, calls);
    }
    calls->emplace_back(function, argument);
}

int VrOSThread::createKey(uint32_t& key)
{
    const DWORD slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES)
        return EAGAIN;
    key = slot;
    return 0;
}

void VrOSThread::deleteKey(uint32_t key)
{
    TlsFree(key);
}

int VrOSThread::setKeyValue(uint32_t key, void* value)
{
    return TlsSetValue(key, value) ? 0 : vrLastErrno();
}

void* VrOSThread::keyValue(uint32_t key)
{
    // TlsGetValue clears the last error on success; the caller's must survive.
    const DWORD saved = GetLastError();
    void* value = TlsGetValue(key);
    SetLastError(saved);
    return value;
}
