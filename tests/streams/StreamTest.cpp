// The binary stream: exact bytes of every value type in both byte orders,
// premature ends, corrupt lengths and counts, positions, and objects by class
// name with references.
#include "QBuffer.h"
#include "VrFile.h"
#include "VrFileStream.h"
#include "VrMemoryStream.h"
#include "VrNotFoundException.h"
#include "VrObject.h"
#include "VrStream.h"

#include "StreamTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

class StreamTest : public StreamsTest {};

// Returns the exact bytes that the callback writes in the given byte order. The stream is opened
// without a block, so it provides the memory itself.
Bytes saved(bool bigEndian, const std::function<void(VrStream&)>& save)
{
    VrMemoryStream stream;
    stream.open(VrStream::Saving);
    stream.setBigEndian(bigEndian);
    save(stream);
    // Copied before close(), after which data() no longer gives the block.
    Bytes bytes(stream.data(), stream.data() + stream.size());
    EXPECT_TRUE(stream.close());
    return bytes;
}

// One value type: how to save a sample, and whether loading gives it back.
struct ValueCase {
    const char* type;
    std::function<void(VrStream&)> save;
    // Reads one sample from the stream and tells whether it equals the saved one.
    std::function<bool(VrStream&)> loadsBack;
    // Expected bytes in each byte order. They are written out or derived in the test, not taken
    // from the stream, so an error made alike in saving and loading still shows.
    Bytes little;
    Bytes big;
};

// Builds the case for a single value. The big-endian bytes are the little-endian ones reversed:
// 0x1234 is 34 12 and becomes 12 34.
template <typename T>
ValueCase scalar(const char* type, T value, Bytes little)
{
    Bytes big(little.rbegin(), little.rend());
    return {type, [value](VrStream& s) { s << value; },
            [value](VrStream& s) {
                T read{};
                s >> read;
                // Compares the bits and not the values, because a NaN is not equal to itself and
                // its case could never pass with ==.
                return std::memcmp(&read, &value, sizeof(T)) == 0;
            },
            little, big};
}

// Builds the case for an array saved and loaded in one call. No count is written, so the loader
// has to know the number of elements.
template <typename T>
ValueCase array(const char* type, std::vector<T> values, Bytes little)
{
    Bytes big;
    // Reverses the bytes within each element but keeps the elements in order. For 02 01 04 03 with
    // two-byte elements, i = 0 takes reverse positions 2 to 4, giving 01 02, and i = 2 takes 0 to
    // 2, giving 03 04.
    for (size_t i = 0; i < little.size(); i += sizeof(T))
        big.insert(big.end(), little.rbegin() + long(little.size() - i - sizeof(T)),
                   little.rbegin() + long(little.size() - i));
    // The lambdas capture the vector by value, since they run long after this function has
    // returned.
    return {type, [values](VrStream& s) { s.save(values.data(), uint32_t(values.size())); },
            [values](VrStream& s) {
                std::vector<T> read(values.size());
                s.load(read.data(), uint32_t(read.size()));
                return std::memcmp(read.data(), values.data(), values.size() * sizeof(T)) == 0;
            },
            little, big};
}

