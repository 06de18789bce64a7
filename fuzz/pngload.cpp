// Fuzz target: PNG loading from arbitrary bytes. The first byte picks whether the rest is the file
// itself or changes to a valid file, and whether the chunks' checksums are made right again after
// the changes, so that most inputs get past the checks into the decoder. A refused file must end
// in VrImageException, never in a crash, a leak or other exception.
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrImageException.h"
#include "VrMemoryStream.h"
#include "VrPNGImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

uint32_t crc32Of(const uint8_t* bytes, size_t n)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Recomputes the checksum of every whole chunk after the signature.
void fixChecksums(std::vector<uint8_t>& file)
{
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint64_t length = bigEndian(&file[at]);
        if (at + 12 + length > file.size())
            break;
        const uint32_t crc = crc32Of(&file[at + 4], size_t(length) + 4);
        uint8_t* out = &file[at + 8 + size_t(length)];
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + size_t(length);
    }
}

// A valid 8-bit RGBA file of 9 x 7 pixels with smooth and noisy parts.
std::vector<uint8_t> sampleFile()
{
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 9, 7);
    uint32_t state = 1;
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 9; x++) {
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, y < 3 ? makeColour(uint32_t(x) * 28, uint32_t(y) * 80, 40, 255) : state);
        }
    VrMemoryStream stream;
    stream.open(VrStream::Saving);
    image.savePixels(stream);
    std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
    stream.close();
    return bytes;
}

std::vector<uint8_t> changedSample(const uint8_t* changes, size_t size, bool fix)
{
    static const std::vector<uint8_t> sample = sampleFile();
    std::vector<uint8_t> bytes = sample;
    for (size_t i = 0; i < size; i++) {
        if (i < bytes.size())
            bytes[i] ^= changes[i];
        else
            bytes.push_back(changes[i]);
    }
    if (fix)
        fixChecksums(bytes);
    return bytes;
}

} // namespace

// The exception framework on for the fuzzing thread, as the test main has it. The process object
// stays out: its crash handlers would stand in the way of the fuzzer's own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    VrException_TIB::setFrameworkEnabled(true);
    VrException_TIB::attachThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool changeSample = (data[0] & 1) != 0;
    const bool fix = (data[0] & 2) != 0;

    enterTryLevel(__FILE__, __LINE__);
    {
        std::vector<uint8_t> bytes;
        if (changeSample)
            bytes = changedSample(data + 1, size - 1, fix);
        else
            bytes.assign(data + 1, data + size);
        VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 2, 2);
        static const uint8_t nothing = 0;
        VrMemoryStream stream;
        stream.open(VrStream::Loading, bytes.empty() ? &nothing : static_cast<const void*>(bytes.data()),
                    int64_t(bytes.size()));
        try {
            image.loadPixels(stream);
            // A loaded image holds every pixel it claims.
            volatile VrColour last = image.getPixel(image.getWidth() - 1, image.getHeight() - 1);
            (void)last;
        } catch (const VrImageException&) {
            if (image.getWidth() != 2 || !image.hasData())
                std::abort();
        }
        stream.close();
    }
    leaveTryLevel();
    return 0;
}
