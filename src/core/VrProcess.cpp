// The process object: start-up sequence, the library's command-line options,
// teardown, and the process-wide queries answered from the kernel's files.
#include "VrProcess.h"

#include "MutexHold.h"
#include "QBuffer.h"
#include "QMutex.h"
#include "QThread.h"
#include "QTrans.h"
#include "TransString.h"
#include "VrACLInit.h"
#include "VrAllocGuard.h"
#include "VrCrashHandler.h"
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrFile.h"
#include "VrPrimaryThread.h"
#include "VrProcess_StaticInit.h"
#include "VrSignalWatcher.h"
#include "VrStream.h"
#include "platform/VrOSClock.h"
#include "platform/VrOSHost.h"
#include "platform/VrOSThread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <mutex>

// Everything the object guards with its mutex.
class VrProcessPrivate
{
public:
    QMutex mutex;
    int argc = 0;
    char** argv = nullptr;
    // A negative override means that none is set; this holds for all three.
    float memoryFullOverride = -1;
    float processorLoadOverride = -1;
    float ioLoadOverride = -1;
    // Stays unknown until the option or the handedness source supplies a side.
    int handedness = VrProcess::HandednessUnknown;
    uint32_t screenScale = 100;
    VrProcess::ScreenSize screenSizeLimit;
    // exit() compares the caller with this to decide whether it may tear the object down.
    long primaryThreadId = 0;
};

// Set once d exists and cleared by teardown(). The static queries test both this and d, and fall
// back to defaults when either is null.
VrProcess* VrProcess::current = nullptr;

namespace {

// Layout scales outside this range make no sense: below it every padding
// collapses to nothing, above it dialogs outgrow any screen.
constexpr uint32_t minimumScreenScale = 10;
constexpr uint32_t maximumScreenScale = 1000;

// Beyond this an override of the memory fullness is a typing error.
constexpr double maximumMemoryFull = 1e6;

// A measurement is reused for one minute before memoryFull() takes a new one.
constexpr uint32_t memoryMeasurementLifetimeMs = 60000;

long currentThreadId()
{
    return long(VrOSThread::callerId());
}

// Milliseconds since an arbitrary point, wrapping like a 32-bit tick count.
uint32_t tickCount()
{
    return uint32_t(VrOSClock::monotonicMilliseconds());
}

// Start-up runs on a guarded-block level of its own, left on every way out.
class TryLevel
{
public:
    TryLevel(const char* file, int line) { enterTryLevel(file, line); }
    ~TryLevel() { leaveTryLevel(); }
    // A copy would leave the same level twice.
    TryLevel(const TryLevel&) = delete;
    TryLevel& operator=(const TryLevel&) = delete;
};

// The entry's thread becomes a QThread before anything else runs.
VrProcess_StaticInit<VrPrimaryThread> primaryThreadInitialiser("VrPrimaryThread");

// --- exit callbacks -------------------------------------------------------

struct ExitCallbacks
{
    // Recursive, because a callback runs with the lock held and may itself call addExitCallback().
    std::recursive_mutex mutex;
    std::vector<VrProcess::ExitCallback> list;
    // Keeps a callback that ends the program, or crashes, from starting the list again from
    // within.
    bool running = false;
    // Whichever comes first, normal exit or crash, uses up the single run.
    bool ran = false;
};

ExitCallbacks& exitCallbacks()
{
    // Never destroyed: the callbacks run from atexit and from the crash
    // handler, after static destruction may have begun.
    static ExitCallbacks* callbacks = new ExitCallbacks;
    return *callbacks;
}

// By index, since a callback may add another one (which then runs too). The
// list is kept: after a crash nothing may be freed, and there is only one end.
void runExitCallbacksLocked(ExitCallbacks& callbacks, bool fatal)
{
    if (callbacks.running || callbacks.ran)
        return;
    callbacks.running = true;
    for (size_t i = 0; i < callbacks.list.size(); ++i) {
        try {
            callbacks.list[i](fatal);
        } catch (...) {
            // One failing callback must not keep the others from running.
        }
    }
    callbacks.running = false;
    callbacks.ran = true;
}

void runExitCallbacksAtExit()
{
    ExitCallbacks& callbacks = exitCallbacks();
    std::lock_guard<std::recursive_mutex> hold(callbacks.mutex);
    runExitCallbacksLocked(callbacks, false);
}

// Runs in the crash handler: a callback list held by a thread that crashed
// mid-way is skipped rather than waited for.
void runExitCallbacksAfterCrash()
{
    ExitCallbacks& callbacks = exitCallbacks();
    // A crash inside a callback happens on the thread that already holds this recursive mutex, so
    // the lock succeeds; the running flag then makes the call below do nothing.
    if (!callbacks.mutex.try_lock())
        return;
    runExitCallbacksLocked(callbacks, true);
    callbacks.mutex.unlock();
}

// --- alternate signal stacks for library threads -----------------------------

void releaseAlternateStack(void*)
{
    VrCrashHandler::releaseThread();
}

// Runs in each new thread before its body, so that a stack overflow there is
// reported too.
void prepareAlternateStack(QThread* thread, void*)
{
    VrCrashHandler::prepareThread();
    // Pairs the preparation with a release when the thread cleans up.
    thread->addCleanupCall(releaseAlternateStack, nullptr, true);
}

// --- handedness source ------------------------------------------------------

std::mutex handednessSourceMutex;
// Asked by userHandedness() when no side is known. It has a mutex of its own because it can be set
// while no process object exists.
VrProcess::HandednessSource handednessSource;

// --- option parsing -------------------------------------------------------

// Base-10 digits only, the whole text, and no overflow.
bool parseUnsigned(const char* begin, const char* end, uint64_t& value)
{
    if (begin == end)
        return false;
    // from_chars skips no blanks and takes no sign for an unsigned type, so " 12", "+12" and "12x"
    // are all refused.
    auto [stop, error] = std::from_chars(begin, end, value, 10);
    return error == std::errc() && stop == end;
}

bool parseDimension(const char* begin, const char* end, int32_t& value)
{
    uint64_t parsed = 0;
    // Zero is no usable dimension, and the upper limit keeps the cast below from changing the
    // number. On failure value is left as it was.
    if (!parseUnsigned(begin, end, parsed) || parsed == 0 || parsed > uint64_t(INT32_MAX))
        return false;
    value = int32_t(parsed);
    return true;
}

void warnUnknownOption(const char* value, const char* option)
{
    VrString text("Unknown option '%1' passed to %2\n");
    text.arg(value).arg(option);
    printWarning("%s\n", text.text());
}

std::vector<const char*>& helpSections()
{
    // A local static is made on first use, so sections can be added even while other static
    // objects are being initialised.
    static std::vector<const char*> sections;
    return sections;
}

bool helpAsked(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "-help") == 0)
            return true;
    return false;
}

