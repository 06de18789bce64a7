// Host and process information from KERNEL32, ADVAPI32 and PSAPI: the memory map by
// VirtualQuery with the mapped files' names, memory from GlobalMemoryStatusEx, volumes and
// their mount points, the system's version, the account and the executable.
#include "platform/VrOSHost.h"

#include "VrOSError.h"
#include "platform/win32/VrWin32Error.h"
#include "platform/win32/VrWin32Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <windows.h>
#include <psapi.h>

namespace {

// A length of -1 is for text that ends at its null.
VrString utf8(const wchar_t* text, int length = -1)
{
    return VrString(vrUtf8FromWide(text, length).c_str());
}

// An architecture not listed here, ARM64 among them, comes out as "unknown".
const char* architectureName(WORD architecture)
{
    switch (architecture) {
    case PROCESSOR_ARCHITECTURE_INTEL:
        return "i686";
    case PROCESSOR_ARCHITECTURE_ALPHA:
        return "Alpha";
    case PROCESSOR_ARCHITECTURE_PPC:
        return "PowerPC";
    case PROCESSOR_ARCHITECTURE_IA64:
        return "IA64";
    case PROCESSOR_ARCHITECTURE_AMD64:
        return "AMD64";
    default:
        return "unknown";
    }
}

const char* platformName(DWORD platform)
{
    switch (platform) {
    case VER_PLATFORM_WIN32s:
        return "DOS";
    case VER_PLATFORM_WIN32_WINDOWS:
        return "9x";
    case VER_PLATFORM_WIN32_NT:
        return "NT";
    default:
        return "unknown";
    }
}

// Page protections are separate values, not read, write and execute bits, so these tests list the
// values that count. PAGE_GUARD is a modifier on top of one: the first touch of such a page raises
// an exception, so it is not taken as readable.
bool isReadable(DWORD protection)
{
    return !(protection & (PAGE_NOACCESS | PAGE_GUARD)) && protection != 0;
}

// Write-copy pages count as writable: a write succeeds and goes to a private copy.
bool isWritable(DWORD protection)
{
    return protection & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY);
}

bool isExecutable(DWORD protection)
{
    return protection & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY);
}

bool isCopyOnWrite(DWORD protection)
{
    return protection & (PAGE_WRITECOPY | PAGE_EXECUTE_WRITECOPY);
}

// A module by its file name as programs open it; GetMappedFileName answers the kernel's
// device path ("\\Device\\HarddiskVolume1\\...", under Wine "\\??\\Z:\\..."), which matches no
// path the program knows.
VrString moduleFileName(void* base)
{
    wchar_t name[MAX_PATH * 4];
    // A module's handle is the address it is loaded at, so the base of an image's allocation
    // serves as one. An image that is not a loaded module gives an empty name.
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(base), name, DWORD(sizeof name / sizeof name[0]));
    return length > 0 ? utf8(name, int(length)) : VrString();
}

VrString mappedFileName(void* address)
{
    wchar_t name[MAX_PATH * 4];
    const DWORD length = GetMappedFileNameW(GetCurrentProcess(), address, name, DWORD(sizeof name / sizeof name[0]));
    return length > 0 ? utf8(name, int(length)) : VrString();
}

// Answers the account name of the process token's user or primary group, or an empty string when a
// step fails. Any kind other than TokenUser is read as the primary group, so no third kind may be
// passed.
VrString tokenAccountName(TOKEN_INFORMATION_CLASS kind)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return VrString();
    // Read below as a structure holding pointers, hence the alignment. The SID lies in this same
    // buffer, so the buffer must last until the name has been looked up.
    alignas(8) char buffer[512];
    DWORD size = 0;
    PSID sid = nullptr;
    if (GetTokenInformation(token, kind, buffer, sizeof buffer, &size)) {
        sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid
                                : reinterpret_cast<TOKEN_PRIMARY_GROUP*>(buffer)->PrimaryGroup;
    }
    VrString found;
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameLength = DWORD(sizeof name / sizeof name[0]);
    DWORD domainLength = DWORD(sizeof domain / sizeof domain[0]);
    SID_NAME_USE use{};
    // The domain is fetched but left out of the answer.
    if (sid && LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use))
        found = utf8(name, int(nameLength));
    CloseHandle(token);
    return found;
}

