// Saving and loading scene objects: the exact byte layout of shapes and vertex sets, round trips
// through the class registry in both byte orders, and stored counts checked against the data.
#include "VrGLGroup.h"
#include "VrGLLine.h"
#include "VrGLPoint.h"
#include "VrGLShape.h"
#include "VrGLVertices.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Saved bytes pass between the helpers as plain vectors, each helper opening a stream of its own.
// A test can therefore edit the bytes between saving and loading, and no stream state carries
// over.
class SceneSerialisation : public testing::Test {
protected:
    // TearDown leaves the level entered here. gtest runs TearDown even after a failed ASSERT has
    // ended the test body, so the two calls stay paired.
    void SetUp() override { enterTryLevel(__FILE__, __LINE__); }
    void TearDown() override { leaveTryLevel(); }

    // The object's own data, without the class record in front.
    static std::vector<uint8_t> dataOf(const VrObject& object)
    {
        VrMemoryStream stream;
        EXPECT_TRUE(stream.open(VrStream::Saving));
        object.save(stream);
        // The bytes are copied before close, so the result depends neither on what closing does to
        // the buffer nor on the stream's lifetime.
        std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
        EXPECT_TRUE(stream.close());
        return bytes;
    }

    // Saves through saveObject, which puts the class record in front, so that loadRecord can
    // create the object without being told its class. Both calls need the same swap value.
    static std::vector<uint8_t> recordOf(const VrObject* object, bool swap)
    {
        VrMemoryStream stream;
        stream.swapBytes(swap);
        EXPECT_TRUE(stream.open(VrStream::Saving));
        stream.saveObject(object);
        std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
        EXPECT_TRUE(stream.close());
        return bytes;
    }

