// The file list tests' fixture: a fresh directory per test under the system's temporary one,
// removed afterwards, and input through XTest on the test's server.
#include "FileListFixture.h"

#include "VrMemoryStream.h"
#include "VrPNGImage.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

// Gives each file list test a private directory and drives the windows with synthetic input. The
// base is set up first and the directory is made only if that worked; tearing down releases held
// input, runs the base's part and then deletes the directory. The file helpers write below that
// directory through path(), and tap(), chord() and clickAt() press their keys through key(), which
// pumps the loop after each event.
void FileListTest::SetUp()
{
    VrGuiTest::SetUp();
    // A fatal assertion only leaves the function it stands in, so a failed base has to be noticed
    // here.
    if (HasFatalFailure())
        return;
    std::string pattern = (fs::temp_directory_path() / "vr-filelist-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so folder is taken from the pattern
    // afterwards and stays empty on failure, which TearDown checks.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}

void FileListTest::TearDown()
{
    // No key or button stays held for the next test.
    if (peer.display())
        peer.releaseAll();
    VrGuiTest::TearDown();
    if (!folder.empty()) {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }
}

VrTopWindow* FileListTest::shell(int32_t w, int32_t h)
{
    return new VrTopWindow(app.get(), "File List", nullptr, nullptr, DecorAll, 40, 40, w, h);
}

void FileListTest::makeFile(const std::string& name, int64_t size, int64_t modified)
{
    {
        // The inner block closes the stream before the time is set; bytes flushed later would move
        // the time on again.
        std::ofstream out(path(name), std::ios::binary);
        ASSERT_TRUE(out) << name;
        out << std::string(size_t(size), 'x');
    }
    if (modified) {
        // The file clock may count from another epoch than the system clock, so the time is given
        // as a distance from now: 1600000000 asked for at second 1600000500 becomes now minus 500
        // seconds.
        const auto when = fs::file_time_type::clock::now() +
                          std::chrono::seconds(modified - std::chrono::duration_cast<std::chrono::seconds>(
                                                              std::chrono::system_clock::now().time_since_epoch())
                                                              .count());
        fs::last_write_time(path(name), when);
    }
}

void FileListTest::makeDirectory(const std::string& name)
{
    fs::create_directories(path(name));
}

void FileListTest::makePng(const std::string& name, int32_t w, int32_t h)
{
    VrPNGImage image(app.get(), nullptr, 0, ImageOwned | ImageKeep, w, h);
    image.fill(makeColour(200, 30, 30));
    VrMemoryStream stream;
    stream.open(VrStream::Saving);
    ASSERT_TRUE(image.savePixels(stream));
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
    stream.close();
}

void FileListTest::key(uint32_t symbol, bool press)
{
    peer.key(symbol, press);
    pump(10);
}

void FileListTest::tap(uint32_t symbol)
{
    key(symbol, true);
    key(symbol, false);
}

void FileListTest::chord(std::initializer_list<uint32_t> modifiers, uint32_t symbol)
{
    // The modifiers go down first and come up last, so the key arrives while all of them are held.
    for (uint32_t modifier : modifiers)
        key(modifier, true);
    tap(symbol);
    for (uint32_t modifier : modifiers)
        key(modifier, false);
}

void FileListTest::clickAt(const VrWindow* window, int x, int y, std::initializer_list<uint32_t> modifiers)
{
    for (uint32_t modifier : modifiers)
        key(modifier, true);
    moveTo(window, x, y);
    button(true);
    button(false);
    for (uint32_t modifier : modifiers)
        key(modifier, false);
}
