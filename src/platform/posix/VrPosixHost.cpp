// Parses the files of /proc and the kernel's identification. Failures to read
// a file the kernel always provides become exceptions through throwOSError.
#include "platform/VrOSHost.h"

#include "VrException.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <string>
#include <sys/mman.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Files of /proc report a size of 0, so they are read until their end.
bool readProcFile(const char* path, std::string& content)
{
    FILE* file = std::fopen(path, "re");
    if (!file)
        return false;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        content.append(chunk, n);
    std::fclose(file);
    return true;
}

std::string readRequiredProcFile(const char* path)
{
    std::string content;
    if (!readProcFile(path, content))
        throwOSError(__FILE__, __LINE__, errno, 0, path);
    return content;
}

template <typename Line>
void forEachLine(const std::string& content, Line&& handle)
{
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        handle(std::string(content, start, end - start));
        start = end + 1;
    }
}

// The kernel writes a space in a mount path as "\040", and so on.
VrString decodeOctalEscapes(const char* text)
{
    VrString decoded;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0'
            && p[3] <= '7') {
            decoded += char((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
            p += 3;
        } else {
            decoded += *p;
        }
    }
    return decoded;
}

const char* architectureName(const char* machine)
{
    if (std::strcmp(machine, "x86_64") == 0)
        return "AMD64";
    if (machine[0] == 'i' && std::strcmp(machine + 2, "86") == 0)
        return "i686";
    if (std::strcmp(machine, "ia64") == 0)
        return "IA64";
    if (std::strncmp(machine, "ppc", 3) == 0 || std::strncmp(machine, "powerpc", 7) == 0)
        return "PowerPC";
    if (std::strcmp(machine, "alpha") == 0)
        return "Alpha";
    if (std::strcmp(machine, "aarch64") == 0)
        return "AArch64";
    if (std::strncmp(machine, "arm", 3) == 0)
        return "ARM";
    return "unknown";
}

} // namespace

std::vector<VrProcess::MappedFile> VrOSHost::mappedRegions()
{
    std::string maps = readRequiredProcFile("/proc/self/maps");
    std::vector<VrProcess::MappedFile> regions;
    forEachLine(maps, [&](const std::string& line) {
        // start-end permissions offset device inode [path]
        unsigned long long start = 0, stop = 0, offset = 0;
        char permissions[8] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &start, &stop, permissions,
                        &offset, &pathAt) < 4)
            return;
        VrProcess::MappedFile region;
        region.start = uintptr_t(start);
        region.end = uintptr_t(stop);
        region.read = permissions[0] == 'r';
        region.write = permissions[1] == 'w';
        region.execute = permissions[2] == 'x';
        // A private writable mapping is copied on the first write to a page.
        region.copyOnWrite = permissions[3] == 'p' && region.write;
        region.offset = offset;
        if (pathAt > 0 && size_t(pathAt) < line.size())
            region.path = VrString(line.c_str() + pathAt, int(line.size()) - pathAt);
        regions.push_back(std::move(region));
    });
    std::sort(regions.begin(), regions.end(),
              [](const VrProcess::MappedFile& a, const VrProcess::MappedFile& b) { return a.start < b.start; });
    return regions;
}

VrOSHost::Memory VrOSHost::memory()
{
    std::string meminfo = readRequiredProcFile("/proc/meminfo");
    uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
    forEachLine(meminfo, [&](const std::string& line) {
        unsigned long long kib = 0;
        char key[64] = {};
        if (std::sscanf(line.c_str(), "%63[^:]: %llu", key, &kib) != 2)
            return;
        uint64_t bytes = uint64_t(kib) * 1024;
        if (std::strcmp(key, "MemTotal") == 0)
            total = bytes;
        else if (std::strcmp(key, "MemAvailable") == 0)
            available = bytes;
        else if (std::strcmp(key, "SwapTotal") == 0)
            swapTotal = bytes;
        else if (std::strcmp(key, "SwapFree") == 0)
            swapFree = bytes;
    });
    if (total == 0)
        throwOSError(__FILE__, __LINE__, EIO, 0, "/proc/meminfo");
    Memory memory;
    memory.physical = total;
    memory.committed = (total - std::min(available, total)) + (swapTotal - std::min(swapFree, swapTotal));
    return memory;
}

VrString VrOSHost::hostDescription()
{
    struct utsname host;
    if (uname(&host) != 0)
        throwOSError(__FILE__, __LINE__, errno, 0, "");
    unsigned major = 0, minor = 0;
    std::sscanf(host.release, "%u.%u", &major, &minor);
    VrString text(sizeof(void*) == 8 ? "Posix64 (" : "Posix32 (");
    text += host.sysname;
    VrString rest(" [%1] kernel) version %2.%3, ");
    rest.arg(host.release).arg(major).arg(minor);
    text += rest;
    text += architectureName(host.machine);
    text += " architecture";
    return text;
}