    template <typename T>
    static std::unique_ptr<T> loadRecord(const std::vector<uint8_t>& bytes, bool swap)
    {
        VrMemoryStream stream;
        stream.swapBytes(swap);
        EXPECT_TRUE(stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
        // Starts as null, so a load that stores nothing gives an empty unique_ptr, which the
        // caller must test before use. Otherwise the caller owns the new object.
        T* object = nullptr;
        stream.loadObject(object);
        stream.close();
        return std::unique_ptr<T>(object);
    }

    // Loads the object's data into it and answers the message of the error it raised, or the
    // status the stream recorded; empty when all went well.
    static std::string loadError(VrObject& object, const std::vector<uint8_t>& bytes)
    {
        VrMemoryStream stream;
        EXPECT_TRUE(stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
        // Covers just the I/O error; an exception of another type leaves this helper and fails the
        // test.
        try {
            object.load(stream);
        } catch (const VrIOException& error) {
            return error.message().text();
        }
        // A bad status becomes non-empty text too, so callers need only test for emptiness,
        // whichever way the load failed.
        return stream.status() == VrStream::StatusOk ? std::string() : "status " + std::to_string(stream.status());
    }
};

TEST_F(SceneSerialisation, ShapesAndVertexSetsWriteTheirFieldsInOrder)
{
    // The size is 43 * 4 + 4 + 4 + 3 = 183 bytes: options at 172, tip length at 176, characters
    // from 180. The characters end the data, with no terminating zero.
    VrGLShape shape(1, 2, 3, ShapeDrawLines);
    shape.setTip("abc");
    const std::vector<uint8_t> shapeBytes = dataOf(shape);
    // 43 floats (position, two materials, range), options, tip length, three characters.
    ASSERT_EQ(shapeBytes.size(), 183u);
    float y = 0, shininess = 0;
    uint32_t options = 0, tipLength = 0;
    std::memcpy(&y, shapeBytes.data() + 4, 4);
    // Three position floats and the sixteen colour floats of the first material come before its
    // shininess, which puts it at byte 76. The test sets no material, so 30 is the default.
    std::memcpy(&shininess, shapeBytes.data() + (3 + 16) * 4, 4);
    std::memcpy(&options, shapeBytes.data() + 43 * 4, 4);
    std::memcpy(&tipLength, shapeBytes.data() + 44 * 4, 4);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(shininess, 30.0f);
    EXPECT_EQ(options, uint32_t(ShapeDrawLines));
    EXPECT_EQ(tipLength, 3u);
    EXPECT_EQ(std::memcmp(shapeBytes.data() + 180, "abc", 3), 0);

    const VrVector3 points[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // The tip is empty here, so the count follows directly at 180. Nine floats fill 184 to 219,
    // the point size is at 220 and the colour takes 224 to 239. That makes 240 and leaves no room
    // for the line width of 2.
    VrGLVertices vertices(0, 0, 0, VerticesPoints, points, 3, 5, 2);
    const std::vector<uint8_t> vertexBytes = dataOf(vertices);
    // The shape part (180), the count, nine floats, the point size and the colour.
    ASSERT_EQ(vertexBytes.size(), 240u);
    uint32_t count = 0;
    float lastZ = 0, pointSize = 0;
    std::memcpy(&count, vertexBytes.data() + 180, 4);
    // The ninth float is the z of the third vertex, at 184 + 32 = 216.
    std::memcpy(&lastZ, vertexBytes.data() + 184 + 8 * 4, 4);
    std::memcpy(&pointSize, vertexBytes.data() + 220, 4);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(lastZ, 9.0f);
    EXPECT_EQ(pointSize, 5.0f);
}

TEST_F(SceneSerialisation, ObjectsComeBackThroughTheirClassNamesInEitherByteOrder)
{
    // The same setting goes to the writer and the reader, so the values must come out equal
    // whether or not the bytes were swapped on the way.
    for (bool swap : {false, true}) {
        const VrVector3 points[] = {{1, 2, 3}, {-4, 5, 6}};
        // The values differ from the defaults, so a field lost in the data shows up. The line
        // width 5 and the generator are set for the opposite reason: finding 1 and null after the
        // load proves that they were not stored.
        auto* vertices = new VrGLVertices(1, 1, 1, VerticesPoints | VerticesLines, points, 2, 7, 5);
        vertices->setColour({0.1f, 0.2f, 0.3f, 0.4f});
        vertices->setColourGenerator(&VrGLVertices::darkerColourGenerator, nullptr);
        vertices->setTip("series");
        VrGLGroup scene;
        scene.append(new VrGLPoint(1, 2, 3));
        scene.append(new VrGLLine({0, 0, 1}, {0, 2, 1}));
        scene.append(vertices);

        std::unique_ptr<VrGLGroup> copy = loadRecord<VrGLGroup>(recordOf(&scene, swap), swap);
        ASSERT_TRUE(copy);
        ASSERT_EQ(copy->count(), 3);
        auto* point = dynamic_cast<VrGLPoint*>(copy->child(0));
        auto* line = dynamic_cast<VrGLLine*>(copy->child(1));
        auto* loaded = dynamic_cast<VrGLVertices*>(copy->child(2));
        // A wrong class or order makes one of the casts null; the test stops here instead of
        // reading through it.
        ASSERT_TRUE(point && line && loaded);
        EXPECT_EQ(point->position, VrVector3(1, 2, 3));
        EXPECT_EQ(line->to.position, VrVector3(0, 2, 1));
        ASSERT_EQ(loaded->vertexCount(), 2u);
        EXPECT_NE(loaded->vertices(), points) << "the loaded set draws from an array of its own";
        EXPECT_EQ(loaded->vertices()[1], VrVector3(-4, 5, 6));
        EXPECT_EQ(loaded->pointSize(), 7.0f);
        EXPECT_EQ(loaded->colour(), VrFloatColour(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_EQ(loaded->position(), VrVector3(1, 1, 1));
        EXPECT_EQ(loaded->options(), uint32_t(VerticesPoints | VerticesLines));
        EXPECT_STREQ(loaded->tip().text(), "series");
        // Neither the line width nor the generator is part of the data.
        EXPECT_EQ(loaded->lineWidth(), 1.0f);
        EXPECT_EQ(loaded->colourGenerator(), nullptr);
    }
}

TEST_F(SceneSerialisation, AGroupLoadReplacesItsChildrenAndDropsNullEntries)
{
    VrGLGroup saved;
    // The null entry goes in first, so dropping it also moves the point from index 1 to index 0 in
    // the loaded group.
    saved.append(nullptr);
    saved.append(new VrGLPoint(4, 5, 6));
    const std::vector<uint8_t> bytes = dataOf(saved);

    VrGLGroup target;
    // This line must be gone after the load. A count of 1 covers both rules, since keeping either
    // the old child or the null entry would give 2.
    target.append(new VrGLLine);
    VrMemoryStream stream;
    ASSERT_TRUE(stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
    target.load(stream);
    EXPECT_TRUE(stream.close());
    ASSERT_EQ(target.count(), 1);
    ASSERT_NE(dynamic_cast<VrGLPoint*>(target.child(0)), nullptr);
    EXPECT_EQ(target.boundingBox(), VrBox3({4, 5, 6}, {4, 5, 6}));
}

TEST_F(SceneSerialisation, StoredCountsBeyondTheDataAreRefusedBeforeAllocating)
{
    const VrVector3 points[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    VrGLVertices vertices(0, 0, 0, VerticesPoints, points, 3, 5, 2);
    std::vector<uint8_t> bytes = dataOf(vertices);

    // The full data has 56 bytes after the count. In 32 bits, 12 * 0x15555556 = 2^32 + 8 wraps to
    // 8, which would seem to fit. Four vertices take 48 bytes, which do fit, but leave 8 for the
    // 20 of point size and colour. Cutting at 200 leaves 16 bytes for vertices that need 36.
    struct Case {
        uint32_t count;
        size_t keep;
    } cases[] = {
        {0xFFFFFFFFu, bytes.size()},  // 12 × count overflows 32 bits
        {0x15555556u, bytes.size()},  // 12 × count wraps to a small number
        {4, bytes.size()},            // one vertex more than the data holds
        {3, 200},                     // the data ends inside the vertices
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> corrupt(bytes.begin(), bytes.begin() + long(c.keep));
        // Offset 180 holds the count only because the tip is empty; a tip would push it back by
        // its length.
        std::memcpy(corrupt.data() + 180, &c.count, 4);
        const VrVector3 kept[] = {{1, 1, 1}};
        // The target's own array and its point size of 3, against 5 in the data, make a partly
        // applied load visible.
        VrGLVertices target(0, 0, 0, VerticesPoints, kept, 1, 3, 1);
        EXPECT_FALSE(loadError(target, corrupt).empty()) << c.count << " " << c.keep;
        // Compares addresses, not values: the target must still point at the caller's array.
        EXPECT_EQ(target.vertices(), kept) << "a failed load leaves the vertices as they were";
        EXPECT_EQ(target.pointSize(), 3.0f);
    }

    VrGLShape shape;
    shape.setTip("abc");
    std::vector<uint8_t> shapeBytes = dataOf(shape);
    const uint32_t longTip = 1000;
    // The tip length sits at 176, after 43 floats and the options. It now claims 1000 characters
    // where three bytes follow.
    std::memcpy(shapeBytes.data() + 176, &longTip, 4);
    VrGLShape target;
    EXPECT_FALSE(loadError(target, shapeBytes).empty());
}

}  // namespace
