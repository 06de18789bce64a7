// The main of every test binary: the library's start-up around GoogleTest.
// The process object starts up as a program entry does: the test thread
// becomes the primary thread, the static initialisers run and the exception
// framework is switched on. The tests run inside one guarded-block level, as
// the body of a library thread does.
#include "VrException.h"
#include "VrProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> otherThreads()
{
    std::vector<std::string> names;
    const std::string self = std::to_string(gettid());
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return names;
    while (dirent* entry = readdir(tasks)) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == self)
            continue;
        std::string name;
        std::getline(std::ifstream("/proc/self/task/" + tid + "/comm"), name);
        names.push_back(tid + " " + name);
    }
    closedir(tasks);
    return names;
}

// The leak check at exit stops and scans every thread of the process. A thread still ending
// meanwhile (the GL driver's workers end with their context) is the likely cause of the
// checker's own crash on busy two-core machines, so its end is awaited; one that stays is named.
void awaitOtherThreadsGone()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::vector<std::string> left = otherThreads();
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        left = otherThreads();
    }
    for (const std::string& thread : left)
        std::fprintf(stderr, "thread still running at exit: %s\n", thread.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        VrProcess process(argc, argv);
        enterTryLevel(__FILE__, __LINE__);
        result = RUN_ALL_TESTS();
        leaveTryLevel();
    }
    awaitOtherThreadsGone();
    return result;
}