std::vector<ValueCase> valueCases()
{
    // Most samples have bytes that differ from one another, so a wrong order cannot go unnoticed.
    // The count is loaded with an item size of 0 because no items follow it; with a larger size it
    // would be refused for lack of data.
    return {
        scalar("bool", true, {0x01}),
        scalar("char", 'A', {0x41}),
        scalar("int8_t", int8_t(-2), {0xFE}),
        scalar("uint8_t", uint8_t(0xC3), {0xC3}),
        scalar("int16_t", int16_t(-2), {0xFE, 0xFF}),
        scalar("uint16_t", uint16_t(0x1234), {0x34, 0x12}),
        scalar("int32_t", int32_t(-123456789), {0xEB, 0x32, 0xA4, 0xF8}),
        scalar("uint32_t", uint32_t(0x89ABCDEF), {0xEF, 0xCD, 0xAB, 0x89}),
        scalar("int64_t", int64_t(-2), {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        scalar("uint64_t", uint64_t(0x0102030405060708), {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}),
        scalar("float", 1.5f, {0x00, 0x00, 0xC0, 0x3F}),
        scalar("double", -0.1, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF}),
        scalar("float NaN", std::nanf(""), {0x00, 0x00, 0xC0, 0x7F}),
        {"VrString",
         [](VrStream& s) { s << VrString("abc"); },
         [](VrStream& s) {
             // The byte order applies to the four-byte length alone; the characters are the same
             // in both expectations.
             VrString read;
             s >> read;
             return read == "abc";
         },
         {0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63},
         {0x00, 0x00, 0x00, 0x03, 0x61, 0x62, 0x63}},
        {"empty VrString",
         [](VrStream& s) { s << VrString(); },
         [](VrStream& s) {
             // Starts non-empty so that loading a zero length has to clear it.
             VrString read("x");
             s >> read;
             return read.isEmpty();
         },
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"count",
         [](VrStream& s) { s.saveCount(2); },
         [](VrStream& s) { return s.loadCount(0) == 2; },
         {0x02, 0, 0, 0},
         {0, 0, 0, 0x02}},
        array("char[]", std::vector<char>{'h', 'i'}, {0x68, 0x69}),
        array("int8_t[]", std::vector<int8_t>{-1, 2}, {0xFF, 0x02}),
        array("uint8_t[]", std::vector<uint8_t>{1, 2, 3}, {0x01, 0x02, 0x03}),
        array("int16_t[]", std::vector<int16_t>{1, -1}, {0x01, 0x00, 0xFF, 0xFF}),
        array("uint16_t[]", std::vector<uint16_t>{0x0102, 0x0304}, {0x02, 0x01, 0x04, 0x03}),
        array("int32_t[]", std::vector<int32_t>{1, -2}, {0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}),
        array("uint32_t[]", std::vector<uint32_t>{0x01020304, 5}, {0x04, 0x03, 0x02, 0x01, 0x05, 0, 0, 0}),
        array("int64_t[]", std::vector<int64_t>{-1}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        array("uint64_t[]", std::vector<uint64_t>{1, 0x0200000000000000},
              {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}),
        array("float[]", std::vector<float>{1.0f, -2.0f}, {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}),
        array("double[]", std::vector<double>{1.0}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
    };
}

TEST_F(StreamTest, EveryValueTypeRoundTripsInBothByteOrders)
{
    for (const ValueCase& c : valueCases()) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + (big ? " big-endian" : " little-endian"));
            Bytes bytes = saved(big, c.save);
            EXPECT_EQ(bytes, big ? c.big : c.little);
            VrMemoryStream stream;
            stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
            stream.setBigEndian(big);
            EXPECT_TRUE(c.loadsBack(stream));
            // Loading must use up exactly the bytes that saving produced, or the next value in a
            // stream would be read from the wrong place.
            EXPECT_EQ(stream.position(), int64_t(bytes.size()));
            EXPECT_TRUE(stream.close());
        }
    }
}

// A long array crosses the chunks in which swapped values are written.
TEST_F(StreamTest, LongSwappedArraysRoundTrip)
{
    // 10000 values make 40000 bytes. The multiplication spreads the index over all four bytes of a
    // value, so misplaced bytes or elements show up.
    std::vector<uint32_t> values(10000);
    for (size_t i = 0; i < values.size(); i++)
        values[i] = uint32_t(i * 2654435761u);
    Bytes bytes = saved(true, [&](VrStream& s) { s.save(values.data(), uint32_t(values.size())); });
    ASSERT_EQ(bytes.size(), values.size() * 4);
    // In big-endian order the lowest byte of the last value comes last, at index 39999.
    EXPECT_EQ(bytes[4 * 9999 + 3], uint8_t(values[9999]));
    VrMemoryStream stream;
    stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    // Saved with setBigEndian(true) but loaded with swapBytes(true): on a little-endian machine
    // both mean the same.
    stream.swapBytes(true);
    std::vector<uint32_t> read(values.size());
    stream.load(read.data(), uint32_t(read.size()));
    EXPECT_EQ(read, values);
}

