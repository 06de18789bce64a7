// Images saved to and loaded from streams: options, the presence of pixels and the pixels,
// and sizes a stream cannot back.
#include "ImageTestSupport.h"
#include "VrIOException.h"
#include "VrMemoryStream.h"
#include "VrPNGImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<uint8_t> saved(const VrObject& object, bool swap, int32_t trailer = 0)
{
    VrMemoryStream stream;
    stream.swapBytes(swap);
    stream.open(VrStream::Saving);
    stream.saveObject(&object);
    stream << trailer;
    std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
    stream.close();
    return bytes;
}

// Loads one object and the trailer after it.
template <typename T>
std::unique_ptr<T> loaded(const std::vector<uint8_t>& bytes, bool swap, int32_t* trailer = nullptr)
{
    VrMemoryStream stream;
    stream.swapBytes(swap);
    stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    T* object = nullptr;
    stream.loadObject(object);
    std::unique_ptr<T> result(object);
    int32_t after = 0;
    stream >> after;
    if (trailer)
        *trailer = after;
    EXPECT_EQ(stream.status(), VrStream::StatusOk);
    stream.close();
    return result;
}

class ImageStream : public testing::TestWithParam<bool> {};

TEST_P(ImageStream, KeepsOptionsSizeAndPixels)
{
    const bool swap = GetParam();
    VrImage image(nullptr, nullptr, ImageOwned | ImageKeep, 3, 2);
    const std::vector<VrColour> pixels = {0x01020304, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x80808080};
    fillImage(image, pixels);

    int32_t trailer = 0;
    std::unique_ptr<VrImage> copy = loaded<VrImage>(saved(image, swap, 77), swap, &trailer);
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->className(), "VrImage");
    EXPECT_EQ(copy->getWidth(), 3);
    EXPECT_EQ(copy->getHeight(), 2);
    EXPECT_EQ(copy->getOptions(), uint32_t(ImageOwned | ImageKeep));
    EXPECT_EQ(pixelsOf(*copy), pixels);
    EXPECT_EQ(trailer, 77);
}

TEST_P(ImageStream, WithoutPixelsLoadsWithoutPixels)
{
    const bool swap = GetParam();
    VrImage image(nullptr, nullptr, ImageKeep, 4, 5);
    std::unique_ptr<VrImage> copy = loaded<VrImage>(saved(image, swap), swap);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->hasData());
    EXPECT_EQ(copy->getOptions(), uint32_t(ImageKeep));
    EXPECT_EQ(copy->getWidth(), 4);
}

// A PNG image keeps its pixels as PNG data inside the stream, and what follows is still read.
TEST_P(ImageStream, PNGImageStoresPNGData)
{
    const bool swap = GetParam();
    VrPNGImage image(nullptr, nullptr, 0, ImageOwned, 2, 2);
    const std::vector<VrColour> pixels = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
    fillImage(image, pixels);
    const std::vector<uint8_t> bytes = saved(image, swap, -5);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G'};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), signature, signature + 4), bytes.end());

    int32_t trailer = 0;
    std::unique_ptr<VrPNGImage> copy = loaded<VrPNGImage>(bytes, swap, &trailer);
    ASSERT_TRUE(copy);
    EXPECT_EQ(pixelsOf(*copy), pixels);
    EXPECT_EQ(trailer, -5);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ImageStream, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Swapped" : "Host"; });

// A stream that claims pixels it does not hold is refused before a buffer of that size is made.
TEST(ImageStreamRefusal, SizeBeyondTheDataIsAnIOError)
{
    VrImage image(nullptr, nullptr, 0, 50000, 50000);
    std::vector<uint8_t> bytes = saved(image, false);
    // The byte before the trailer says whether pixels follow.
    bytes[bytes.size() - 5] = 1;
    VrMemoryStream stream;
    stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    VrObject* object = nullptr;
    EXPECT_THROW(stream.loadObject(object), VrIOException);
    EXPECT_EQ(object, nullptr);
    stream.close();
}

} // namespace
