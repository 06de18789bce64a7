// Helpers of the device and stream tests: a scratch directory, whole-file
// access, a try level for library errors, and checks of the error thrown.
#pragma once

#include "VrException.h"
#include "VrIOException.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Devices and streams throw library errors, which need an active try level.
class StreamsTest : public testing::Test {
protected:
    StreamsTest()
    {
        root = vrTestMakeTemporaryDirectory("vrstreams");
        if (root.empty())
            ADD_FAILURE() << "no scratch folder";
    }
    ~StreamsTest() override { std::filesystem::remove_all(root); }

    void SetUp() override { enterTryLevel(__FILE__, __LINE__); }
    void TearDown() override { leaveTryLevel(); }

    std::string path(const std::string& name) const { return (root / name).string(); }

    std::filesystem::path root;
};

// Runs the operation and answers the VrIOException's message; fails the test
// when none, or another kind of error, comes out.
inline std::string ioErrorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const VrIOException& error) {
        return error.message().text();
    } catch (const VrException& error) {
        ADD_FAILURE() << "expected VrIOException, got: " << error.report().text();
        return {};
    }
    ADD_FAILURE() << "expected VrIOException, nothing was thrown";
    return {};
}

// The same for any library error, with its code.
struct ThrownError {
    bool thrown = false;
    std::string message;
    uint32_t code = 0;
    uint32_t flags = 0;
};

inline ThrownError errorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const VrException& error) {
        return {true, error.message().text(), error.code(), error.flags()};
    }
    return {};
}
