// Helpers of the settings tests: a scratch directory, whole-file reads and writes, and a try
// level so that library errors can be thrown and caught.
#pragma once

#include "VrException.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory()
    {
        root = vrTestMakeTemporaryDirectory("vrsettings");
        if (root.empty())
            ADD_FAILURE() << "no scratch folder";
    }
    ~ScratchDirectory() { std::filesystem::remove_all(root); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string path(const std::string& name) const { return (root / name).string(); }
    const std::filesystem::path& directory() const { return root; }

private:
    std::filesystem::path root;
};

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Settings operations may throw library errors, which need an active try level.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override { enterTryLevel(__FILE__, __LINE__); }
    void TearDown() override { leaveTryLevel(); }

    ScratchDirectory scratch;
};
