// The pixel operations on small images without a display: each case gives the size and pixels
// before and after.
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One operation with its image before and after. Pixels are listed row by row from the top, so
// each list must hold width times height values for its own size.
struct OpCase {
    // The name becomes the last part of the test's name, so it must be unique within its group and
    // consist of letters, digits and underscores.
    std::string name;
    int32_t width, height;
    std::vector<VrColour> before;
    std::function<void(VrImage&)> operation;
    int32_t newWidth, newHeight;
    std::vector<VrColour> after;
};

// GoogleTest finds this operator through the type's namespace and prints the case by name instead
// of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const OpCase& c) { return out << c.name; }

// For example, cropping a 2 x 2 image from (-1, -1) to a size of 3 x 3 gives a top row of F F F,
// then F 1 2 and F 3 4.
const VrColour F = makeColour(9, 9, 9, 255);  // the fill colour of crops and shears
// The room a shear adds is its amount divided by 256, rounded up: 256 widens by 1 column, 600 by
// 3, and -300 adds 2 rows.
const VrColour Black = makeColour(0, 0, 0, 255);

// Distinct values show where each pixel went. They start at 1 so that a moved pixel is never
// mistaken for one left at zero.
std::vector<VrColour> numbered(int n)
{
    std::vector<VrColour> pixels;
    for (int i = 1; i <= n; i++)
        pixels.push_back(VrColour(i));
    return pixels;
}

class ImageOps : public testing::TestWithParam<OpCase> {};

// Tracing rotate90: 1 2 3 over 4 5 6 becomes the rows 3 6, 2 5 and 1 4, a quarter turn
// counter-clockwise. Tracing nearestHalves: of two rows of four, the result takes columns 1 and 3
// of row 1, counted from 0, which are 6 and 8.
TEST_P(ImageOps, GivesTheExpectedPixels)
{
    const OpCase& c = GetParam();
    // The image owns its buffer, so an operation may replace it with one of another size.
    VrImage image(nullptr, nullptr, ImageOwned, c.width, c.height);
    fillImage(image, c.before);
    c.operation(image);
    // The size is checked besides the pixels because a 2 x 3 and a 3 x 2 result can hold the same
    // list.
    EXPECT_EQ(image.getWidth(), c.newWidth);
    EXPECT_EQ(image.getHeight(), c.newHeight);
    EXPECT_EQ(pixelsOf(image), c.after);
}

