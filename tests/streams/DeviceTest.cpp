// Files and memory buffers as devices: open modes, the errors of misuse,
// positions, lines and bytes, text mode, and writes that cannot complete.
#include "QBuffer.h"
#include "VrAllocGuard.h"
#include "VrFile.h"
#include "VrMemoryException.h"
#include "VrNotFoundException.h"

#include "StreamTestSupport.h"
#include "VrTestWatchdog.h"

#include <cstdio>
#include <memory>
#include <thread>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Adds nothing to StreamsTest and gives these tests a suite name of their own.
class DeviceTest : public StreamsTest {};

TEST_F(DeviceTest, MissingFileIsNotFoundForReadingAndCreatedForWriting)
{
    // This makes a name but no file, so the first open finds nothing there.
    std::string name = path("nope");
    VrFile reader(name.c_str());
    ThrownError error = errorOf([&] { reader.open(QIODevice::ModeRead); });
    ASSERT_TRUE(error.thrown);
    // A missing file has a code of its own, different from the 0xFFF9 that a failed write reports
    // further down.
    EXPECT_EQ(error.code, 0xFFFAu);
    EXPECT_TRUE(error.flags & ErrInformational);
    EXPECT_EQ(error.message, "File '" + name + "' not found");
    // An open that throws leaves the device closed, so the object can be used again.
    EXPECT_FALSE(reader.isOpen());

    VrFile writer(name.c_str());
    EXPECT_TRUE(writer.open(QIODevice::ModeWrite));
    writer.close();
    EXPECT_TRUE(VrFile::exists(name.c_str()));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

TEST_F(DeviceTest, WritingAloneEmptiesTheFileUnlessAppending)
{
    // The file holds "older" and each case writes "new". Opening for both reading and writing
    // keeps the old bytes and starts at 0, so the first three are replaced and "er" remains:
    // "newer".
    struct Case {
        uint32_t mode;
        const char* after;
    } cases[] = {
        {QIODevice::ModeWrite, "new"},
        {QIODevice::ModeWrite | QIODevice::ModeAppend, "oldernew"},
        {QIODevice::ModeReadWrite, "newer"},
        {QIODevice::ModeReadWrite | QIODevice::ModeTruncate, "new"},
        {QIODevice::ModeReadWrite | QIODevice::ModeAppend, "oldernew"},
    };
    for (const Case& c : cases) {
        std::string name = path("modes");
        // Written afresh for each case, because the case before has changed it.
        writeWholeFile(name, "older");
        VrFile file(name.c_str());
        file.open(c.mode);
        file.writeBlock("new", 3);
        file.close();
        EXPECT_EQ(readWholeFile(name), c.after) << "mode " << c.mode;
    }
}

TEST_F(DeviceTest, ReopeningWithAnotherModeIsRefused)
{
    std::string name = path("reopen");
    writeWholeFile(name, "x");
    VrFile file(name.c_str());
    QBuffer buffer;
    for (QIODevice* device : std::initializer_list<QIODevice*>{&file, &buffer}) {
        ASSERT_TRUE(device->open(QIODevice::ModeRead));
        // Opening again in the same mode is allowed and changes nothing.
        EXPECT_TRUE(device->open(QIODevice::ModeRead));
        EXPECT_EQ(ioErrorOf([&] { device->open(QIODevice::ModeReadWrite); }), "Device reopen has different mode");
        // The refused open must leave the device as it was, still open for reading.
        EXPECT_EQ(device->mode(), QIODevice::ModeRead);
    }
}

// Each device opened in a mode that does not allow the operation.
TEST_F(DeviceTest, OperationsOutsideTheModeAreRefused)
{
    std::string name = path("misuse");
    writeWholeFile(name, "abc");
    using Factory = std::function<std::unique_ptr<QIODevice>(uint32_t mode)>;
    // Factories, because each kind of device is needed twice, in different modes. They return the
    // base type, so the checks below run unchanged on files and buffers.
    std::vector<std::pair<const char*, Factory>> devices = {
        {"VrFile",
         [&](uint32_t mode) {
             auto file = std::make_unique<VrFile>(name.c_str());
             file->open(mode);
             return std::unique_ptr<QIODevice>(std::move(file));
         }},
        {"QBuffer",
         [](uint32_t mode) {
             auto buffer = std::make_unique<QBuffer>();
             buffer->open(mode);
             return std::unique_ptr<QIODevice>(std::move(buffer));
         }},
    };
    for (auto& [kind, make] : devices) {
        SCOPED_TRACE(kind);
        char byte = 0;
        auto reader = make(QIODevice::ModeRead);
        // The mode is checked on each operation, so even truncate, which passes no data, is
        // refused on a reader.
        EXPECT_EQ(ioErrorOf([&] { reader->writeBlock("x", 1); }), "Not open for writing");
        EXPECT_EQ(ioErrorOf([&] { reader->putch('x'); }), "Not open for writing");
        EXPECT_EQ(ioErrorOf([&] { reader->truncate(0); }), "Not open for writing");
        auto writer = make(QIODevice::ModeWrite);
        EXPECT_EQ(ioErrorOf([&] { writer->readBlock(&byte, 1); }), "Not open for reading");
        EXPECT_EQ(ioErrorOf([&] { writer->getch(); }), "Not open for reading");
        writer->close();
        // A closed device gives the same message as one opened in the wrong mode.
        EXPECT_EQ(ioErrorOf([&] { writer->writeBlock("x", 1); }), "Not open for writing");
        // The device is closed here and still reports the bad position, so that check does not
        // depend on an open device.
        EXPECT_EQ(ioErrorOf([&] { writer->at(-1); }), "Position -1 lies before the start of the device");
    }
}

// "ab\ncd" comes back as "ab\n", then "cd", then the end, from every device.
TEST_F(DeviceTest, ReadLineKeepsTheLineFeedAndStopsAtTheEnd)
{
    std::string name = path("lines");
    writeWholeFile(name, "ab\ncd");
    VrFile file(name.c_str());
    file.open(QIODevice::ModeRead);
    QBuffer buffer("ab\ncd", 5);
    buffer.open(QIODevice::ModeRead);
    for (QIODevice* device : std::initializer_list<QIODevice*>{&file, &buffer}) {
        char line[16];
        // The count includes the line feed but not the terminating zero.
        EXPECT_EQ(device->readLine(line, sizeof line), 3);
        EXPECT_STREQ(line, "ab\n");
        EXPECT_EQ(device->readLine(line, sizeof line), 2);
        EXPECT_STREQ(line, "cd");
        EXPECT_TRUE(device->atEnd());
        // At the end the result is 0 and the line is an empty string, so no old text is left in
        // it.
        EXPECT_EQ(device->readLine(line, sizeof line), 0);
        EXPECT_STREQ(line, "");

        device->at(0);
        // The size covers the terminator too: 2 leaves room for one character.
        EXPECT_EQ(device->readLine(line, 2), 1);
        EXPECT_STREQ(line, "a");
        // A size of 0 has no room even for the terminator, so nothing may be written. The marker
        // proves that the first byte was left alone.
        line[0] = 'z';
        EXPECT_EQ(device->readLine(line, 0), 0);
        EXPECT_EQ(line[0], 'z');
    }
}

TEST_F(DeviceTest, PositionsBytesAndGapsBehaveAlikeOnFilesAndBuffers)
{
    std::string name = path("positions");
    VrFile file(name.c_str());
    file.open(QIODevice::ModeReadWrite);
    QBuffer buffer;
    buffer.open(QIODevice::ModeReadWrite);
    for (QIODevice* device : std::initializer_list<QIODevice*>{&file, &buffer}) {
        EXPECT_EQ(device->writeBlock("hello", 5), 5);
        EXPECT_EQ(device->at(), 5);
        EXPECT_TRUE(device->atEnd());
        // Writing past the end leaves a gap of zeros.
        device->at(8);
        // The write at 8 makes the size 9: five letters, three zeros and this byte.
        EXPECT_EQ(device->putch('!'), '!');
        EXPECT_EQ(device->size(), 9);

        char read[9] = {};
        // Reading or writing at a given offset leaves the current position alone: it is 9 before
        // and after both calls.
        EXPECT_EQ(device->readBlockAt(read, 9, 0), 9);
        // The length is given because the zeros of the gap would otherwise end the string early.
        EXPECT_EQ(std::string(read, 9), std::string("hello\0\0\0!", 9));
        EXPECT_EQ(device->at(), 9);
        EXPECT_EQ(device->writeBlockAt("J", 1, 0), 1);
        EXPECT_EQ(device->at(), 9);

        device->at(0);
        EXPECT_EQ(device->getch(), 'J');
        // Giving a byte back moves the position one step back. At 0 there is nothing to step over,
        // so the second try returns -1.
        EXPECT_EQ(device->ungetch('J'), 'J');
        EXPECT_EQ(device->at(), 0);
        EXPECT_EQ(device->ungetch('J'), -1);
        EXPECT_EQ(device->getch(), 'J');
        device->at(9);
        // At the end a single byte reads as -1, while a block read returns 0 and throws nothing.
        EXPECT_EQ(device->getch(), -1);
        EXPECT_EQ(device->readBlock(read, 9), 0);

        device->truncate(2);
        EXPECT_EQ(device->size(), 2);
        // Nine bytes are asked for and two are left, so a short read simply returns what there is.
        EXPECT_EQ(device->readBlockAt(read, 9, 0), 2);
        EXPECT_EQ(std::string(read, 2), "Je");
    }
}

TEST_F(DeviceTest, CallersBlockIsUsedInPlaceAndNeverOverrun)
{
    char block[4] = {'a', 'b', 'c', 'd'};
    // The buffer works on the caller's memory, so the block must outlive it and its writes show up
    // there directly.
    QBuffer buffer(block, 4);
    buffer.open(QIODevice::ModeReadWrite);
    buffer.at(1);
    buffer.writeBlock("XY", 2);
    EXPECT_EQ(std::string(block, 4), "aXYd");
    // The position is 3, so three more bytes would reach 6. The write is refused as a whole: even
    // the one byte that would fit is not stored.
    EXPECT_EQ(ioErrorOf([&] { buffer.writeBlock("123", 3); }),
              "Write of 6 bytes beyond the end of a buffer of 4 bytes");
    EXPECT_EQ(std::string(block, 4), "aXYd");

    // The cast to a const pointer picks the read-only kind. Constructing it succeeds, and the
    // refusal comes when it is opened for writing.
    QBuffer constant(static_cast<const void*>("const"), 5);
    EXPECT_EQ(ioErrorOf([&] { constant.open(QIODevice::ModeWrite); }), "Buffer is read-only");
    // A null block with a size can be constructed as well, and is refused at open.
    QBuffer missing(static_cast<void*>(nullptr), 8);
    EXPECT_EQ(ioErrorOf([&] { missing.open(QIODevice::ModeRead); }), "Buffer does not exist");
    EXPECT_EQ(ioErrorOf([&] { buffer.setPermissions(0600); }), "You cannot set the permissions on this device");
}

TEST_F(DeviceTest, FailedGrowthIsAMemoryErrorAndKeepsTheContent)
{
    QBuffer buffer;
    buffer.open(QIODevice::ModeReadWrite);
    buffer.writeBlock("kept", 4);
    // Built before the allocator is told to fail, since this string needs memory itself.
    std::string large(100000, 'x');
    // From here the very next allocation fails, which is the one that should enlarge the buffer.
    VrAllocGuard::failAfter(0);
    try {
        buffer.writeBlock(large.data(), int64_t(large.size()));
        ADD_FAILURE() << "the growth did not fail";
    } catch (const VrMemoryException& error) {
        EXPECT_STREQ(error.sourceFile(), "src/QBuffer.cpp");
    }
    // Switched off before the checks, because the string built below allocates too.
    VrAllocGuard::disarm();
    // The failed write must not have changed the size or lost the old block.
    EXPECT_EQ(buffer.size(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 4), "kept");
}

TEST_F(DeviceTest, TextModeReadsCarriageReturnLineFeedAsLineFeed)
{
    // The pair at the boundary of the 64 KiB read-ahead must still be matched.
    std::string content(65535, 'x');
    // The carriage return is byte 65535, the last of the first 64 KiB, and its line feed is the
    // first byte of the next. The two returns without a line feed, after "b" and "c", must come
    // through unchanged.
    content += "\r\na\r\n\r\nb\rc\r";
    std::string name = path("text");
    writeWholeFile(name, content);
    VrFile file(name.c_str());
    file.open(QIODevice::ModeRead | QIODevice::ModeTranslate);
    // Translation can only shorten the text, so the size of the file is enough room. The resize
    // below cuts it to what was read.
    std::string text(content.size(), '\0');
    int64_t count = file.readBlock(text.data(), int64_t(text.size()));
    text.resize(size_t(count));
    EXPECT_EQ(text, std::string(65535, 'x') + "\na\n\nb\rc\r");
    // Positions count the bytes in the file.
    EXPECT_EQ(file.at(), int64_t(content.size()));
    file.at(65535);
    char line[8];
    // The pair counts as one character in the line, yet the position moves by two bytes, from
    // 65535 to 65537.
    EXPECT_EQ(file.readLine(line, sizeof line), 1);
    EXPECT_STREQ(line, "\n");
    EXPECT_EQ(file.at(), 65537);
}

TEST_F(DeviceTest, CreatePermissionsAreAppliedExactlyToANewFile)
{
    std::string name = path("private");
    VrFile file(name.c_str());
    // A usual umask such as 022 would turn this into 0644, so reading back 0666 shows that the
    // mask takes nothing away.
    file.setCreatePermissions(0666);
    file.open(QIODevice::ModeWrite);
    EXPECT_EQ(file.permissions(), 0666u);
    file.setPermissions(0600);
    file.close();
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    // The mask strips the bits for the file type, which stat returns in the same field.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // An existing file keeps its permissions.
    VrFile again(name.c_str());
    // The 0644 has no effect, as it applies to files that the open creates.
    again.setCreatePermissions(0644);
    again.open(QIODevice::ModeWrite);
    EXPECT_EQ(again.permissions(), 0600u);
}

TEST_F(DeviceTest, AWriteThatCannotCompleteIsAnError)
{
    // On Linux this device accepts an open, but each write to it fails as if the disk were full.
    VrFile full("/dev/full");
    full.open(QIODevice::ModeWrite);
    std::string block(100000, 'x');
    ThrownError error = errorOf([&] { full.writeBlock(block.data(), int64_t(block.size())); });
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.code, 0xFFF9u) << "an I/O error of the open file";
    EXPECT_EQ(error.message, "No space left on device");
    full.close();
}

