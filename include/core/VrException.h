// VrException: the library's error object (message, code, flags, throw site,
// thread, backtrace, nested errors) and the operations of the per-thread framework.
#pragma once

#include "VrBacktrace.h"
#include "VrString.h"

#include <cstdint>
#include <memory>
#include <vector>

// Flag bits of an exception.
enum VrErrorFlags : uint32_t {
    ErrFatal = 0x01,          // report header "FATAL ERROR: "; no retry offered
    ErrNoRetry = 0x02,        // no retry offered
    ErrInformational = 0x04,  // an expected condition: no backtrace, no location in the report
    ErrFromOtherEnd = 0x08,   // raised at the other end of an inter-process channel
    ErrHasNested = 0x10,      // the nested-error list exists
    ErrInternal = 0x20,       // raised by the library's own machinery
    ErrFatalAtOnce = 0x40,    // constructing the exception reports it and ends the program
};

class VrException {
public:
    // An operating-system error without a more specific class.
    static constexpr uint32_t OSErrorCode = 0xFFDF;
    // Exceptions with this code are never registered with a guarded-block level.
    static constexpr uint32_t UnregisteredCode = 0xFEFF;

    // Empty: id 0, reports "".
    VrException() = default;
    VrException(const char* file, int line, const VrString& message, uint32_t code, uint32_t flags = 0);
    // Copies keep the id and register with the level the error is in flight at.
    // There is deliberately no move constructor: every copy must register.
    VrException(const VrException& other);
    VrException& operator=(const VrException& other);
    virtual ~VrException();

    uint32_t id() const { return errorId; }
    const VrString& message() const { return errorMessage; }
    uint32_t code() const { return errorCode; }
    uint32_t flags() const { return errorFlags; }
    const char* sourceFile() const { return file; }
    int sourceLine() const { return line; }
    uint64_t threadId() const { return thread; }
    const VrBacktrace& backtrace() const { return frames; }
    // Index of the guarded-block level the error is registered with, -1 for none.
    int level() const { return levelIndex; }

    int nestedCount() const;
    // The i-th nested error from 0; an empty exception when there is none.
    const VrException& nested(int i) const;

    // The text shown to users; built on first use and kept until the error changes.
    const VrString& report() const;

    void addFlags(uint32_t bits);
    void appendNested(const VrException& error);

    // Translates a report template; the translation service installs one,
    // until then the English text is used as it is.
    using Translator = VrString (*)(const char* context, const char* text);
    static Translator setTranslator(Translator translator);
    static VrString translate(const char* context, const char* text);

private:
    friend void prepareThrow(VrException& error);
    friend void leaveTryLevel();

    struct Detached {};
    // A copy registered with no level, as nested errors are held.
    VrException(const VrException& other, Detached);

    VrString buildReport() const;
    void registerCopy();
    void unregisterCopy();

    uint32_t errorId = 0;
    VrString errorMessage;
    uint32_t errorCode = 0;
    uint32_t errorFlags = 0;
    const char* file = nullptr;
    int line = 0;
    uint64_t thread = 0;
    mutable std::unique_ptr<VrString> reportCache;
    std::unique_ptr<std::vector<VrException>> nestedErrors;
    VrBacktrace frames;
    int levelIndex = -1;
};

// Must be called on a newly constructed exception before it is thrown; the
// thrown object is a copy of it. Ends the program when the thread has no
// information block or no guarded block is active.
void prepareThrow(VrException& error);

// A guarded-block level of the calling thread; both do nothing without a block.
void enterTryLevel(const char* file, int line);
void leaveTryLevel();

// The destructor protocol (see VrDestructorProtocol for the scope that uses it).
void enterDestructor();
void leaveDestructor();
bool mustRethrowInDestructor(const VrException& error);

// Prepares and throws an exception: the usual way to raise one.
template <typename Exception>
[[noreturn]] void vrThrow(Exception error)
{
    prepareThrow(error);
    throw error;
}

// Throws ExceptionClass(file, line, arguments...) from this site.
#define VRERRH_THROW(ExceptionClass, ...) vrThrow(ExceptionClass(__FILE__, __LINE__, __VA_ARGS__))

#include "VrDestructorProtocol.h"
#include "VrGuardedBlock.h"
#include "VrOSError.h"
#include "VrOutput.h"
