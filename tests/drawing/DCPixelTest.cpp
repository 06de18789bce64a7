// Pixel-exact drawing in a small window: rectangles, lines, arcs, every raster function,
// stipples, clipping, XOR boxes and text, read back from the server with XGetImage.
#include "DrawingFixture.h"

#include "VrDCWindow.h"
#include "VrFont.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>

#include <cstring>

namespace {

constexpr VrColour Red = 0xFF0000FFu;

}

class DCPixelTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        start();
        target = window();
    }

    VrWindow* target = nullptr;
};

TEST_F(DCPixelTest, FillCoversWByHAndOutlineCoversOneMore)
{
    {
        VrDCWindow dc(target);
        dc.setForeground(Red);
        dc.fillRectangle(0, 0, 10, 10);
        dc.setForeground(Black);
        dc.drawRectangle(20, 20, 10, 10);
        // Figures of no size draw nothing, instead of reaching the server as 65535 wide.
        dc.fillRectangle(40, 40, -1, 5);
        dc.fillRectangle(40, 40, 5, 0);
    }
    VrTestPixels pixels = read(target);
    EXPECT_EQ(pixels.count(Red), 100);
    EXPECT_EQ(pixels.bounds(Red), (VrTestPixels::Box{0, 0, 10, 10}));
    EXPECT_EQ(pixels.count(Black), 40);
    EXPECT_EQ(pixels.bounds(Black), (VrTestPixels::Box{20, 20, 11, 11}));
    EXPECT_EQ(pixels.at(25, 25), White);
}

TEST_F(DCPixelTest, LinesIncludeBothEnds)
{
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        dc.drawLine(2, 5, 12, 5);
        dc.drawLine(20, 20, 29, 29);
        const VrPoint relative[] = {{40, 40}, {5, 0}, {0, 5}};
        dc.drawLinesRel(relative, 3);
    }
    VrTestPixels pixels = read(target);
    EXPECT_EQ(pixels.bounds(Black).width, 64 - 2 - (64 - 46));
    for (int x = 2; x <= 12; ++x)
        EXPECT_EQ(pixels.at(x, 5), Black) << x;
    EXPECT_EQ(pixels.at(1, 5), White);
    EXPECT_EQ(pixels.at(13, 5), White);
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(pixels.at(20 + i, 20 + i), Black) << i;
    // The relative polyline: (40,40) to (45,40) to (45,45).
    EXPECT_EQ(pixels.at(42, 40), Black);
    EXPECT_EQ(pixels.at(45, 43), Black);
    EXPECT_EQ(pixels.at(42, 43), White);
    EXPECT_EQ(pixels.count(Black), 11 + 10 + 11);
}

TEST_F(DCPixelTest, LongPolylinesAreDrawnToTheirEnd)
{
    // More points than one request of the server holds: the last ones are drawn too.
    std::vector<VrPoint> points(20000);
    for (int k = 1; k <= 9; ++k)
        points[points.size() - 10 + size_t(k)] = VrPoint{int16_t(7 * k), int16_t(7 * k)};
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        dc.drawLines(points.data(), uint32_t(points.size()));
    }
    VrTestPixels pixels = read(target);
    EXPECT_EQ(pixels.at(30, 30), Black);
    EXPECT_EQ(pixels.at(63, 63), Black);
    EXPECT_EQ(pixels.count(Black), 64);
}

TEST_F(DCPixelTest, ArcsInSixtyFourthsOfADegreeCounterClockwise)
{
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        // A quarter from 0 to 90 degrees: the upper right of the box only.
        dc.drawArc(0, 0, 30, 30, 0, 90 * 64);
        // A zero extent draws nothing.
        dc.drawArc(32, 32, 30, 30, 45 * 64, 0);
    }
    VrTestPixels quarter = read(target);
    VrTestPixels::Box inked = quarter.bounds(Black);
    ASSERT_GT(inked.width, 0);
    EXPECT_GE(inked.x, 15);
    EXPECT_LE(inked.y + inked.height - 1, 15);
    EXPECT_EQ(quarter.at(30, 15), Black);  // the start, on the positive x axis
    EXPECT_EQ(quarter.at(15, 0), Black);   // the end, straight up
    EXPECT_EQ(quarter.bounds(Black), (VrTestPixels::Box{15, 0, 16, 16}));

    // The same figures through the server's own calls on a second window give the same pixels.
    VrWindow* reference = window(100, 10);
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        dc.fillArc(2, 34, 24, 20, 30 * 64, 200 * 64);
        dc.fillChord(34, 34, 24, 20, -45 * 64, 270 * 64);
        dc.drawEllipse(34, 2, 20, 12);
    }
    Display* display = peer.display();
    GC gc = XCreateGC(display, Window(reference->id()), 0, nullptr);
    XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
    XDrawArc(display, Window(reference->id()), gc, 0, 0, 30, 30, 0, 90 * 64);
    XSetArcMode(display, gc, ArcPieSlice);
    XFillArc(display, Window(reference->id()), gc, 2, 34, 24, 20, 30 * 64, 200 * 64);
    XSetArcMode(display, gc, ArcChord);
    XFillArc(display, Window(reference->id()), gc, 34, 34, 24, 20, -45 * 64, 270 * 64);
    XDrawArc(display, Window(reference->id()), gc, 34, 2, 20, 12, 0, 360 * 64);
    XFreeGC(display, gc);
    VrTestPixels ours = read(target), theirs = read(reference);
    EXPECT_EQ(ours.colours, theirs.colours);
}

