// Fatal signal handler: writes the unhandled-exception notice and a backtrace
// with async-signal-safe calls only, then hands the signal on to the action
// that was there before, so that the process ends as it would without us.
#include "platform/VrOSBacktrace.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <execinfo.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int fatalSignalCount = sizeof(fatalSignals) / sizeof(fatalSignals[0]);

// Big enough for the handler and backtrace()'s unwinder, far more than MINSIGSTKSZ.
constexpr size_t alternateStackSize = 64 * 1024;

// A fault this close to the interrupted stack pointer is a stack overflow.
constexpr uintptr_t stackOverflowReach = 64 * 1024;

struct sigaction previousActions[fatalSignalCount];
std::atomic<bool> installed{false};
std::atomic<void (*)()> crashCallback{nullptr};

// The thread that is writing the report, 0 while nobody is.
std::atomic<long> reportingThread{0};

thread_local void* alternateStack = nullptr;

// A fixed buffer that fills without allocating; text past its end is dropped.
class SignalSafeText
{
public:
    void add(const char* text)
    {
        while (*text && length < sizeof(buffer))
            buffer[length++] = *text++;
    }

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

    void writeTo(int fd) const
    {
        size_t written = 0;
        while (written < length) {
            ssize_t n = ::write(fd, buffer + written, length - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            written += size_t(n);
        }
    }

private:
    char buffer[512];
    size_t length = 0;
};

struct MachineException
{
    uint32_t code = 0;
    const char* name = "Unknown";
    bool isAccessViolation = false;
    bool isWrite = false;
    uintptr_t dataAddress = 0;
    uintptr_t instructionAddress = 0;
};

uintptr_t instructionPointer(const ucontext_t* context)
{
#if defined(__x86_64__)
    return uintptr_t(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return uintptr_t(context->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return uintptr_t(context->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

uintptr_t stackPointer(const ucontext_t* context)
{
#if defined(__x86_64__)
    return uintptr_t(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
    return uintptr_t(context->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
    return uintptr_t(context->uc_mcontext.sp);
#else
    (void)context;
    return 0;
#endif
}

bool faultWasWrite(const ucontext_t* context)
{
#if defined(__x86_64__) || defined(__i386__)
    // Bit 1 of the page-fault error code is set for writes.
    return (context->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
    (void)context;
    return false;
#endif
}

MachineException classify(int signal, const siginfo_t* info, const ucontext_t* context)
{
    MachineException e;
    e.instructionAddress = instructionPointer(context);
    uintptr_t faultAddress = uintptr_t(info->si_addr);
    switch (signal) {
    case SIGSEGV: {
        uintptr_t sp = stackPointer(context);
        uintptr_t distance = faultAddress > sp ? faultAddress - sp : sp - faultAddress;
        if (sp != 0 && distance < stackOverflowReach) {
            e.code = 0xC00000FD;
            e.name = "Stack overflow";
        } else {
            e.code = 0xC0000005;
            e.isAccessViolation = true;
            e.isWrite = faultWasWrite(context);
            e.dataAddress = faultAddress;
        }
        break;
    }
    case SIGBUS:
        if (info->si_code == BUS_ADRALN) {
            e.code = 0x80000002;
            e.name = "Misaligned data access";
        } else {
            e.code = 0xC0000006;
            e.name = "In page error";
        }
        break;
    case SIGILL:
        if (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG) {
            e.code = 0xC0000096;
            e.name = "Attempt to execute privileged instruction";
        } else {
            e.code = 0xC000001D;
            e.name = "Illegal instruction";
        }
        break;
    case SIGFPE:
        if (info->si_code == FPE_INTDIV) {
            e.code = 0xC0000094;
            e.name = "Divide by zero";
        } else if (info->si_code == FPE_FLTDIV) {
            e.code = 0xC000008E;
            e.name = "Divide by zero";
        } else if (info->si_code == FPE_INTOVF) {
            e.code = 0xC0000095;
        } else {
            e.code = 0xC0000090;
        }
        break;
    }
    return e;
}

void writeNotice(const MachineException& e)
{
    SignalSafeText text;
    text.add("\nUnhandled Exception 0x");
    text.addHex(e.code, 1, false);
    text.add(" (");
    if (e.isAccessViolation) {
        text.add("Access violation ");
        text.add(e.isWrite ? "writing" : "reading");
        text.add(" 0x");
        text.addHex(e.dataAddress, 1, false);
    } else {
        text.add(e.name);
    }
    text.add(")\n    at address 0x");
    text.addHex(e.instructionAddress, 2 * sizeof(uintptr_t), true);
    text.add(" - immediate exit!\n");
    text.writeTo(STDERR_FILENO);
}

void writeBacktrace(uintptr_t faultingInstruction)
{
    void* frames[64];
    int count = backtrace(frames, 64);
    // Start at the faulting frame: the handler's own frames and the signal
    // trampoline say nothing about the fault.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (uintptr_t(frames[i]) == faultingInstruction) {
            first = i;
            break;
        }
    }
    SignalSafeText heading;
    heading.add("Stack backtrace:\n");
    heading.writeTo(STDERR_FILENO);
    backtrace_symbols_fd(frames + first, count - first, STDERR_FILENO);
}

long currentThreadId()
{
    return long(syscall(SYS_gettid));
}

// Hands the signal on to what was there before us: the default action ends
// the process with the signal; a handler of another tool (a sanitizer, say)
// gets to report too. A fault returns from our handler, re-executes and
// reaches that handler; a signal sent by a process is raised again.
void passOn(int signal, const siginfo_t* info)
{
    struct sigaction next = {};
    next.sa_handler = SIG_DFL;
    sigemptyset(&next.sa_mask);
    for (int i = 0; i < fatalSignalCount; ++i) {
        if (fatalSignals[i] == signal && previousActions[i].sa_handler != SIG_IGN)
            next = previousActions[i];
    }
    sigaction(signal, &next, nullptr);
    bool toDefault = !(next.sa_flags & SA_SIGINFO) && next.sa_handler == SIG_DFL;
    if (!toDefault && info->si_code > 0)
        return;
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    if (toDefault)
        _exit(128 + signal); // the default action ends the process; never go on
}

void onFatalSignal(int signal, siginfo_t* info, void* rawContext)
{
    long self = currentThreadId();
    long expected = 0;
    if (!reportingThread.compare_exchange_strong(expected, self)) {
        // The report itself crashed: end at once. Another thread that is
        // reporting gets a moment to finish before this one ends the process.
        if (expected != self) {
            timespec pause = {5, 0};
            while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
            }
        }
        passOn(signal, info);
        return;
    }
    auto* context = static_cast<ucontext_t*>(rawContext);
    MachineException e = classify(signal, info, context);
    writeNotice(e);
    writeBacktrace(e.instructionAddress);
    if (void (*callback)() = crashCallback.load())
        callback();
    passOn(signal, info);
}

} // namespace

void VrOSBacktrace::installCrashHandler(void (*onCrash)())
{
    crashCallback.store(onCrash);
    if (installed.exchange(true))
        return;
    // backtrace() loads the unwinder lazily with dlopen, which is not safe
    // inside a signal handler; one call now loads it.
    void* warmUp[4];
    backtrace(warmUp, 4);
    prepareCrashStack();

    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < fatalSignalCount; ++i)
        sigaction(fatalSignals[i], &action, &previousActions[i]);
}

void VrOSBacktrace::prepareCrashStack()
{
    if (alternateStack)
        return;
    void* memory = mmap(nullptr, alternateStackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return; // Without it only a stack overflow goes unreported.
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = alternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, alternateStackSize);
        return;
    }
    alternateStack = memory;
}

void VrOSBacktrace::releaseCrashStack()
{
    if (!alternateStack)
        return;
    stack_t disable = {};
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
    munmap(alternateStack, alternateStackSize);
    alternateStack = nullptr;
}
