// VrOSHost: what the operating system tells about the host and this process: the
// memory map, memory use, mounted volumes, the kernel, the accounts and the executable.
#pragma once

#include "VrProcess.h"
#include "VrString.h"

#include <cstdint>
#include <vector>

class VrOSHost
{
public:
    // The regions of the process's memory map, sorted by start address.
    static std::vector<VrProcess::MappedFile> mappedRegions();

    struct Memory
    {
        uint64_t physical = 0;
        // The used part of physical memory plus the used part of swap.
        uint64_t committed = 0;
    };
    static Memory memory();

    // For example "Posix64 (Linux [6.1.0-18-amd64] kernel) version 6.1, AMD64 architecture".
    static VrString hostDescription();

    // Mounted block devices, then the partitions the kernel knows that are
    // not mounted (with an empty mount path).
    static std::vector<VrProcess::Partition> partitions();

    // From the start of the lowest to the end of the highest gap of at least
    // size bytes between the regions, in the user part of the address space;
    // 0 when there is none.
    static uint64_t freeSpan(const std::vector<VrProcess::MappedFile>& regions, uint64_t size);

    // The effective user's and group's names, or their numbers without one.
    static VrString userName();
    static VrString groupName();
    // The account's home directory from the user database; empty when it has none.
    static VrString accountHome();

    static int processId();
    // The running program's file: 0 and the path, or the system's error number.
    static int executablePath(VrString& path);
    // Whether this process may lock pages in memory (keep secure data out of swap).
    static bool canLockMemory();
    // Runs the handler when the program ends through the C library's exit, before the exit
    // handlers the program registered earlier (its static objects' among them).
    static void atProgramExit(void (*handler)());
    // Ends the process with the status at once: no exit handlers, no static destructors.
    [[noreturn]] static void exitAtOnce(int status);
    // The user's locale as language, region and modifier ("de_CH", "de_DE@euro"); "C" or
    // empty for the portable one. POSIX takes it from LC_ALL, LC_MESSAGES or LANG, the first
    // set; Windows from the user's default locale.
    static VrString userLocaleName();
    // Whether the named locale's money is the euro.
    static bool localeCurrencyIsEuro(const char* localeName);

    // The system's text for an errno value, in buffer or in a string of the system's.
    static const char* errorText(int error, char* buffer, size_t size);
    static bool debuggerAttached();
    // Stops in the attached debugger.
    static void breakIntoDebugger();
};