// Adds one entry for each path the volume is mounted at, all sharing the volume's name, file
// system and writability.
void addVolume(const wchar_t* volume, DWORD drives, std::vector<VrProcess::Partition>& partitions)
{
    VrProcess::Partition base;
    base.volume = utf8(volume);
    wchar_t fileSystem[MAX_PATH + 1] = {};
    DWORD flags = 0;
    // This can fail, as for a drive with no medium in it; the volume is listed all the same, with
    // these fields left at their defaults.
    if (GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, fileSystem, MAX_PATH + 1)) {
        base.fileSystem = utf8(fileSystem);
        base.writable = !(flags & FILE_READ_ONLY_VOLUME);
    }
    wchar_t paths[4096];
    DWORD length = 0;
    bool anyPath = false;
    if (GetVolumePathNamesForVolumeNameW(volume, paths, DWORD(sizeof paths / sizeof paths[0]), &length)) {
        // The paths lie one after another, each with its own null, and an empty one ends the list.
        for (const wchar_t* path = paths; *path; path += wcslen(path) + 1) {
            VrProcess::Partition partition = base;
            partition.mountPath = utf8(path);
            partition.mounted = true;
            // Only a drive's root has a letter: "C:\" is 3 long and needs bit 2 of the drive mask.
            // A volume mounted in a folder keeps just its path.
            if (wcslen(path) == 3 && path[0] >= L'A' && path[0] <= L'Z' && (drives & (1u << (path[0] - L'A'))))
                partition.driveLetter = char(path[0]);
            partitions.push_back(std::move(partition));
            anyPath = true;
        }
    }
    // A volume mounted nowhere still gets one entry, without a path.
    if (!anyPath)
        partitions.push_back(std::move(base));
}

} // namespace

// Walks the address space region by region and keeps the committed ones; free and merely reserved
// regions are stepped over.
std::vector<VrProcess::MappedFile> VrOSHost::mappedRegions()
{
    std::vector<VrProcess::MappedFile> regions;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    auto* address = static_cast<char*>(system.lpMinimumApplicationAddress);
    auto* const end = static_cast<char*>(system.lpMaximumApplicationAddress);
    MEMORY_BASIC_INFORMATION region{};
    // VirtualQuery answers fewer bytes, normally 0, when it fails, which ends the walk with what
    // was found.
    while (address < end && VirtualQuery(address, &region, sizeof region) == sizeof region) {
        char* const next = static_cast<char*>(region.BaseAddress) + region.RegionSize;
        if (region.State == MEM_COMMIT) {
            VrProcess::MappedFile mapped;
            mapped.start = uintptr_t(region.BaseAddress);
            mapped.end = uintptr_t(next);
            mapped.read = isReadable(region.Protect);
            mapped.write = isWritable(region.Protect);
            mapped.execute = isExecutable(region.Protect);
            mapped.copyOnWrite = isCopyOnWrite(region.Protect);
            // Private memory, such as heaps and stacks, has no file behind it and keeps an empty
            // path.
            if (region.Type == MEM_IMAGE || region.Type == MEM_MAPPED) {
                mapped.path = region.Type == MEM_IMAGE ? moduleFileName(region.AllocationBase) : VrString();
                // Data mappings, and images that are not loaded modules, fall back to the kernel's
                // name for the file.
                if (mapped.path.isEmpty())
                    mapped.path = mappedFileName(region.BaseAddress);
                // The distance in memory from the start of the allocation: a region at 0x10001000
                // in one based at 0x10000000 gets 0x1000.
                mapped.offset = uint64_t(static_cast<char*>(region.BaseAddress) - static_cast<char*>(region.AllocationBase));
            }
            regions.push_back(std::move(mapped));
        }
        // A region that does not lead forward, as when its end wraps round, would keep the loop
        // going for ever.
        if (next <= address)
            break;
        address = next;
    }
    // freeSpan depends on ascending starts.
    std::sort(regions.begin(), regions.end(),
              [](const VrProcess::MappedFile& a, const VrProcess::MappedFile& b) { return a.start < b.start; });
    return regions;
}

VrOSHost::Memory VrOSHost::memory()
{
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the structure states its own size.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        throwOSError(__FILE__, __LINE__, vrLastErrno(), 0, "");
    Memory memory;
    memory.physical = status.ullTotalPhys;
    // The page file total is the system's commit limit, so limit less available is what is
    // committed: 16 GB less 6 GB gives 10 GB. The min keeps the unsigned difference from wrapping
    // below zero.
    memory.committed = status.ullTotalPageFile - std::min(status.ullAvailPageFile, status.ullTotalPageFile);
    return memory;
}

VrString VrOSHost::hostDescription()
{
    SYSTEM_INFO system{};
    // Tells the machine's real processor even to a 32-bit program running on 64-bit Windows, where
    // GetSystemInfo would answer the emulated one.
    GetNativeSystemInfo(&system);
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&version))
        throwOSError(__FILE__, __LINE__, vrLastErrno(), 0, "");
