// PNG through VrPNGImage: files checked and read back by independent tools, files of every colour
// type loaded as 8-bit RGBA, damaged or oversized files refused, and failing writes reported.
#include "ImageTestSupport.h"
#include "VrFile.h"
#include "VrFileStream.h"
#include "VrIOException.h"
#include "VrImageException.h"
#include "VrMemoryStream.h"
#include "VrPNGImage.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// Saves the image into a memory stream and returns a copy of what was written. A failed save is
// recorded by EXPECT_TRUE but does not stop the test, so the caller then gets whatever bytes had
// arrived.
std::vector<uint8_t> encodeWithLibrary(const VrPNGImage& image)
{
    VrMemoryStream stream;
    stream.open(VrStream::Saving);
    EXPECT_TRUE(image.savePixels(stream));
    // Copied before close, so the result does not depend on what closing does with the stream's
    // buffer.
    std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
    stream.close();
    return bytes;
}

// Loads into the image through a stream over the bytes.
void decodeInto(VrPNGImage& image, const std::vector<uint8_t>& bytes)
{
    // data() of an empty vector may be null. Passing the address of a real byte with length 0
    // makes the Empty case a test of an empty file, not of a null buffer.
    static const uint8_t nothing = 0;
    VrMemoryStream stream;
    stream.open(VrStream::Loading, bytes.empty() ? &nothing : static_cast<const void*>(bytes.data()),
                int64_t(bytes.size()));
    // An exception from here goes straight to the caller, which is what the damage tests catch;
    // the close below is then skipped.
    image.loadPixels(stream);
    stream.close();
}

// The sequence of mt19937 is fixed by the C++ standard, so a seed gives the same pixels on each
// run. Random bytes hardly compress, which keeps the encoded files long enough for the tests that
// cut them or flip bits at fixed offsets.
std::vector<VrColour> noise(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<VrColour> pixels(n);
    for (VrColour& p : pixels)
        p = VrColour(random());
    return pixels;
}

// The pixels as they lie in memory. Comparing this with raw RGBA data works because a VrColour
// holds red in its first byte and alpha in its last.
std::vector<uint8_t> bytesOf(const std::vector<VrColour>& pixels)
{
    std::vector<uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

// A PNG written by libpng itself, for the colour types the library does not write.
struct Fixture {
    // The test table fills this struct by position, so the order of the fields must not change
    // without changing the table.
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    png_uint_32 width = 0, height = 0;
    std::vector<uint8_t> samples;  // packed rows as the file holds them
    std::vector<png_color> palette;
    // One alpha for each palette index, from index 0. Indices past its end are opaque: {255, 0}
    // with three colours leaves the third at 255. Empty means that no tRNS chunk is written.
    std::vector<png_byte> transparency;
};

// Write callback of libpng, called repeatedly with successive pieces of the file. The vector it
// appends to is the pointer given to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> writeFixture(const Fixture& f)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must be set before the calls below
    // that can fail. The branch frees both structs and returns an empty file, which the test then
    // fails to load.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not write the fixture";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, f.width, f.height, f.depth, f.colourType, f.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty())
        png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
    if (!f.transparency.empty())
        png_set_tRNS(png, info, f.transparency.data(), int(f.transparency.size()), nullptr);
    png_write_info(png, info);
    // The row length is derived, not stored: samples must hold f.height rows of equal length, and
    // the height must not be 0. OneBitGrey has 2 bytes for 2 rows, so 1 byte a row; SixteenBitRGB
    // has 12 bytes for its single row.
    const size_t rowBytes = f.samples.size() / f.height;
    std::vector<png_bytep> rows;
    for (png_uint_32 y = 0; y < f.height; y++)
        rows.push_back(const_cast<png_bytep>(f.samples.data() + y * rowBytes));
    // png_write_image makes the Adam7 passes itself, so an interlaced fixture also supplies plain
    // full rows from top to bottom.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct ColourTypeCase {
    std::string name;
    Fixture fixture;
    std::vector<VrColour> expected;
};

// GoogleTest prints a parameter through this operator; without it a failure would show a dump of
// the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ColourTypeCase& c) { return out << c.name; }

class PNGColourTypes : public testing::TestWithParam<ColourTypeCase> {};

