// Writing and reading 64 MiB through QGZipDevice over a VrFile, against zlib's
// own gzwrite and gzread at the same level, in the same run. Prints the best
// of several rounds of each and their ratio (above 1: the device is slower).
#include "QGZipDevice.h"
#include "VrFile.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds one text in memory, then for levels 1 and 6 times writing it to a temporary file through
// the device and through zlib. Reading is crossed: the device reads the file zlib wrote and zlib
// reads the file the device wrote, so the reads need the writes of the same pass and also show
// that the two sides agree on the format. A text that comes back different makes the exit code 1;
// a slow ratio does not.
constexpr size_t DataSize = size_t(64) << 20;
constexpr size_t Chunk = 65536;
constexpr int Rounds = 3;

// Log-like text: repeated words and varying numbers, which compress about
// as well as the library's own text files do.
std::string makeData()
{
    static const char* const words[] = {"window", "event",  "paint", "layout", "timer", "viewer", "scene",
                                        "stream", "device", "point", "camera", "light", "colour"};
    // The fixed seed repeats the same numbers in every run. The order of the four draws in one
    // snprintf call is up to the compiler, so another build may produce another text.
    std::mt19937 random(7);
    std::string data;
    // The loop can overshoot by part of one line, at most 24 characters here, so the spare 64
    // bytes avoid a reallocation.
    data.reserve(DataSize + 64);
    char line[64];
    while (data.size() < DataSize) {
        int length = std::snprintf(line, sizeof line, "%s %s %u %u\n", words[random() % 13], words[random() % 13],
                                   unsigned(random() % 100000), unsigned(random() % 1000));
        data.append(line, size_t(length));
    }
    data.resize(DataSize);
    return data;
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

void deviceWrite(const std::string& path, const std::string& data, int level)
{
    VrFile file(path.c_str());
    QGZipDevice gzip(&file, level);
    gzip.open(QIODevice::ModeWrite);
    // The min() shortens a last block that is not full; 64 MiB in 64 KiB steps gives exactly 1024
    // full ones.
    for (size_t i = 0; i < data.size(); i += Chunk)
        gzip.writeBlock(data.data() + i, int64_t(std::min(Chunk, data.size() - i)));
    // Closing belongs to the timed work, as gzclose does on the zlib side.
    gzip.close();
}

std::string deviceRead(const std::string& path)
{
    VrFile file(path.c_str());
    QGZipDevice gzip(&file);
    gzip.open(QIODevice::ModeRead);
    std::string out;
    out.reserve(DataSize);
    char chunk[Chunk];
    int64_t count;
    // A negative count ends the loop just as the end of the data does; a text cut short that way
    // shows up in main's comparison.
    while ((count = gzip.readBlock(chunk, Chunk)) > 0)
        out.append(chunk, size_t(count));
    gzip.close();
    return out;
}

void zlibWrite(const std::string& path, const std::string& data, int level)
{
    // gzopen takes the level as a digit in the mode, such as "wb6", so only single-digit levels
    // work.
    std::string mode = "wb" + std::to_string(level);
    gzFile file = gzopen(path.c_str(), mode.c_str());
    if (file == nullptr) {
        std::fprintf(stderr, "gzopen %s failed\n", path.c_str());
        std::exit(1);
    }
    for (size_t i = 0; i < data.size(); i += Chunk)
        if (gzwrite(file, data.data() + i, unsigned(std::min(Chunk, data.size() - i))) <= 0) {
            std::fprintf(stderr, "gzwrite failed\n");
            std::exit(1);
        }
    // gzclose compresses and writes what is still buffered, so a full disk may show only here.
    if (gzclose(file) != Z_OK) {
        std::fprintf(stderr, "gzclose failed\n");
        std::exit(1);
    }
}

std::string zlibRead(const std::string& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    std::string out;
    out.reserve(DataSize);
    char chunk[Chunk];
    int count;
    while ((count = gzread(file, chunk, unsigned(Chunk))) > 0)
        out.append(chunk, size_t(count));
    gzclose(file);
    return out;
}

long fileSize(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size;
}

} // namespace

int main()
{
    const std::string data = makeData();
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char directory[] = "/tmp/vrbench.gzip.XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string ours = std::string(directory) + "/device.gz";
    const std::string theirs = std::string(directory) + "/zlib.gz";

    std::printf("gzip: %zu MiB of text in %zu KiB writes and reads, best of %d rounds\n", DataSize >> 20, Chunk >> 10,
                Rounds);
    std::printf("%-6s %-6s %12s %12s %8s %12s\n", "level", "op", "QGZipDevice", "gzwrite/read", "ratio", "size ratio");
    bool allSame = true;
    for (int level : {1, 6}) {
        double write = bestSeconds([&] { deviceWrite(ours, data, level); });
        double zlibWriteTime = bestSeconds([&] { zlibWrite(theirs, data, level); });
        double sizeRatio = double(fileSize(ours)) / double(fileSize(theirs));
        std::printf("%-6d %-6s %10.1fms %10.1fms %8.2f %12.3f\n", level, "write", write * 1e3, zlibWriteTime * 1e3,
                    write / zlibWriteTime, sizeRatio);

        std::string back;
        double read = bestSeconds([&] { back = deviceRead(theirs); });
        // Compared outside the timed work, and so only for the text of the last round.
        allSame = allSame && back == data;
        double zlibReadTime = bestSeconds([&] { back = zlibRead(ours); });
        allSame = allSame && back == data;
        std::printf("%-6d %-6s %10.1fms %10.1fms %8.2f\n", level, "read", read * 1e3, zlibReadTime * 1e3,
                    read / zlibReadTime);
    }
    // rmdir removes only an empty directory, so both files go first.
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    rmdir(directory);
    if (!allSame) {
        std::printf("MISMATCH: data read back differs\n");
        return 1;
    }
    std::printf("each side read the other's files back unchanged\n");
    return 0;
}