TEST_F(StreamTest, CStringIsWrittenAsItsCharactersOnly)
{
    // Neither a length nor a NUL is written, so such text cannot be read back as a VrString.
    EXPECT_EQ(saved(true, [](VrStream& s) { s << "abc"; }), bytesOf("abc"));
}

TEST_F(StreamTest, ShortReadThrowsOnABareStreamAndSetsStatusOnAnOpenOne)
{
    QBuffer twoBytes("\x01\x02", 2);
    twoBytes.open(QIODevice::ModeRead);
    // Without open() the stream has no status to collect errors in, so a short read throws. After
    // open() the same read sets the status instead and close() returns false. In both cases the
    // target keeps its 7.
    VrStream bare(&twoBytes);
    int32_t value = 7;
    EXPECT_EQ(ioErrorOf([&] { bare >> value; }), "Premature EOF encountered");
    EXPECT_EQ(value, 7);

    // Goes back to the first byte, so that the second stream meets the same two bytes whatever the
    // failed read took.
    twoBytes.at(0);
    VrStream opened(&twoBytes);
    ASSERT_TRUE(opened.open(VrStream::Loading));
    // A second open is turned down with false and leaves the stream usable. VrFileStream treats
    // the same mistake as fatal.
    EXPECT_FALSE(opened.open(VrStream::Loading));
    opened >> value;
    EXPECT_EQ(opened.status(), VrStream::StatusEnd);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(opened.close());
}

TEST_F(StreamTest, StoredLengthsAndCountsBeyondTheDataAreRefused)
{
    // The bytes hold NULs, so each string is given its length: 4 + 3 or 4 + 8. The literals are
    // split because a hex escape takes in all hex digits after it, and "\x7Fabc" would be one
    // escape. Lengths are read as unsigned, so FF FF FF FF is 4294967295. A count is multiplied by
    // the item size before the check: 3 items of 4 bytes need 12, and 8 are left.
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(VrStream&)> load;
        const char* message;
    } cases[] = {
        {"string length",
         std::string("\xF0\xFF\xFF\x7F"
                     "abc",
                     7),
         [](VrStream& s) {
             VrString t;
             s >> t;
         },
         "Stored string length 2147483632 exceeds the 3 bytes left in the stream"},
        {"negative string length",
         std::string("\xFF\xFF\xFF\xFF"
                     "abc",
                     7),
         [](VrStream& s) {
             VrString t;
             s >> t;
         },
         "Stored string length 4294967295 is more than a string can hold"},
        {"string length one too many",
         std::string("\x04\x00\x00\x00"
                     "abc",
                     7),
         [](VrStream& s) {
             VrString t;
             s >> t;
         },
         "Stored string length 4 exceeds the 3 bytes left in the stream"},
        {"count",
         std::string("\x00\x00\x00\x10"
                     "12345678",
                     12),
         [](VrStream& s) { s.loadCount(4); },
         "Stored count 268435456 needs 1073741824 bytes, but only 8 are left in the stream"},
        {"count of big items",
         std::string("\x03\x00\x00\x00"
                     "12345678",
                     12),
         [](VrStream& s) { s.loadCount(4); }, "Stored count 3 needs 12 bytes, but only 8 are left in the stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused length or count throws on an open stream too, unlike a plain short read, which
        // there only sets the status.
        for (bool opened : {false, true}) {
            QBuffer buffer(static_cast<const void*>(c.bytes.data()), int64_t(c.bytes.size()));
            buffer.open(QIODevice::ModeRead);
            VrStream stream(&buffer);
            if (opened)
                stream.open(VrStream::Loading);
            EXPECT_EQ(ioErrorOf([&] { c.load(stream); }), c.message);
        }
    }
}

