// Backtraces: return addresses from the unwinder of the C++ runtime (its tables cover every
// frame of ours, with or without frame pointers). Functions are named from the modules' COFF
// symbol tables, which hold the full names, and by DbgHelp for modules without one; source
// lines come from DbgHelp. Wine's DbgHelp reads the DWARF line tables the compiler writes;
// Windows' own reads only PDB files, so there a frame's line reads "<unknown>".
#include "platform/VrOSBacktrace.h"

#include "platform/win32/VrWin32CoffSymbols.h"
#include "platform/win32/VrWin32Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <mutex>
#include <unwind.h>
#include <windows.h>
#include <dbghelp.h>

namespace {

std::mutex symbolizerMutex;
// Used under the symbolizer's mutex; never destroyed, as backtraces may be taken at exit.
VrWin32CoffSymbols& coffSymbols()
{
    static VrWin32CoffSymbols* symbols = new VrWin32CoffSymbols;
    return *symbols;
}

void copyTruncated(char* target, size_t size, const char* text)
{
    const size_t length = strnlen(text, size - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

const char* afterLastSeparator(const char* path)
{
    const char* last = path;
    for (const char* at = path; *at; at++)
        if (*at == '/' || *at == '\\')
            last = at + 1;
    return last;
}

void copyFunctionName(char* target, size_t size, const char* name)
{
    int status = -1;
    char* demangled = name[0] == '_' && name[1] == 'Z' ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
    copyTruncated(target, size, status == 0 && demangled ? demangled : name);
    std::free(demangled);
}

// DbgHelp loads the modules' tables once, on first use, under the symbolizer's mutex.
bool symbolsReady()
{
    static const bool ready = [] {
        SymSetOptions(SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS | SYMOPT_FAIL_CRITICAL_ERRORS);
        return SymInitialize(GetCurrentProcess(), nullptr, TRUE) != FALSE;
    }();
    return ready;
}

// The module's load address, or 0 when the address lies in none.
uintptr_t describeModule(uintptr_t address, VrBacktrace::Frame& frame)
{
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH * 4];
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(address), &module)) {
        const DWORD length = GetModuleFileNameW(module, path, DWORD(sizeof path / sizeof path[0]));
        if (length > 0 && length < sizeof path / sizeof path[0]) {
            const std::string name = vrUtf8FromWide(path, int(length));
            copyTruncated(frame.module, sizeof frame.module, afterLastSeparator(name.c_str()));
        }
    }
    return reinterpret_cast<uintptr_t>(module);
}

// The 32-bit compiler puts an underscore before every C-level name.
const char* withoutTargetPrefix(const std::string& name)
{
    const bool prefixed = sizeof(void*) == 4 && name.size() > 1 && name[0] == '_';
    return name.c_str() + (prefixed ? 1 : 0);
}

void appendOffset(VrBacktrace::Frame& frame, uintptr_t address, uintptr_t start)
{
    const size_t length = std::strlen(frame.function);
    if (length < 120 && start && start <= address)
        std::snprintf(frame.function + length, sizeof frame.function - length, " +0x%lx",
                      static_cast<unsigned long>(address - start));
}


void resolve(uintptr_t address, VrBacktrace::Frame& frame)
{
    frame = VrBacktrace::Frame();
    frame.address = address;
    // A return address points after the call; its line is the one of the call.
    const uintptr_t callSite = address - 1;
    const uintptr_t base = describeModule(callSite, frame);
    std::string coffName;
    uintptr_t coffStart = 0;
    if (base && coffSymbols().find(base, callSite, coffName, coffStart)) {
        copyFunctionName(frame.function, sizeof frame.function, withoutTargetPrefix(coffName));
        appendOffset(frame, address, coffStart);
    }
    if (symbolsReady()) {
        const HANDLE process = GetCurrentProcess();
        alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 256] = {};
        auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = 255;
        DWORD64 displacement = 0;
        if (!frame.function[0] && SymFromAddr(process, callSite, &displacement, symbol) && symbol->Name[0]) {
            copyFunctionName(frame.function, sizeof frame.function, symbol->Name);
            appendOffset(frame, address, uintptr_t(symbol->Address));
        }
        IMAGEHLP_LINE64 line{};
        line.SizeOfStruct = sizeof line;
        DWORD column = 0;
        if (SymGetLineFromAddr64(process, callSite, &column, &line) && line.FileName) {
            copyTruncated(frame.sourceFile, sizeof frame.sourceFile, afterLastSeparator(line.FileName));
            frame.sourceLine = int(line.LineNumber);
        }
    }
    if (!frame.module[0])
        copyTruncated(frame.module, sizeof frame.module, "<unknown>");
    if (!frame.function[0])
        copyTruncated(frame.function, sizeof frame.function, "<unknown>");
    if (!frame.sourceFile[0]) {
        copyTruncated(frame.sourceFile, sizeof frame.sourceFile, "<unknown>");
        frame.sourceLine = 0;
    }
}

struct Collection {
    uintptr_t* addresses;
    int maximum;
    int count = 0;
};

_Unwind_Reason_Code collect(_Unwind_Context* context, void* data)
{
    auto* collection = static_cast<Collection*>(data);
    if (collection->count >= collection->maximum)
        return _URC_END_OF_STACK;
    const uintptr_t address = _Unwind_GetIP(context);
    if (address == 0)
        return _URC_END_OF_STACK;
    collection->addresses[collection->count++] = address;
    return _URC_NO_REASON;
}

} // namespace

int VrOSBacktrace::returnAddresses(uintptr_t* addresses, int maximum)
{
    Collection collection{addresses, maximum};
    _Unwind_Backtrace(collect, &collection);
    return collection.count;
}

VrOSBacktrace::Symbolizer::Symbolizer()
{
    symbolizerMutex.lock();
}

VrOSBacktrace::Symbolizer::~Symbolizer()
{
    symbolizerMutex.unlock();
}

void VrOSBacktrace::Symbolizer::describe(uintptr_t returnAddress, VrBacktrace::Frame& frame)
{
    resolve(returnAddress, frame);
}
