// Saving the fancy viewer's picture from the test program's window on the private X server:
// the file is a PNG that outside tools accept, with the viewer's pixels, and no failure
// (a viewer without pixels, a directory as the target, a read-only directory, a full disk)
// leaves a file behind or harms the one that was there.
//
// The tests run as root, for whom permission bits do not stop a write. The read-only
// directory is a read-only bind mount, and the full disk a small tmpfs, both in a mount
// namespace of the test's own thread; where the system refuses the namespace, the
// read-only case falls back to permission bits for a user other than root and is skipped
// for root, and the full disk falls back to a file-size limit (SIGXFSZ ignored).
#include "Window.h"

#include "VrApp.h"
#include "VrException.h"
#include "VrGLViewer.h"
#include "VrGuiTest.h"
#include "VrIOException.h"
#include "VrNoPermissionException.h"
#include "VrNotFoundException.h"
#include "VrPNGImage.h"
#include "VrPacker.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sched.h>
#include <utility>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// fontconfig keeps part of its configuration for good, and Mesa's software driver keeps the
// selection state it allocates past the destruction of the context: their blocks, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

namespace fs = std::filesystem;

namespace {

struct CommandResult {
    int status = -1;
    std::string output;
};

CommandResult run(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> entriesOf(const std::string& directory)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

// The mounts of the tests below go into a namespace of this thread alone, so that they
// vanish with the test program whatever happens to it.
bool privateMounts()
{
    static const bool made = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

class ImageSaverTest : public VrGuiTest {
protected:
    ImageSaverTest() : VrGuiTest("quadrivu") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VrGuiTest::SetUp());
        scratch = vrTestMakeTemporaryDirectory("vr-saver-");
        ASSERT_FALSE(scratch.empty());
        window = new Window(app.get());
        window->create();
        window->show(PlacementScreen);
        ASSERT_TRUE(pumpUntil([&] { return window->getQuickViewer()->framesDrawn() > 0; }, 5000))
            << "the window was not shown and drawn";
    }

    void TearDown() override
    {
        for (const std::string& mounted : mounts)
            ::umount2(mounted.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(scratch, ignored);
        VrGuiTest::TearDown();
    }

    void showFancyViewer()
    {
        window->handle(window, vrSelector(MsgCommand, Window::IdFancyViewer), nullptr);
        ASSERT_TRUE(pumpUntil([&] {
            return window->getFancyFrame()->isShown() && window->getFancyViewer()->getWidth() > 100
                   && window->getFancyViewer()->framesDrawn() > 0;
        }));
    }

    void hideFancyViewer()
    {
        window->handle(window, vrSelector(MsgCommand, Window::IdFancyViewer), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return !window->getFancyFrame()->isShown() && !serverView(window->getFancyViewer()).viewable; }));
    }