TEST_F(DCPixelTest, RoundRectangleCornersAreClampedToHalf)
{
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        dc.fillRoundRectangle(0, 0, 20, 10, 50, 50);
    }
    VrTestPixels pixels = read(target);
    // Corners of half the size make the ends round: the corner pixels stay clear, the middle
    // of each edge is filled.
    EXPECT_EQ(pixels.bounds(Black), (VrTestPixels::Box{0, 0, 20, 10}));
    EXPECT_EQ(pixels.at(0, 0), White);
    EXPECT_EQ(pixels.at(19, 9), White);
    EXPECT_EQ(pixels.at(10, 0), Black);
    EXPECT_EQ(pixels.at(0, 5), Black);
}

TEST_F(DCPixelTest, EveryRasterFunction)
{
    // Source and destination with every combination of bits in each channel.
    const VrColour source = makeColour(0xF0, 0xCC, 0xAA), destination = makeColour(0xFF, 0x0F, 0x5A);
    auto expected = [&](uint32_t function) {
        uint32_t s = source & 0xFFFFFF, d = destination & 0xFFFFFF, out = 0;
        for (int bit = 0; bit < 24; ++bit) {
            uint32_t sb = (s >> bit) & 1, db = (d >> bit) & 1;
            // The function's number is its truth table, read from the bit for source and
            // destination both set down to the bit for both clear.
            out |= ((function >> ((1 - sb) * 2 + (1 - db))) & 1) << bit;
        }
        return out | 0xFF000000u;
    };
    {
        VrDCWindow dc(target);
        for (uint32_t function = 0; function < 16; ++function) {
            int32_t x = int32_t(function % 4) * 16, y = int32_t(function / 4) * 16;
            dc.setFunction(FunctionCopy);
            dc.setForeground(destination);
            dc.fillRectangle(x, y, 16, 16);
            dc.setFunction(function);
            dc.setForeground(source);
            dc.fillRectangle(x + 4, y + 4, 8, 8);
        }
    }
    VrTestPixels pixels = read(target);
    for (uint32_t function = 0; function < 16; ++function) {
        int x = int(function % 4) * 16, y = int(function / 4) * 16;
        EXPECT_EQ(pixels.at(x + 8, y + 8), expected(function)) << "function " << function;
        EXPECT_EQ(pixels.at(x + 1, y + 1), destination) << "function " << function;
    }
}

TEST_F(DCPixelTest, StippleFillsSetBitsInTheForeground)
{
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        dc.setFillStyle(FillStyleStippled);
        for (uint32_t n = 0; n < 4; ++n) {
            dc.setStipple(n * 4, int32_t(n) * 16, 0);
            dc.fillRectangle(int32_t(n) * 16, 0, 16, 16);
        }
        // Opaque stipples fill the clear bits with the background.
        dc.setFillStyle(FillStyleOpaqueStippled);
        dc.setBackground(Red);
        dc.setStipple(StippleGray, 0, 16);
        dc.fillRectangle(0, 16, 16, 16);
    }
    VrTestPixels pixels = read(target);
    for (int n = 0; n < 4; ++n) {
        VrTestPixels part;
        part.width = 16;
        part.height = 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                part.colours.push_back(pixels.at(n * 16 + x, y));
        // Four copies of an 8 x 8 pattern with 64 - 4n' set pixels, n' = 4 n.
        EXPECT_EQ(part.count(Black), 4 * (64 - 16 * n)) << "pattern " << 4 * n;
    }
    // Pattern 4 (rows ff 55 ...): row 1 starts with a clear pixel, the leftmost bit being 0.
    EXPECT_EQ(pixels.at(16, 0), Black);
    EXPECT_EQ(pixels.at(16, 1), White);
    EXPECT_EQ(pixels.at(17, 1), Black);
    // The grey pattern, opaque: alternating black and red.
    EXPECT_EQ(pixels.at(0, 16), Black);
    EXPECT_EQ(pixels.at(1, 16), Red);
    EXPECT_EQ(pixels.at(0, 17), Red);
}

