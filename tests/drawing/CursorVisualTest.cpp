// Cursors from bits and stock shapes, the built-in cursors, and the screen's visual.
#include "DrawingFixture.h"

#include "VrCursor.h"
#include "VrVisual.h"

TEST(Cursor, PixelsFromSourceAndMaskBits)
{
    // 9 pixels wide: rows padded to two bytes, least significant bit leftmost.
    const uint8_t source[] = {0x01, 0x00, 0x00, 0x01};
    const uint8_t mask[] = {0x03, 0x00, 0x00, 0x01};
    VrCursor cursor(nullptr, source, mask, 9, 2, -4, 99);
    ASSERT_NE(cursor.getPixels(), nullptr);
    EXPECT_EQ(cursor.getPixels()[0], 0xFF000000u);       // source set: black
    EXPECT_EQ(cursor.getPixels()[1], 0xFFFFFFFFu);       // mask only: white
    EXPECT_EQ(cursor.getPixels()[2], 0u);                // no mask: transparent
    EXPECT_EQ(cursor.getPixels()[9 + 8], 0xFF000000u);   // second row, ninth pixel
    EXPECT_EQ(cursor.getHotX(), 0);
    EXPECT_EQ(cursor.getHotY(), 1);
    EXPECT_EQ(cursor.getShape(), uint32_t(CursorBitmap));
}

using CursorTest = DrawingTest;

TEST_F(CursorTest, CreatedCursorsAndTheirPixels)
{
    start();
    VrCursor stock(app.get(), CursorStockText);
    stock.create();
    EXPECT_TRUE(stock.isCreated());

    for (int which = 0; which < VrCursor::BuiltinCount; ++which) {
        std::unique_ptr<VrCursor> builtin(VrCursor::makeBuiltin(app.get(), which));
        EXPECT_LE(builtin->getWidth(), VrCursor::MaxSize);
        EXPECT_LT(builtin->getHotX(), builtin->getWidth());
        builtin->create();
        EXPECT_TRUE(builtin->isCreated()) << which;
        // The pixels go after create unless asked to stay.
        EXPECT_EQ(builtin->getPixels(), nullptr);
    }
    const uint8_t bits[32] = {0xFF};
    VrCursor kept(app.get(), bits, bits, 16, 16, 0, 0, CursorKeepPixels);
    kept.create();
    EXPECT_NE(kept.getPixels(), nullptr);
}

TEST_F(CursorTest, OversizedCursorIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    start();
    std::vector<uint8_t> bits(5 * 16, 0xFF);
    VrCursor wide(app.get(), bits.data(), bits.data(), 33, 16, 0, 0);
    EXPECT_DEATH(wide.create(), "VrCursor::create: cursor exceeds maximum size of 32x32 pixels");
}

TEST_F(CursorTest, TrueColourVisualOfTheScreen)
{
    start();
    VrVisual visual(app.get(), 0);
    visual.setMaxColors(1);
    EXPECT_EQ(visual.getMaxColors(), 2u);
    visual.create();
    // The test server is 24-bit true colour.
    EXPECT_EQ(visual.getType(), uint32_t(VisualTrueColor));
    EXPECT_EQ(visual.getDepth(), 24u);
    EXPECT_EQ(visual.getNumColors(), 16777216u);
    EXPECT_EQ(visual.getNumRed(), 256u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(visual.setMaxColors(50), "VrVisual::setMaxColors: visual already initialized.");
}
