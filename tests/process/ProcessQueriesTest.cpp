// The process-wide queries answered from the kernel's files, in the test
// process itself.
#include "VrProcess.h"
#include "VrProcess_StaticInitBase.h"
#include "VrTestSystem.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace {

// Asks VrProcess about the running test program and holds the answers against what the kernel, the
// compiler or plain bounds say. This empty function only lends its address, a known point inside
// the program's own code. The handedness test changes process-wide state, and its steps depend on
// their order.
void functionInThisProgram() {}

} // namespace

TEST(ProcessQueries, ExecutablePathIsTheRunningProgram)
{
    const std::filesystem::path expected = vrTestExecutablePath();
    EXPECT_EQ(std::filesystem::path(VrProcess::executablePath().text()), expected);
    EXPECT_EQ(expected.stem(), "test_process") << expected;
}

TEST(ProcessQueries, MappedFilesAreSortedAndFindTheProgramsOwnCode)
{
    std::vector<VrProcess::MappedFile> regions = VrProcess::mappedFiles(true);
    ASSERT_FALSE(regions.empty());
    for (size_t i = 1; i < regions.size(); ++i) {
        // The end is exclusive, so neighbours may touch: equal is allowed between regions but not
        // within one, where it would mean an empty region.
        EXPECT_LE(regions[i - 1].end, regions[i].start) << "overlap at " << i;
        EXPECT_LT(regions[i].start, regions[i].end);
    }
    VrProcess::MappedFile code;
    ASSERT_TRUE(VrProcess::findMappedFile(reinterpret_cast<const void*>(&functionInThisProgram), code));
    EXPECT_STREQ(code.path.text(), VrProcess::executablePath().text());
    // Program code is mapped readable and executable but not writable.
    EXPECT_TRUE(code.read);
    EXPECT_TRUE(code.execute);
    EXPECT_FALSE(code.write);

    int onTheStack = 0;
    VrProcess::MappedFile stack;
    // The address of a local variable lies in the stack, which is writable and private to the
    // process.
    ASSERT_TRUE(VrProcess::findMappedFile(&onTheStack, stack));
    EXPECT_TRUE(stack.write);
    EXPECT_TRUE(stack.copyOnWrite);
    // No region contains address zero.
    EXPECT_FALSE(VrProcess::findMappedFile(nullptr, stack));
}

TEST(ProcessQueries, HostDescriptionNamesKernelVersionAndArchitecture)
{
    std::string host = VrProcess::hostOSDescription().text();
    // Wants the word size, system name, bracketed text, a version of just two numbers and the
    // architecture, with nothing before or after.
    EXPECT_TRUE(std::regex_match(host, std::regex(R"(Posix(32|64) \(\w+ \[[^\]]+\] kernel\) version \d+\.\d+, \w+ architecture)")))
        << host;
#if defined(__x86_64__)
    EXPECT_TRUE(host.ends_with(", AMD64 architecture")) << host;
#endif
}

TEST(ProcessQueries, MemoryFullnessIsMeasuredFromTheKernel)
{
    uint32_t totalPhysical = 0;
    float fullness = VrProcess::memoryFull(&totalPhysical);
    EXPECT_GT(fullness, 0.0f);
    // The value is a percentage; a running system is neither empty nor completely full.
    EXPECT_LT(fullness, 100.0f);
    EXPECT_GT(totalPhysical, 0u);
    EXPECT_GE(VrProcess::memoryFullLevel(), 0);
    EXPECT_LE(VrProcess::memoryFullLevel(), 3);
}

TEST(ProcessQueries, FreeAddressSpaceSpansTheFreeRegions)
{
    uint64_t free = VrProcess::freeAddressSpace(1);
    // More than 4 GiB, which only a 64-bit address space can have free.
    EXPECT_GT(free, uint64_t(1) << 32);
    // A size that no gap of the user address space can hold.
    EXPECT_EQ(VrProcess::freeAddressSpace(uint64_t(1) << 48), 0u);
    EXPECT_GE(VrProcess::numberOfProcessors(), 1u);
}

TEST(ProcessQueries, TheTestProgramRunsUnderTheProcessObject)
{
    // The shared test main starts up the way a program entry does.
    ASSERT_NE(VrProcess::instance(), nullptr);
    ASSERT_GE(VrProcess::instance()->argc(), 1);
    EXPECT_TRUE(std::filesystem::path(VrProcess::instance()->argv()[0]).stem() == "test_process");
}

TEST(ProcessQueries, TheLibrarysInitialisersRanWithThePrimaryThreadFirst)
{
    std::vector<const VrProcess_StaticInitBase*> order = VrProcess_StaticInitBase::runOrder();
    // front() on an empty vector is undefined, so the test stops here if nothing ran.
    ASSERT_FALSE(order.empty());
    EXPECT_STREQ(order.front()->initName(), "VrPrimaryThread");
    for (const VrProcess_StaticInitBase* init : order)
        EXPECT_TRUE(init->isInitialised()) << init->initName();
    // Searched by name, since only the first place in the order is fixed.
    auto translation = std::find_if(order.begin(), order.end(), [](const VrProcess_StaticInitBase* init) {
        return std::string(init->initName()) == "QTrans";
    });
    EXPECT_NE(translation, order.end()) << "the translation service registers an initialiser";
}

TEST(ProcessQueries, HandednessComesFromTheStoredSettingElseRight)
{
    // No setting stored: right, and nothing is remembered, so that a setting
    // that appears later still counts.
    VrProcess::setHandednessSource([] { return int(VrProcess::HandednessUnknown); });
    EXPECT_EQ(VrProcess::userHandedness(), VrProcess::RightHanded);
    VrProcess::setHandednessSource([] { return int(VrProcess::LeftHanded); });
    EXPECT_EQ(VrProcess::userHandedness(), VrProcess::LeftHanded);
    // Once known, the answer is kept.
    VrProcess::setHandednessSource(nullptr);
    // With no source left, right would be the fallback, so left can only be the remembered answer.
    EXPECT_EQ(VrProcess::userHandedness(), VrProcess::LeftHanded);
}

TEST(ProcessQueries, ScaledMultipliesWithoutWrapping)
{
    // The scale is a percentage and the division drops the fraction: at 150, 4 becomes 6.
    EXPECT_EQ(VrProcess::scaled(4), 4u * VrProcess::screenScale() / 100);
    EXPECT_LE(VrProcess::scaled(UINT32_MAX), UINT32_MAX);
}

TEST(ProcessQueries, LibraryOptionsAreKnownByTheirWordsAndNothingElse)
{
    struct Case {
        const char* word;
        bool known;
    };
    const Case cases[] = {
        {"-help", true},           {"-sysinfo", true},         {"-vrhanded=left", true},
        {"-vrhanded=middle", true}, {"-vrmemoryfull=0.5", true}, {"-vrscreenscale=150", true},
        {"-vrscreensize=800,600", true}, {"-vrtrans-language=de", true}, {"-vrtrans-country=AT", true},
        {"-vrtrans-dump0", true},  {"-vrtrans-dumpgzip12", true}, {"-vrtrans-dump", false},
        {"-vrtrans-dumpx", false}, {"-helpme", false},         {"-vrhanded", false},
        {"--help", false},         {"-tracelevel", false},     {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VrProcess::isLibraryOption(c.word), c.known) << '"' << c.word << '"';
    EXPECT_FALSE(VrProcess::isLibraryOption(nullptr));
}
