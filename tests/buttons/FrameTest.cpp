// Frame borders and separator lines, read back from the server pixel by pixel.
#include "ButtonsFixture.h"

#include "VrFrame.h"
#include "VrHorizontalSeparator.h"
#include "VrSeparator.h"
#include "VrVerticalSeparator.h"

#include <initializer_list>

namespace {

// A picture painted by the rows and columns the border styles are defined by.
struct Canvas {
    int width;
    int height;
    std::vector<VrColour> colours;

    Canvas(int w, int h, VrColour fill) : width(w), height(h), colours(size_t(w * h), fill) {}

    // Clips pixel by pixel, so a run that leaves the canvas is cut off instead of writing outside
    // the vector. A zero or negative width or height paints nothing, and a later call overwrites
    // an earlier one.
    void fill(VrColour colour, int x, int y, int w, int h)
    {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                if (row >= 0 && row < height && column >= 0 && column < width)
                    colours[size_t(row * width + column)] = colour;
    }
    void row(VrColour colour, int x, int y, int n) { fill(colour, x, y, n, 1); }
    void column(VrColour colour, int x, int y, int n) { fill(colour, x, y, 1, n); }
};

// The order of the members matters: colours() fills them by position.
struct Colours {
    VrColour base, hilite, shadow, border;
};

// The border of each style over the whole w x h canvas, group by group in the order given.
Canvas expectedBorder(uint32_t style, int w, int h, const Colours& c)
{
    // Starting from the base colour means a style only has to paint the lines that differ from it.
    Canvas k(w, h, c.base);
    switch (style) {
    case FrameSunken:
        // Shadow goes first, so highlight wins the two corners where the pairs meet. On a 7 x 6
        // canvas those are (6,0) and (0,5).
        k.row(c.shadow, 0, 0, w), k.column(c.shadow, 0, 0, h);
        k.row(c.hilite, 0, h - 1, w), k.column(c.hilite, w - 1, 0, h);
        break;
    case FrameRaised:
        // Highlight is again painted last and takes the same two corners, (6,0) and (0,5).
        // Swapping the colours of the sunken style would therefore not give this border.
        k.row(c.shadow, 0, h - 1, w), k.column(c.shadow, w - 1, 0, h);
        k.row(c.hilite, 0, 0, w), k.column(c.hilite, 0, 0, h);
        break;
    case FrameLine:
        // One colour is used throughout, so here the order of the runs makes no difference.
        k.row(c.border, 0, 0, w), k.row(c.border, 0, h - 1, w);
        k.column(c.border, 0, 0, h), k.column(c.border, w - 1, 0, h);
        break;
    case FrameGroove:
        k.row(c.shadow, 0, 0, w), k.column(c.shadow, 0, 0, h);
        k.row(c.hilite, 0, h - 1, w), k.column(c.hilite, w - 1, 0, h);
        // The inner ring starts at 1. Its highlight runs are one pixel shorter than its shadow
        // runs, so (w - 2, 1) and (1, h - 2) stay shadow: (5,1) and (1,4) at 7 x 6.
        k.row(c.shadow, 1, h - 2, w - 2), k.column(c.shadow, w - 2, 1, h - 2);
        k.row(c.hilite, 1, 1, w - 3), k.column(c.hilite, 1, 1, h - 3);
        break;
    case FrameThickSunken:
        k.row(c.hilite, 0, h - 1, w), k.column(c.hilite, w - 1, 0, h);
        // Stopping at w - 1 and h - 1 leaves the top right and bottom left corners in the
        // highlight painted just before.
        k.row(c.shadow, 0, 0, w - 1), k.column(c.shadow, 0, 0, h - 1);
        k.row(c.border, 1, 1, w - 3), k.column(c.border, 1, 1, h - 3);
        // The inner right and bottom lines have the base colour, so the thick border shows three
        // dark or light lines plus one that blends into the background.
        k.row(c.base, 1, h - 2, w - 2), k.column(c.base, w - 2, 1, h - 2);
        break;
    case FrameThickRaised:
        k.row(c.border, 0, h - 1, w), k.column(c.border, w - 1, 0, h);
        // The short runs leave the corners (w - 1, 0) and (0, h - 1) in the border colour.
        k.row(c.hilite, 0, 0, w - 1), k.column(c.hilite, 0, 0, h - 1);
        k.row(c.base, 1, 1, w - 2), k.column(c.base, 1, 1, h - 2);
        // Shadow follows base in the inner ring and so takes the shared corners, (5,1) and (1,4)
        // at 7 x 6.
        k.row(c.shadow, 1, h - 2, w - 2), k.column(c.shadow, w - 2, 1, h - 2);
        break;
    case FrameRidge:
        k.row(c.hilite, 0, 0, w), k.column(c.hilite, 0, 0, h);
        // Unlike the raised style, shadow comes last on the outer ring and owns the top right and
        // bottom left corners.
        k.row(c.shadow, 0, h - 1, w), k.column(c.shadow, w - 1, 0, h);
        k.row(c.hilite, 1, h - 2, w - 2), k.column(c.hilite, w - 2, 1, h - 2);
        k.row(c.shadow, 1, 1, w - 3), k.column(c.shadow, 1, 1, h - 3);
        break;
    // Style 0 ends here and keeps the plain base canvas, which is the expected picture of a frame
    // without a border.
    default:
        break;
    }
    return k;
}

} // namespace