TEST_P(PNGColourTypes, LoadAsEightBitRGBA)
{
    const ColourTypeCase& c = GetParam();
    const std::vector<uint8_t> file = writeFixture(c.fixture);
    VrPNGImage image(nullptr, file.data(), int64_t(file.size()));
    EXPECT_EQ(image.getWidth(), int32_t(c.fixture.width));
    EXPECT_EQ(image.getHeight(), int32_t(c.fixture.height));
    // The pixels sit in a buffer made while decoding, so the image has to be marked as its owner.
    EXPECT_NE(image.getOptions() & ImageOwned, 0u);
    EXPECT_EQ(pixelsOf(image), c.expected);
}

// Nine pixels a side is one more than Adam7's 8 x 8 tile, so a second tile starts in both
// directions. Each pixel is different, so a misplaced one shows up. The largest doubled value is 2
// * 80 = 160, which still fits a byte.
Fixture interlacedRGB()
{
    Fixture f{PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, 9, 9, {}, {}, {}};
    for (uint32_t i = 0; i < 81; i++) {
        f.samples.push_back(uint8_t(i));
        f.samples.push_back(uint8_t(2 * i));
        f.samples.push_back(uint8_t(255 - i));
    }
    return f;
}

// Uses the same formula and row order as interlacedRGB; the two must be changed together.
std::vector<VrColour> interlacedExpected()
{
    std::vector<VrColour> pixels;
    for (uint32_t i = 0; i < 81; i++)
        pixels.push_back(makeColour(i, 2 * i, 255 - i, 255));
    return pixels;
}

// In OneBitGrey the leftmost pixel is the highest bit: 0xA0 begins 101, giving white, black,
// white, and 0x40 begins 010, giving the reverse. The other five bits of each byte are padding.
// SixteenBitRGB expects the high byte of each sample to be kept: 0x1234 becomes 0x12 and 0x00FF
// becomes 0. That last sample tells cutting from rounding, since scaling 0x00FF to 8 bits would
// give 1.
INSTANTIATE_TEST_SUITE_P(
    Files, PNGColourTypes,
    testing::Values(
        ColourTypeCase{"PaletteWithTransparency",
                       {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, 3, 1, {0, 1, 2},
                        {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {255, 0}},
                       {makeColour(10, 20, 30, 255), makeColour(40, 50, 60, 0), makeColour(70, 80, 90, 255)}},
        ColourTypeCase{"OneBitGrey",
                       {PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, 3, 2, {0xA0, 0x40}, {}, {}},
                       {makeColour(255, 255, 255), makeColour(0, 0, 0), makeColour(255, 255, 255),
                        makeColour(0, 0, 0), makeColour(255, 255, 255), makeColour(0, 0, 0)}},
        ColourTypeCase{"GreyAlpha",
                       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, 2, 1, {7, 0, 200, 128}, {}, {}},
                       {makeColour(7, 7, 7, 0), makeColour(200, 200, 200, 128)}},
        ColourTypeCase{"SixteenBitRGB",
                       {PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, 2, 1,
                        {0xFF, 0xFF, 0x00, 0x00, 0x12, 0x34, 0x80, 0x01, 0x00, 0xFF, 0xAB, 0xCD}, {}, {}},
                       {makeColour(255, 0, 0x12, 255), makeColour(0x80, 0, 0xAB, 255)}},
        ColourTypeCase{"Adam7InterlacedRGB", interlacedRGB(), interlacedExpected()}),
    [](const testing::TestParamInfo<ColourTypeCase>& info) { return info.param.name; });

// The fields of the IHDR chunk, which follows the signature at a fixed place.
struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
};

// The bytes are widened to uint32_t before the shift, because a uint8_t would be promoted to int
// and a first byte of 0x80 or more would reach its sign bit. The bytes 0, 0, 1, 2 give 258.
uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The signature takes 8 bytes and the chunk's length and type 4 each, so the IHDR data starts at
// 16. Its 13 bytes end at 28 and the checksum fills 29 to 32, hence the minimum of 33. A shorter
// file gives a header of zeros, which fails the caller's comparisons instead of reading past the
// end.
Header headerOf(const std::vector<uint8_t>& file)
{
    Header h;
    if (file.size() < 33)
        return h;
    h.width = bigEndian(&file[16]);
    h.height = bigEndian(&file[20]);
    h.depth = file[24];
    h.colourType = file[25];
    h.interlace = file[28];
    return h;
}