#pragma GCC diagnostic pop
    // The architecture codes below 6 are 32-bit here: Intel is 0, while IA64 is 6 and AMD64 is 9.
    VrString text(system.wProcessorArchitecture < 6 ? "Win32 (" : "Win64 (");
    text += platformName(version.dwPlatformId);
    // With the parts around it this gives, for example, "Win64 (NT [Service Pack 1] kernel)
    // version 6.1, AMD64 architecture".
    VrString rest(" [%1] kernel) version %2.%3, ");
    rest.arg(VrString(version.szCSDVersion)).arg(unsigned(version.dwMajorVersion)).arg(unsigned(version.dwMinorVersion));
    text += rest;
    text += architectureName(system.wProcessorArchitecture);
    text += " architecture";
    return text;
}

std::vector<VrProcess::Partition> VrOSHost::partitions()
{
    std::vector<VrProcess::Partition> partitions;
    // Read once, so that all volumes are checked against the same set of drive letters.
    const DWORD drives = GetLogicalDrives();
    wchar_t volume[MAX_PATH + 1];
    const HANDLE search = FindFirstVolumeW(volume, MAX_PATH + 1);
    if (search == INVALID_HANDLE_VALUE)
        return partitions;
    // The opening call has already filled in the first volume, so it is added before the next is
    // asked for.
    do {
        addVolume(volume, drives, partitions);
    } while (FindNextVolumeW(search, volume, MAX_PATH + 1));
    FindVolumeClose(search);
    return partitions;
}

// Answers the distance from the start of the first gap of at least size to the end of the last
// such gap, with whatever lies between them. With size 0x10000, limits 0x10000 and 0x100000, and
// regions 0x30000-0x40000 and 0x48000-0x90000, the middle gap of 0x8000 is too small and the
// answer is 0xF0000. The regions must be sorted by start.
uint64_t VrOSHost::freeSpan(const std::vector<VrProcess::MappedFile>& regions, uint64_t size)
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    // Windows places allocations at multiples of this granularity, so smaller gaps are of no use.
    size = std::max<uint64_t>(size, system.dwAllocationGranularity);
    const uint64_t lowest = uintptr_t(system.lpMinimumApplicationAddress);
    // The maximum address is the last usable byte; one more makes an exclusive end like that of
    // the regions.
    const uint64_t top = uintptr_t(system.lpMaximumApplicationAddress) + 1;
    uint64_t firstStart = 0, lastEnd = 0;
    bool found = false;
    uint64_t gapStart = lowest;
    auto consider = [&](uint64_t gapEnd) {
        // The order matters: for touching or overlapping regions the unsigned difference would
        // wrap to a huge gap.
        if (gapEnd <= gapStart || gapEnd - gapStart < size)
            return;
        if (!found)
            firstStart = gapStart;
        lastEnd = gapEnd;
        found = true;
    };
    for (const VrProcess::MappedFile& region : regions) {
        if (region.start >= top)
            break;
        consider(region.start);
        // The max keeps a region that lies inside an earlier one from moving the gap's start back.
        gapStart = std::max<uint64_t>(gapStart, region.end);
    }
    // The gap after the last region has no region to close it.
    consider(top);
    return found ? lastEnd - firstStart : 0;
}

VrString VrOSHost::userName()
{
    wchar_t name[256];
    DWORD length = DWORD(sizeof name / sizeof name[0]);
    // The length counts the terminating null here, so the name is read up to its null instead.
    if (GetUserNameW(name, &length) && length > 0)
        return utf8(name);
    return tokenAccountName(TokenUser);
}

VrString VrOSHost::groupName()
{
    return tokenAccountName(TokenPrimaryGroup);
}

VrString VrOSHost::accountHome()
{
    wchar_t home[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", home, DWORD(sizeof home / sizeof home[0]));
    // When the buffer is too small the call answers the size it needs, not what it wrote; such a
    // length gives an empty string.
    return length > 0 && length < sizeof home / sizeof home[0] ? utf8(home, int(length)) : VrString();
}

int VrOSHost::processId()
{
    return int(GetCurrentProcessId());
}

// Answers 0 or an errno value; path is set only on success.
int VrOSHost::executablePath(VrString& path)
{
    wchar_t buffer[4096];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(sizeof buffer / sizeof buffer[0]));
    if (length == 0)
        return vrLastErrno();
    // A name that does not fit is cut and the length equals the buffer's size, so a full buffer
    // counts as too long.
    if (length >= sizeof buffer / sizeof buffer[0])
        return ENAMETOOLONG;
    path = utf8(buffer, int(length));
    return 0;
}