class FrameTest : public ButtonsTest {
protected:
    // Reads the application's colours at the time of the call, so a test that changes them must do
    // so before it asks for the expected picture.
    Colours colours() const
    {
        return {app->getBaseColor(), app->getHiliteColor(), app->getShadowColor(), app->getBorderColor()};
    }
};

TEST_F(FrameTest, EveryBorderStyleHasItsExactPixels)
{
    // Distinct colours for the four roles, so that a pixel in the wrong role shows.
    app->setBaseColor(makeColour(200, 208, 212));
    app->setHiliteColor(makeColour(250, 250, 240));
    app->setShadowColor(makeColour(132, 137, 139));
    app->setBorderColor(makeColour(10, 20, 30));
    // Index i ties a style to its frame in the loops below, so both loop bounds must follow the
    // length of this list.
    const uint32_t styles[] = {0, FrameSunken, FrameRaised, FrameLine, FrameGroove,
                               FrameThickSunken, FrameThickRaised, FrameRidge};
    VrTopWindow* window = shell(200, 40);
    std::vector<VrFrame*> frames;
    // A step of 24 keeps the 7-pixel frames apart. The last one starts at 4 + 24 * 7 = 172 and
    // still fits in the 200-pixel window. Unequal sides, 7 by 6, make a mix-up of width and height
    // visible.
    for (int i = 0; i < 8; ++i)
        frames.push_back(new VrFrame(window, Placed | styles[i], 4 + 24 * i, 4, 7, 6, 0, 0, 0, 0));
    realize(window);
    for (int i = 0; i < 8; ++i) {
        Canvas expected = expectedBorder(styles[i], 7, 6, colours());
        Pixels got = read(frames[size_t(i)]);
        // Stops the test on a size mismatch, before the loops index either picture.
        ASSERT_EQ(got.colours.size(), expected.colours.size());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(got.at(x, y), expected.colours[size_t(y * 7 + x)])
                    << "style 0x" << std::hex << styles[i] << std::dec << " at " << x << "," << y;
    }
}

TEST_F(FrameTest, BorderWidthAndDefaultSizeFollowTheStyle)
{
    VrTopWindow* window = shell(50, 50);
    // Thin styles take one pixel on each side and the two-ring styles take two.
    struct Case {
        uint32_t style;
        int32_t border;
    } cases[] = {{0, 0}, {FrameSunken, 1}, {FrameRaised, 1}, {FrameLine, 1}, {FrameGroove, 2},
                 {FrameThickSunken, 2}, {FrameThickRaised, 2}, {FrameRidge, 2}};
    for (const Case& c : cases) {
        // The paddings are left 1, right 2, top 3 and bottom 4. The requested 10 x 10 must not
        // influence the default size: a groove gives 3 + 2 * 2 = 7 by 7 + 2 * 2 = 11.
        VrFrame frame(window, c.style, 0, 0, 10, 10, 1, 2, 3, 4);
        EXPECT_EQ(frame.getBorderWidth(), c.border) << std::hex << c.style;
        EXPECT_EQ(frame.getDefaultWidth(), 3 + 2 * c.border);
        EXPECT_EQ(frame.getDefaultHeight(), 7 + 2 * c.border);
    }
}

