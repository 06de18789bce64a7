// VrException and the per-thread framework: registering errors with guarded-block
// levels, nesting errors raised while another is in flight, and the report text.
#include "VrException.h"

#include "VrException_TIB.h"
#include "VrMemoryException.h"
#include "VrReportText.h"
#include "platform/VrOSThread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>

namespace {

std::atomic<uint32_t> lastId{0};
std::atomic<VrException::Translator> translator{nullptr};

// Ids are never 0: that marks an empty exception and an idle level.
uint32_t nextId()
{
    uint32_t id;
    // When lastId holds 0xFFFFFFFF the sum wraps to 0, so the loop goes round once more and gives
    // 1. Relaxed order is enough, because the number only has to be unique.
    do
        id = lastId.fetch_add(1, std::memory_order_relaxed) + 1;
    while (id == 0);
    return id;
}

uint64_t currentThreadId()
{
    // Going through uint32_t keeps the low 32 bits, so an id with its top bit set widens without
    // sign extension.
    return static_cast<uint32_t>(VrOSThread::callerId());
}

// The order of the tests matters: an error that is both fatal and from the other end gets the
// fatal header. buildReport supplies all five values, and the short forms leave %3 to %5 out.
const char* headerTemplate(uint32_t flags, bool located)
{
    if (flags & (ErrFatal | ErrFatalAtOnce))
        return located ? "FATAL ERROR: %1 (code 0x%2 file %3 line %4 thread %5)" : "FATAL ERROR: %1 (code 0x%2)";
    if (flags & ErrFromOtherEnd)
        return located ? "From other end of IPC channel: %1 (code 0x%2 file %3 line %4 thread %5)"
                       : "From other end of IPC channel: %1 (code 0x%2)";
    return located ? "%1 (code 0x%2 file %3 line %4 thread %5)" : "%1 (code 0x%2)";
}

const VrException& emptyException()
{
    static const VrException empty;
    return empty;
}

} // namespace

// A new error gets its own id, which its copies share. It belongs to no level until prepareThrow
// lists it.
VrException::VrException(const char* file, int line, const VrString& message, uint32_t code, uint32_t flags)
    : errorId(nextId()), errorMessage(message), errorCode(code), errorFlags(flags), file(file), line(line),
      thread(currentThreadId())
{
    // Informational errors go without a backtrace, and buildReport leaves the location and the
    // frames out of their text.
    if (!(flags & ErrInformational))
        frames.capture();
    // Such an error is reported during construction, before anything can throw or catch it.
    if (flags & ErrFatalAtOnce)
        fatalError("%s\n", report().text());
}

// Makes a copy with the same id that is not listed with a level. The cached report and the nested
// errors are duplicated, so changing one copy leaves the other alone.
VrException::VrException(const VrException& other, Detached)
    : errorId(other.errorId), errorMessage(other.errorMessage), errorCode(other.errorCode),
      errorFlags(other.errorFlags), file(other.file), line(other.line), thread(currentThreadId()),
      reportCache(other.reportCache ? std::make_unique<VrString>(*other.reportCache) : nullptr),
      nestedErrors(other.nestedErrors ? std::make_unique<std::vector<VrException>>(*other.nestedErrors) : nullptr),
      frames(other.frames)
{
}

// One error can exist as several copies during a throw and catch. Listing this one at the same
// level lets prepareThrow reach it when a later error has to be nested.
VrException::VrException(const VrException& other) : VrException(other, Detached{})
{
    levelIndex = other.levelIndex;
    registerCopy();
}

VrException& VrException::operator=(const VrException& other)
{
    if (this == &other)
        return *this;
    // The copying that may run out of memory comes first, while this object is still intact.
    // unregisterCopy must then run with the old id and level, and registerCopy with the new ones.
    VrException copy(other, Detached{});
    unregisterCopy();
    errorId = copy.errorId;
    errorMessage = copy.errorMessage;
    errorCode = copy.errorCode;
    errorFlags = copy.errorFlags;
    file = copy.file;
    line = copy.line;
    thread = copy.thread;
    reportCache = std::move(copy.reportCache);
    nestedErrors = std::move(copy.nestedErrors);
    frames = copy.frames;
    levelIndex = other.levelIndex;
    registerCopy();
    return *this;
}

VrException::~VrException()
{
    unregisterCopy();
}

void VrException::registerCopy()
{
    if (errorId == 0 || levelIndex < 0)
        return;
    // existing() creates no block, so copying an error does not set up bookkeeping for a thread
    // that has none. A level that now carries another id is left alone.
    VrException_TIB* block = VrException_TIB::existing();
    VrException_TIB::LevelEntry* entry = block ? block->level(levelIndex) : nullptr;
    if (!entry || entry->currentId != errorId)
        return;
    // A copy that cannot be listed only misses the bookkeeping; the error itself stands.
    try {
        entry->liveCopies.push_back(this);
    } catch (const std::bad_alloc&) {
    }
}

