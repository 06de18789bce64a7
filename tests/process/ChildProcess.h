// Runs a helper program as a child process with its output captured, for
// tests of start-up and of how the process ends.
#pragma once

#include <map>
#include <string>
#include <vector>
#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#include <thread>
#else
#include <sys/types.h>
#endif

class ChildProcess
{
public:
    // Environment changes on top of the test's own: a value sets, a null
    // pointer removes the variable.
    using Environment = std::map<std::string, const char*>;

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const Environment& environment);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads until standard output holds the text; false on time-out or when
    // the child ended first.
    bool waitForOutput(const std::string& text, int timeoutMs = 20000);
    void sendSignal(int signal);
    // Collects the rest of the output and the exit status; a child still
    // running after the time-out is killed and reported as such.
    void finish(int timeoutMs = 30000);

    const std::string& out() const { return standardOutput; }
    const std::string& err() const { return standardError; }
    bool exited() const;
    int exitCode() const;
    bool signalled() const;
    int termSignal() const;
    bool timedOut() const { return killedAfterTimeout; }
    // A summary for assertion messages.
    std::string describe() const;

private:
#ifdef _WIN32
    // Each pipe is drained by a thread of its own; both end when the child's ends close.
    void drain(void* pipe, std::string& into);

    void* process = nullptr;
    std::thread readers[2];
    std::mutex lock;
    std::condition_variable grown;
    int pipesOpen = 2;
    unsigned long status = 0;
#else
    // Reads what is available within the time; false when both pipes closed.
    bool pump(int timeoutMs);

    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    int status = 0;
#endif
    bool reaped = false;
    bool killedAfterTimeout = false;
    std::string standardOutput;
    std::string standardError;
};
