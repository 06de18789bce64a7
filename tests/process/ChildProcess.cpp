// fork and exec with both output pipes drained by poll, so that a chatty child
// never blocks on a full pipe.
#include "ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with a changed environment, gathers what it prints and records how it ended.
// The constructor forks and keeps the reading ends of two pipes; waitForOutput() and finish() both
// read them through pump(), which closes each pipe at its end. finish() also reaps the child, and
// until then exited(), signalled() and the values built on them report nothing. An object
// destroyed without finish() kills and reaps its child.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    // Rounds down, so less than a whole millisecond counts as no time left.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll() takes a negative time as no limit.
    return left > 0 ? int(left) : 0;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& environment)
{
    std::vector<std::string> environmentText;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        std::string name = text.substr(0, text.find('='));
        // Variables to be set and variables to be removed are both left out here; the next loop
        // adds back those with a value.
        if (environment.find(name) == environment.end())
            environmentText.push_back(text);
    }
    for (const auto& [name, value] : environment) {
        if (value)
            environmentText.push_back(name + "=" + value);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Taken only once environmentText is complete, since growing that vector would move the
    // strings. Both arrays are built before the fork, so the child allocates nothing.
    std::vector<char*> envp;
    for (std::string& text : environmentText)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // Close-on-exec removes the child's original pipe ends. The copies made by dup2 lose the flag
    // and survive as its standard output and error.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held a writing end, its reads would never reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
}

ChildProcess::~ChildProcess()
{
    if (!reaped && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (outFd >= 0)
        close(outFd);
    if (errFd >= 0)
        close(errFd);
}

bool ChildProcess::pump(int timeoutMs)
{
    // Only open pipes are entered, so the first slot may hold standard error; the descriptor, not
    // the index, tells them apart below.
    pollfd fds[2];
    int count = 0;
    if (outFd >= 0)
        fds[count++] = {outFd, POLLIN, 0};
    if (errFd >= 0)
        fds[count++] = {errFd, POLLIN, 0};
    if (count == 0)
        return false;
    int ready = poll(fds, nfds_t(count), timeoutMs);
    // An interrupted poll skips the loop and counts as still open, so the caller tries again with
    // the time that remains.
    if (ready < 0 && errno != EINTR)
        return false;
    for (int i = 0; i < count && ready > 0; ++i) {
        // A hang-up is read too: output may remain in the pipe, and only a read of 0 shows that it
        // is drained.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[4096];
        ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
        bool isOut = fds[i].fd == outFd;
        if (n > 0) {
            (isOut ? standardOutput : standardError).append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            close(fds[i].fd);
            (isOut ? outFd : errFd) = -1;
        }
    }
    return outFd >= 0 || errFd >= 0;
}

bool ChildProcess::waitForOutput(const std::string& text, int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The whole output is searched each time, so a text split over two reads is still found.
    while (standardOutput.find(text) == std::string::npos) {
        // The last pump may have brought the text and closed both pipes at once, hence one more
        // search before giving up.
        if (remainingMs(deadline) == 0 || !pump(remainingMs(deadline)))
            return standardOutput.find(text) != std::string::npos;
    }
    return true;
}

void ChildProcess::sendSignal(int signal)
{
    if (!reaped && pid > 0)
        kill(pid, signal);
}

void ChildProcess::finish(int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (remainingMs(deadline) > 0 && pump(remainingMs(deadline))) {
    }
    // A pipe still open here means that time ran out. The kill lets the waitpid below return.
    if (outFd >= 0 || errFd >= 0) {
        killedAfterTimeout = true;
        kill(pid, SIGKILL);
    }
    waitpid(pid, &status, 0);
    reaped = true;
}

bool ChildProcess::exited() const
{
    // A child killed by finish() counts neither as exited nor as signalled, only as timed out.
    return reaped && !killedAfterTimeout && WIFEXITED(status);
}

int ChildProcess::exitCode() const
{
    // Real exit codes run from 0 to 255, so -1 cannot be mistaken for one.
    return exited() ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::signalled() const
{
    return reaped && !killedAfterTimeout && WIFSIGNALED(status);
}

int ChildProcess::termSignal() const
{
    return signalled() ? WTERMSIG(status) : 0;
}

std::string ChildProcess::describe() const
{
    std::string text;
    if (killedAfterTimeout)
        text = "killed after time-out";
    else if (exited())
        text = "exit code " + std::to_string(exitCode());
    else if (signalled())
        text = std::string("signal ") + strsignal(termSignal());
    text += "\n--- stdout:\n" + standardOutput + "--- stderr:\n" + standardError;
    return text;
}