bool hasPrefix(const char* text, const char* prefix, const char*& rest)
{
    size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0)
        return false;
    // Points into the text itself: "-vrhanded=left" leaves "left". On a mismatch rest is not
    // touched.
    rest = text + length;
    return true;
}

struct MappedFileList
{
    QMutex mutex;
    std::vector<VrProcess::MappedFile> regions;
    // Tells a list that was never read from one that was read and is empty.
    bool built = false;
};

MappedFileList& mappedFileList()
{
    static MappedFileList list;
    return list;
}

struct MemoryMeasurement
{
    QMutex mutex;
    // Needed besides takenAt, because 0 is a valid tick count.
    bool measured = false;
    uint32_t takenAt = 0;
    float fullness = 0;
    uint64_t totalPhysical = 0;
};

MemoryMeasurement& memoryMeasurement()
{
    static MemoryMeasurement measurement;
    return measurement;
}

// Committed memory against 85 % of physical memory.
void measureMemory(MemoryMeasurement& m)
{
    VrOSHost::Memory memory = VrOSHost::memory();
    // With 8 GiB of physical memory, 6.8 GiB committed gives 1.0. More than that gives a value
    // above 1, so callers must not take 1 as the upper bound.
    m.fullness = float(double(memory.committed) / (double(memory.physical) * 0.85));
    m.totalPhysical = memory.physical;
    m.takenAt = tickCount();
    m.measured = true;
}