// A pipe has no size to check against: strings arrive in steps and counts
// have a ceiling, so a huge stored length takes no more memory than the data.
TEST_F(StreamTest, PipesReadStringsInStepsAndBoundCounts)
{
    // The shell's printf turns the octal escapes into bytes: length 3 with "abc", then the count
    // 0x10000000, then the length 0x7FFFFFF0 with just "xyz" behind it.
    FILE* pipe = popen("printf '\\003\\000\\000\\000abc\\000\\000\\000\\020\\360\\377\\377\\177xyz'", "r");
    ASSERT_NE(pipe, nullptr);
    // Opens the read end of the pipe through its /proc entry, because VrFile is given a name and
    // not a FILE.
    VrFile input(("/proc/self/fd/" + std::to_string(fileno(pipe))).c_str());
    input.open(QIODevice::ModeRead);
    ASSERT_TRUE(input.isSequential());
    VrStream stream(&input);
    VrString text;
    stream >> text;
    EXPECT_EQ(text, "abc");
    // The refused count has still used up its four bytes, so the next read starts at the huge
    // length.
    EXPECT_EQ(ioErrorOf([&] { stream.loadCount(4); }),
              "Stored count 268435456 is beyond the 16777216 items a stream may hold");
    // With no size to compare against, the length itself is accepted and the error comes when the
    // data runs out after "xyz". The string keeps its old value although those three bytes were
    // read.
    EXPECT_EQ(ioErrorOf([&] { stream >> text; }), "Premature EOF encountered");
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(input.atEnd());
    input.close();
    pclose(pipe);
}

TEST_F(StreamTest, PositionCountsFromTheStartTheCurrentPlaceOrBackFromTheEnd)
{
    QBuffer buffer("0123456789", 10);
    buffer.open(QIODevice::ModeRead);
    VrStream stream(&buffer);
    char c = 0;
    // The second argument picks the origin: the start when left out, 1 for the current place, 2
    // for the end. Reading '4' at 4 leaves the position at 5, and 5 + 2 gives '7'. From the end
    // the offset is positive and counts backwards, so 10 - 3 is '7' again and the position ends at
    // 8.
    stream.position(4);
    stream >> c;
    EXPECT_EQ(c, '4');
    stream.position(2, 1);
    stream >> c;
    EXPECT_EQ(c, '7');
    stream.position(3, 2);
    stream >> c;
    EXPECT_EQ(c, '7');
    EXPECT_EQ(stream.position(), 8);
}

TEST_F(StreamTest, MemoryStreamNeverWritesPastTheCallersBlock)
{
    char block[6] = {};
    VrMemoryStream stream;
    ASSERT_TRUE(stream.open(VrStream::Saving, block, sizeof block));
    stream << int32_t(0x64636261);
    // The 8 in the message is where the write would end, 4 + 4, not its own size. The value is
    // refused as a whole: the two bytes that would still fit stay zero.
    EXPECT_EQ(ioErrorOf([&] { stream << int32_t(1); }), "Write of 8 bytes beyond the end of a buffer of 6 bytes");
    EXPECT_EQ(std::string(block, 4), "abcd");
    EXPECT_EQ(block[4], 0);
    // The refused write does not count as a failure of the stream, so close() still returns true.
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(stream.data(), nullptr);
}

