// VrBacktrace: frames from the unwinder, named from the ELF symbol tables and
// the DWARF line tables of the loaded modules.
#include "VrBacktrace.h"

#include <backtrace.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <mutex>
#include <unistd.h>

namespace {

// The symbolizer's state is built once and reused; taking a backtrace runs
// under one process-wide mutex.
std::mutex backtraceMutex;
backtrace_state* symbolizer = nullptr;

void ignoreError(void*, const char*, int) {}

backtrace_state* symbolizerState()
{
    if (!symbolizer)
        symbolizer = backtrace_create_state(nullptr, 1, ignoreError, nullptr);
    return symbolizer;
}

void copyTruncated(char* target, size_t size, const char* text)
{
    size_t length = strnlen(text, size - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

const char* afterLastSlash(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Demangles C++ names; anything else comes back as it is.
void copyFunctionName(char* target, size_t size, const char* name)
{
    int status = -1;
    char* demangled = name[0] == '_' && name[1] == 'Z' ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
    copyTruncated(target, size, status == 0 && demangled ? demangled : name);
    std::free(demangled);
}

struct ModuleSearch {
    uintptr_t address;
    const char* name = nullptr;
};

int findModule(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<ModuleSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && search->address >= start && search->address < start + segment.p_memsz) {
            search->name = info->dlpi_name;
            return 1;
        }
    }
    return 0;
}

const char* executableName()
{
    static char path[4096];
    if (!path[0]) {
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        path[length > 0 ? length : 0] = 0;
    }
    return path;
}

// The loaded object an address lies in; the program itself has no name in
// the loader's list. Much cheaper than a symbol look-up through dladdr.
const char* moduleOf(uintptr_t address)
{
    ModuleSearch search{address};
    if (!dl_iterate_phdr(findModule, &search))
        return nullptr;
    return search.name && search.name[0] ? search.name : executableName();
}

struct Lookup {
    VrBacktrace::Frame* frame;
    bool lineFound = false;
    const char* lineFunction = nullptr;
    uintptr_t symbolStart = 0;
};

int takeLine(void* data, uintptr_t, const char* filename, int lineno, const char* function)
{
    auto* lookup = static_cast<Lookup*>(data);
    if (!filename && !function)
        return 0;
    if (filename) {
        copyTruncated(lookup->frame->sourceFile, sizeof lookup->frame->sourceFile, afterLastSlash(filename));
        lookup->frame->sourceLine = lineno;
        lookup->lineFound = true;
    }
    if (function)
        lookup->lineFunction = function;
    // The first answer is the innermost inlined function, the one the line is in.
    return 1;
}

void takeSymbol(void* data, uintptr_t, const char* symname, uintptr_t symval, uintptr_t)
{
    auto* lookup = static_cast<Lookup*>(data);
    if (!symname)
        return;
    lookup->symbolStart = symval;
    copyFunctionName(lookup->frame->function, sizeof lookup->frame->function, symname);
}

void resolve(backtrace_state* state, uintptr_t address, VrBacktrace::Frame& frame)
{
    frame = VrBacktrace::Frame();
    frame.address = address;
    // A return address points after the call; its line is the one of the call.
    const uintptr_t callSite = address - 1;
    Lookup lookup{&frame};
    if (state) {
        backtrace_pcinfo(state, callSite, takeLine, ignoreError, &lookup);
        backtrace_syminfo(state, callSite, takeSymbol, ignoreError, &lookup);
    }
    // The symbol table names the function that contains the address, with its
    // scope; the line table only knows the plain name.
    if (!frame.function[0] && lookup.lineFunction)
        copyFunctionName(frame.function, sizeof frame.function, lookup.lineFunction);
    if (const char* module = moduleOf(callSite))
        copyTruncated(frame.module, sizeof frame.module, afterLastSlash(module));
    Dl_info info{};
    if (!frame.function[0] && dladdr(reinterpret_cast<void*>(callSite), &info) && info.dli_sname) {
        copyFunctionName(frame.function, sizeof frame.function, info.dli_sname);
        lookup.symbolStart = reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
    if (!frame.module[0])
        copyTruncated(frame.module, sizeof frame.module, "<unknown>");
    if (!frame.function[0]) {
        copyTruncated(frame.function, sizeof frame.function, "<unknown>");
    } else if (lookup.symbolStart && lookup.symbolStart <= address) {
        const size_t length = std::strlen(frame.function);
        if (length < 120)
            std::snprintf(frame.function + length, sizeof frame.function - length, " +0x%lx",
                          static_cast<unsigned long>(address - lookup.symbolStart));
    }
    if (!lookup.lineFound) {
        copyTruncated(frame.sourceFile, sizeof frame.sourceFile, "<unknown>");
        frame.sourceLine = 0;
    }
}

// The capture itself and the constructors of the exception being built are not
// part of the story the backtrace tells.
bool isCaptureFrame(const VrBacktrace::Frame& frame)
{
    const char* name = frame.function;
    if (std::strncmp(name, "VrBacktrace::", 13) == 0)
        return true;
    const char* separator = std::strstr(name, "::");
    if (!separator)
        return false;
    const size_t classLength = static_cast<size_t>(separator - name);
    static const char suffix[] = "Exception";
    const size_t suffixLength = sizeof suffix - 1;
    return classLength >= suffixLength && std::strncmp(separator - suffixLength, suffix, suffixLength) == 0 &&
           std::strncmp(separator + 2, name, classLength) == 0 && separator[2 + classLength] == '(';
}

} // namespace

void VrBacktrace::capture()
{
    clear();
    void* raw[64];
    const int count = ::backtrace(raw, 64);
    std::lock_guard<std::mutex> hold(backtraceMutex);
    backtrace_state* state = symbolizerState();
    // The run of capture frames may follow frames of the unwinder itself; the
    // story starts after the last of them.
    constexpr int lookAhead = 16;
    Frame leading[lookAhead];
    int start = 0;
    int resolved = 0;
    bool seenCapture = false;
    for (int i = 0; i < count && i < lookAhead; ++i) {
        resolve(state, reinterpret_cast<uintptr_t>(raw[i]), leading[i]);
        resolved = i + 1;
        const bool capturing = isCaptureFrame(leading[i]);
        if (capturing) {
            seenCapture = true;
            start = i + 1;
        } else if (seenCapture) {
            break;
        }
    }
    int used = 0;
    for (int i = start; i < count && used < FrameCount; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(raw[i]);
        if (address == 0)
            break;
        if (i < resolved)
            frames[used++] = leading[i];
        else
            resolve(state, address, frames[used++]);
    }
}

void VrBacktrace::clear()
{
    for (Frame& frame : frames)
        frame = Frame();
}

int VrBacktrace::usedCount() const
{
    int used = 0;
    while (used < FrameCount && frames[used].address != 0)
        ++used;
    return used;
}
