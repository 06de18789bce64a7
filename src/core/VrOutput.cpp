// The console output helpers: format, write to standard error, and hand the
// text to the message box the GUI installs.
#include "VrOutput.h"

#include "platform/VrOSHost.h"

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<VrMessageBoxHook> messageBoxHook{nullptr};
std::atomic<bool> fatalErrorRunning{false};

// Formats into a buffer of the exact size; without memory for it the text is
// cut to what the fixed buffer holds rather than lost.
std::string formatText(const char* fmt, va_list args)
{
    char fixed[4096];
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(fixed, sizeof fixed, fmt, args);
    std::string text;
    try {
        if (needed < 0) {
            text = fixed;
        } else if (static_cast<size_t>(needed) < sizeof fixed) {
            text.assign(fixed, static_cast<size_t>(needed));
        } else {
            text.resize(static_cast<size_t>(needed));
            std::vsnprintf(text.data(), text.size() + 1, fmt, again);
        }
    } catch (...) {
        text.clear();
        std::fputs(fixed, stderr);
    }
    va_end(again);
    return text;
}

void writeText(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void showBox(VrMessageBoxKind kind, const std::string& text)
{
    if (VrMessageBoxHook hook = messageBoxHook.load())
        hook(kind, text.c_str());
}

} // namespace

void printMessage(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = formatText(fmt, args);
    va_end(args);
    writeText(text);
}

void printWarning(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = formatText(fmt, args);
    va_end(args);
    writeText(text);
    showBox(VrMessageBoxKind::Information, text);
}

void fatalError(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = formatText(fmt, args);
    va_end(args);
    writeText(text);
    // A fatal error raised while the box of another is up goes straight on to abort.
    if (!fatalErrorRunning.exchange(true)) {
        try {
            showBox(VrMessageBoxKind::Warning, text);
        } catch (...) {
        }
    }
    if (VrOSHost::debuggerAttached())
        VrOSHost::breakIntoDebugger();
    std::abort();
}

VrMessageBoxHook setMessageBoxHook(VrMessageBoxHook hook)
{
    return messageBoxHook.exchange(hook);
}