void VrException::unregisterCopy()
{
    if (errorId == 0 || levelIndex < 0)
        return;
    VrException_TIB* block = VrException_TIB::existing();
    VrException_TIB::LevelEntry* entry = block ? block->level(levelIndex) : nullptr;
    if (!entry || entry->currentId != errorId)
        return;
    auto found = std::find(entry->liveCopies.begin(), entry->liveCopies.end(), this);
    if (found == entry->liveCopies.end())
        return;
    entry->liveCopies.erase(found);
    // The level turns idle when its last listed copy goes. With two copies of error 7, the first
    // destruction leaves currentId at 7 and the second sets it to 0, so the next error becomes the
    // level's own instead of being nested.
    if (entry->liveCopies.empty())
        entry->currentId = 0;
}

int VrException::nestedCount() const
{
    return nestedErrors ? static_cast<int>(nestedErrors->size()) : 0;
}

const VrException& VrException::nested(int i) const
{
    // An index out of range answers the shared empty exception, whose report is empty text.
    if (i < 0 || i >= nestedCount())
        return emptyException();
    return (*nestedErrors)[static_cast<size_t>(i)];
}

void VrException::addFlags(uint32_t bits)
{
    // Bits that are already set keep the cached report; new ones discard it, since flags decide
    // the header.
    if ((errorFlags | bits) == errorFlags)
        return;
    errorFlags |= bits;
    reportCache.reset();
}

void VrException::appendNested(const VrException& error)
{
    // The nested error is stored as a detached copy, so it does not count as a live copy of any
    // level. ErrHasNested is what mustRethrowInDestructor looks for later.
    VrException detached(error, Detached{});
    if (!nestedErrors)
        nestedErrors = std::make_unique<std::vector<VrException>>();
    nestedErrors->push_back(detached);
    errorFlags |= ErrHasNested;
    reportCache.reset();
}

// Hands back the translator used until now, so a caller can put it back.
VrException::Translator VrException::setTranslator(Translator newTranslator)
{
    return translator.exchange(newTranslator);
}

VrString VrException::translate(const char* context, const char* text)
{
    Translator current = translator.load();
    return current ? current(context, text) : VrString(text);
}

const VrString& VrException::report() const
{
    // Built on first use. The reference holds only until addFlags, appendNested or an assignment
    // replaces the cached text.
    if (!reportCache)
        reportCache = std::make_unique<VrString>(buildReport());
    return *reportCache;
}

VrString VrException::buildReport() const
{
    if (errorId == 0)
        return VrString();
    const bool informational = errorFlags & ErrInformational;
    const bool located = file && !informational;
    VrString text = VrReportText::fill(translate("VrException", headerTemplate(errorFlags, located)),
                                       {errorMessage, VrReportText::hex(errorCode), VrString(file),
                                        VrReportText::decimal(line),
                                        VrReportText::decimal(static_cast<long long>(thread))});
    if (!informational) {
        text.append(translate("VrException", "\nStack backtrace:\n"));
        const VrString frameTemplate =
            translate("VrException", "0x%1:%2%3\n                                 (file %4 line no %5)\n");
        const int used = frames.usedCount();
        for (int i = 0; i < used; ++i) {
            const VrBacktrace::Frame& frame = frames.frame(i);
            text.append(VrReportText::fill(frameTemplate, {VrReportText::hex(frame.address, 8),
                                                           VrReportText::padded(frame.module, 21), frame.function,
                                                           VrReportText::padded(frame.sourceFile, 25),
                                                           VrReportText::decimal(frame.sourceLine)}));
        }
        // A full frame table means the capture may have stopped at its limit, so the end of the
        // stack is not claimed.
        text.append(translate("VrException", used == VrBacktrace::FrameCount ? "<backtrace may continue ...>"
                                                                               : "<backtrace ends>"));
    }
    if (nestedCount() > 0) {
        text.append(VrReportText::fill(
            translate("VrException", "\nFurthermore, %1 errors occurred during the handling of the above exception:\n"),
            {VrReportText::decimal(nestedCount())}));
        for (int i = 0; i < nestedCount(); ++i) {
            text.append(VrReportText::decimal(i + 1));
            text.append(": ");
            // Nested reports are complete reports with their own backtraces and nested errors; the
            // numbering starts at 1.
            text.append(nested(i).report());
            text.append("\n");
        }
    }
    return text;
}

