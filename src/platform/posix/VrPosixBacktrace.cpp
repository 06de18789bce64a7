// Backtraces from the unwinder, named from the ELF symbol tables and the DWARF line tables
// of the loaded modules (libbacktrace), with the loader's answers where those say nothing.
#include "platform/VrOSBacktrace.h"

#include <algorithm>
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

// The symbolizer's state is built once and reused, under one process-wide mutex.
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

} // namespace

int VrOSBacktrace::returnAddresses(uintptr_t* addresses, int maximum)
{
    void* raw[64];
    const int count = ::backtrace(raw, std::min(maximum, 64));
    for (int i = 0; i < count; ++i)
        addresses[i] = reinterpret_cast<uintptr_t>(raw[i]);
    return count;
}

VrOSBacktrace::Symbolizer::Symbolizer()
{
    backtraceMutex.lock();
}

VrOSBacktrace::Symbolizer::~Symbolizer()
{
    backtraceMutex.unlock();
}

void VrOSBacktrace::Symbolizer::describe(uintptr_t returnAddress, VrBacktrace::Frame& frame)
{
    resolve(symbolizerState(), returnAddress, frame);
}