VrString sizeWithUnit(uint64_t bytes)
{
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = double(bytes);
    size_t unit = 0;
    // Stops at the last unit even if the value is still large. 1536 bytes become "1.50 KiB".
    while (value >= 1024 && unit + 1 < sizeof(units) / sizeof(units[0])) {
        value /= 1024;
        ++unit;
    }
    VrString text("%1 %2");
    text.arg(value, 0, 'f', 2).arg(units[unit]);
    return text;
}

VrString hex(uint64_t value)
{
    return VrString("%1").arg((unsigned long long)value, -8, 16);
}

// Whether secure data could be kept out of swap.
void checkMemoryLocking()
{
    // A failure only prints a warning; start-up goes on.
    if (!VrOSHost::canLockMemory())
        printMessage("WARNING: Failed to enable SeLockMemoryPrivilege - secure data in this process "
                     "will not be protected!\n");
}

void writeToStandardOutput(const char* data, int64_t length)
{
    // Text still waiting in stdio's buffer is flushed first, so that it comes out ahead of this
    // block.
    std::fflush(stdout);
    VrFile& out = VrFile::standardHandle(1);
    if (length > 0)
        out.writeBlock(data, length);
}

} // namespace

// --- construction and teardown ----------------------------------------------

VrProcess::VrProcess(int argc, char** argv)
{
    // teardown() clears current, so a new object may be made once the previous one is gone.
    if (current)
        fatalError("VrProcess: a second process object was constructed; there is only one.\n");
    try {
        // Belongs to the try block, so the level is left before the catch below reports and before
        // exit() is called.
        TryLevel level(__FILE__, __LINE__);

        // Made now, so that the crash handler never allocates it.
        exitCallbacks();
        // Installed ahead of the remaining steps, so that a crash during start-up is handled as
        // well.
        VrCrashHandler::install(runExitCallbacksAfterCrash);
        // Registered before the initialisers run, so threads they create are prepared too.
        QThread::addCreationUpcall(prepareAlternateStack, nullptr, true);
        checkMemoryLocking();
        static std::once_flag atexitRegistered;
        // Once per program, not per object: a later process object must not register the callbacks
        // a second time.
        std::call_once(atexitRegistered, [] { VrOSHost::atProgramExit(runExitCallbacksAtExit); });

        d = VR_ALLOC_GUARDED(new VrProcessPrivate);
        d->primaryThreadId = currentThreadId();
        // Set only when d is complete, and before the initialisers run, so that they can already
        // use the static queries.
        current = this;

        // Collects what the initialisers write. It is printed only if the start ends in an exit;
        // on a normal start it is dropped.
        QBuffer consoleText;
        consoleText.open(QIODevice::ModeReadWrite);
        VrStream consoleStream(&consoleText);
        bool exitRequested = VrProcess_StaticInitBase::initialiseAll(argc, argv, consoleStream);
        // Until here a console event has nobody to quit and ends the program
        // by its default action, which is what the watcher would do too.
        VrSignalWatcher::install();

        {
            // Until this point argc() answers 0 and argv() null, even to the initialisers.
            MutexHold hold(d->mutex);
            d->argc = argc;
            d->argv = argv;
        }
        // Handled even if an initialiser has already asked to exit, and never takes that request
        // back.
        if (handleOptions(argc, argv))
            exitRequested = true;

        if (!exitRequested) {
            // The last step, reached only on a normal start; teardown() switches it off again
            // first.
            VrException_TIB::setFrameworkEnabled(true);
            return;
        }
        // handleOptions() has already written its own text, so the output order is library help or
        // report, initialiser text, then the added help sections.
        writeToStandardOutput(reinterpret_cast<const char*>(consoleText.data()), consoleText.size());
        if (helpAsked(argc, argv))
            for (const char* section : helpSections())
                writeToStandardOutput(section, std::strlen(section));
    } catch (const VrException& e) {
        // fatalError() does not return, so a failed start never hands a half-built object to the
        // caller.
        fatalError("%s\n", e.report().text());
    }
    // Reached only when an exit was requested. The destructor of an object still under
    // construction would not run, so exit() does the teardown.
    exit(0);
}

