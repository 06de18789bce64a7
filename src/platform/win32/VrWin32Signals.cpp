// Console events over the console control handler and an anonymous pipe: the handler, on a
// thread the system starts, writes the event as a signal number into the pipe. Closing the
// console, logging off and shutting down are caught (hang-up, terminate); Ctrl+C and
// Ctrl+Break keep the system's own handling.
#include "platform/VrOSSignals.h"

#include <atomic>
#include <windows.h>

namespace {

// The numbers the runtime knows the events by, as on POSIX systems.
constexpr int HangUp = 1;
constexpr int Terminate = 15;

// Written into the pipe to end the channel; no signal has number 0.
constexpr unsigned char endMark = 0;
// The system ends the process when the handler returns from a close, log-off or shut-down
// event; this long is given to the runtime to quit first.
constexpr DWORD quitGraceMilliseconds = 4000;

std::atomic<HANDLE> pipeWrite{nullptr};
std::atomic<bool> quitRequested{false};
std::atomic<bool> caught{false};

int signalOf(DWORD event)
{
    switch (event) {
    case CTRL_CLOSE_EVENT:
        return HangUp;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return Terminate;
    default:
        return 0;
    }
}

BOOL WINAPI onConsoleEvent(DWORD event)
{
    const int signal = signalOf(event);
    if (signal == 0 || !caught.load())
        return FALSE;
    if (quitRequested.exchange(true))
        VrOSSignals::dieOf(signal);
    const unsigned char byte = static_cast<unsigned char>(signal);
    DWORD written = 0;
    const HANDLE pipe = pipeWrite.load();
    if (!pipe || !WriteFile(pipe, &byte, 1, &written, nullptr) || written != 1)
        VrOSSignals::dieOf(signal);
    Sleep(quitGraceMilliseconds);
    return TRUE;
}

} // namespace

VrOSSignals::Channel VrOSSignals::openConsoleChannel()
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0))
        return NoChannel;
    pipeWrite.store(writeEnd);
    quitRequested.store(false);
    return reinterpret_cast<Channel>(readEnd);
}

void VrOSSignals::catchConsoleSignals()
{
    caught.store(true);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void VrOSSignals::releaseConsoleSignals()
{
    caught.store(false);
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    const HANDLE writeEnd = pipeWrite.exchange(nullptr);
    if (!writeEnd)
        return;
    const unsigned char end = endMark;
    DWORD written = 0;
    WriteFile(writeEnd, &end, 1, &written, nullptr);
    CloseHandle(writeEnd);
}

int VrOSSignals::awaitConsoleSignal(Channel channel)
{
    unsigned char byte = endMark;
    DWORD count = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(channel), &byte, 1, &count, nullptr) || count != 1)
        return 0;
    return byte;
}

void VrOSSignals::closeConsoleChannel(Channel channel)
{
    CloseHandle(reinterpret_cast<HANDLE>(channel));
}

// A process ended by a console event exits with the event's code plus the usual 128.
void VrOSSignals::dieOf(int signal)
{
    TerminateProcess(GetCurrentProcess(), UINT(128 + signal));
    ExitProcess(UINT(128 + signal));
}

// Windows delivers console events on a thread of their own, never to the caller's.
void VrOSSignals::withSignalsBlocked(void (*start)(void* context), void* context)
{
    start(context);
}