TEST_F(FrameTest, SeparatorDrawsAlongTheLongerSide)
{
    const VrColour base = app->getBaseColor();
    const VrColour shadow = app->getShadowColor();
    const VrColour hilite = app->getHiliteColor();
    VrTopWindow* window = shell(240, 120);
    // A groove is two pixels thick, so in a height of 10 it starts at (10 - 2) / 2 = 4 and fills
    // rows 4 and 5, shadow first.
    auto* flat = new VrHorizontalSeparator(window, Placed | SeparatorGroove, 0, 0, 100, 10, 0, 0, 0, 0);
    // The orientation follows the shape, not the class.
    auto* upright = new VrHorizontalSeparator(window, Placed | SeparatorGroove, 110, 0, 10, 100, 0, 0, 0, 0);
    // A plain line is one pixel thick; (10 - 1) / 2 rounds down to row 4.
    auto* line = new VrHorizontalSeparator(window, Placed | SeparatorLine, 130, 0, 100, 10, 0, 0, 0, 0);
    // The paddings are left 3, right 5, top 2 and bottom 0, so the line covers columns 3 to 94. A
    // ridge has the groove's colours in reverse, highlight above shadow.
    auto* ridge = new VrHorizontalSeparator(window, Placed | SeparatorRidge, 130, 20, 100, 11, 3, 5, 2, 0);
    realize(window);

    Pixels f = read(flat);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(f.at(x, y), y == 4 ? shadow : y == 5 ? hilite : base) << x << "," << y;
    Pixels u = read(upright);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(u.at(x, y), x == 4 ? shadow : x == 5 ? hilite : base) << x << "," << y;
    Pixels l = read(line);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(l.at(x, y), y == 4 ? app->getBorderColor() : base) << x << "," << y;
    // Margins: the line starts after padLeft, stops before padRight, and its row is
    // (11 - 2 - 0 - 2) / 2 + 2 = 5.
    Pixels r = read(ridge);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 100; ++x) {
            bool along = x >= 3 && x < 95;
            VrColour want = along && y == 5 ? hilite : along && y == 6 ? shadow : base;
            ASSERT_EQ(r.at(x, y), want) << x << "," << y;
        }
}

TEST_F(FrameTest, SeparatorDefaultSizeCountsTheLine)
{
    VrTopWindow* window = shell(50, 50);
    VrHorizontalSeparator groove(window, SeparatorGroove, 0, 0, 1, 1, 0, 0, 0, 0);
    VrHorizontalSeparator line(window, SeparatorLine, 0, 0, 1, 1, 0, 0, 0, 0);
    VrHorizontalSeparator framed(window, SeparatorRidge | FrameSunken, 0, 0, 1, 1, 1, 2, 3, 4);
    EXPECT_EQ(groove.getDefaultWidth(), 2);
    EXPECT_EQ(groove.getDefaultHeight(), 2);
    EXPECT_EQ(line.getDefaultWidth(), 1);
    EXPECT_EQ(line.getDefaultHeight(), 1);
    // Left and right padding, then the two-pixel line thickness, then one pixel of sunken border
    // on each side: 7 in total. The height adds up the same way to 11.
    EXPECT_EQ(framed.getDefaultWidth(), 1 + 2 + 2 + 2);
    EXPECT_EQ(framed.getDefaultHeight(), 3 + 4 + 2 + 2);
    // The three classes are made by name.
    for (const char* name : {"VrSeparator", "VrHorizontalSeparator", "VrVerticalSeparator"}) {
        // The base class is in the list as well, so derivesFrom() has to accept a class as derived
        // from itself.
        const VrClassRecord* record = VrClassRecord::findClass(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_TRUE(record->derivesFrom(&VrSeparator::metaClass));
    }
}