bool VrProcess::handleOptions(int argc, char** argv)
{
    bool exitRequested = false;
    // Words that match nothing are passed over silently, since they may belong to the application.
    // If an option is repeated, the last acceptable value wins; a bad value warns and leaves the
    // earlier one in place.
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = nullptr;
        if (std::strcmp(argument, "-help") == 0) {
            VrString text = helpText();
            writeToStandardOutput(text.text(), text.length());
            exitRequested = true;
        } else if (std::strcmp(argument, "-sysinfo") == 0) {
            VrString text = systemReport();
            writeToStandardOutput(text.text(), text.length());
            exitRequested = true;
        } else if (hasPrefix(argument, "-vrhanded=", value)) {
            if (!setHandednessOption(value))
                warnUnknownOption(value, "-vrhanded");
        } else if (hasPrefix(argument, "-vrmemoryfull=", value)) {
            if (!setMemoryFullOption(value))
                warnUnknownOption(value, "-vrmemoryfull");
        } else if (hasPrefix(argument, "-vrscreenscale=", value)) {
            if (!setScreenScaleOption(value))
                warnUnknownOption(value, "-vrscreenscale");
        } else if (hasPrefix(argument, "-vrscreensize=", value)) {
            if (!setScreenSizeOption(value))
                warnUnknownOption(value, "-vrscreensize");
        }
    }
    return exitRequested;
}

bool VrProcess::isLibraryOption(const char* word)
{
    if (!word)
        return false;
    // Only the name counts here, not the value: "-vrscreensize=abc" is still a library option. A
    // new option must be added both here and in handleOptions().
    if (std::strcmp(word, "-help") == 0 || std::strcmp(word, "-sysinfo") == 0)
        return true;
    const char* value = nullptr;
    for (const char* prefix : {"-vrhanded=", "-vrmemoryfull=", "-vrscreenscale=", "-vrscreensize="})
        if (hasPrefix(word, prefix, value))
            return true;
    return QTrans::isOption(word);
}

bool VrProcess::setHandednessOption(const char* value)
{
    VrString side(value);
    // Makes the comparison ignore case, so "Left" is accepted as well.
    side.lower();
    int handedness = side == "left" ? LeftHanded : side == "right" ? RightHanded : HandednessUnknown;
    if (handedness == HandednessUnknown)
        return false;
    MutexHold hold(d->mutex);
    d->handedness = handedness;
    return true;
}

bool VrProcess::setMemoryFullOption(const char* value)
{
    // The whole text must be the number; "nan" and "inf" are not fullnesses.
    double fullness = 0;
    const char* end = value + std::strlen(value);
    auto [stop, error] = std::from_chars(value, end, fullness);
    // value == end catches the empty text. A refused value leaves the current override alone.
    if (value == end || error != std::errc() || stop != end || !std::isfinite(fullness) || fullness < 0
        || fullness > maximumMemoryFull)
        return false;
    // The two -1 arguments also clear any overrides of processor and disc load.
    setLoadOverrides(float(fullness), -1, -1);
    return true;
}

bool VrProcess::setScreenScaleOption(const char* value)
{
    uint64_t percent = 0;
    if (!parseUnsigned(value, value + std::strlen(value), percent) || percent < minimumScreenScale
        || percent > maximumScreenScale)
        return false;
    MutexHold hold(d->mutex);
    // Kept as a percentage; scaled() divides by 100 on use.
    d->screenScale = uint32_t(percent);
    return true;
}

bool VrProcess::setScreenSizeOption(const char* value)
{
    // Splits at the first comma: "1024,768" gives 1024 and 768, while "1024,768,1" fails because
    // the height then holds a comma.
    const char* comma = std::strchr(value, ',');
    if (!comma)
        return false;
    // The height is read from at most 255 characters after the comma.
    const char* height = comma + 1;
    const char* heightEnd = height + std::min<size_t>(std::strlen(height), 255);
    ScreenSize size;
    // Both parts go into a local first, so a bad height does not leave a new width with the old
    // height.
    if (!parseDimension(value, comma, size.width) || !parseDimension(height, heightEnd, size.height))
        return false;
    MutexHold hold(d->mutex);
    d->screenSizeLimit = size;
    return true;
}

VrProcess::~VrProcess() noexcept(false)
{
    VRERRH_DESTRUCTOR_BEGIN
    teardown();
    VRERRH_DESTRUCTOR_END
}

