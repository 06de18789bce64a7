// The library's console output: traces, warnings and fatal errors. Each writes
// the formatted text to standard error; safe from any thread.
#pragma once

void printMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Also shows the text in an information box once the GUI has installed one.
void printWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// For programming errors: also shows a warning box once the GUI has installed
// one, breaks into an attached debugger, and aborts.
[[noreturn]] void fatalError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

enum class VrMessageBoxKind { Information, Warning };
// Shows a text in a message box with no owner and no caption. It must not
// block when there is no display. None is installed by default.
using VrMessageBoxHook = void (*)(VrMessageBoxKind kind, const char* text);
VrMessageBoxHook setMessageBoxHook(VrMessageBoxHook hook);