TEST_F(StreamTest, FileStreamRoundTripAndErrors)
{
    std::string name = path("values.bin");
    {
        VrFileStream stream;
        ASSERT_TRUE(stream.open(name.c_str(), VrStream::Saving));
        // The types decide the size: 4 + 4 bytes for the string, 8 for the double and 2 for the
        // uint16_t make the 18 checked below.
        stream << VrString("text") << 2.5 << uint16_t(9);
        EXPECT_TRUE(stream.close());
    }
    EXPECT_EQ(std::filesystem::file_size(name), 18u);
    VrFileStream stream;
    ASSERT_TRUE(stream.open(name.c_str(), VrStream::Loading));
    VrString text;
    double number = 0;
    uint16_t small = 0;
    stream >> text >> number >> small;
    EXPECT_EQ(text, "text");
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(small, 9);
    EXPECT_TRUE(stream.close());

    std::string missing = path("missing.bin");
    ThrownError error = errorOf([&] { stream.open(missing.c_str(), VrStream::Loading); });
    EXPECT_EQ(error.code, VrNotFoundException::Code);
    // A failed open leaves the stream closed, not half open.
    EXPECT_FALSE(stream.isOpen());

    VrFileStream full;
    full.open("/dev/full", VrStream::Saving);
    // The error has to come from the insertion itself, not from a later close.
    EXPECT_TRUE(errorOf([&] { full << VrString("lost"); }).thrown);
}

// A small object with data of its own, and a link to another object.
class StreamPoint : public VrObject {
    VR_DECLARE(StreamPoint)
public:
    int32_t x = 0;
    // Not owned: deleting a point leaves its neighbour alone, so the tests delete each loaded
    // object themselves.
    StreamPoint* next = nullptr;
    void save(VrStream& stream) const override
    {
        // The base part goes first, then x, then the link. load() must follow the same order, as
        // nothing in the data marks the fields.
        VrObject::save(stream);
        stream << x;
        stream.saveObject(next);
    }
    void load(VrStream& stream) override
    {
        VrObject::load(stream);
        stream >> x;
        // In a cycle this meets a reference to an object whose own load() is still running, so the
        // stream must know an object before loading its content.
        stream.loadObject(next);
    }
};
VR_IMPLEMENT(StreamPoint, VrObject)

class StreamOther : public VrObject {
    // A class the stream knows but which is no StreamPoint, for the "unexpected class" case below.
    VR_DECLARE(StreamOther)
};
VR_IMPLEMENT(StreamOther, VrObject)

TEST_F(StreamTest, ObjectSavedTwiceIsWrittenOnceThenByReference)
{
    StreamPoint point;
    point.x = 0x11223344;
    Bytes bytes = saved(false, [&](VrStream& s) {
        s.saveObject(&point);
        s.saveObject(&point);
        s.saveObject(nullptr);
    });
    // A new object starts with the length of its class name including the NUL, 11 + 1 = 12, and a
    // reserved word of zero.
    Bytes expected = {12, 0, 0, 0, 0, 0, 0, 0};
    for (char c : std::string("StreamPoint"))
        expected.push_back(uint8_t(c));
    // After the name come its NUL, x in little-endian order and four zero bytes for the null link.
    // The second save is only 0x80000000, a reference with the top bit set and object number 0.
    // The last four zeros are the null pointer.
    expected.insert(expected.end(), {0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0});
    EXPECT_EQ(bytes, expected);

    VrMemoryStream stream;
    stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    StreamPoint* first = nullptr;
    StreamPoint* second = nullptr;
    // Starts non-null so that loading a null object has to overwrite it.
    VrObject* third = &point;
    stream.loadObject(first);
    stream.loadObject(second);
    stream.loadObject(third);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->x, 0x11223344);
    EXPECT_EQ(third, nullptr);
    EXPECT_TRUE(stream.close());
    // Both pointers lead to the same object, so it is deleted once.
    delete first;
}

TEST_F(StreamTest, CyclesComeBackAsOneObjectEach)
{
    StreamPoint a, b;
    a.x = 1;
    b.x = 2;
    // Saving a reaches b through its link, and the link of b leads back to a. That must be written
    // as a reference, or saving would never end.
    a.next = &b;
    b.next = &a;
    Bytes bytes = saved(true, [&](VrStream& s) { s.saveObject(&a); });
    VrMemoryStream stream;
    stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    stream.setBigEndian(true);
    StreamPoint* loaded = nullptr;
    stream.loadObject(loaded);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->next, nullptr);
    EXPECT_EQ(loaded->next->x, 2);
    EXPECT_EQ(loaded->next->next, loaded);
    // The neighbour goes first, because it is reached through the object deleted next.
    delete loaded->next;
    delete loaded;
}