// Each write is one step under the device's lock: records from several
// threads never overlap or interleave.
TEST_F(DeviceTest, ConcurrentWritesKeepEveryRecordWhole)
{
    VrTestWatchdog watchdog(60);
    constexpr int Threads = 4;
    constexpr int Records = 2000;
    // "thread ", one digit, a space, "#", five digits and a line feed: 7+1+1+1+5+1 = 16. This
    // holds while thread numbers have one digit and record numbers at most five.
    constexpr size_t RecordSize = 16;
    std::string name = path("shared");
    VrFile file(name.c_str());
    file.open(QIODevice::ModeWrite);
    QBuffer buffer;
    buffer.open(QIODevice::ModeWrite);
    for (QIODevice* device : std::initializer_list<QIODevice*>{&file, &buffer}) {
        std::vector<std::thread> writers;
        for (int t = 0; t < Threads; t++)
            writers.emplace_back([device, t] {
                for (int i = 0; i < Records; i++) {
                    // One byte more than a record, for the terminator that snprintf adds and
                    // writeBlock leaves out.
                    char record[RecordSize + 1];
                    std::snprintf(record, sizeof record, "thread %d #%05d\n", t, i);
                    device->writeBlock(record, RecordSize);
                }
            });
        for (std::thread& writer : writers)
            writer.join();
        // 4 threads with 2000 records of 16 bytes make 128000 bytes. A lost or overlapping write
        // would leave fewer.
        EXPECT_EQ(device->size(), int64_t(Threads * Records * RecordSize));
    }
    file.close();
    std::string written = readWholeFile(name);
    std::string held(reinterpret_cast<const char*>(buffer.data()), size_t(buffer.size()));
    for (const std::string& content : {written, held}) {
        // The number expected next from each thread. Records of different threads may come in any
        // order, but those of one thread must count up without gaps.
        std::vector<int> next(Threads, 0);
        for (size_t at = 0; at + RecordSize <= content.size(); at += RecordSize) {
            int thread = -1, number = -1;
            // Records begin at multiples of 16, so a torn one fails to match here, and the offset
            // is printed.
            ASSERT_EQ(std::sscanf(content.c_str() + at, "thread %d #%d\n", &thread, &number), 2) << at;
            // Must stop the test on failure, because the number is used as an index on the next
            // line.
            ASSERT_TRUE(thread >= 0 && thread < Threads);
            EXPECT_EQ(number, next[size_t(thread)]++);
        }
    }
}

