// The gzip device: files it writes are what the gzip tool reads and the other
// way round, flushes rewrite one stream, and damaged input is refused cleanly.
#include "QBuffer.h"
#include "QGZipDevice.h"
#include "VrFile.h"
#include "VrStream.h"

#include "StreamTestSupport.h"

#include <cstdio>
#include <random>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

// The exit code of a command that pclose reported on, or -1 when it did not exit.
int exitCodeOf(int status)
{
#ifdef _WIN32
    return status;
#else
    // pclose hands back a wait status here, with the exit code packed inside it. A command killed
    // by a signal becomes -1, which cannot pass for the 0 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

class GZipTest : public StreamsTest {};

// Text that compresses well followed by bytes that do not.
std::string sampleData()
{
    std::string data;
    for (int i = 0; i < 1000; i++)
        data += "hello\n";
    // The fixed seed makes each call return the same 306,000 bytes, 6,000 of text and 300,000 of
    // noise.
    std::mt19937 random(42);
    for (int i = 0; i < 300000; i++)
        data += char(random());
    return data;
}

// The status starts at -1 so that a command that could not be started fails a comparison with 0.
struct CommandResult {
    std::string output;
    int status = -1;
};

// Captures standard output alone; a command that wants its error messages compared adds 2>&1.
// Callers put paths in single quotes, so a path must not contain one.
CommandResult run(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char chunk[65536];
    size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        result.output.append(chunk, count);
    // pclose waits for the command to end, so files it writes are complete when run returns.
    result.status = exitCodeOf(pclose(pipe));
    return result;
}

// The file is handed over unopened: opening the gzip device opens it, and close writes the
// compressed stream out.
void writeCompressed(const std::string& name, const std::string& data, int level = -1)
{
    VrFile file(name.c_str());
    QGZipDevice gzip(&file, level);
    gzip.open(QIODevice::ModeWrite);
    gzip.writeBlock(data.data(), int64_t(data.size()));
    gzip.close();
}

std::string readCompressed(QIODevice& source, uint32_t mode = QIODevice::ModeRead)
{
    QGZipDevice gzip(&source);
    gzip.open(mode);
    // Once open, the device reports the decompressed size, so one read fetches everything. In text
    // mode the size has to count the translated bytes, or the read below would come up short.
    std::string data(size_t(gzip.size()), '\0');
    EXPECT_EQ(gzip.readBlock(data.data(), int64_t(data.size())), int64_t(data.size()));
    EXPECT_TRUE(gzip.atEnd());
    gzip.close();
    return data;
}

std::string readCompressedFile(const std::string& name)
{
    VrFile file(name.c_str());
    return readCompressed(file);
}

TEST_F(GZipTest, WhatItWritesTheGzipToolReads)
{
    std::string data = sampleData();
    // The levels share one file name. Level 0 stores without compressing, so the level 1 file that
    // follows is shorter, and leftover bytes of the old one would give gzip a nonzero exit code.
    for (int level : {-1, 0, 1, 9}) {
        std::string name = path("written.gz");
        writeCompressed(name, data, level);
        CommandResult result = run("gzip -dc '" + name + "'");
        EXPECT_EQ(result.status, 0) << "level " << level;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing 306,000 bytes.
        EXPECT_TRUE(result.output == data) << "level " << level;
    }
}

TEST_F(GZipTest, WhatTheGzipToolWritesItReads)
{
    std::string data = sampleData();
    std::string plain = path("tool");
    writeWholeFile(plain, data);
    ASSERT_EQ(run("gzip -9 -c '" + plain + "' > '" + plain + ".gz'").status, 0);
    EXPECT_TRUE(readCompressedFile(plain + ".gz") == data);

    // Concatenated files are one stream to gzip, and to the device.
    writeWholeFile(plain + "2", "and more\n");
    ASSERT_EQ(run("gzip -c '" + plain + "2' >> '" + plain + ".gz'").status, 0);
    EXPECT_TRUE(readCompressedFile(plain + ".gz") == data + "and more\n");
}

TEST_F(GZipTest, DataComesBackThroughANewDeviceOverTheSameBuffer)
{
    std::string data = sampleData();
    QBuffer compressed;
    compressed.open(QIODevice::ModeReadWrite);
    {
        // Nothing calls close here: the destructor has to finish the stream. The buffer was open
        // beforehand and stays open for the reader below.
        QGZipDevice gzip(&compressed);
        gzip.open(QIODevice::ModeWrite);
        for (size_t i = 0; i < data.size(); i += 1000)
            gzip.writeBlock(data.data() + i, int64_t(std::min<size_t>(1000, data.size() - i)));
    }
    EXPECT_LT(compressed.size(), int64_t(data.size()));
    // Back to the first byte of the stream, since the writer moved the buffer's position.
    compressed.at(0);
    EXPECT_TRUE(readCompressed(compressed) == data);
}

TEST_F(GZipTest, EveryFlushRewritesOneWholeStream)
{
    std::string name = path("flushed.gz");
    VrFile file(name.c_str());
    QGZipDevice gzip(&file);
    gzip.open(QIODevice::ModeWrite);
    std::string long_text(20000, 'a');
    gzip.writeBlock(long_text.data(), int64_t(long_text.size()));
    gzip.flush();
    // Another process reads the file while the device is still open, so flush must have pushed a
    // complete stream, trailer included, all the way to the file.
    EXPECT_EQ(run("gzip -dc '" + name + "'").output, long_text);
    // A shorter stream after a longer one leaves nothing behind it.
    gzip.truncate(0);
    // Puts the write position, 20,000 after the long text, back to the start of the emptied
    // content.
    gzip.at(0);
    gzip.writeBlock("short", 5);
    gzip.flush();
    // This adds to the content already flushed; close then writes "short end" as one stream over
    // the earlier one.
    gzip.writeBlock(" end", 4);
    gzip.close();
    // With error output merged in, a warning from gzip about trailing bytes would also spoil the
    // text comparison.
    CommandResult result = run("gzip -dc '" + name + "' 2>&1");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "short end");
}

