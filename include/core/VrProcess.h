// VrProcess: the one object that stands for the running program. It owns
// start-up (handlers, static initialisers, the library's options) and
// answers process-wide questions: handedness, layout scale, memory, host.
#pragma once

#include "VrString.h"

#include <cstdint>
#include <functional>
#include <vector>

class VrProcessPrivate;

class VrProcess
{
public:
    // Runs the start-up sequence; "-help", "-sysinfo" or an initialiser that
    // asks for it end the program here with exit code 0.
    VrProcess(int argc, char** argv);
    ~VrProcess() noexcept(false);

    VrProcess(const VrProcess&) = delete;
    VrProcess& operator=(const VrProcess&) = delete;

    static VrProcess* instance() { return current; }

    // The command line the process object was constructed with.
    int argc() const;
    char** argv() const;

    // Tears the process object down and ends the program with the code.
    // From a thread other than the primary one it runs the exit callbacks
    // and ends at once: the primary thread may still be using what the
    // initialisers set up.
    [[noreturn]] static void exit(int code);

    // Callbacks run once at the end of the program: with false at a normal
    // exit, with true after an unhandled machine exception.
    using ExitCallback = std::function<void(bool fatal)>;
    static void addExitCallback(ExitCallback callback);

    enum Handedness { HandednessUnknown = 0, LeftHanded = 1, RightHanded = 2 };

    // 1 for left, 2 for right: the "-vrhanded=" option, else the source set
    // below, else right.
    static int userHandedness();
    // Where the user's stored handedness comes from once settings exist; the
    // source answers 0 when it has no setting.
    using HandednessSource = std::function<int()>;
    static void setHandednessSource(HandednessSource source);

    // Layout scaling in percent (100 unless "-vrscreenscale=" says otherwise).
    static uint32_t screenScale();
    // value × screenScale / 100.
    static uint32_t scaled(uint32_t value);

    struct ScreenSize
    {
        int32_t width = INT32_MAX;
        int32_t height = INT32_MAX;
    };
    static ScreenSize screenSizeLimit();

    // How full memory is: 1.0 means the committed memory has reached 85 % of
    // physical memory. Measured at most once a minute. totalPhysical receives
    // the physical memory in bytes, or 0xFFFFFFFF when that does not fit.
    static float memoryFull(uint32_t* totalPhysical = nullptr);
    // 0 below 0.95, 1 below 0.98, 2 below 1, else 3.
    static int memoryFullLevel();
    static float processorLoad();
    static float ioLoad();
    // Each value of 0 or more overrides the measurement; -1 clears the override.
    static void setLoadOverrides(float memory, float processor, float io);

    static unsigned numberOfProcessors();
    // Span from the lowest to the end of the highest free region of at least
    // size bytes in the address space; 0 when there is none.
    static uint64_t freeAddressSpace(uint64_t size);

    static VrString hostOSDescription();
    // The path of the running executable, computed once.
    static VrString executablePath();

    struct MappedFile
    {
        uintptr_t start = 0;
        uintptr_t end = 0;
        bool read = false;
        bool write = false;
        bool execute = false;
        bool copyOnWrite = false;
        uint64_t offset = 0;
        VrString path;
    };
    // A snapshot, sorted by start address, of the regions mapped into the
    // process; rebuilt when refresh is true or no list exists yet.
    static std::vector<MappedFile> mappedFiles(bool refresh);
    // The region that contains address, from the current list.
    static bool findMappedFile(const void* address, MappedFile& found);

    struct Partition
    {
        VrString volume;
        VrString mountPath;
        VrString fileSystem;
        bool mounted = false;
        bool mountable = false;
        bool writable = false;
        char driveLetter = 0;
    };
    static std::vector<Partition> mountablePartitions();

    // The report "-sysinfo" prints.
    static VrString systemReport();
    // The library's part of the "-help" text.
    static VrString helpText();
    // Lines that "-help" writes after those of the library and its initialisers: the options
    // of modules above the runtime, registered during static construction.
    static void addHelpSection(const char* text);
    // Whether the word is one of the options of the process object or of the translation
    // service, taken or refused by them; a program looks for its own among the others.
    static bool isLibraryOption(const char* word);

private:
    // Handles the library's options; true when one of them ends the program.
    bool handleOptions(int argc, char** argv);
    // Each answers false for a value it cannot take.
    bool setHandednessOption(const char* value);
    bool setMemoryFullOption(const char* value);
    bool setScreenScaleOption(const char* value);
    bool setScreenSizeOption(const char* value);
    void teardown();

    VrProcessPrivate* d = nullptr;
    static VrProcess* current;
};