TEST(PNGSave, WritesThePixelsAsRGBAInFileOrder)
{
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 1, 1);
    // Red and blue differ, so swapped channels would be noticed. The half alpha also shows up
    // premultiplied colours, where blue would be stored as about 128 instead of 255.
    image.setPixel(0, 0, makeColour(0, 0, 255, 128));
    const std::vector<uint8_t> file = encodeWithLibrary(image);

    const Header h = headerOf(file);
    EXPECT_EQ(h.width, 1u);
    EXPECT_EQ(h.height, 1u);
    EXPECT_EQ(h.depth, 8);
    EXPECT_EQ(h.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(h.interlace, PNG_INTERLACE_NONE);

    png_image read{};
    // libpng's simplified reader refuses a png_image whose version is not set, and expects the
    // remaining fields to be zero.
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, file.data(), file.size()));
    // Set after the begin call, which fills in the file's own format; this asks for conversion to
    // 8-bit RGBA.
    read.format = PNG_FORMAT_RGBA;
    uint8_t pixel[4] = {};
    // The null background is allowed because alpha is kept, and a row stride of 0 means tightly
    // packed rows.
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixel, 0, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{0, 0, 255, 128}));
}

// A width of 0 leaves nothing to encode. The save answers false instead of throwing, and not even
// the PNG signature reaches the stream.
TEST(PNGSave, WithoutPixelsWritesNothing)
{
    VrPNGImage image(nullptr, nullptr, 0, 0, 0, 3);
    VrMemoryStream stream;
    stream.open(VrStream::Saving);
    EXPECT_FALSE(image.savePixels(stream));
    EXPECT_EQ(stream.size(), 0);
    stream.close();
}

// A device that cannot take the bytes ends the save with the device's error, never with success.
TEST(PNGSave, ShortWriteIsAFailure)
{
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 16, 16);
    fillImage(image, noise(256, 3));
    // The signature and IHDR chunk need 33 bytes, so the header fits and the space runs out in
    // what follows. The noise alone is 16 * 16 * 4 = 1024 bytes.
    uint8_t block[40] = {};
    VrMemoryStream stream;
    stream.open(VrStream::Saving, static_cast<void*>(block), int64_t(sizeof block));
    EXPECT_THROW(image.savePixels(stream), VrIOException);
    stream.close();
}

// /dev/full opens normally but fails writes with a "no space" error. The test neither flushes nor
// closes the stream before the check, so the error has to come out of savePixels itself.
TEST(PNGSave, FullDiskIsAFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 64, 64);
    fillImage(image, noise(64 * 64, 4));
    VrFile file("/dev/full");
    file.open(QIODevice::ModeWrite);
    VrStream stream(&file);
    EXPECT_THROW(image.savePixels(stream), VrException);
}

class PNGFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. Each test gets a directory of its own.
        char pattern[] = "/tmp/vrpngtest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string path(const char* name) const { return (directory / name).string(); }

    // Runs a command, answering its standard output; the exit status goes to status.
    static std::string run(const std::string& command, int& status)
    {
        std::string output;
        // Error output is joined to the standard output so that failed checks can print the tool's
        // message. A warning from a tool would therefore also break the exact comparisons of its
        // output.
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr) {
            status = -1;
            return output;
        }
        char buffer[4096];
        size_t n;
        // Appending by count keeps zero bytes, which matters because raw pixels are read through
        // this pipe.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        // This is a wait status and not the bare exit code: an exit code of 1 appears as 256 on
        // Linux. Compare it with 0 only.
        status = pclose(pipe);
        return output;
    }

    // The stream's destructor closes the file before returning, so a command started next sees the
    // whole content.
    static void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path directory;
};

// ImageMagick's own programs, not whatever stands in for them on the path.
const char* const Convert = "/usr/bin/convert";
const char* const Identify = "/usr/bin/identify";