// Pixels numbered 1.. row by row: a 3 x 2 image is 1 2 3 over 4 5 6.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ImageOps,
    testing::Values(
        OpCase{"rotate90", 3, 2, numbered(6), [](VrImage& i) { i.rotate(90); }, 2, 3, {3, 6, 2, 5, 1, 4}},
        OpCase{"rotate270", 3, 2, numbered(6), [](VrImage& i) { i.rotate(270); }, 2, 3, {4, 1, 5, 2, 6, 3}},
        OpCase{"rotateMinus90", 3, 2, numbered(6), [](VrImage& i) { i.rotate(-90); }, 2, 3, {4, 1, 5, 2, 6, 3}},
        OpCase{"rotateMinus450", 3, 2, numbered(6), [](VrImage& i) { i.rotate(-450); }, 2, 3, {4, 1, 5, 2, 6, 3}},
        OpCase{"rotate180", 3, 2, numbered(6), [](VrImage& i) { i.rotate(180); }, 3, 2, {6, 5, 4, 3, 2, 1}},
        OpCase{"rotate360", 3, 2, numbered(6), [](VrImage& i) { i.rotate(360); }, 3, 2, numbered(6)},
        // A one-pixel strip turns too.
        OpCase{"rotateColumn90", 1, 3, numbered(3), [](VrImage& i) { i.rotate(90); }, 3, 1, {1, 2, 3}},
        OpCase{"rotateColumn270", 1, 3, numbered(3), [](VrImage& i) { i.rotate(270); }, 3, 1, {3, 2, 1}},
        OpCase{"mirrorHorizontal", 3, 2, numbered(6), [](VrImage& i) { i.mirror(true, false); }, 3, 2,
               {3, 2, 1, 6, 5, 4}},
        OpCase{"mirrorVertical", 3, 2, numbered(6), [](VrImage& i) { i.mirror(false, true); }, 3, 2,
               {4, 5, 6, 1, 2, 3}},
        OpCase{"mirrorBoth", 3, 2, numbered(6), [](VrImage& i) { i.mirror(true, true); }, 3, 2, {6, 5, 4, 3, 2, 1}},
        OpCase{"cropAroundTopLeft", 2, 2, numbered(4), [](VrImage& i) { i.crop(-1, -1, 3, 3, F); }, 3, 3,
               {F, F, F, F, 1, 2, F, 3, 4}},
        OpCase{"cropInside", 3, 2, numbered(6), [](VrImage& i) { i.crop(1, 1, 2, 1, F); }, 2, 1, {5, 6}},
        OpCase{"cropPastBottomRight", 2, 2, numbered(4), [](VrImage& i) { i.crop(1, 1, 2, 2, F); }, 2, 2,
               {4, F, F, F}},
        OpCase{"nearestDoubles", 2, 1, {10, 20}, [](VrImage& i) { i.scale(4, 1, 0); }, 4, 1, {10, 10, 20, 20}},
        OpCase{"nearestHalves", 4, 2, numbered(8), [](VrImage& i) { i.scale(2, 1, 0); }, 2, 1, {6, 8}},
        OpCase{"nearestSameSize", 2, 1, {10, 20}, [](VrImage& i) { i.scale(2, 1, 0); }, 2, 1, {10, 20}}),
    [](const testing::TestParamInfo<OpCase>& info) { return info.param.name; });

// These cases compute new values, so rounding matters. In boxTwoToThree the middle pixel covers
// equal parts of both sources and 127.5 is cut to 127, whereas the middle of the horizontal
// gradient from 0 to 255 rounds to 128. In blendHalf, 200 * 128 / 255 and 200 * 127 / 255 both
// round to 100. Fading mixes the fourth component too, while blending keeps the image's own.
INSTANTIATE_TEST_SUITE_P(
    Filters, ImageOps,
    testing::Values(
        OpCase{"boxFourToTwo", 4, 1, reds({0, 0, 255, 255}), [](VrImage& i) { i.scale(2, 1, 1); }, 2, 1,
               reds({0, 255})},
        // Overlaps of two and one units, divided by the three units of a target pixel.
        OpCase{"boxThreeToTwo", 3, 1, reds({0, 90, 180}), [](VrImage& i) { i.scale(2, 1, 1); }, 2, 1,
               reds({30, 150})},
        OpCase{"boxTwoToThree", 2, 1, reds({0, 255}), [](VrImage& i) { i.scale(3, 1, 1); }, 3, 1,
               reds({0, 127, 255})},
        OpCase{"boxColumns", 1, 4, reds({0, 0, 255, 255}), [](VrImage& i) { i.scale(1, 2, 1); }, 1, 2,
               reds({0, 255})},
        OpCase{"fill", 2, 1, {1, 2}, [](VrImage& i) { i.fill(F); }, 2, 1, {F, F}},
        OpCase{"fadeFull", 2, 1, {makeColour(255, 0, 7, 255), makeColour(1, 2, 3, 4)},
               [](VrImage& i) { i.fade(makeColour(100, 100, 100, 100), 255); }, 2, 1,
               {makeColour(255, 0, 7, 255), makeColour(1, 2, 3, 4)}},
        OpCase{"fadeNone", 1, 1, {makeColour(255, 0, 7, 255)},
               [](VrImage& i) { i.fade(makeColour(100, 101, 102, 103), 0); }, 1, 1, {makeColour(100, 101, 102, 103)}},
        OpCase{"fadeHalf", 1, 1, {makeColour(255, 0, 255, 255)}, [](VrImage& i) { i.fade(0, 128); }, 1, 1,
               {makeColour(128, 0, 128, 128)}},
        OpCase{"blendTransparent", 1, 1, {makeColour(200, 10, 20, 0)},
               [](VrImage& i) { i.blend(makeColour(1, 2, 3, 255)); }, 1, 1, {makeColour(1, 2, 3, 0)}},
        OpCase{"blendOpaque", 1, 1, {makeColour(200, 10, 20, 255)},
               [](VrImage& i) { i.blend(makeColour(1, 2, 3, 255)); }, 1, 1, {makeColour(200, 10, 20, 255)}},
        // Both signs of the difference: rounding must not depend on it.
        OpCase{"blendHalf", 1, 1, {makeColour(200, 0, 100, 128)},
               [](VrImage& i) { i.blend(makeColour(0, 200, 100, 255)); }, 1, 1, {makeColour(100, 100, 100, 128)}},
        OpCase{"horizontalGradient", 3, 2, numbered(6), [](VrImage& i) { i.horizontalGradient(red(0), red(255)); },
               3, 2, reds({0, 128, 255, 0, 128, 255})},
        OpCase{"verticalGradient", 2, 3, numbered(6), [](VrImage& i) { i.verticalGradient(red(255), red(0)); }, 2,
               3, reds({255, 255, 128, 128, 0, 0})},
        OpCase{"cornerGradient", 3, 2, numbered(6),
               [](VrImage& i) { i.gradient(red(0), red(254), red(100), red(200)); }, 3, 2,
               reds({0, 127, 254, 100, 150, 200})},
        OpCase{"gradientNeedsTwoRows", 3, 1, numbered(3),
               [](VrImage& i) { i.horizontalGradient(red(0), red(255)); }, 3, 1, numbered(3)}),
    [](const testing::TestParamInfo<OpCase>& info) { return info.param.name; });

