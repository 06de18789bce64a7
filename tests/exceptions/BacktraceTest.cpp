// Backtraces name the functions, modules, files and lines of the throw site's callers.
#include "VrException.h"
#include "VrIOException.h"
#include "VrNotFoundException.h"
#include "VrTestWatchdog.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The program's module is its file's name, which has an extension on Windows only.
#ifdef _WIN32
constexpr const char* programModule = "test_exceptions.exe";
#else
constexpr const char* programModule = "test_exceptions";
#endif

// The sum lands on the return that constructs the error, three lines down. Any line put in
// between, even a comment, shifts it and fails the comparison with sourceLine.
constexpr int errorLine = __LINE__ + 3;
[[gnu::noinline]] VrIOException makeDiskFullError()
{
    return VrIOException(__FILE__, __LINE__, "disk full");
}

// The same count leads to the call below, so nothing may be inserted before it. Without noinline
// the function could merge into its caller and frame 1 would name something else.
constexpr int callLine = __LINE__ + 3;
[[gnu::noinline]] VrIOException callMakeDiskFullError()
{
    VrIOException error = makeDiskFullError();
    return error;
}

TEST(Backtrace, NamesTheCallersWithFileAndLine)
{
    const VrIOException error = callMakeDiskFullError();
    const VrBacktrace& frames = error.backtrace();
    ASSERT_GE(frames.usedCount(), 3);

    // Frame 0 is the function that constructs the error, not the constructor itself; frames 1 and
    // 2 are its callers, going outwards.
    const VrBacktrace::Frame& thrower = frames.frame(0);
    // rfind with position 0 can match only at the start, so it tests a prefix. The hexadecimal
    // offset behind "+0x" depends on the build and is left out.
    EXPECT_EQ(std::string(thrower.function).rfind("makeDiskFullError() +0x", 0), 0u) << thrower.function;
    EXPECT_STREQ(thrower.sourceFile, "BacktraceTest.cpp");
    EXPECT_EQ(thrower.sourceLine, errorLine);
    EXPECT_STREQ(thrower.module, programModule);
    EXPECT_NE(thrower.address, 0u);

    const VrBacktrace::Frame& caller = frames.frame(1);
    EXPECT_EQ(std::string(caller.function).rfind("callMakeDiskFullError() +0x", 0), 0u) << caller.function;
    EXPECT_EQ(caller.sourceLine, callLine);

    // GoogleTest makes a class from the suite and test names, so renaming the test means changing
    // this text too.
    EXPECT_NE(std::strstr(frames.frame(2).function, "Backtrace_NamesTheCallersWithFileAndLine_Test::TestBody()"),
              nullptr)
        << frames.frame(2).function;

    const std::string report = error.report().text();
    // The module's column is 20 characters wide.
    const std::string moduleColumn = programModule + std::string(20 - std::strlen(programModule), ' ');
    EXPECT_NE(report.find(":" + moduleColumn + " makeDiskFullError() +0x"), std::string::npos) << report;
    // The file name has 17 characters and its column 25, which leaves 8 spaces. The second line of
    // an entry is indented by 33.
    const std::string fileColumn = std::string("BacktraceTest.cpp") + std::string(25 - 17, ' ');
    EXPECT_NE(report.find("\n" + std::string(33, ' ') + "(file " + fileColumn + " line no " +
                          std::to_string(errorLine) + ")\n"),
              std::string::npos)
        << report;
}

TEST(Backtrace, DeepStacksFillEightSlots)
{
    struct Recurse {
        [[gnu::noinline]] static VrIOException down(int depth)
        {
            if (depth == 0)
                return VrIOException(__FILE__, __LINE__, "deep");
            VrIOException error = down(depth - 1);
            return error;
        }
    };
    // Depths 12 down to 0 make 13 calls of down(), more than the slots can hold, so the report has
    // to end with the "may continue" line, which is 28 characters long.
    const VrIOException error = Recurse::down(12);
    EXPECT_EQ(error.backtrace().usedCount(), VrBacktrace::FrameCount);
    const std::string report = error.report().text();
    EXPECT_EQ(report.substr(report.size() - 28), "<backtrace may continue ...>");
}

TEST(Backtrace, InformationalErrorsCarryNone)
{
    const VrNotFoundException error(__FILE__, __LINE__, "gone");
    EXPECT_EQ(error.backtrace().usedCount(), 0);
    EXPECT_EQ(std::string(error.report().text()).find("Stack backtrace"), std::string::npos);
}

TEST(Backtrace, ThreadsTakeThemConcurrently)
{
    VrTestWatchdog watchdog(60);
    constexpr int threadCount = 4;
    constexpr int perThread = 50;
    std::vector<uint32_t> ids[threadCount];
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread appends only to its own vector, so no lock is needed; t is captured by value
        // because the loop goes on changing it.
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < perThread; ++i) {
                const VrIOException error = callMakeDiskFullError();
                // 19 is the length of "makeDiskFullError()". An error whose first frame is named
                // otherwise leaves its id out, and the size check after the join reports it.
                if (std::strncmp(error.backtrace().frame(0).function, "makeDiskFullError()", 19) == 0)
                    ids[t].push_back(error.id());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> distinct;
    for (const std::vector<uint32_t>& list : ids) {
        EXPECT_EQ(list.size(), static_cast<size_t>(perThread));
        distinct.insert(list.begin(), list.end());
    }
    // The set merges equal ids, so 4 * 50 = 200 distinct ones prove that no two threads got the
    // same id.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(threadCount * perThread));
    EXPECT_EQ(distinct.count(0), 0u);
}