TEST_F(StreamTest, MalformedObjectDataIsAFormatErrorOrRefused)
{
    // Takes the length explicitly, since the bytes contain NULs.
    auto name = [](const char* text, size_t length) { return std::string(text, length); };
    // Where message is null, the stream must record the given status without throwing. Otherwise
    // it must throw, and the status of 0 is not checked. The first word is a name length or, with
    // the top bit set, a reference: 0x101 is too long for a name, and 0x80000005 refers to an
    // object that was not loaded. "Name cut short" promises 12 bytes and has 3, so it ends as a
    // short read and not as a format error.
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* message;
    } cases[] = {
        {"tag too large", name("\x01\x01\x00\x00", 4), VrStream::StatusFormat, nullptr},
        {"unknown reference", name("\x05\x00\x00\x80", 4), VrStream::StatusFormat, nullptr},
        {"reserved word set",
         name("\x02\x00\x00\x00\x01\x00\x00\x00"
              "A\0",
              10),
         VrStream::StatusFormat, nullptr},
        {"name without NUL",
         name("\x02\x00\x00\x00\x00\x00\x00\x00"
              "AB",
              10),
         VrStream::StatusFormat, nullptr},
        {"name cut short",
         name("\x0C\x00\x00\x00\x00\x00\x00\x00"
              "Str",
              11),
         VrStream::StatusEnd, nullptr},
        {"unknown class",
         name("\x05\x00\x00\x00\x00\x00\x00\x00"
              "Nope\0",
              13),
         0, "Nope"},
        {"unexpected class",
         name("\x0C\x00\x00\x00\x00\x00\x00\x00"
              "StreamOther\0",
              20),
         0, "StreamOther"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VrMemoryStream stream;
        stream.open(VrStream::Loading, static_cast<const void*>(c.bytes.data()), int64_t(c.bytes.size()));
        StreamPoint* loaded = nullptr;
        if (c.message != nullptr) {
            // Looks for the class name anywhere in the message, so the rest of the wording is free
            // to change.
            EXPECT_NE(ioErrorOf([&] { stream.loadObject(loaded); }).find(c.message), std::string::npos);
        } else {
            stream.loadObject(loaded);
            EXPECT_EQ(stream.status(), c.status);
        }
        // Whichever way the load fails, the caller's pointer must not be left pointing at a
        // half-loaded object.
        EXPECT_EQ(loaded, nullptr);
    }
}

using StreamDeathTest = StreamTest;

// Googletest runs suites whose names end in DeathTest before the others, which is what the alias
// is for.
TEST_F(StreamDeathTest, MisuseOfDirectionsIsFatal)
{
    // In this style the child process starts the test program afresh and runs this test up to the
    // checked statement, instead of going on from a fork. The lines before each EXPECT_DEATH are
    // therefore executed again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VrMemoryStream stream;
    EXPECT_DEATH(stream.open(VrStream::Direction(3)), "VrStream::open: illegal stream direction.");
    // The failed open above happened in the child, so here the stream is still closed and can be
    // opened.
    stream.open(VrStream::Loading);
    EXPECT_DEATH(stream.saveObject(nullptr), "VrStream::saveObject: wrong stream direction.");
    stream.close();
    stream.open(VrStream::Saving);
    VrObject* object = nullptr;
    EXPECT_DEATH(stream.loadObject(object), "VrStream::loadObject: wrong stream direction.");

    std::string name = path("twice");
    VrFileStream file;
    file.open(name.c_str(), VrStream::Saving);
    EXPECT_DEATH(file.open(name.c_str(), VrStream::Saving), "VrFileStream::open: stream is already open.");
}

} // namespace