void VrProcess::teardown()
{
    // exit() may have torn the object down before its destructor runs; the second call then ends
    // here.
    if (!d)
        return;
    VrException_TIB::setFrameworkEnabled(false);
    VrSignalWatcher::uninstall();
    // From here on new threads no longer get an alternate stack from this hook.
    QThread::removeCreationUpcall(prepareAlternateStack, nullptr);
    // The initialisers go while d and current still stand, so their clean-up can use the queries.
    // Deleting d earlier would make those queries fall back to defaults.
    VrProcess_StaticInitBase::deinitialiseAll();
    delete d;
    d = nullptr;
    if (current == this)
        current = nullptr;
}

void VrProcess::exit(int code)
{
    VrProcess* process = current;
    // Only the primary thread may tear down. Without a live process object there is nothing to
    // protect, and any thread takes the ordinary way below.
    if (process && process->d && process->d->primaryThreadId != currentThreadId()) {
        // Tearing down the initialisers under the feet of the primary thread
        // would pull its thread object and services away while it runs.
        runExitCallbacksAtExit();
        // Callbacks and flush are done by hand here, because this way out does not reach
        // std::exit().
        std::fflush(nullptr);
        VrOSHost::exitAtOnce(code);
    }
    // The callbacks registered for program exit run from std::exit() below, thus after the
    // teardown: on this path they find no current process.
    if (process)
        process->teardown();
    std::exit(code);
}

int VrProcess::argc() const
{
    // d is used without a test, so this and argv() may be called only until teardown.
    MutexHold hold(d->mutex);
    return d->argc;
}

char** VrProcess::argv() const
{
    MutexHold hold(d->mutex);
    // Hands out the array given to the constructor, not a copy.
    return d->argv;
}

void VrProcess::addExitCallback(ExitCallback callback)
{
    ExitCallbacks& callbacks = exitCallbacks();
    std::lock_guard<std::recursive_mutex> hold(callbacks.mutex);
    // Once the list has run, a callback is still stored here but will not be called.
    VR_ALLOC_GUARDED(callbacks.list.push_back(std::move(callback)));
}

// --- queries ----------------------------------------------------------------

int VrProcess::userHandedness()
{
    VrProcess* process = current;
    if (process && process->d) {
        MutexHold hold(process->d->mutex);
        // A known side, from the option or remembered from an earlier call, comes before the
        // source.
        if (process->d->handedness != HandednessUnknown)
            return process->d->handedness;
    }
    HandednessSource source;
    {
        std::lock_guard<std::mutex> hold(handednessSourceMutex);
        // Copied so that the source is called with no lock held and may itself use this class.
        source = handednessSource;
    }
    int stored = source ? source() : HandednessUnknown;
    if (stored != LeftHanded && stored != RightHanded)
        return RightHanded; // not remembered: a setting may still appear later
    if (process && process->d) {
        MutexHold hold(process->d->mutex);
        // Remembered, so the source is not asked again for this process object.
        process->d->handedness = stored;
    }
    return stored;
}

void VrProcess::setHandednessSource(HandednessSource source)
{
    std::lock_guard<std::mutex> hold(handednessSourceMutex);
    // Has no effect on a process object that already knows its side.
    handednessSource = std::move(source);
}

uint32_t VrProcess::screenScale()
{
    VrProcess* process = current;
    // Without a process object nothing is scaled.
    if (!process || !process->d)
        return 100;
    MutexHold hold(process->d->mutex);
    return process->d->screenScale;
}

uint32_t VrProcess::scaled(uint32_t value)
{
    // 64-bit, so that large sizes at large scales do not wrap.
    uint64_t result = uint64_t(value) * screenScale() / 100;
    // The division rounds down, so 7 at 150 % gives 10; results too large for 32 bits are held at
    // the maximum.
    return uint32_t(std::min<uint64_t>(result, UINT32_MAX));
}

VrProcess::ScreenSize VrProcess::screenSizeLimit()
{
    VrProcess* process = current;
    if (!process || !process->d)
        return ScreenSize();
    MutexHold hold(process->d->mutex);
    return process->d->screenSizeLimit;
}

