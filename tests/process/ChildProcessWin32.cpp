// CreateProcess with both output pipes drained by threads of their own, so that a chatty
// child never blocks on a full pipe. Windows has no signals to send: a child asked to stop is
// ended as a kill would end it.
#include "ChildProcess.h"

#include <windows.h>

#include <chrono>
#include <stdexcept>

namespace {

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), result.data(), length);
    return result;
}

// One argument as the C runtime's command-line parser reads it back.
std::wstring quoted(const std::string& argument)
{
    std::wstring text = wide(argument);
    if (!text.empty() && text.find_first_of(L" \t\"") == std::wstring::npos)
        return text;
    std::wstring result = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

// The test's environment with the changes, as the block CreateProcessW takes.
std::wstring environmentBlock(const ChildProcess::Environment& changes)
{
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; *entry; entry += wcslen(entry) + 1) {
        std::wstring text(entry);
        const size_t equals = text.find(L'=', 1);
        bool changed = false;
        for (const auto& change : changes)
            changed = changed || CompareStringOrdinal(text.c_str(), int(equals), wide(change.first).c_str(), -1, TRUE)
                == CSTR_EQUAL;
        if (!changed)
            block += text + L'\0';
    }
    FreeEnvironmentStringsW(current);
    for (const auto& [name, value] : changes) {
        if (value)
            block += wide(name) + L'=' + wide(value) + L'\0';
    }
    return block + L'\0';
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& environment)
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0) || !CreatePipe(&errRead, &errWrite, &inherited, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine = quoted(program);
    for (const std::string& argument : arguments)
        commandLine += L' ' + quoted(argument);
    std::wstring block = environmentBlock(environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION created{};
    const BOOL started = CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &created);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        throw std::runtime_error("CreateProcess failed");
    }
    CloseHandle(created.hThread);
    process = created.hProcess;
    readers[0] = std::thread([this, outRead] { drain(outRead, standardOutput); });
    readers[1] = std::thread([this, errRead] { drain(errRead, standardError); });
}

ChildProcess::~ChildProcess()
{
    if (!reaped && process)
        TerminateProcess(process, 1);
    for (std::thread& reader : readers) {
        if (reader.joinable())
            reader.join();
    }
    if (process)
        CloseHandle(process);
}

// The child writes its standard streams in text mode: its line ends are read back as the
// "\n" it printed. A carriage return at the end of a chunk waits for the next one.
void ChildProcess::drain(void* pipe, std::string& into)
{
    char buffer[4096];
    DWORD count = 0;
    bool carriageReturn = false;
    while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        std::string text;
        for (DWORD i = 0; i < count; ++i) {
            if (carriageReturn && buffer[i] != '\n')
                text += '\r';
            carriageReturn = buffer[i] == '\r';
            if (!carriageReturn)
                text += buffer[i];
        }
        std::lock_guard<std::mutex> hold(lock);
        into += text;
        grown.notify_all();
    }
    CloseHandle(pipe);
    std::lock_guard<std::mutex> hold(lock);
    if (carriageReturn)
        into += '\r';
    --pipesOpen;
    grown.notify_all();
}

bool ChildProcess::waitForOutput(const std::string& text, int timeoutMs)
{
    std::unique_lock<std::mutex> hold(lock);
    grown.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                   [&] { return standardOutput.find(text) != std::string::npos || pipesOpen == 0; });
    return standardOutput.find(text) != std::string::npos;
}

void ChildProcess::sendSignal(int)
{
    if (!reaped && process)
        TerminateProcess(process, 1);
}

void ChildProcess::finish(int timeoutMs)
{
    {
        std::unique_lock<std::mutex> hold(lock);
        if (!grown.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return pipesOpen == 0; })) {
            killedAfterTimeout = true;
            TerminateProcess(process, 1);
        }
    }
    for (std::thread& reader : readers)
        reader.join();
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &status);
    reaped = true;
}

bool ChildProcess::exited() const
{
    return reaped && !killedAfterTimeout;
}

int ChildProcess::exitCode() const
{
    return exited() ? int(status) : -1;
}

bool ChildProcess::signalled() const
{
    return false;
}

int ChildProcess::termSignal() const
{
    return 0;
}

std::string ChildProcess::describe() const
{
    std::string text = killedAfterTimeout ? "killed after time-out" : "exit code " + std::to_string(exitCode());
    text += "\n--- stdout:\n" + standardOutput + "--- stderr:\n" + standardError;
    return text;
}