// Locking one page tells.
bool VrOSHost::canLockMemory()
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    // Only committed pages can be locked, hence reserve and commit in one call.
    void* page = VirtualAlloc(nullptr, system.dwPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!page)
        return false;
    const bool locked = VirtualLock(page, system.dwPageSize);
    if (locked)
        VirtualUnlock(page, system.dwPageSize);
    // MEM_RELEASE frees the whole reservation and requires a size of 0.
    VirtualFree(page, 0, MEM_RELEASE);
    return locked;
}

// The text is written into the caller's buffer and the answer points there, so it lasts no longer
// than that buffer.
const char* VrOSHost::errorText(int error, char* buffer, size_t size)
{
    if (strerror_s(buffer, size, error) != 0)
        std::snprintf(buffer, size, "Unknown error %d", error);
    return buffer;
}

bool VrOSHost::debuggerAttached()
{
    return IsDebuggerPresent();
}

// Without a debugger the breakpoint is an unhandled exception and normally ends the process.
void VrOSHost::breakIntoDebugger()
{
    DebugBreak();
}

namespace {

// The runtime's callback takes no argument, so the handler waits here; there is room for one.
void (*programExitHandler)() = nullptr;

int __cdecl runProgramExitHandler()
{
    programExitHandler();
    return 0;
}

}

// A DLL's own atexit list runs only when the DLL unloads, after the program's exit handlers
// have withdrawn its exception tables: an exception thrown then in the program's code could
// no longer be caught. The C runtime's list for the process runs within exit() itself.
void VrOSHost::atProgramExit(void (*handler)())
{
    using OnExit = _onexit_t(__cdecl*)(_onexit_t);
    // Finds the runtime only if the process has already loaded it, and loads nothing itself.
    HMODULE runtime = GetModuleHandleW(L"msvcrt.dll");
    auto onExit = runtime ? reinterpret_cast<OnExit>(reinterpret_cast<void*>(GetProcAddress(runtime, "_onexit"))) : nullptr;
    // A second handler, or a process without that runtime, goes to the plain atexit.
    if (programExitHandler || !onExit) {
        std::atexit(handler);
        return;
    }
    // Set before the registration, so that the callback cannot find it null.
    programExitHandler = handler;
    // A null answer means that the runtime did not take the callback.
    if (!onExit(runProgramExitHandler))
        std::atexit(handler);
}

void VrOSHost::exitAtOnce(int status)
{
    // Ends the process without running exit handlers or telling the DLLs; ExitProcess is reached
    // only if this call fails.
    TerminateProcess(GetCurrentProcess(), UINT(status));
    ExitProcess(UINT(status));
}

namespace {

// Asks for the locale's own value, past the user's customisation; a failure gives an empty string.
VrString localeText(const wchar_t* locale, LCTYPE item)
{
    wchar_t text[256] = {};
    if (!GetLocaleInfoEx(locale, item | LOCALE_NOUSEROVERRIDE, text, int(sizeof text / sizeof text[0])))
        return VrString();
    return VrString(vrUtf8FromWide(text).c_str());
}

}

// The ISO codes of the user's locale in the C library's form: Windows names a locale
// "de-CH", or with a script "sr-Latn-RS".
VrString VrOSHost::userLocaleName()
{
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
    if (!GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH))
        return VrString();
    // Built from the separate codes, so a script drops out: "de-CH" gives "de_CH" and "sr-Latn-RS"
    // gives "sr_RS".
    VrString name = localeText(locale, LOCALE_SISO639LANGNAME);
    const VrString country = localeText(locale, LOCALE_SISO3166CTRYNAME);
    // A locale without a country is named by its language alone.
    if (!country.isEmpty())
        name += "_" + country;
    return name;
}

// A locale name as the C library knows it ("de_DE", "de-DE") or as Windows does.
bool VrOSHost::localeCurrencyIsEuro(const char* localeName)
{
    std::wstring name = vrWideFromUtf8(localeName);
    // The encoding goes first, then the underscore is changed: "de_DE.UTF-8" becomes "de_DE" and
    // then "de-DE", the form Windows knows.
    const size_t dot = name.find(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    std::replace(name.begin(), name.end(), L'_', L'-');
    // The locale's own currency: the user's customisation of the default locale is no part of
    // it, and under Wine each program started with another LANG rewrites that customisation.
    wchar_t currency[16] = {};
    // A name that Windows does not know answers false.
    if (!GetLocaleInfoEx(name.c_str(), LOCALE_SINTLSYMBOL | LOCALE_NOUSEROVERRIDE, currency,
                         int(sizeof currency / sizeof currency[0])))
        return false;
    // Only three characters are compared, because a separator may follow the currency code.
    return std::wcsncmp(currency, L"EUR", 3) == 0;
}