float VrProcess::memoryFull(uint32_t* totalPhysical)
{
    float override = -1;
    VrProcess* process = current;
    if (process && process->d) {
        MutexHold hold(process->d->mutex);
        override = process->d->memoryFullOverride;
    }
    // With an override the measurement is skipped, unless the caller also wants the physical size,
    // which no override supplies.
    if (override >= 0 && !totalPhysical)
        return override;
    MemoryMeasurement& m = memoryMeasurement();
    MutexHold hold(m.mutex);
    // The unsigned difference stays right when the tick count wraps: taken at 0xFFFFFF00 and read
    // at 0x100, the age is 512 ms.
    if (!m.measured || uint32_t(tickCount() - m.takenAt) >= memoryMeasurementLifetimeMs)
        measureMemory(m);
    // Capped at 32 bits, so a machine with 8 GiB reports 0xFFFFFFFF.
    if (totalPhysical)
        *totalPhysical = m.totalPhysical > UINT32_MAX ? 0xFFFFFFFF : uint32_t(m.totalPhysical);
    return override >= 0 ? override : m.fullness;
}

int VrProcess::memoryFullLevel()
{
    // Follows the override as well: -vrmemoryfull=0.97 gives level 1, and 1.0 or more gives 3.
    float fullness = memoryFull();
    if (fullness < 0.95f)
        return 0;
    if (fullness < 0.98f)
        return 1;
    if (fullness < 1.0f)
        return 2;
    return 3;
}

float VrProcess::processorLoad()
{
    VrProcess* process = current;
    if (!process || !process->d)
        return 0;
    MutexHold hold(process->d->mutex);
    // The load is not measured; this returns the override, and the -1 of an unset one becomes 0.
    // ioLoad() works the same way.
    return std::max(process->d->processorLoadOverride, 0.0f);
}

float VrProcess::ioLoad()
{
    VrProcess* process = current;
    if (!process || !process->d)
        return 0;
    MutexHold hold(process->d->mutex);
    return std::max(process->d->ioLoadOverride, 0.0f);
}

void VrProcess::setLoadOverrides(float memory, float processor, float io)
{
    VrProcess* process = current;
    if (!process || !process->d)
        return;
    MutexHold hold(process->d->mutex);
    // All three are replaced together, so a caller who wants to keep one must pass its value
    // again; a negative number clears it.
    process->d->memoryFullOverride = memory;
    process->d->processorLoadOverride = processor;
    process->d->ioLoadOverride = io;
}

unsigned VrProcess::numberOfProcessors()
{
    return VrOSThread::processorCount();
}

uint64_t VrProcess::freeAddressSpace(uint64_t size)
{
    // Reads the mappings anew, as an older list could show space as free that is now taken.
    return VrOSHost::freeSpan(mappedFiles(true), size);
}

VrString VrProcess::hostOSDescription()
{
    return VrOSHost::hostDescription();
}

VrString VrProcess::executablePath()
{
    static std::once_flag computed;
    static VrString path;
    static int failure = 0;
    // The path and the error number are both kept, so a failed lookup is not retried: each later
    // call throws the same error.
    std::call_once(computed, [] { failure = VrOSHost::executablePath(path); });
    if (failure)
        throwOSError(__FILE__, __LINE__, failure, 0, "/proc/self/exe");
    return path;
}

std::vector<VrProcess::MappedFile> VrProcess::mappedFiles(bool refresh)
{
    MappedFileList& list = mappedFileList();
    MutexHold hold(list.mutex);
    if (refresh || !list.built) {
        list.regions = VrOSHost::mappedRegions();
        list.built = true;
    }
    // Returned as a copy, so the caller can walk it without the lock while another thread
    // refreshes the list.
    return list.regions;
}

bool VrProcess::findMappedFile(const void* address, MappedFile& found)
{
    MappedFileList& list = mappedFileList();
    MutexHold hold(list.mutex);
    uintptr_t target = uintptr_t(address);
    // The first pass uses the stored list; only a miss reads the mappings again, which finds files
    // mapped since then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!list.built || attempt == 1) {
            list.regions = VrOSHost::mappedRegions();
            list.built = true;
        }
        // Finds the first region that starts above the address, so the one before it is the only
        // candidate; this needs the list sorted by start. With regions 0x1000-0x2000 and
        // 0x5000-0x6000, 0x1800 is found, but 0x3000 fails because it lies past the first region's
        // end. The end itself is outside.
        auto it = std::upper_bound(list.regions.begin(), list.regions.end(), target,
                                   [](uintptr_t a, const MappedFile& r) { return a < r.start; });
        if (it != list.regions.begin() && target < (it - 1)->end) {
            found = *(it - 1);
            return true;
        }
    }
    return false;
}