// Shears on red values 100 and 200 over a black fill: the slant runs from about one pixel at the
// top to none at the bottom (positive) or the other way round (negative).
INSTANTIATE_TEST_SUITE_P(
    Shears, ImageOps,
    testing::Values(
        OpCase{"xshearNone", 2, 2, reds({100, 200, 100, 200}), [](VrImage& i) { i.xshear(0, Black); }, 2, 2,
               reds({100, 200, 100, 200})},
        OpCase{"xshearPositive", 2, 2, reds({100, 200, 100, 200}), [](VrImage& i) { i.xshear(256, Black); }, 3, 2,
               reds({0, 100, 199, 100, 200, 0})},
        OpCase{"xshearNegative", 2, 2, reds({100, 200, 100, 200}), [](VrImage& i) { i.xshear(-256, Black); }, 3,
               2, reds({100, 200, 0, 0, 100, 199})},
        OpCase{"yshearPositive", 2, 2, reds({100, 100, 200, 200}), [](VrImage& i) { i.yshear(256, Black); }, 2, 3,
               reds({0, 100, 100, 200, 199, 0})},
        // One row has no slope: it stays in place and the new room is fill.
        OpCase{"xshearOneRow", 2, 1, reds({100, 200}), [](VrImage& i) { i.xshear(600, Black); }, 5, 1,
               reds({100, 200, 0, 0, 0})},
        OpCase{"yshearOneColumn", 1, 1, reds({100}), [](VrImage& i) { i.yshear(-300, Black); }, 1, 3,
               reds({100, 0, 0})}),
    [](const testing::TestParamInfo<OpCase>& info) { return info.param.name; });