TEST_F(GZipTest, EmptyContentIsStillAGzipFile)
{
    std::string name = path("empty.gz");
    writeCompressed(name, "");
    EXPECT_EQ(run("gzip -t '" + name + "'").status, 0);
    EXPECT_EQ(readCompressedFile(name), "");
}

// A pipe cannot be rewound to replace an earlier stream. If flush sent one and close another, gzip
// would join them and the file would hold the data twice.
TEST_F(GZipTest, SequentialSourceGetsTheStreamOnceAtClose)
{
    std::string name = path("piped");
    std::string data = sampleData();
    FILE* pipe = popen(("gzip -dc > '" + name + "'").c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    {
        // Opening the descriptor through /proc gives VrFile a path to the pipe's write end, which
        // works on Linux. It is a second descriptor beside the one in pipe.
        VrFile output(("/proc/self/fd/" + std::to_string(fileno(pipe))).c_str());
        output.open(QIODevice::ModeWrite);
        EXPECT_TRUE(output.isSequential());
        QGZipDevice gzip(&output);
        gzip.open(QIODevice::ModeWrite);
        gzip.writeBlock(data.data(), int64_t(data.size()));
        gzip.flush();
        gzip.close();
    }
    // gzip sees the end of its input once every write end is closed. The VrFile therefore has to
    // be gone before this wait, or pclose would hang.
    EXPECT_EQ(exitCodeOf(pclose(pipe)), 0);
    EXPECT_TRUE(readWholeFile(name) == data);
}

TEST_F(GZipTest, TextModeReadsCarriageReturnLineFeedAsLineFeed)
{
    std::string name = path("text.gz");
    // Just the two CR LF pairs shrink, taking 17 bytes to 15; a carriage return without a line
    // feed after it is kept.
    writeCompressed(name, "one\r\ntwo\r\n\rthree\r");
    VrFile file(name.c_str());
    EXPECT_EQ(readCompressed(file, QIODevice::ModeRead | QIODevice::ModeTranslate), "one\ntwo\n\rthree\r");
}

// Damaged files of every kind end in a VrIOException that says what is wrong.
TEST_F(GZipTest, DamagedInputIsRefused)
{
    std::string data = sampleData();
    std::string good = path("good.gz");
    writeCompressed(good, data);
    std::string bytes = readWholeFile(good);
    // XOR with a nonzero value is certain to change the byte.
    auto flipped = [&](size_t at) {
        std::string copy = bytes;
        copy[at] = char(copy[at] ^ 0x55);
        return copy;
    };
    // The message is a prefix. Cuts and flips follow the gzip layout: a 10-byte header, then the
    // compressed data, then a trailer of 4 checksum and 4 length bytes. Six from the end is thus
    // in the checksum, two from the end in the length.
    struct Case {
        const char* what;
        std::string content;
        const char* message;
    } cases[] = {
        {"plain text", "this is not compressed", "Corrupt gzip data: incorrect header check"},
        {"empty", "", "Truncated gzip data: the source is empty"},
        {"header only", bytes.substr(0, 10), "Truncated gzip data: it ends before the end of the compressed stream"},
        {"half", bytes.substr(0, bytes.size() / 2),
         "Truncated gzip data: it ends before the end of the compressed stream"},
        {"no trailer", bytes.substr(0, bytes.size() - 8),
         "Truncated gzip data: it ends before the end of the compressed stream"},
        {"damaged data", flipped(20), "Corrupt gzip data: "},
        {"wrong checksum", flipped(bytes.size() - 6), "Corrupt gzip data: incorrect data check"},
        {"wrong length", flipped(bytes.size() - 2), "Corrupt gzip data: incorrect length check"},
        {"trailing garbage", bytes + "garbage", "Corrupt gzip data: incorrect header check"},
    };
    for (const Case& c : cases) {
        std::string name = path("damaged.gz");
        writeWholeFile(name, c.content);
        VrFile file(name.c_str());
        QGZipDevice gzip(&file);
        std::string message = ioErrorOf([&] { gzip.open(QIODevice::ModeRead); });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.what << ": " << message;
        EXPECT_FALSE(gzip.isOpen()) << c.what;
        // The device opened this file itself, so it must close it again when its own open fails.
        EXPECT_FALSE(file.isOpen()) << c.what;
    }
}

// 64 MiB of zeros squeeze into about 64 KiB; the limit stops them early.
TEST_F(GZipTest, DecompressionStopsAtTheLimit)
{
    std::string zeros(64 << 20, '\0');
    std::string name = path("bomb.gz");
    writeCompressed(name, zeros, 9);
    zeros = {};
    // The file is smaller than the limit set below, so the refusal must come from counting
    // decompressed bytes.
    EXPECT_LT(std::filesystem::file_size(name), 1u << 20);
    VrFile file(name.c_str());
    QGZipDevice gzip(&file);
    // Has to come before open, because open is where the data is decompressed.
    gzip.setInflateLimit(1 << 20);
    EXPECT_EQ(ioErrorOf([&] { gzip.open(QIODevice::ModeRead); }),
              "Decompressed gzip data exceeds the limit of 1048576 bytes");

    // Data exactly as long as the limit still passes.
    std::string name2 = path("exact.gz");
    writeCompressed(name2, std::string(1 << 20, 'x'));
    VrFile exact(name2.c_str());
    QGZipDevice fits(&exact);
    fits.setInflateLimit(1 << 20);
    fits.open(QIODevice::ModeRead);
    EXPECT_EQ(fits.size(), 1 << 20);
}

TEST_F(GZipTest, OpeningWithoutSourceIsAnInternalError)
{
    QGZipDevice gzip;
    ThrownError error = errorOf([&] { gzip.open(QIODevice::ModeRead); });
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.message, "Need to set a source device before opening");
    EXPECT_EQ(error.code, 0x87F8C602u);
    EXPECT_TRUE(error.flags & ErrInternal);
}