std::vector<VrProcess::Partition> VrProcess::mountablePartitions()
{
    return VrOSHost::partitions();
}

void VrProcess::addHelpSection(const char* text)
{
    // Only the pointer is kept, so the text must stay valid until the help is printed.
    helpSections().push_back(text);
}

VrString VrProcess::helpText()
{
    // The range 10-1000 in this text repeats minimumScreenScale and maximumScreenScale and must
    // change with them.
    return VrString("The Corvane Vr runtime and GUI library\n"
                    "  derived from the Corvane portable GUI toolkit\n"
                    "Options of the library:\n"
                    "  -sysinfo               : Writes a report on the host and on\n"
                    "                           this process to stdout\n"
                    "  -vrhanded=<left|right> : Overrides the user's handedness for\n"
                    "                           the layout of dialog buttons\n"
                    "  -vrmemoryfull=<fpno>   : Overrides how full memory is taken to\n"
                    "                           be (1.0 is full)\n"
                    "  -vrscreenscale=<%>     : Scales paddings and spacings of the\n"
                    "                           interface by a percentage (10-1000)\n"
                    "  -vrscreensize=w,h      : Limits the usable screen area to w by\n"
                    "                           h pixels\n");
}

VrString VrProcess::systemReport()
{
    // Each line is a translatable template of this class.
    auto line = [](const char* text) { return TransString("VrProcess", text); };
    VrString report = line("Corvane system information:\n\n").toString();
    report += line("The host OS is: %1\n").arg(hostOSDescription()).toString();
    report += line("The millisecond count is %1, process id is %2 and this machine has %3 processors\n")
                  .arg(tickCount())
                  .arg(VrOSHost::processId())
                  .arg(numberOfProcessors())
                  .toString();
    // Processor and disc load show 0.00 unless an override is set; the memory figure is measured
    // if it has none.
    report += line("System load: processor=%1, memory=%2, disc i/o=%3 with %4 VAS free\n")
                  .arg(double(processorLoad()), 0, 'f', 2)
                  .arg(double(memoryFull()), 0, 'f', 2)
                  .arg(double(ioLoad()), 0, 'f', 2)
                  .arg(sizeWithUnit(freeAddressSpace(1)))
                  .toString();
    report += line("This process was created by the user %1 (group %2)\n")
                  .arg(VrACLInit::userName())
                  .arg(VrACLInit::groupName())
                  .toString();
    // Each side has a whole sentence of its own, so each can be translated as one template.
    report += line(userHandedness() == LeftHanded ? "    who will experience a left-handed interface\n"
                                                  : "    who will experience a right-handed interface\n")
                  .toString();
    report += line("There are the following files mapped into this process' memory:\n").toString();
    for (const MappedFile& region : mappedFiles(true)) {
        // The four flags form one word: a region that can be read and executed, but neither
        // written nor copied on write, shows "r-x-".
        report += line("  %1 to %2 %3%4%5%6 %7:%8\n")
                      .arg(hex(region.start))
                      .arg(hex(region.end))
                      .arg(region.read ? 'r' : '-')
                      .arg(region.write ? 'w' : '-')
                      .arg(region.execute ? 'x' : '-')
                      .arg(region.copyOnWrite ? 'c' : '-')
                      .arg(hex(region.offset))
                      .arg(region.path)
                      .toString();
    }
    report += line("The following partitions can be mounted:\n").toString();
    int number = 1;
    for (const Partition& partition : mountablePartitions()) {
        // A partition without a drive letter shows '?' in the last place.
        report += line("  %1. %2 at %3, %4, %5, %6, %7, windows drive=%8\n")
                      .arg(number++)
                      .arg(partition.volume)
                      .arg(partition.mountPath)
                      .arg(partition.fileSystem)
                      .arg(partition.mounted ? "mounted" : "unmounted")
                      .arg(partition.mountable ? "mountable" : "unmountable")
                      .arg(partition.writable ? "rw" : "ro")
                      .arg(partition.driveLetter ? partition.driveLetter : '?')
                      .toString();
    }
    return report;
}
