// The translation file beside the program at start-up: a broken one ends the program with the
// report and status 1, one that is not a regular file is passed over with a warning instead of
// blocking or filling memory, and a dump of a file that is not there fails.
#include "ChildProcess.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// A copy of the helper in a scratch directory of its own, where its "Trans.txt" is looked for.
class TranslationBesideProgram : public testing::Test {
protected:
    TranslationBesideProgram()
    {
        directory = vrTestMakeTemporaryDirectory("vrtrans");
        if (directory.empty())
            ADD_FAILURE() << "no scratch folder";
        program = (directory / std::filesystem::path(VR_PROCESS_HELPER).filename()).string();
        std::filesystem::copy_file(VR_PROCESS_HELPER, program);
        // On Windows the libraries it needs are found beside it.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VR_PROCESS_HELPER).parent_path())) {
            if (entry.path().extension() == ".dll")
                std::filesystem::copy_file(entry.path(), directory / entry.path().filename());
        }
    }
    ~TranslationBesideProgram() override { std::filesystem::remove_all(directory); }

    std::string translationFile() const { return (directory / "Trans.txt").string(); }

    std::unique_ptr<ChildProcess> run(const std::vector<std::string>& arguments = {})
    {
        auto child = std::make_unique<ChildProcess>(
            program, arguments, ChildProcess::Environment{{"DISPLAY", nullptr}, {"VR_HELPER_ACTION", "state"}});
        child->finish();
        return child;
    }

    std::filesystem::path directory;
    std::string program;
};

} // namespace

TEST_F(TranslationBesideProgram, AFaultInTheFileEndsTheProgramWithStatusOneAfterTheReport)
{
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"version=2\n", "Incompatible translation file version"},
        {"\"Open\"\n\tEN\n", "Missing colon at line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::ofstream(translationFile()) << c.content;
        auto child = run();
        EXPECT_TRUE(child->exited()) << child->describe();
        EXPECT_EQ(child->exitCode(), 1) << child->describe();
        EXPECT_NE(child->err().find(c.message), std::string::npos) << child->describe();
        EXPECT_EQ(child->out(), "") << child->describe();
    }
}

TEST_F(TranslationBesideProgram, ADamagedCompressedFileEndsTheProgramWithStatusOneAfterTheReport)
{
    // A gzip header with a body that does not inflate: the device's own error, not the file's.
    const std::string damaged = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "not deflate data";
    std::ofstream((directory / "Trans.txt.gz").string(), std::ios::binary) << damaged;
    auto child = run();
    EXPECT_TRUE(child->exited()) << child->describe();
    EXPECT_EQ(child->exitCode(), 1) << child->describe();
    EXPECT_NE(child->err().find("FATAL ERROR"), std::string::npos) << child->describe();
    EXPECT_EQ(child->out(), "") << child->describe();
}

TEST_F(TranslationBesideProgram, WhatIsNotARegularFileIsPassedOverWithAWarning)
{
    const std::function<void(const std::string&)> makers[] = {
        [](const std::string& path) { std::filesystem::create_directory(path); },
#ifndef _WIN32
        // Windows has neither FIFOs in the file system nor an endless device to link to.
        [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
#endif
    };
    for (const auto& make : makers) {
        std::filesystem::remove_all(translationFile());
        make(translationFile());
        auto child = run();
        EXPECT_FALSE(child->timedOut()) << child->describe();
        EXPECT_EQ(child->exitCode(), 0) << child->describe();
        // The library names the file by its folder and name, joined with "/" on either system.
        EXPECT_NE(child->err().find(directory.string() + "/Trans.txt: not a regular file, not read.\n"),
                  std::string::npos)
            << child->describe();
        EXPECT_NE(child->out().find("handedness="), std::string::npos) << child->describe();
    }
}

TEST_F(TranslationBesideProgram, DumpOfAFileThatIsNotThereSaysSoAndEndsWithStatusOne)
{
    for (const char* option : {"-vrtrans-dump0", "-vrtrans-dumpgzip3"}) {
        SCOPED_TRACE(option);
        auto child = run({option});
        EXPECT_TRUE(child->exited()) << child->describe();
        EXPECT_EQ(child->exitCode(), 1) << child->describe();
        EXPECT_NE(child->err().find("There is no embedded translation file no"), std::string::npos)
            << child->describe();
        EXPECT_EQ(child->out(), "") << child->describe();
    }
}