TEST_F(GZipTest, ASourceOpenInTheWrongModeIsRefusedAtOpen)
{
    QBuffer source;
    source.open(QIODevice::ModeRead);
    QGZipDevice gzip(&source);
    EXPECT_EQ(ioErrorOf([&] { gzip.open(QIODevice::ModeWrite); }), "The source device is not open for writing");
    source.close();
    source.open(QIODevice::ModeWrite);
    EXPECT_EQ(ioErrorOf([&] { gzip.open(QIODevice::ModeRead); }), "The source device is not open for reading");
    // A source the caller opened stays open after a refusal, unlike one the device opened itself.
    EXPECT_TRUE(source.isOpen());
}

TEST_F(GZipTest, AFullDiskIsReportedAtClose)
{
    // On Linux this device can be opened, but writes to it fail for lack of space.
    VrFile full("/dev/full");
    QGZipDevice gzip(&full);
    gzip.open(QIODevice::ModeWrite);
    // Nine bytes are held back by the gzip device, so the write error does not show until close.
    gzip.writeBlock("some data", 9);
    ThrownError error = errorOf([&] { gzip.close(); });
    ASSERT_TRUE(error.thrown);
    EXPECT_NE(error.message.find("No space left on device"), std::string::npos) << error.message;
    EXPECT_FALSE(full.isOpen());

    // Left to the destructor, the failure still comes out.
    error = errorOf([&] {
        // The destructor throws as the lambda ends, which works only while no other exception is
        // in flight. It also reuses the file, which the failed close left closed.
        QGZipDevice forgotten(&full);
        forgotten.open(QIODevice::ModeWrite);
        forgotten.writeBlock("more data", 9);
    });
    EXPECT_TRUE(error.thrown);
}

TEST_F(GZipTest, AStoredLengthBeyondTheDataIsRefused)
{
    QBuffer compressed;
    compressed.open(QIODevice::ModeReadWrite);
    {
        QGZipDevice gzip(&compressed);
        gzip.open(QIODevice::ModeWrite);
        VrStream stream(&gzip);
        // The stream goes first and the gzip device after it, whose destructor writes the data
        // out. The text goes in as three bare bytes, so the number before it poses as their
        // length.
        stream << uint32_t(0x7FFFFFF0) << "abc";
    }
    compressed.at(0);
    QGZipDevice gzip(&compressed);
    gzip.open(QIODevice::ModeRead);
    VrStream stream(&gzip);
    VrString text("unchanged");
    // The length is checked against the bytes left before the target is touched, so a false one
    // cannot cause a huge allocation.
    EXPECT_EQ(ioErrorOf([&] { stream >> text; }),
              "Stored string length 2147483632 exceeds the 3 bytes left in the stream");
    EXPECT_EQ(text, "unchanged");
}

} // namespace