TEST_F(DeviceTest, StandardHandlesAreOpenAndSurviveClose)
{
    // A reference to an object that outlives the test, so whatever is done to it here stays in
    // effect.
    VrFile& output = VrFile::standardHandle(1);
    EXPECT_TRUE(output.isWritable());
#ifdef _WIN32
    EXPECT_EQ(output.handle(), _get_osfhandle(1));
#else
    EXPECT_EQ(output.handle(), 1);
#endif
    // Closing ends the use of this object but leaves descriptor 1 open, since the rest of the
    // process still prints through it.
    output.close();
    EXPECT_FALSE(output.isOpen());
#ifdef _WIN32
    EXPECT_NE(_get_osfhandle(1), -1);
#else
    // Asking for the flags of a descriptor changes nothing and gives -1 if it is closed.
    EXPECT_NE(fcntl(1, F_GETFD), -1);
#endif
    // The shared object can be opened again, which also leaves it usable for whatever runs later.
    EXPECT_TRUE(output.open(QIODevice::ModeWrite));
    EXPECT_TRUE(VrFile::standardHandle(0).isReadable());
}

// File names are UTF-8: a name outside ASCII reaches the file system as those characters
// and opens again under the same name.
TEST_F(DeviceTest, FileNameOutsideAsciiRoundTrips)
{
    const std::u8string wide = u8"Gr\u00FC\u00DFe-\u30D5\u30A1\u30A4\u30EB.txt";
    // Copies the UTF-8 bytes one by one into an ordinary string, because u8 text has its own
    // character type and VrFile takes plain char.
    const std::string name(wide.begin(), wide.end());
    const std::string full = root.string() + "/" + name;
    {
        VrFile file(full.c_str());
        file.open(QIODevice::ModeWrite);
        EXPECT_EQ(file.writeBlock("content", 7), 7);
        file.close();
    }
    EXPECT_TRUE(VrFile::exists(full.c_str()));
    std::vector<std::string> names;
    // Asks the file system for the name it really stored. A name garbled the same way on each open
    // would still pass the exists check above.
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::u8string found = entry.path().filename().u8string();
        names.emplace_back(found.begin(), found.end());
    }
    // The whole list is compared, so the directory must hold this one file and nothing else.
    EXPECT_EQ(names, std::vector<std::string>{name});
    VrFile file(full.c_str());
    file.open(QIODevice::ModeRead);
    char read[16] = {};
    EXPECT_EQ(file.readBlock(read, sizeof read), 7);
    EXPECT_EQ(std::string(read, 7), "content");
}

} // namespace
