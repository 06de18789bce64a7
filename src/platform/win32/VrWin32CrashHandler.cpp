// The unhandled-exception filter: writes the notice of a fatal machine exception and the
// stack from the faulting context on standard error, with no allocation, then has the
// process end with the exception's code, as it would without us but with no error dialog
// or debugger prompt in the way.
#include "platform/VrOSBacktrace.h"

#include <atomic>
#include <cstdint>
#include <windows.h>
#include <dbghelp.h>

namespace {

// What the filter's report needs of the stack after an overflow.
constexpr ULONG crashStackGuarantee = 64 * 1024;
// Bounds the report when runaway recursion has filled the stack with frames.
constexpr int mostFrames = 64;

// Set once by the first installCrashHandler() and never cleared.
std::atomic<bool> installed{false};
std::atomic<void (*)()> crashCallback{nullptr};
// The thread that owns the report, 0 while there is none. It is never reset, so one process writes
// one report.
std::atomic<DWORD> reportingThread{0};

// Builds a piece of the report in a buffer inside the object, on the crashing thread's stack, so
// the heap is not touched when it may be damaged. Text beyond 512 bytes is dropped silently. There
// is no NUL; length alone marks the end.
class FixedText {
public:
    void add(const char* text)
    {
        while (*text && length < sizeof(buffer))
            buffer[length++] = *text++;
    }

    // Digits come out lowest first and are copied back in reverse. 0x1F with a minimum of 4 is
    // collected as F, 1, 0, 0 and written as 001F. The do loop makes zero print one digit.
    void addHex(uintptr_t value, int minimumDigits, bool upperCase)
    {
        const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
        char reversed[2 * sizeof(uintptr_t)];
        int count = 0;
        do {
            reversed[count++] = digits[value & 0xF];
            value >>= 4;
        } while (value != 0 && count < int(sizeof(reversed)));
        while (count < minimumDigits && count < int(sizeof(reversed)))
            reversed[count++] = '0';
        while (count > 0 && length < sizeof(buffer))
            buffer[length++] = reversed[--count];
    }

    void writeOut() const
    {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), buffer, DWORD(length), &written, nullptr);
    }

private:
    char buffer[512];
    size_t length = 0;
};

const char* nameOf(DWORD code)
{
    switch (code) {
    case EXCEPTION_STACK_OVERFLOW:
        return "Stack overflow";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "Misaligned data access";
    case EXCEPTION_IN_PAGE_ERROR:
        return "In page error";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "Illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "Attempt to execute privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        return "Divide by zero";
    default:
        return "Unknown";
    }
}

void writeNotice(const EXCEPTION_RECORD& record)
{
    FixedText text;
    text.add("\nUnhandled Exception 0x");
    text.addHex(record.ExceptionCode, 1, false);
    text.add(" (");
    // An access violation carries two parameters: the kind of access, 1 being a write, and the
    // address it touched. The count is tested before they are read.
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        text.add("Access violation ");
        text.add(record.ExceptionInformation[0] == 1 ? "writing" : "reading");
        text.add(" 0x");
        text.addHex(record.ExceptionInformation[1], 1, false);
    } else {
        text.add(nameOf(record.ExceptionCode));
    }
    text.add(")\n    at address 0x");
    // Twice the pointer's size is its full width in hex digits: 16 in a 64-bit process, 8 in a
    // 32-bit one.
    text.addHex(uintptr_t(record.ExceptionAddress), 2 * sizeof(uintptr_t), true);
    text.add(" - immediate exit!\n");
    text.writeOut();
}

// Each frame as its address and the module base it lies in, from the faulting context.
void writeBacktrace(const CONTEXT& faulting)
{
    // StackWalk64 updates the context as it unwinds, so it works on a copy and the exception's own
    // record stays as it was.
    CONTEXT context = faulting;
    STACKFRAME64 frame{};
#if defined(_M_X64) || defined(__x86_64__)
    const DWORD machine = IMAGE_FILE_MACHINE_AMD64;
    frame.AddrPC.Offset = context.Rip;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrStack.Offset = context.Rsp;
#else
    const DWORD machine = IMAGE_FILE_MACHINE_I386;
    frame.AddrPC.Offset = context.Eip;
    frame.AddrFrame.Offset = context.Ebp;
    frame.AddrStack.Offset = context.Esp;
#endif
    // The offsets are plain linear addresses, not segmented ones.
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Mode = AddrModeFlat;
    FixedText heading;
    heading.add("Stack backtrace:\n");
    heading.writeOut();
    const HANDLE process = GetCurrentProcess();
    for (int i = 0; i < mostFrames; i++) {
        // The first step yields the faulting frame itself, later ones its callers. A failed step
        // or a zero address ends the walk.
        if (!StackWalk64(machine, process, GetCurrentThread(), &frame, &context, nullptr, SymFunctionTableAccess64,
                         SymGetModuleBase64, nullptr)
            || frame.AddrPC.Offset == 0)
            break;
        // A line is written out before the next step, so frames already found are kept if the walk
        // itself faults.
        FixedText line;
        line.add("0x");
        line.addHex(uintptr_t(frame.AddrPC.Offset), 2 * sizeof(uintptr_t), true);
        HMODULE module = nullptr;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCWSTR>(uintptr_t(frame.AddrPC.Offset)), &module)) {
            char name[MAX_PATH];
            const DWORD length = GetModuleFileNameA(module, name, sizeof name);
            if (length > 0 && length < sizeof name) {
                line.add(" ");
                line.add(name);
                line.add("+0x");
                // The offset from the module's base stays the same wherever the module is loaded,
                // so it can be looked up in the file later.
                line.addHex(uintptr_t(frame.AddrPC.Offset) - uintptr_t(module), 1, false);
            }
        }
        line.add("\n");
        line.writeOut();
    }
}

// The first thread to arrive claims the report by swapping its id for 0. On a failed swap,
// expected holds the owner's id: the same id means a fault inside the report, which returns at
// once, while another thread waits up to five seconds so that its return does not end the process
// mid-report.
LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception)
{
    const DWORD self = GetCurrentThreadId();
    DWORD expected = 0;
    if (!reportingThread.compare_exchange_strong(expected, self)) {
        // The report itself failed, or another thread is reporting: give that one a moment.
        if (expected != self)
            Sleep(5000);
        return EXCEPTION_EXECUTE_HANDLER;
    }
    writeNotice(*exception->ExceptionRecord);
    writeBacktrace(*exception->ContextRecord);
    // Called after the report is written, so a fault in the callback cannot lose it.
    if (void (*callback)() = crashCallback.load())
        callback();
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

// May be called again: the newest callback replaces the old one, and the rest is done only the
// first time. The callback is stored before the filter is set, so the filter finds it from the
// start.
void VrOSBacktrace::installCrashHandler(void (*onCrash)())
{
    crashCallback.store(onCrash);
    if (installed.exchange(true))
        return;
    prepareCrashStack();
    // SetErrorMode returns the mode it replaces, so the inner call reads the old flags and the
    // outer one sets them again with two more.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onUnhandledException);
}

// Works on the calling thread alone; other threads must call it themselves to have room for a
// report after an overflow.
void VrOSBacktrace::prepareCrashStack()
{
    // A variable, as the call writes the previous guarantee back into it.
    ULONG guarantee = crashStackGuarantee;
    SetThreadStackGuarantee(&guarantee);
}

// The guarantee ends with its thread.
void VrOSBacktrace::releaseCrashStack() {}
