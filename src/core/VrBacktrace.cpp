// VrBacktrace: the caller's frames from the system's unwinder and symbolizer, without the
// frames of the capture itself.
#include "VrBacktrace.h"

#include "platform/VrOSBacktrace.h"

#include <cstring>

namespace {

constexpr int MostReturnAddresses = 64;

// The capture itself and the constructors of the exception being built are not
// part of the story the backtrace tells.
bool isCaptureFrame(const VrBacktrace::Frame& frame)
{
    const char* name = frame.function;
    if (std::strncmp(name, "VrBacktrace::", 13) == 0 || std::strncmp(name, "VrOSBacktrace::", 15) == 0)
        return true;
    const char* separator = std::strstr(name, "::");
    if (!separator)
        return false;
    const size_t classLength = static_cast<size_t>(separator - name);
    static const char suffix[] = "Exception";
    const size_t suffixLength = sizeof suffix - 1;
    return classLength >= suffixLength && std::strncmp(separator - suffixLength, suffix, suffixLength) == 0 &&
           std::strncmp(separator + 2, name, classLength) == 0 && separator[2 + classLength] == '(';
}

} // namespace

void VrBacktrace::capture()
{
    clear();
    uintptr_t raw[MostReturnAddresses];
    const int count = VrOSBacktrace::returnAddresses(raw, MostReturnAddresses);
    VrOSBacktrace::Symbolizer symbolizer;
    // The run of capture frames may follow frames of the unwinder itself; the
    // story starts after the last of them.
    constexpr int lookAhead = 16;
    Frame leading[lookAhead];
    int start = 0;
    int resolved = 0;
    bool seenCapture = false;
    for (int i = 0; i < count && i < lookAhead; ++i) {
        symbolizer.describe(raw[i], leading[i]);
        resolved = i + 1;
        const bool capturing = isCaptureFrame(leading[i]);
        if (capturing) {
            seenCapture = true;
            start = i + 1;
        } else if (seenCapture) {
            break;
        }
    }
    int used = 0;
    for (int i = start; i < count && used < FrameCount; ++i) {
        if (raw[i] == 0)
            break;
        if (i < resolved)
            frames[used++] = leading[i];
        else
            symbolizer.describe(raw[i], frames[used++]);
    }
}

void VrBacktrace::clear()
{
    for (Frame& frame : frames)
        frame = Frame();
}

int VrBacktrace::usedCount() const
{
    int used = 0;
    while (used < FrameCount && frames[used].address != 0)
        ++used;
    return used;
}
