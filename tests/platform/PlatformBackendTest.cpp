// Choosing the window-system backend at start-up: the first built-in one that can start wins;
// VR_PLATFORM forces one, and a forced backend that is unknown or cannot start is an error
// with the reason, never a quiet fall-back to another.
#include "VrApp.h"
#include "platform/VrPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets VR_PLATFORM for one test (unset for nullopt) and puts the old value back.
class ForcedBackend {
public:
    // The old value is copied before anything is changed, because the text getenv points to may be
    // altered by the setenv or unsetenv that follows.
    explicit ForcedBackend(const std::optional<std::string>& value)
    {
        // A null result leaves the member empty, which is how the destructor later tells "was not
        // set" from "was set to an empty string".
        if (const char* old = std::getenv("VR_PLATFORM"))
            previous = old;
        // An empty string still sets the variable, to nothing, and only nullopt removes it; the
        // Empty and Unset start cases depend on this difference.
        if (value)
            setenv("VR_PLATFORM", value->c_str(), 1);
        else
            unsetenv("VR_PLATFORM");
    }
    // Runs also when a failed ASSERT leaves the test early, so the forced value does not reach the
    // next test in the same process.
    ~ForcedBackend()
    {
        if (previous)
            setenv("VR_PLATFORM", previous->c_str(), 1);
        else
            unsetenv("VR_PLATFORM");
    }
    // A copy would put the old value back a second time, possibly in the middle of another test.
    ForcedBackend(const ForcedBackend&) = delete;
    ForcedBackend& operator=(const ForcedBackend&) = delete;

private:
    std::optional<std::string> previous;
};

TEST(PlatformBackends, TheTableListsTheBuiltInBackendsWithX11First)
{
    const std::vector<VrPlatformBackend>& backends = VrPlatform::backends();
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(backends.empty());
    EXPECT_STREQ(backends.front().name, "x11");
    for (const VrPlatformBackend& backend : backends)
        EXPECT_NE(backend.connect, nullptr) << backend.name;
}

struct StartingCase {
    const char* label;
    std::optional<std::string> forced;
};

class PlatformBackendStart : public testing::TestWithParam<StartingCase> {};

TEST_P(PlatformBackendStart, ConnectsThroughX11)
{
    // Declared before the platform, so it is destroyed after it and the variable keeps its value
    // for the platform's whole life.
    ForcedBackend forced(GetParam().forced);
    std::string failure;
    std::unique_ptr<VrPlatform> platform = VrPlatform::connect(nullptr, failure);
    ASSERT_NE(platform, nullptr) << failure;
    EXPECT_STREQ(platform->backendName(), "X11");
    EXPECT_NE(platform->rootWindow(), 0u);
}

// The label becomes the last part of the test's name, so each one must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Choices, PlatformBackendStart,
                         testing::Values(StartingCase{"Unset", std::nullopt}, StartingCase{"Empty", std::string()},
                                         StartingCase{"Forced", std::string("x11")},
                                         StartingCase{"ForcedInCapitals", std::string("X11")}),
                         [](const testing::TestParamInfo<StartingCase>& info) { return info.param.label; });

TEST(PlatformBackends, AnUnknownForcedBackendIsRefusedWithTheBuiltInNames)
{
    ForcedBackend forced(std::string("nosuch"));
    std::string failure;
    EXPECT_EQ(VrPlatform::connect(nullptr, failure), nullptr);
    EXPECT_NE(failure.find("VR_PLATFORM names the window-system backend \"nosuch\""), std::string::npos) << failure;
    EXPECT_NE(failure.find("built in: x11"), std::string::npos) << failure;
}

TEST(PlatformBackends, AForcedBackendThatCannotStartGivesItsOwnReason)
{
    ForcedBackend forced(std::string("x11"));
    std::string failure;
    EXPECT_EQ(VrPlatform::connect(":9999", failure), nullptr);
    EXPECT_NE(failure.find("X11: cannot open display \":9999\""), std::string::npos) << failure;
}

void startAnApplicationThroughAnUnknownBackend()
{
    // Set without ForcedBackend because this function runs only in the child process of the death
    // test; the parent's environment stays as it was.
    setenv("VR_PLATFORM", "nosuch", 1);
    VrApp application("backendtest", "Corvane");
    int argc = 1;
    char name[] = "prog";
    // The array ends with a null pointer as main's does, and argc does not count it.
    char* argv[] = {name, nullptr};
    application.init(argc, argv);
}

TEST(PlatformBackends, AnApplicationWithAnUnknownForcedBackendEndsWithTheReason)
{
    // This style runs the test binary afresh for the child, so threads already started in the
    // parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startAnApplicationThroughAnUnknownBackend(), testing::ExitedWithCode(1),
                "unable to open display .*\nVR_PLATFORM names the window-system backend \"nosuch\"");
}

} // namespace
