// VrDestructorProtocol: the scope a destructor that can fail runs its body in.
// An error raised while another one is in flight has already been nested into
// that one, so it is swallowed here instead of ending the program.
#pragma once

class VrException;

class VrDestructorProtocol {
public:
    VrDestructorProtocol(const char* file, int line);
    ~VrDestructorProtocol();
    VrDestructorProtocol(const VrDestructorProtocol&) = delete;
    VrDestructorProtocol& operator=(const VrDestructorProtocol&) = delete;

    // From the body's catch clause: rethrows the error when it may leave the
    // destructor. Never while another exception unwinds the stack: an error
    // not nested into one in flight is then printed, so it is not lost.
    void handleCurrentException();

private:
    bool mustRethrow(const VrException& error) const;
    void swallow(const VrException& error) const;

    const char* file;
    int line;
    bool unwinding;
};

// ~Class() noexcept(false) { VRERRH_DESTRUCTOR_BEGIN body VRERRH_DESTRUCTOR_END }
#define VRERRH_DESTRUCTOR_BEGIN                                      \
    {                                                                \
        VrDestructorProtocol vrDestructorProtocol_(__FILE__, __LINE__); \
        try {

#define VRERRH_DESTRUCTOR_END                            \
        } catch (...) {                                  \
            vrDestructorProtocol_.handleCurrentException(); \
        }                                                \
    }
