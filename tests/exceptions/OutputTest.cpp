// The output helpers write whole texts to standard error and reach the box hook.
#include "VrOutput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Box {
    VrMessageBoxKind kind;
    std::string text;
};
// The box hook is a plain function pointer and cannot carry a target, so the calls are collected
// here. The vector outlives a test and is cleared before use.
std::vector<Box> boxes;

void recordBox(VrMessageBoxKind kind, const char* text)
{
    boxes.push_back({kind, text});
}

} // namespace

TEST(Output, MessageWritesTheFormattedText)
{
    testing::internal::CaptureStderr();
    printMessage("%s::%s: %d\n", "VrWindow", "grab", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VrWindow::grab: 42\n");
}

// The bar after the 10000 characters shows that the end of the text arrives too, not just a long
// beginning.
TEST(Output, LongTextsAreNotCut)
{
    const std::string longText(10000, 'x');
    testing::internal::CaptureStderr();
    printMessage("%s|", longText.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), longText + "|");
}

TEST(Output, WarningGoesToStandardErrorAndTheInformationBox)
{
    boxes.clear();
    const VrMessageBoxHook previous = setMessageBoxHook(&recordBox);
    testing::internal::CaptureStderr();
    printWarning("odd value %d\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "odd value 7\n");
    // The earlier hook goes back before the first ASSERT, which would otherwise return from the
    // test with recordBox still installed.
    setMessageBoxHook(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, VrMessageBoxKind::Information);
    EXPECT_EQ(boxes[0].text, "odd value 7\n");
}