TEST_F(DCPixelTest, ClipRectangleIsLimitedToThePaintArea)
{
    {
        VrEventRecord paint;
        paint.rect = VrEventRecord::Rect{10, 10, 20, 20};
        VrDCWindow dc(target, &paint);
        dc.setForeground(Black);
        dc.fillRectangle(0, 0, 64, 64);
        EXPECT_EQ(dc.getClipRectangle().w, 20);
        // A clip beyond the paint area is cut down to it.
        dc.setClipRectangle(20, 0, 64, 64);
        EXPECT_EQ(dc.getClipX(), 20);
        EXPECT_EQ(dc.getClipWidth(), 10);
        dc.setForeground(Red);
        dc.fillRectangle(0, 0, 64, 64);
        dc.clearClipRectangle();
        EXPECT_EQ(dc.getClipWidth(), 20);
    }
    VrTestPixels pixels = read(target);
    EXPECT_EQ(pixels.bounds(Black), (VrTestPixels::Box{10, 10, 10, 20}));
    EXPECT_EQ(pixels.bounds(Red), (VrTestPixels::Box{20, 10, 10, 20}));
}

TEST_F(DCPixelTest, HashBoxAndFocusRectangleInvertTwiceToNothing)
{
    {
        VrDCWindow dc(target);
        dc.drawHashBox(4, 4, 30, 20, 3);
        dc.drawFocusRectangle(40, 40, 10, 10);
    }
    VrTestPixels once = read(target);
    // Every other pixel of the 3-pixel strips, corners not inverted twice.
    EXPECT_EQ(once.count(Black), (30 * 20 - 24 * 14) / 2 + (40 - 4) / 2);
    EXPECT_NE(once.at(4, 4), once.at(5, 4));
    {
        VrDCWindow dc(target);
        dc.drawHashBox(4, 4, 30, 20, 3);
        dc.drawFocusRectangle(40, 40, 10, 10);
    }
    EXPECT_EQ(read(target).count(White), 64 * 64);
}

TEST_F(DCPixelTest, PointsAndReadPixel)
{
    VrDCWindow dc(target);
    dc.setForeground(Red);
    dc.drawPoint(3, 4);
    const VrPoint relative[] = {{10, 10}, {1, 1}, {1, 1}};
    dc.drawPointsRel(relative, 3);
    EXPECT_EQ(dc.readPixel(3, 4), Red);
    EXPECT_EQ(dc.readPixel(12, 12), Red);
    EXPECT_EQ(dc.readPixel(11, 12), White);
    EXPECT_EQ(dc.readPixel(-1, 4), 0u);
    EXPECT_EQ(dc.readPixel(64, 4), 0u);
}

TEST_F(DCPixelTest, TextInkLiesWhereTheMetricsSay)
{
    VrFont font(app.get(), "DejaVu Sans,140");
    font.create();
    const char* text = "Hxg\xc3\xa9";  // UTF-8
    int32_t width = font.getTextWidth(text, uint32_t(std::strlen(text)));
    const int32_t x = 4, baseline = 30;
    {
        VrDCWindow dc(target);
        dc.setFont(&font);
        dc.setForeground(Black);
        dc.drawText(x, baseline, text);
    }
    VrTestPixels pixels = read(target);
    // Anti-aliased: the ink is every pixel that is not the background.
    int x1 = 64, y1 = 64, x2 = -1, y2 = -1;
    for (int y = 0; y < 64; ++y)
        for (int column = 0; column < 64; ++column)
            if (pixels.at(column, y) != White) {
                x1 = std::min(x1, column);
                y1 = std::min(y1, y);
                x2 = std::max(x2, column);
                y2 = std::max(y2, y);
            }
    ASSERT_GE(x2, 0) << "no ink";
    EXPECT_GE(x1, x);
    EXPECT_LE(x2, x + width);
    EXPECT_GE(y1, baseline - font.getFontAscent());
    EXPECT_LE(y2, baseline + font.getFontDescent());
    // The "H" stands on the baseline and "g" reaches below it.
    EXPECT_LT(y1, baseline - font.getFontAscent() / 2);
    EXPECT_GT(y2, baseline);
    EXPECT_GT(pixels.count(Black), 20);
}