// Lists an error with the innermost guarded level before it is thrown, or nests it into the error
// that level already has in flight.
void prepareThrow(VrException& error)
{
    // current() is null while the framework is off, after the thread's clean-up, and on a thread
    // that has neither a QThread nor called attachThread.
    VrException_TIB* block = VrException_TIB::current();
    if (!block) {
        error.addFlags(ErrFatal);
        fatalError("DURING STATIC DATA INITIALISATION/DESTRUCTION %s\n", error.report().text());
    }
    if (error.code() == VrException::UnregisteredCode)
        return;
    // An error thrown again leaves the level it was listed with first.
    error.unregisterCopy();
    // Set before the level is checked; without any level it becomes -1, which keeps the copy out
    // of the lists.
    error.levelIndex = block->levelCount() - 1;
    VrException_TIB::LevelEntry* level = block->innermost();
    if (!level) {
        error.addFlags(ErrFatal);
        fatalError("NO VRERRH_TRY ABOVE %s\n", error.report().text());
    }
    try {
        if (level->currentId == 0 || level->currentId == error.id()) {
            level->liveCopies.push_back(&error);
            level->currentId = error.id();
            return;
        }
        // Here another error is in flight. If the level holds error 7 in two copies and error 9
        // arrives, both copies receive 9 as nested and become fatal. Error 9 itself is not listed,
        // and its destruction changes nothing because the level's id is still 7.
        for (VrException* inFlight : level->liveCopies) {
            inFlight->appendNested(error);
            inFlight->addFlags(ErrFatal);
        }
    } catch (const std::bad_alloc&) {
        throw VrMemoryException(__FILE__, __LINE__);
    }
}

void enterTryLevel(const char* file, int line)
{
    if (VrException_TIB* block = VrException_TIB::current())
        block->pushLevel(file, line);
}

void leaveTryLevel()
{
    VrException_TIB* block = VrException_TIB::current();
    if (!block || block->levelCount() == 0)
        return;
    const int index = block->levelCount() - 1;
    VrException_TIB::LevelEntry* leaving = block->level(index);
    // For the outermost block the index is 0, and level(-1) answers null.
    VrException_TIB::LevelEntry* enclosing = block->level(index - 1);
    if (!leaving->liveCopies.empty()) {
        // The error leaves the block and joins the enclosing level: as a nested
        // error when that level has another one in flight, else as its error.
        std::vector<VrException*>& copies = leaving->liveCopies;
        // The copies find their list through levelIndex, so it has to follow them outwards. Past
        // the outermost level, -1 ends their bookkeeping.
        for (VrException* copy : copies)
            copy->levelIndex = enclosing ? index - 1 : -1;
        // Without room for the bookkeeping the error would be lost silently.
        try {
            // Three cases: the enclosing level already lists the same error and the lists are
            // joined; it has a different error, which takes this one as nested; or it is idle and
            // takes over both list and id. In the second case the front copy suffices, since all
            // copies in a list share one id.
            if (enclosing && enclosing->currentId == leaving->currentId) {
                enclosing->liveCopies.insert(enclosing->liveCopies.end(), copies.begin(), copies.end());
            } else if (enclosing && enclosing->currentId != 0) {
                for (VrException* inFlight : enclosing->liveCopies) {
                    inFlight->appendNested(*copies.front());
                    inFlight->addFlags(ErrFatal);
                }
            } else if (enclosing) {
                enclosing->liveCopies = std::move(copies);
                enclosing->currentId = leaving->currentId;
            }
        } catch (const std::bad_alloc&) {
            std::terminate();
        }
    }
    block->popLevel();
}

void enterDestructor()
{
    VrException_TIB* block = VrException_TIB::current();
    // Counts the destructors now running under the innermost level. leaveDestructor takes the
    // count back and stops at 0.
    if (VrException_TIB::LevelEntry* level = block ? block->innermost() : nullptr)
        ++level->destructorCount;
}

void leaveDestructor()
{
    VrException_TIB* block = VrException_TIB::current();
    VrException_TIB::LevelEntry* level = block ? block->innermost() : nullptr;
    if (level && level->destructorCount > 0)
        --level->destructorCount;
}

// The parameter is not consulted; the answer comes from the innermost level. False needs an
// in-flight error with nested errors and at most one running destructor. With a count of 2 the
// answer is true, so the inner destructor passes the error on to the outer one.
bool mustRethrowInDestructor(const VrException&)
{
    VrException_TIB* block = VrException_TIB::current();
    VrException_TIB::LevelEntry* level = block ? block->innermost() : nullptr;
    if (!level || level->liveCopies.empty())
        return true;
    return !((level->liveCopies.front()->flags() & ErrHasNested) && level->destructorCount <= 1);
}
