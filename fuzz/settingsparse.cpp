// Fuzz target: settings files of arbitrary bytes. Loading must never fault, and whatever was
// loaded must be written and read back to exactly the same sections, keys and values.
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrPrimaryThread.h"
#include "VrSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::string scratchDirectory;

void removeScratch()
{
    std::filesystem::remove_all(scratchDirectory);
}

// The input as a file without touching the disc.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size)
        : fd(::memfd_create("settings", MFD_CLOEXEC))
    {
        if (fd < 0 || ::write(fd, data, size) != ssize_t(size))
            std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~MemoryFile() { ::close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int fd;
    std::string path;
};

int32_t sectionsWithEntries(const VrSettings& settings)
{
    int32_t count = 0;
    for (int32_t s = settings.firstSlot(); s < settings.slotCount(); s = settings.nextSlot(s))
        count += settings.slotValue(s)->count() > 0 ? 1 : 0;
    return count;
}

// The same sections with entries, holding the same entries; empty sections are not written.
bool sameEntries(const VrSettings& original, const VrSettings& copy)
{
    for (int32_t s = original.firstSlot(); s < original.slotCount(); s = original.nextSlot(s)) {
        const VrStringDict* entries = original.slotValue(s);
        if (entries->count() == 0)
            continue;
        const VrStringDict* other = copy.find(original.slotKey(s));
        if (!other || other->count() != entries->count())
            return false;
        for (int32_t e = entries->firstSlot(); e < entries->slotCount(); e = entries->nextSlot(e)) {
            const char* value = other->find(entries->slotKey(e));
            if (!value || std::strcmp(value, entries->slotValue(e)) != 0)
                return false;
        }
    }
    return sectionsWithEntries(original) == sectionsWithEntries(copy);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static VrPrimaryThread primaryThread;
    VrException_TIB::setFrameworkEnabled(true);
    enterTryLevel(__FILE__, __LINE__);
    // Memory-backed when possible: every input is written back with a sync.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                          : std::filesystem::temp_directory_path();
    std::string pattern = (base / "settingsparse.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    scratchDirectory = pattern;
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile input(data, size);
    VrSettings loaded;
    if (!loaded.loadFile(input.path.c_str(), true))
        std::abort();

    std::string stored = scratchDirectory + "/stored.ini";
    if (!loaded.storeFile(stored.c_str()))
        std::abort();
    VrSettings reread;
    if (!reread.loadFile(stored.c_str(), true) || !sameEntries(loaded, reread)) {
        std::fprintf(stderr, "settings did not read back as they were written\n");
        std::abort();
    }
    return 0;
}
