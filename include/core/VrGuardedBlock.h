// VrGuardedBlock: the retry loop behind VRERRH_TRY. Each pass runs the body on
// a fresh guarded-block level; an error caught goes to the report step, whose
// answer decides whether the body runs again.
#pragma once

class VrException;
class VrWindow;

class VrGuardedBlock {
public:
    // Shows the error to the user (the exception dialog once there is one);
    // non-zero asks for a retry. The default prints the report to standard
    // error and answers 0.
    using ReportHook = int (*)(VrWindow* owner, VrException& error);
    static ReportHook setReportHook(ReportHook hook);

    VrGuardedBlock(const char* file, int line, VrWindow* owner) : file(file), line(line), owner(owner) {}
    // Leaves the level when an error leaves the block.
    ~VrGuardedBlock();
    VrGuardedBlock(const VrGuardedBlock&) = delete;
    VrGuardedBlock& operator=(const VrGuardedBlock&) = delete;

    // Starts a pass when it is the first or a retry was asked for.
    bool beginPass();
    void endPass();
    // The report step, from the block's catch clause. A std::bad_alloc becomes
    // VrMemoryException and any other std::exception a VrException, so nothing
    // is lost; a thread interruption and other types go on unwinding.
    void reportCurrentException();

private:
    void reportError(VrException& error);

    const char* file;
    int line;
    VrWindow* owner;
    int passes = 0;
    bool retry = false;
    bool levelEntered = false;
};

// VRERRH_TRY(owner) { body } VRERRH_CATCH
// owner is the window the report is shown over, or nullptr.
#define VRERRH_TRY(owner)                                                                        \
    for (VrGuardedBlock vrGuardedBlock_(__FILE__, __LINE__, (owner)); vrGuardedBlock_.beginPass(); \
         vrGuardedBlock_.endPass())                                                              \
        try

#define VRERRH_CATCH                                   \
    catch (...)                                        \
    {                                                  \
        vrGuardedBlock_.reportCurrentException();      \
    }
