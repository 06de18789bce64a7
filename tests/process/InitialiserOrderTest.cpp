// The library's own static initialisers: all seven run in their order at
// start-up, and the subsystem set-ups do their jobs.
#include "ChildProcess.h"
#include "VrACLInit.h"
#include "VrProcess_StaticInitBase.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(LibraryInitialisers, StartUpRunsAllSevenInTheirOrder)
{
    const std::vector<std::string> expected = {"VrPrimaryThread", "QBlkSocket", "Randomness", "QSSLDevice",
                                               "VrACLInit",       "QTrans",     "ThreadCacheCleanup"};
    // Initialisers of the modules above the runtime (the dialogs' wiring) may run among them.
    std::vector<std::string> names;
    for (const VrProcess_StaticInitBase* init : VrProcess_StaticInitBase::runOrder()) {
        EXPECT_TRUE(init->isInitialised()) << init->initName();
        if (std::find(expected.begin(), expected.end(), init->initName()) != expected.end())
            names.push_back(init->initName());
    }
    EXPECT_EQ(names, expected);
}

TEST(LibraryInitialisers, TheAccessControlLayerNamesTheAccountsThatSysinfoReports)
{
    const std::string user = VrACLInit::userName().text();
    const std::string group = VrACLInit::groupName().text();
    EXPECT_FALSE(user.empty());
    EXPECT_FALSE(group.empty());
    ChildProcess child(VR_PROCESS_HELPER, {"-sysinfo"}, {{"DISPLAY", nullptr}, {"VR_HELPER_ACTION", "state"}});
    child.finish();
    EXPECT_NE(child.out().find("This process was created by the user " + user + " (group " + group + ")\n"),
              std::string::npos)
        << child.describe();
}

// Windows has no signal for a write to a closed pipe.
#ifndef _WIN32
TEST(LibraryInitialisers, AWriteToAClosedPeerIsAnErrorNotTheProcesssEnd)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}
#endif