std::vector<VrProcess::Partition> VrOSHost::partitions()
{
    std::vector<VrProcess::Partition> partitions;
    bool administrator = geteuid() == 0;
    std::string mountinfo;
    if (readProcFile("/proc/self/mountinfo", mountinfo)) {
        forEachLine(mountinfo, [&](const std::string& line) {
            // id parent major:minor root mount-point options [optional...] - type source super-options
            char mountPoint[4096] = {}, options[256] = {};
            if (std::sscanf(line.c_str(), "%*s %*s %*s %*s %4095s %255s", mountPoint, options) != 2)
                return;
            size_t separator = line.find(" - ");
            if (separator == std::string::npos)
                return;
            char type[256] = {}, source[4096] = {};
            if (std::sscanf(line.c_str() + separator + 3, "%255s %4095s", type, source) != 2)
                return;
            if (std::strncmp(source, "/dev/", 5) != 0)
                return;
            VrProcess::Partition partition;
            partition.volume = decodeOctalEscapes(source);
            partition.mountPath = decodeOctalEscapes(mountPoint);
            partition.fileSystem = type;
            partition.mounted = true;
            partition.mountable = administrator;
            std::string optionList = std::string(",") + options + ",";
            partition.writable = optionList.find(",ro,") == std::string::npos;
            partitions.push_back(std::move(partition));
        });
    }
    std::string known;
    if (readProcFile("/proc/partitions", known)) {
        forEachLine(known, [&](const std::string& line) {
            char name[256] = {};
            if (std::sscanf(line.c_str(), "%*u %*u %*u %255s", name) != 1)
                return;
            VrString device = VrString("/dev/") + name;
            bool listed = std::any_of(partitions.begin(), partitions.end(),
                                      [&](const VrProcess::Partition& p) { return p.volume == device; });
            if (listed)
                return;
            VrProcess::Partition partition;
            partition.volume = device;
            partitions.push_back(std::move(partition));
        });
    }
    return partitions;
}

uint64_t VrOSHost::freeSpan(const std::vector<VrProcess::MappedFile>& regions, uint64_t size)
{
    uint64_t pageSize = uint64_t(sysconf(_SC_PAGESIZE));
    size = std::max(size, pageSize);
    uint64_t lowest = 65536;
    std::string minimum;
    if (readProcFile("/proc/sys/vm/mmap_min_addr", minimum))
        lowest = std::max<uint64_t>(std::strtoull(minimum.c_str(), nullptr, 10), pageSize);
    // The top of the user address space with 4-level page tables.
    uint64_t top = (uint64_t(1) << 47) - pageSize;
    uint64_t firstStart = 0, lastEnd = 0;
    bool found = false;
    uint64_t gapStart = lowest;
    auto consider = [&](uint64_t gapEnd) {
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
        gapStart = std::max<uint64_t>(gapStart, region.end);
    }
    consider(top);
    return found ? lastEnd - firstStart : 0;
}

VrString VrOSHost::userName()
{
    std::vector<char> buffer(16384);
    struct passwd entry, *found = nullptr;
    uid_t id = geteuid();
    if (getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return VrString(found->pw_name);
    return VrString::fromNumber(unsigned(id));
}

VrString VrOSHost::groupName()
{
    std::vector<char> buffer(16384);
    struct group entry, *found = nullptr;
    gid_t id = getegid();
    if (getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return VrString(found->gr_name);
    return VrString::fromNumber(unsigned(id));
}

VrString VrOSHost::accountHome()
{
    if (const passwd* entry = ::getpwuid(::getuid()))
        return VrString(entry->pw_dir);
    return VrString();
}

int VrOSHost::processId()
{
    return int(::getpid());
}

int VrOSHost::executablePath(VrString& path)
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (length < 0)
        return errno;
    if (size_t(length) >= sizeof(buffer))
        return ENAMETOOLONG;
    path = VrString(buffer, int(length));
    return 0;
}

// Locking one page tells.
bool VrOSHost::canLockMemory()
{
    long pageSize = sysconf(_SC_PAGESIZE);
    void* page = mmap(nullptr, size_t(pageSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    bool locked = page != MAP_FAILED && mlock(page, size_t(pageSize)) == 0;
    if (page != MAP_FAILED) {
        if (locked)
            munlock(page, size_t(pageSize));
        munmap(page, size_t(pageSize));
    }
    return locked;
}

const char* VrOSHost::errorText(int error, char* buffer, size_t size)
{
    return strerror_r(error, buffer, size);
}

bool VrOSHost::debuggerAttached()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            attached = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

void VrOSHost::breakIntoDebugger()
{
    std::raise(SIGTRAP);
}

void VrOSHost::exitAtOnce(int status)
{
    _exit(status);
}

void VrOSHost::atProgramExit(void (*handler)())
{
    std::atexit(handler);
}

VrString VrOSHost::userLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name && *name)
            return VrString(name);
    }
    return VrString();
}

bool VrOSHost::localeCurrencyIsEuro(const char* localeName)
{
    bool euro = false;
    if (locale_t locale = ::newlocale(LC_MONETARY_MASK, localeName, locale_t(0))) {
        const char* currency = ::nl_langinfo_l(INT_CURR_SYMBOL, locale);
        euro = currency && std::strncmp(currency, "EUR", 3) == 0;
        ::freelocale(locale);
    }
    return euro;
}