TEST_F(DCPixelTest, TextIsClippedLikeEveryFigure)
{
    VrFont font(app.get(), "DejaVu Sans,200,bold");
    font.create();
    {
        VrDCWindow dc(target);
        dc.setFont(&font);
        dc.setForeground(Black);
        dc.setClipRectangle(0, 0, 10, 64);
        dc.drawText(2, 30, "WW");
        // A clip changed after text was drawn holds for the next text too.
        dc.setClipRectangle(40, 0, 10, 64);
        dc.fillRectangle(0, 50, 64, 2);
        dc.drawText(30, 30, "WW");
    }
    VrTestPixels pixels = read(target);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (pixels.at(x, y) != White) {
                ASSERT_TRUE(x < 10 || (x >= 40 && x < 50)) << x << "," << y;
            }
        }
    EXPECT_GT(pixels.count(Black), 40);
}

TEST_F(DCPixelTest, TextInOtherFunctionsGoesThroughAMask)
{
    VrFont font(app.get(), "DejaVu Sans,140,bold");
    font.create();
    {
        VrDCWindow dc(target);
        dc.setFont(&font);
        dc.setFunction(FunctionXor);
        dc.setForeground(White);
        dc.drawText(4, 30, "XOR");
    }
    VrTestPixels once = read(target);
    EXPECT_GT(once.count(Black), 20);
    EXPECT_EQ(once.count(Black) + once.count(White), 64 * 64);  // one-bit ink, no blending
    {
        VrDCWindow dc(target);
        dc.setFont(&font);
        dc.setFunction(FunctionXor);
        dc.setForeground(White);
        dc.drawText(4, 30, "XOR");
        // Image text in the copy function fills its box with the background.
        dc.setFunction(FunctionCopy);
        dc.setBackground(Red);
        dc.setForeground(Black);
        dc.drawImageText(4, 60, "ab");
    }
    VrTestPixels twice = read(target, 0, 0, 64, 40);
    EXPECT_EQ(twice.count(White), 64 * 40);
    VrTestPixels image = read(target, 0, 40, 64, 24);
    EXPECT_GT(image.count(Red), 20);
}

TEST_F(DCPixelTest, PolygonsUpToTheLimitDraw)
{
    std::vector<VrPoint> points(VrDC::MaxPoints);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = i % 2 ? VrPoint{20, 0} : VrPoint{0, 20};
    points[0] = {0, 0};
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        dc.fillPolygon(points.data(), uint32_t(points.size()));
        const VrPoint triangle[] = {{30, 30}, {20, 0}, {-20, 20}};
        dc.fillPolygonRel(triangle, 3);
    }
    VrTestPixels pixels = read(target);
    EXPECT_EQ(pixels.at(5, 5), Black);
    EXPECT_EQ(pixels.at(40, 35), Black);
}

using DCDeathTest = DCPixelTest;

TEST_F(DCDeathTest, MisuseEndsTheProgramNamingTheOperation)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<VrPoint> points(VrDC::MaxPoints + 1);
    EXPECT_DEATH(
        {
            VrDCWindow dc(target);
            dc.fillPolygon(points.data(), uint32_t(points.size()));
        },
        "VrDCWindow::fillPolygon: too many points.");
    EXPECT_DEATH(
        {
            VrDCWindow dc(target);
            dc.fillComplexPolygonRel(points.data(), uint32_t(points.size()));
        },
        "VrDCWindow::fillComplexPolygonRel: too many points.");
    EXPECT_DEATH(
        {
            VrDCWindow dc(target);
            dc.end();
            dc.drawLine(0, 0, 1, 1);
        },
        "VrDCWindow::drawLine: DC not connected to drawable.");
    EXPECT_DEATH(
        {
            VrDCWindow dc(target);
            dc.end();
            dc.setClipRectangle(0, 0, 1, 1);
        },
        "VrDCWindow::setClipRectangle: DC not connected to drawable.");
    EXPECT_DEATH(
        {
            VrDCWindow dc(target);
            dc.drawText(0, 10, "x");
        },
        "VrDCWindow::drawText: no font selected.");
    EXPECT_DEATH(
        {
            VrDCWindow dc(target);
            dc.drawImage(0, 1, 1, 0, 0);
        },
        "VrDCWindow::drawImage: illegal image specified.");
    EXPECT_DEATH({ VrDCWindow dc(static_cast<VrDrawable*>(nullptr)); }, "VrDCWindow::begin: NULL drawable.");
    VrWindow unmade(app.get(), nullptr, 0, 0, 0, 10, 10);
    EXPECT_DEATH({ VrDCWindow dc(&unmade); }, "VrDCWindow::begin: drawable not created yet.");
}

