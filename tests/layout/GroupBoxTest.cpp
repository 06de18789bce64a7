// The group box: room for its caption in the default size and the layout, and the border and
// caption pixels read back from the X server for each caption placement, enabled and disabled.
#include "LayoutFixture.h"

#include "VrFont.h"
#include "VrGroupBox.h"

namespace {

// All six colours differ, so a pixel read back tells which setting drew it. No test expects Base
// or Border, so either one turning up at a checked point is a failure.
constexpr VrColour Base = makeColour(10, 20, 30);
constexpr VrColour Hilite = makeColour(250, 240, 230);
constexpr VrColour Shadow = makeColour(90, 0, 90);
constexpr VrColour Border = makeColour(0, 120, 0);
constexpr VrColour Back = makeColour(200, 200, 0);
constexpr VrColour Text = makeColour(0, 0, 255);

} // namespace

class GroupBoxTest : public LayoutTest {
protected:
    static constexpr int32_t Width = 160;
    static constexpr int32_t Height = 60;

    // The four fix flags hold the box at x with a size of Width by Height whatever its caption
    // needs, and all padding is 0. The pixel positions in the tests depend on this.
    VrGroupBox* box(const char* caption, uint32_t opts, int32_t x = 0)
    {
        auto* group = new VrGroupBox(top, caption, opts | LayoutFixX | LayoutFixY | LayoutFixWidth | LayoutFixHeight, x,
                                     0, Width, Height, 0, 0, 0, 0, 0, 0);
        group->setBaseColor(Base);
        group->setHiliteColor(Hilite);
        group->setShadowColor(Shadow);
        group->setBorderColor(Border);
        group->setBackColor(Back);
        group->setTextColor(Text);
        return group;
    }

    // A copy of a box's pixels, row by row. The index assumes rows of exactly Width pixels, and at
    // does not check its arguments.
    struct Picture {
        std::vector<VrColour> pixels;
        VrColour at(int x, int y) const { return pixels[size_t(y * Width + x)]; }
        // Counts in a half-open rectangle: x1 and y1 are not included, so Width and Height cover
        // the whole box.
        int count(VrColour colour, int x0, int y0, int x1, int y1) const
        {
            int n = 0;
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++)
                    n += at(x, y) == colour;
            return n;
        }
    };

    Picture picture(const VrWindow* window) { return {serverPixels(window)}; }

    // The caption's gap in the top border starts at xx and is 8 pixels wider than the text:
    // background in both border rows there, the groove's colours on either side.
    void expectGap(const Picture& p, int xx, int yy, int tw)
    {
        // Only the first four columns of the gap and two of the four behind the text are checked,
        // as the text may cover those between. With xx 8 and tw 30 the gap is 8 to 45, and the
        // border shows at 7 and 46.
        for (int x : {xx, xx + 1, xx + 2, xx + 3, xx + tw + 4, xx + tw + 7})
            for (int y : {yy, yy + 1})
                EXPECT_EQ(p.at(x, y), Back) << "gap at " << x << "," << y;
        EXPECT_EQ(p.at(xx - 1, yy), Shadow) << "border just before the gap";
        EXPECT_EQ(p.at(xx - 1, yy + 1), Hilite);
        EXPECT_EQ(p.at(xx + tw + 8, yy), Shadow) << "border just after the gap";
        EXPECT_EQ(p.at(xx + tw + 8, yy + 1), Hilite);
    }
};

TEST_F(GroupBoxTest, TheCaptionTakesRoomInTheDefaultSizeAndTheLayout)
{
    uint32_t opts = uint32_t(FrameGroove) | LayoutFixWidth | LayoutFixHeight;
    auto* group = new VrGroupBox(top, "A caption wider than the child", opts, 0, 0, 200, 100, 3, 4, 5, 6, 0, 0);
    auto* child = new Block(group, LayoutFillX, 20, 10);
    realize();
    VrFont* font = group->getFont();
    ASSERT_NE(font, nullptr);
    int32_t fh = font->getFontHeight();
    int32_t tw = font->getTextWidth(group->getText());
    // Makes sure the caption, not the child, decides the default width. The child needs 31: its
    // own 20, padding of 3 and 4, and two borders of 2.
    ASSERT_GT(tw, 20 + 3 + 4 + 4);
    EXPECT_EQ(group->getDefaultWidth(), tw + 16);
    EXPECT_EQ(group->getDefaultHeight(), 10 + 5 + 6 + 2 * 2 + fh + 4);
    // Across, the child starts after padding 3 and border 2 and fills 200 - 3 - 4 - 4 = 189. Down,
    // it starts after the top padding and the caption's room of fh + 4.
    EXPECT_EQ(geometryOf(child), (Geometry{3 + 2, 5 + fh + 4, 200 - 3 - 4 - 4, 10}));
    EXPECT_EQ(serverGeometry(child), geometryOf(child));
    EXPECT_EQ(group->getPadTop(), 5) << "the caption's room is not left on the margin";

    // Without a caption its room goes: the defaults fall back to 31 by 25, and after a new layout
    // the child sits at 7, below the top padding and an ordinary border.
    group->setText("");
    EXPECT_EQ(group->getDefaultWidth(), 20 + 3 + 4 + 4);
    EXPECT_EQ(group->getDefaultHeight(), 10 + 5 + 6 + 4);
    group->layout();
    EXPECT_EQ(child->getY(), 5 + 2);
}

