// Shared set-up of the file list tests: the GUI fixture with a top window, a private directory
// of files the test makes, and XTest keys.
#pragma once

#include "VrEventLoop.h"
#include "VrGuiTest.h"
#include "VrTestRecorder.h"
#include "VrTopWindow.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

class FileListTest : public VrGuiTest {
protected:
    // Widgets are placed where the test puts them, at the size it gives.
    static constexpr uint32_t Placed = 0x33C;

    FileListTest() : VrGuiTest("filelist") {}
    void SetUp() override;
    void TearDown() override;

    VrTopWindow* shell(int32_t w, int32_t h);

    // Files in the test's directory: a size in bytes and a modification time in seconds.
    std::string path(const std::string& name) const { return (folder / name).string(); }
    void makeFile(const std::string& name, int64_t size = 0, int64_t modified = 0);
    void makeDirectory(const std::string& name);
    // A small PNG of one colour.
    void makePng(const std::string& name, int32_t w, int32_t h);

    void key(uint32_t symbol, bool press);
    void tap(uint32_t symbol);
    void chord(std::initializer_list<uint32_t> modifiers, uint32_t symbol);
    void clickAt(const VrWindow* window, int x, int y, std::initializer_list<uint32_t> modifiers = {});

    std::filesystem::path folder;
};
