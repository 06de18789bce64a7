// Saving an 800 x 600 RGBA picture as PNG through VrPNGImage, against calling libpng directly
// with the same settings (8-bit RGBA, no interlace, default compression and filters), both into
// memory, in the same run. Prints the best of several rounds of each and their ratio (above 1:
// the library is slower).
#include "VrException.h"
#include "VrMemoryStream.h"
#include "VrPNGImage.h"
#include "VrProcess.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Fills one picture in memory and saves it repeatedly in two ways, timing each: straight through
// libpng into a byte vector, and through the image class into a memory stream. Both start from the
// same pixel array and return the number of bytes they produced. Differing sizes make the exit
// code 1, whatever the times are.
constexpr int Width = 800;
constexpr int Height = 600;
constexpr int Rounds = 15;

// What the viewer saves: smooth background, a few flat shapes and some fine detail.
std::vector<VrColour> makePicture()
{
    std::vector<VrColour> pixels(size_t(Width) * Height);
    uint32_t state = 7;
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++) {
            // The background brightens downwards: red and green go from 40 in the top row to 40 +
            // 599 * 100 / 600 = 139 in the bottom one.
            VrColour c = makeColour(uint32_t(40 + y * 100 / Height), uint32_t(40 + y * 100 / Height), 160);
            if ((x - 400) * (x - 400) + (y - 300) * (y - 300) < 150 * 150)
                c = makeColour(220, 90, 30);
            if (x % 97 < 3 || y % 89 < 2) {
                // Unsigned arithmetic wraps, and the fixed start value gives the same fine detail
                // in every run, so sizes can be compared between runs.
                state = state * 1103515245u + 12345u;
                c = makeColour(state >> 24, state >> 16, state >> 8);
            }
            pixels[size_t(y) * Width + size_t(x)] = c;
        }
    return pixels;
}

double bestSeconds(const std::function<void()>& work)
{
    double best = 1e30;
    for (int round = 0; round < Rounds; round++) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

size_t saveThroughImage(std::vector<VrColour>& pixels)
{
    VrPNGImage image(nullptr, nullptr, 0, 0, Width, Height);
    image.setData(pixels.data(), 0);
    VrMemoryStream stream;
    stream.open(VrStream::Saving);
    image.savePixels(stream);
    const size_t size = size_t(stream.size());
    stream.close();
    return size;
}

// libpng calls this for each piece of output; the io pointer is the vector handed to
// png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

size_t saveWithLibpng(std::vector<VrColour>& pixels)
{
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows(Height);
    // The rows point into pixels without a copy, so libpng reads each VrColour as four bytes in
    // the order red, green, blue, alpha; a change to its layout would break this.
    for (int y = 0; y < Height; y++)
        rows[size_t(y)] = reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * Width);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng jumps back to here. The vectors are built above, so the return still
    // destroys them, and the size 0 differs from that of a picture saved by the other side.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.size();
}

} // namespace

int main(int argc, char** argv)
{
    VrProcess process(argc, argv);
    enterTryLevel(__FILE__, __LINE__);
    std::vector<VrColour> pixels = makePicture();
    size_t librarySize = 0, directSize = 0;
    const double direct = bestSeconds([&] { directSize = saveWithLibpng(pixels); });
    const double library = bestSeconds([&] { librarySize = saveThroughImage(pixels); });
    std::printf("PNG save of %d x %d RGBA, best of %d rounds\n", Width, Height, Rounds);
    std::printf("  libpng directly : %8.2f ms  %zu bytes\n", direct * 1e3, directSize);
    std::printf("  VrPNGImage      : %8.2f ms  %zu bytes\n", library * 1e3, librarySize);
    std::printf("  ratio VrPNGImage / libpng: %.3f\n", library / direct);
    leaveTryLevel();
    // Only the lengths are compared, not the bytes or the decoded pixels.
    return librarySize == directSize ? 0 : 1;
}