TEST(ImageWithoutPixels, GeometryOperationsOnlyResize)
{
    // Without ImageOwned and without data the image has a size but no buffer, and the operations
    // below must not touch pixels.
    VrImage image(nullptr, nullptr, 0, 3, 2);
    EXPECT_FALSE(image.hasData());
    image.rotate(90);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 3);
    // The size goes from 2 x 3 to 5 x 4 here and to 7 x 1 by the scaling.
    image.crop(0, 0, 5, 4);
    image.scale(7, 1, 1);
    // A shear of 512 is two units of 256, so the width grows from 7 to 9 and the height stays 1.
    image.xshear(512);
    EXPECT_EQ(image.getWidth(), 9);
    EXPECT_EQ(image.getHeight(), 1);
    EXPECT_FALSE(image.hasData());
}

TEST(ImageOwnership, FollowsTheOptions)
{
    std::vector<VrColour> caller = numbered(4);
    {
        // Not owned: the caller's buffer is used as it is and survives the image.
        VrImage image(nullptr, nullptr, 0, 2, 2);
        // Passing no ownership flag leaves the buffer with the caller, who must keep it alive
        // while the image uses it.
        image.setData(caller.data(), 0);
        EXPECT_EQ(image.getData(), caller.data());
        EXPECT_EQ(image.getOptions() & ImageOwned, 0u);
        image.mirror(true, false);
        // The mirror works in place, so it is the caller's own vector that changes: 1 2 over 3 4
        // becomes 2 1 over 4 3.
        EXPECT_EQ(caller, (std::vector<VrColour>{2, 1, 4, 3}));
        // A size change moves the pixels into a buffer of the image's own.
        image.resize(3, 3);
        // From here on the image no longer depends on the caller's buffer, and the ownership flag
        // is set although nobody passed it.
        EXPECT_NE(image.getData(), caller.data());
        EXPECT_NE(image.getOptions() & ImageOwned, 0u);
    }
    {
        // Owned: freed by the image (AddressSanitizer reports a leak otherwise).
        VrImage image(nullptr, nullptr, 0, 1, 1);
        // The size is given along with the pixels and must match the allocation: 3 * 2 = 6. The
        // array comes from new[] because the image takes over its release.
        image.setData(new VrColour[6](), ImageOwned, 3, 2);
        EXPECT_EQ(image.getWidth(), 3);
        EXPECT_NE(image.getOptions() & ImageOwned, 0u);
        // Null pixels are never owned.
        image.setData(nullptr, ImageOwned);
        // The flag is dropped even though the call passes it, so the options never claim a buffer
        // that does not exist.
        EXPECT_EQ(image.getOptions() & ImageOwned, 0u);
    }
    // A new owned image starts zeroed, so nothing stale is ever saved.
    VrImage made(nullptr, nullptr, ImageOwned, 2, 2);
    // Nothing has been written to this image, so the four zeros come from its construction.
    EXPECT_EQ(pixelsOf(made), std::vector<VrColour>(4, 0));
}

TEST(ImageRotate, OtherAnglesOnlyWarn)
{
    VrImage image(nullptr, nullptr, ImageOwned, 3, 2);
    fillImage(image, numbered(6));
    // Capturing has to start before the call that warns. Fetching the text also ends the capture,
    // so later output goes to the real stream again.
    testing::internal::CaptureStderr();
    image.rotate(45);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("VrImage::rotate: rotation by 45 degrees not implemented."), std::string::npos) << warning;
    // An angle that is not a multiple of 90 leaves size and pixels as they were, and the program
    // carries on.
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(pixelsOf(image), numbered(6));
}

// A rectangle may reach beyond the image, as the crop cases above do, but it must share at least
// one pixel with it.
TEST(ImageCropDeath, RectangleOutsideTheImageIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VrImage image(nullptr, nullptr, ImageOwned, 2, 2);
    // Columns run from 0 to 1, so a left edge of 2 starts just past the last one.
    EXPECT_DEATH(image.crop(2, 0, 1, 1), "VrImage::crop: bad arguments.");
    // Three columns from -3 cover -3 to -1 and end just before column 0.
    EXPECT_DEATH(image.crop(-3, 0, 3, 1), "VrImage::crop: bad arguments.");
}

} // namespace