TEST_F(PNGFiles, SavedFileIsAcceptedAndReadBackByIndependentTools)
{
    constexpr int W = 7, H = 5;
    const std::vector<VrColour> pixels = noise(W * H, 11);
    {
        VrPNGImage image(nullptr, nullptr, 0, 0, W, H);
        std::vector<VrColour> buffer = pixels;
        // As the program's save does: the caller's buffer, neither copied nor freed.
        image.setData(buffer.data(), 0);
        VrFile file(path("saved.png").c_str());
        file.open(QIODevice::ModeWrite);
        VrStream stream(&file);
        EXPECT_TRUE(image.savePixels(stream));
        // Closed before the tools below open the same path, so that they find a complete file.
        file.close();
    }
    int status = 0;
    const std::string check = run("pngcheck " + path("saved.png"), status);
    EXPECT_EQ(status, 0) << check;
    // 32-bit here means four channels of 8 bits each.
    EXPECT_NE(check.find("7x5, 32-bit RGB+alpha, non-interlaced"), std::string::npos) << check;

    const std::string identified = run(std::string(Identify) +
                                           " -format '%w %h %z %[png:IHDR.color-type-orig] "
                                           "%[png:IHDR.bit-depth-orig]' " +
                                           path("saved.png"),
                                       status);
    EXPECT_EQ(status, 0);
    // Width 7, height 5, depth 8, then the colour type and bit depth as the file states them: 6 is
    // RGB with alpha.
    EXPECT_EQ(identified, "7 5 8 6 8");

    // The rgba: format has no header, so the output should be exactly 7 * 5 * 4 = 140 bytes, and
    // the comparison checks its length as well as its values.
    const std::string raw = run(std::string(Convert) + " " + path("saved.png") + " -depth 8 rgba:-", status);
    EXPECT_EQ(status, 0);
    const std::vector<uint8_t> expected = bytesOf(pixels);
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.end()), expected);
}

TEST_F(PNGFiles, FilesWrittenByImageMagickLoadWithTheirPixels)
{
    constexpr int W = 6, H = 4;
    // Every alpha above 0, as a converter may change the colour of fully clear pixels.
    std::vector<VrColour> pixels = noise(W * H, 12);
    // Sets the lowest alpha bit: 0 becomes 1, 0x80 becomes 0x81, and odd values stay as they are.
    for (VrColour& p : pixels)
        p |= 0x01000000u;
    writeFile(path("raw.rgba"), bytesOf(pixels));
    // A few colours only, so that the converter is free to choose a palette.
    std::vector<VrColour> few;
    // Red cycles through three values and alpha through two, so the 24 pixels use six different
    // colours.
    for (int i = 0; i < W * H; i++)
        few.push_back(makeColour(uint32_t(i % 3) * 100, 50, 7, i % 2 ? 255 : 90));
    writeFile(path("few.rgba"), bytesOf(few));

    struct Written {
        std::string options;
        const char* input;
        const std::vector<VrColour>* expected;
    };
    // PNG32: asks for 8-bit RGBA, PNG64: for 16-bit, and an empty option leaves the choice to the
    // converter. Widening turns a byte v into v * 257, whose high byte is v again, so the 16-bit
    // file must also return the exact pixels.
    const Written cases[] = {
        {"PNG32:", "raw.rgba", &pixels},
        {"-depth 16 PNG64:", "raw.rgba", &pixels},
        {"", "few.rgba", &few},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.options + c.input);
        int status = 0;
        // Raw input carries no dimensions or depth, so both are given here; 6x4 must match W and
        // H.
        const std::string output = run(std::string(Convert) + " -size 6x4 -depth 8 rgba:" + path(c.input) + " " +
                                           c.options + path("magick.png"),
                                       status);
        ASSERT_EQ(status, 0) << output;
        VrFileStream stream;
        stream.open(path("magick.png").c_str(), VrStream::Loading);
        VrPNGImage image;
        EXPECT_TRUE(image.loadPixels(stream));
        stream.close();
        EXPECT_EQ(image.getWidth(), W);
        EXPECT_EQ(image.getHeight(), H);
        EXPECT_EQ(pixelsOf(image), *c.expected);
    }
}

// A valid PNG of 16 x 16 noise, the starting point of the damaged files.
std::vector<uint8_t> sample()
{
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 16, 16);
    fillImage(image, noise(256, 5));
    return encodeWithLibrary(image);
}