TEST_F(DCPixelTest, ImagesBitmapsAndIconsFromPixmaps)
{
    VrGraphics& graphics = app->platform()->graphics();
    // A 4 x 4 image: red left half, blue right half.
    const VrColour Blue = 0xFFFF0000u;
    std::vector<VrColour> colours(16);
    for (int i = 0; i < 16; ++i)
        colours[size_t(i)] = i % 4 < 2 ? Red : Blue;
    VrNativeDrawable image = graphics.createPixmap(4, 4);
    graphics.writePixels(image, colours.data(), 4, 4);
    std::vector<VrColour> back(16);
    graphics.readPixels(image, back.data(), 0, 0, 4, 4);
    EXPECT_EQ(back, colours);
    // One-bit pictures, least significant bit leftmost: a mask of the top-left pixel and the
    // top row.
    const uint8_t corner[4] = {0x01, 0x00, 0x00, 0x00};
    const uint8_t row[4] = {0x0F, 0x00, 0x00, 0x00};
    VrNativeDrawable cornerMask = graphics.createBitmap(corner, 4, 4);
    VrNativeDrawable rowBits = graphics.createBitmap(row, 4, 4);
    {
        VrDCWindow dc(target);
        dc.drawImage(image, 4, 4, 0, 0);
        dc.setForeground(Black);
        dc.setBackground(Red);
        dc.drawBitmap(rowBits, 4, 4, 10, 0);
        dc.drawIcon(image, cornerMask, 4, 4, 20, 0);
        // Only the clip lets the icon through: the mask and the clip are combined.
        dc.setClipRectangle(31, 0, 10, 10);
        dc.drawIcon(image, rowBits, 4, 4, 30, 0);
        dc.clearClipRectangle();
        dc.setFunction(FunctionNoop);
        dc.drawImage(image, 4, 4, 40, 0);
    }
    VrTestPixels pixels = read(target);
    EXPECT_EQ(pixels.at(0, 0), Red);
    EXPECT_EQ(pixels.at(3, 3), Blue);
    EXPECT_EQ(pixels.at(10, 0), Black);
    EXPECT_EQ(pixels.at(10, 1), Red);
    EXPECT_EQ(pixels.at(20, 0), Red);
    EXPECT_EQ(pixels.at(21, 0), White);
    EXPECT_EQ(pixels.at(20, 1), White);
    EXPECT_EQ(pixels.at(30, 0), White);
    EXPECT_EQ(pixels.at(31, 0), Red);
    EXPECT_EQ(pixels.at(33, 0), Blue);
    EXPECT_EQ(pixels.at(31, 1), White);
    EXPECT_EQ(pixels.at(40, 0), White);
    graphics.destroyPixmap(image);
    graphics.destroyPixmap(cornerMask);
    graphics.destroyPixmap(rowBits);
}

TEST_F(DCPixelTest, DashesAndHatches)
{
    {
        VrDCWindow dc(target);
        dc.setForeground(Black);
        dc.setLineStyle(LineStyleOnOffDash);
        const uint8_t dashes[] = {3, 2};
        dc.setDashes(0, dashes, 2);
        dc.drawLine(0, 2, 19, 2);
        dc.setLineStyle(LineStyleSolid);
        dc.setFillStyle(FillStyleStippled);
        dc.setStipple(StippleHorizontal, 0, 8);
        dc.fillRectangle(0, 8, 16, 16);
        dc.setStipple(StippleCross, 32, 8);
        dc.fillRectangle(32, 8, 16, 16);
    }
    VrTestPixels pixels = read(target);
    // Three on, two off, from the start of the line.
    const VrColour expected[] = {Black, Black, Black, White, White};
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(pixels.at(x, 2), expected[x % 5]) << x;
    // A horizontal line every 8 rows, the whole width.
    for (int y = 8; y < 24; ++y)
        EXPECT_EQ(pixels.at(5, y), (y - 8) % 8 == 0 ? Black : White) << y;
    // The cross adds a vertical line every 8 columns.
    EXPECT_EQ(pixels.at(32, 11), Black);
    EXPECT_EQ(pixels.at(33, 11), White);
    EXPECT_EQ(pixels.at(33, 8), Black);
}