TEST_F(GroupBoxTest, TheCaptionCutsTheBorderAtEachPlacement)
{
    VrGroupBox* left = box("Group", FrameGroove);
    VrGroupBox* centre = box("Group", uint32_t(FrameGroove) | GroupBoxTitleCenter, Width + 5);
    VrGroupBox* right = box("Group", uint32_t(FrameGroove) | GroupBoxTitleRight, 2 * (Width + 5));
    top->resize(3 * (Width + 5), Height);
    realize();
    VrFont* font = left->getFont();
    int32_t tw = font->getTextWidth(VrString("Group"));
    int32_t ascent = font->getFontAscent();
    // The border runs at about half the height of the caption, whose baseline is at ascent + 2. An
    // ascent of 12 puts the border at 8 and the baseline at 14.
    int32_t yy = ascent / 2 + 2;
    ASSERT_GT(tw, 0);

    const struct {
        VrGroupBox* group;
        int32_t xx;
    } cases[] = {{left, 8}, {centre, (Width - tw) / 2 - 4}, {right, Width - tw - 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "caption at " << c.xx);
        Picture p = picture(c.group);
        // The border starts at yy: nothing of it above, the groove's rings from there down.
        EXPECT_EQ(p.at(0, yy - 1), Back);
        // A groove is two rings: the outer has shadow at the top and left and highlight at the
        // bottom and right, the inner the reverse.
        EXPECT_EQ(p.at(0, yy), Shadow);
        EXPECT_EQ(p.at(1, yy + 5), Hilite);
        EXPECT_EQ(p.at(Width - 1, yy + 5), Hilite);
        EXPECT_EQ(p.at(Width - 2, yy + 5), Shadow);
        EXPECT_EQ(p.at(5, Height - 1), Hilite);
        EXPECT_EQ(p.at(5, Height - 2), Shadow);
        EXPECT_EQ(p.at(Width / 2, Height / 2), Back);
        expectGap(p, c.xx, yy, tw);
        // The text in its colour, four pixels into the gap, with its baseline at ascent + 2.
        int32_t bottom = ascent + 2 + font->getFontDescent();
        EXPECT_GT(p.count(Text, c.xx + 4, 0, c.xx + 4 + tw, bottom), 0);
        EXPECT_EQ(p.count(Text, 0, 0, Width, Height), p.count(Text, c.xx + 4, 0, c.xx + 4 + tw, bottom))
            << "no text outside the caption's box";
    }
}

TEST_F(GroupBoxTest, ADisabledCaptionIsEtchedInHighlightAndShadow)
{
    VrGroupBox* group = box("Group", FrameGroove);
    group->disable();
    realize();
    VrFont* font = group->getFont();
    int32_t tw = font->getTextWidth(VrString("Group"));
    int32_t ascent = font->getFontAscent();
    int32_t yy = ascent / 2 + 2;
    Picture p = picture(group);
    EXPECT_EQ(p.count(Text, 0, 0, Width, Height), 0);
    // Below the border rows the caption is the only thing drawn in these colours.
    int32_t bottom = ascent + 3 + font->getFontDescent();
    EXPECT_GT(p.count(Shadow, 12, yy + 2, 12 + tw, bottom), 0);
    EXPECT_GT(p.count(Hilite, 13, yy + 2, 13 + tw + 1, bottom), 0);
    EXPECT_EQ(p.at(8, yy), Back);
}

TEST_F(GroupBoxTest, WithoutACaptionTheBorderStartsAtTheTop)
{
    VrGroupBox* group = box("", FrameGroove);
    realize();
    Picture p = picture(group);
    EXPECT_EQ(p.at(0, 0), Shadow);
    // Column 10 would lie in the gap of a left caption, which starts at 8.
    EXPECT_EQ(p.at(10, 0), Shadow);
    EXPECT_EQ(p.at(10, 1), Hilite);
    // The top right corner belongs to the right edge, so it is highlight and not shadow.
    EXPECT_EQ(p.at(Width - 1, 0), Hilite);
    EXPECT_EQ(p.count(Back, 0, 0, Width, 2), 0) << "no gap without a caption";
}