    // A directory of its own file system, mounted here, of the given size and options.
    std::string mountTmpfs(const std::string& name, const std::string& options)
    {
        const std::string point = at(name);
        fs::create_directory(point);
        if (!privateMounts() || ::mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return std::string();
        mounts.insert(mounts.begin(), point);
        return point;
    }

    // The exception the save throws, or an empty one when it throws none.
    template <class Expected> Expected failureOf(const std::string& path)
    {
        try {
            window->saveImage(path.c_str());
        } catch (const Expected& error) {
            return error;
        }
        return Expected();
    }

    std::string at(const std::string& name) const { return (fs::path(scratch) / name).string(); }

    Window* window = nullptr;
    std::string scratch;
    std::vector<std::string> mounts;
};

TEST_F(ImageSaverTest, TheFileIsAnRgbaPngOfTheViewersSizeAndPixels)
{
    ASSERT_NO_FATAL_FAILURE(showFancyViewer());
    VrGLViewer* fancy = window->getFancyViewer();
    const std::string path = at("Image.png");
    writeFile(path, "an older picture");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    window->saveImage(path.c_str());

    const CommandResult checked = run("pngcheck " + path);
    EXPECT_EQ(checked.status, 0) << checked.output;
    const CommandResult identified = run("identify -format '%w %h %z %[channels]' " + path);
    EXPECT_EQ(identified.status, 0) << identified.output;
    EXPECT_EQ(identified.output, std::to_string(fancy->getWidth()) + " " + std::to_string(fancy->getHeight()) + " 8 srgba");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the replaced file keeps its permission bits";
    EXPECT_EQ(entriesOf(scratch), std::vector<std::string>{"Image.png"});

    const std::string png = contentsOf(path);
    VrPNGImage decoded(app.get(), png.data(), int64_t(png.size()));
    std::vector<uint8_t> grabbed;
    ASSERT_TRUE(fancy->grabPixels(grabbed, 0, 0, fancy->getWidth(), fancy->getHeight()));
    ASSERT_EQ(decoded.getWidth(), fancy->getWidth());
    ASSERT_EQ(decoded.getHeight(), fancy->getHeight());
    ASSERT_EQ(grabbed.size(), size_t(decoded.getWidth()) * size_t(decoded.getHeight()) * 4);
    EXPECT_EQ(std::memcmp(decoded.getData(), grabbed.data(), grabbed.size()), 0);
    size_t lit = 0;
    for (size_t i = 0; i < grabbed.size(); i += 4)
        lit += (grabbed[i] | grabbed[i + 1] | grabbed[i + 2]) != 0;
    EXPECT_GT(lit, 200u) << "the picture holds no attractor";
}

TEST_F(ImageSaverTest, AHiddenViewerSavesItsPictureToo)
{
    ASSERT_NO_FATAL_FAILURE(showFancyViewer());
    VrGLViewer* fancy = window->getFancyViewer();
    ASSERT_NO_FATAL_FAILURE(hideFancyViewer());
    const std::string path = at("hidden.png");
    window->saveImage(path.c_str());

    const std::string png = contentsOf(path);
    VrPNGImage decoded(app.get(), png.data(), int64_t(png.size()));
    EXPECT_EQ(decoded.getWidth(), fancy->getWidth());
    EXPECT_EQ(decoded.getHeight(), fancy->getHeight());
    size_t lit = 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(decoded.getData());
    for (size_t i = 0; i < size_t(decoded.getWidth()) * size_t(decoded.getHeight()) * 4; i += 4)
        lit += (bytes[i] | bytes[i + 1] | bytes[i + 2]) != 0;
    EXPECT_GT(lit, 200u) << "the hidden viewer's picture holds no attractor";
}

TEST_F(ImageSaverTest, AViewerWithoutPixelsThrowsAndWritesNothing)
{
    // A layout with no room left for the viewer gives it no pixels at all.
    VrGLViewer* fancy = window->getFancyViewer();
    const std::string path = at("empty.png");
    writeFile(path, "kept");
    for (const auto& size : {std::pair<int32_t, int32_t>{0, 0}, {200, 0}, {0, 200}}) {
        fancy->resize(size.first, size.second);
        ASSERT_EQ(fancy->getWidth(), size.first);
        ASSERT_EQ(fancy->getHeight(), size.second);
        const VrIOException error = failureOf<VrIOException>(path);
        EXPECT_EQ(error.code(), VrIOException::Code) << size.first << " x " << size.second;
        EXPECT_NE(error.message().find("no pixels"), -1) << error.message().text();
        EXPECT_EQ(contentsOf(path), "kept");
        EXPECT_EQ(entriesOf(scratch), std::vector<std::string>{"empty.png"});
    }
}

TEST_F(ImageSaverTest, ADirectoryAsTheTargetThrowsAndStaysAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(showFancyViewer());
    fs::create_directory(at("folder"));
    writeFile(at("folder/inside"), "kept");
    const VrIOException error = failureOf<VrIOException>(at("folder"));
    EXPECT_EQ(error.code(), VrIOException::Code);
    EXPECT_NE(error.message().find("folder"), -1) << error.message().text();
    EXPECT_NE(error.message().find(std::strerror(EISDIR)), -1) << error.message().text();
    EXPECT_EQ(entriesOf(at("folder")), std::vector<std::string>{"inside"});
    EXPECT_EQ(entriesOf(scratch), std::vector<std::string>{"folder"});
}

TEST_F(ImageSaverTest, AMissingDirectoryThrowsNotFound)
{
    ASSERT_NO_FATAL_FAILURE(showFancyViewer());
    const VrNotFoundException error = failureOf<VrNotFoundException>(at("missing/Image.png"));
    EXPECT_EQ(error.code(), VrNotFoundException::Code);
    EXPECT_TRUE(entriesOf(scratch).empty());
}

TEST_F(ImageSaverTest, AReadOnlyDirectoryThrowsAndLeavesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(showFancyViewer());
    const std::string directory = at("readonly");
    fs::create_directory(directory);
    writeFile(directory + "/Image.png", "old picture");
    bool bound = privateMounts() && ::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (bound) {
        mounts.insert(mounts.begin(), directory);
        bound = ::mount(nullptr, directory.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    if (!bound) {
        if (::geteuid() == 0)
            GTEST_SKIP() << "no mount namespace for a read-only bind, and root writes through permission bits";
        ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);
    }

    const VrException error = failureOf<VrException>(directory + "/Image.png");
    EXPECT_NE(error.code(), 0u) << "the save into a read-only directory threw nothing";
    EXPECT_TRUE(error.code() == VrIOException::Code || error.code() == VrNoPermissionException::Code) << error.code();
    EXPECT_NE(error.message().find("Image.png"), -1) << error.message().text();
    EXPECT_EQ(contentsOf(directory + "/Image.png"), "old picture");
    EXPECT_EQ(entriesOf(directory), std::vector<std::string>{"Image.png"});
}

TEST_F(ImageSaverTest, AFullDiskLeavesTheOldFilesBytes)
{
    ASSERT_NO_FATAL_FAILURE(showFancyViewer());
    const std::string old = "the picture saved last time";
    std::string directory = mountTmpfs("small", "size=64k,mode=0700");
    if (!directory.empty()) {
        writeFile(directory + "/Image.png", old);
        // Whatever room is left goes to a filler, so that the picture finds none.
        std::ofstream filler(directory + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {}
        filler.close();
        const VrIOException error = failureOf<VrIOException>(directory + "/Image.png");
        EXPECT_EQ(error.code(), VrIOException::Code) << "the save onto a full disk threw nothing";
        EXPECT_NE(error.message().find(std::strerror(ENOSPC)), -1) << error.message().text();
    } else {
        // No namespace: a file-size limit stands in for the full disk.
        directory = scratch;
        writeFile(directory + "/Image.png", old);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const VrIOException error = failureOf<VrIOException>(directory + "/Image.png");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(error.code(), VrIOException::Code) << "the save over the size limit threw nothing";
    }
    EXPECT_EQ(contentsOf(directory + "/Image.png"), old);
    for (const std::string& name : entriesOf(directory))
        EXPECT_TRUE(name == "Image.png" || name == "filler") << "left behind: " << name;
}

} // namespace