void putBigEndian(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The sample with its IHDR claiming another size, its checksum made right again.
std::vector<uint8_t> claiming(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> file = sample();
    putBigEndian(&file[16], width);
    putBigEndian(&file[20], height);
    // The checksum covers the chunk's 4 type bytes and 13 data bytes, 17 from offset 12. Left
    // stale, it would get the file refused for its checksum before the claimed size was ever
    // tested.
    putBigEndian(&file[29], uint32_t(crc32(0, &file[12], 17)));
    return file;
}

// Where the first IDAT chunk's data starts.
size_t idatData(const std::vector<uint8_t>& file)
{
    const uint8_t tag[] = {'I', 'D', 'A', 'T'};
    return size_t(std::search(file.begin(), file.end(), tag, tag + 4) - file.begin()) + 4;
}

struct DamageCase {
    std::string name;
    // A function rather than the bytes, so that the file is encoded inside the running test and
    // not while the test tables are being set up.
    std::function<std::vector<uint8_t>()> make;
};

std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.name; }

class PNGDamage : public testing::TestWithParam<DamageCase> {};

// The image starts with two known pixels. A refused load must leave the same buffer at the same
// address, so replacing it with an equal copy would fail too. An exception of another type is not
// caught here and fails the test.
TEST_P(PNGDamage, IsAnImageErrorAndLeavesThePixels)
{
    const std::vector<uint8_t> file = GetParam().make();
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 2, 1);
    fillImage(image, {0x12345678, 0x9ABCDEF0});
    VrColour* before = image.getData();
    try {
        decodeInto(image, file);
        ADD_FAILURE() << "the damaged file loaded";
    } catch (const VrImageException& error) {
        EXPECT_EQ(error.code(), VrImageException::Code);
        EXPECT_FALSE(error.flags() & ErrFatalAtOnce);
        // This find answers -1 when the text is missing, unlike std::string::find and its npos.
        EXPECT_NE(error.message().find("Unable to load image"), -1) << error.message().text();
    }
    EXPECT_EQ(image.getData(), before);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(pixelsOf(image), (std::vector<VrColour>{0x12345678, 0x9ABCDEF0}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PNGDamage,
    testing::Values(
        DamageCase{"Empty", [] { return std::vector<uint8_t>(); }},
        DamageCase{"NotAPNG", [] { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g'}; }},
        DamageCase{"SignatureOnly",
                   [] {
                       std::vector<uint8_t> f = sample();
                       f.resize(8);
                       return f;
                   }},
        DamageCase{"CutAfter60Bytes",
                   [] {
                       std::vector<uint8_t> f = sample();
                       f.resize(60);
                       return f;
                   }},
        DamageCase{"CutInsideTheImageData",
                   [] {
                       // The chunk header and the first 200 bytes of compressed data survive, so
                       // decoding can begin before the data runs out.
                       std::vector<uint8_t> f = sample();
                       f.resize(idatData(f) + 200);
                       return f;
                   }},
        DamageCase{"CutBeforeTheEnd",
                   [] {
                       // The last 12 bytes are the IEND chunk: length, type and checksum of 4
                       // bytes each, with no data. The image data is complete, yet the load must
                       // still be refused.
                       std::vector<uint8_t> f = sample();
                       f.resize(f.size() - 12);
                       return f;
                   }},
        DamageCase{"FlippedSignatureBit",
                   [] {
                       std::vector<uint8_t> f = sample();
                       f[1] ^= 0x04;
                       return f;
                   }},
        DamageCase{"FlippedHeaderBit",
                   [] {
                       // Byte 19 is the lowest byte of the width, so 16 becomes 17 while the
                       // checksum still belongs to the old header.
                       std::vector<uint8_t> f = sample();
                       f[19] ^= 0x01;
                       return f;
                   }},
        DamageCase{"FlippedImageDataBit",
                   [] {
                       // Offset 100 lies inside the compressed data, which then no longer matches
                       // its chunk's checksum.
                       std::vector<uint8_t> f = sample();
                       f[idatData(f) + 100] ^= 0x10;
                       return f;
                   }},
        DamageCase{"Claims100000By100000", [] { return claiming(100000, 100000); }},
        DamageCase{"Claims20000By20000", [] { return claiming(20000, 20000); }},
        DamageCase{"ClaimsZeroWidth", [] { return claiming(0, 16); }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

struct ReasonCase {
    std::string name;
    std::function<std::vector<uint8_t>()> make;
    // A part of the expected message, matched against libpng's own wording; a libpng that words
    // its errors differently would need other text here.
    std::string reason;
};

std::ostream& operator<<(std::ostream& out, const ReasonCase& c) { return out << c.name; }

class PNGErrorReason : public testing::TestWithParam<ReasonCase> {};

// The message carries libpng's own reason, so that a user can tell a damaged file from a full memory.
TEST_P(PNGErrorReason, IsLibpngsOwn)
{
    VrPNGImage image;
    try {
        decodeInto(image, GetParam().make());
        ADD_FAILURE() << "the damaged file loaded";
    } catch (const VrImageException& error) {
        const std::string message = error.message().text();
        // Refusals over size must not be reported as a lack of memory.
        EXPECT_EQ(message.find("out of memory"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    }
}

// A width of 32768 with 16 rows would need only 32768 * 16 * 4 bytes, or 2 MiB, so that case is
// about the limit on width and not about memory.
INSTANTIATE_TEST_SUITE_P(
    Files, PNGErrorReason,
    testing::Values(ReasonCase{"BadHeaderChecksum",
                               [] {
                                   std::vector<uint8_t> f = sample();
                                   // Byte 29 is the first of the IHDR checksum, so the header
                                   // fields stay valid and only the checksum is wrong.
                                   f[29] ^= 0x01;
                                   return f;
                               },
                               "CRC error"},
                    ReasonCase{"ZeroByZero", [] { return claiming(0, 0); }, "is zero in IHDR"},
                    ReasonCase{"Width32768", [] { return claiming(32768, 16); }, "exceeds user limit"}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return info.param.name; });

// The stream's own exceptions cross libpng only as records: they are thrown again, unchanged,
// once libpng has returned and cleaned up.
TEST_F(PNGFiles, DeviceFailureWhileLoadingIsTheDevicesError)
{
    writeFile(path("some.png"), sample());
    VrFile file(path("some.png").c_str());
    // The file holds a valid PNG but is opened for writing only, so the failure comes from the
    // device and not from the data. It must arrive as VrIOException, not as an image error.
    file.open(QIODevice::ModeWrite | QIODevice::ModeAppend);
    VrStream stream(&file);
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 2, 1);
    try {
        image.loadPixels(stream);
        ADD_FAILURE() << "a write-only file was read";
    } catch (const VrIOException& error) {
        EXPECT_NE(error.message().find("Not open for reading"), -1) << error.message().text();
    }
    // The image keeps its earlier size after the failed load.
    EXPECT_EQ(image.getWidth(), 2);
    file.close();
}

// A file that ends early is the stream's premature end as well as an image error.
TEST(PNGLoad, TruncatedDataMarksTheStreamsEnd)
{
    std::vector<uint8_t> file = sample();
    // Half of the sample still holds the header and part of the image data, so the end is met in
    // the middle of decoding.
    file.resize(file.size() / 2);
    VrMemoryStream stream;
    stream.open(VrStream::Loading, static_cast<const void*>(file.data()), int64_t(file.size()));
    VrPNGImage image;
    EXPECT_THROW(image.loadPixels(stream), VrImageException);
    // The status must still be set after the exception, so a caller can tell an early end from
    // other damage.
    EXPECT_EQ(stream.status(), VrStream::StatusEnd);
    stream.close();
}

TEST(PNGMemory, ImageIsDecodedFromBytesAtConstruction)
{
    VrPNGImage source(nullptr, nullptr, 0, ImageOwned, 3, 3);
    const std::vector<VrColour> pixels = noise(9, 8);
    fillImage(source, pixels);
    const std::vector<uint8_t> file = encodeWithLibrary(source);
    VrPNGImage image(nullptr, file.data(), int64_t(file.size()), ImageKeep);
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(pixelsOf(image), pixels);
    // An exact comparison: the option passed in is kept, ownership of the decoded buffer is added,
    // and no other flag may appear.
    EXPECT_EQ(image.getOptions(), uint32_t(ImageKeep | ImageOwned));
}

} // namespace
