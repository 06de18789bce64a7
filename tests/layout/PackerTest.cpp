// The packer: default sizes and placements against the sides of the free space, its spacing
// rules, uniform sizes, and the border of each frame style read back from the X server.
#include "LayoutFixture.h"

#include "VrPacker.h"
#include "VrTopWindow.h"

// Checks in exact pixels how a packer hands out its free space: children are placed in the order
// they were added, and a side child cuts its length plus the spacing from what earlier ones left.
// Placement tests build a box with packer(), add blocks, call layout() directly and compare
// geometryOf(), which reads the window objects, so no server window is needed. The packing hint
// and frame style tests go through realize() first, because they read geometry or pixels back from
// the X server. Boxes are children of top and go away with it.
class PackerTest : public LayoutTest {
protected:
    // A packer of its own size inside the top window.
    VrPacker* packer(uint32_t opts, int32_t w, int32_t h, int32_t pl = 0, int32_t pr = 0, int32_t pt = 0,
                     int32_t pb = 0, int32_t hs = 0, int32_t vs = 0)
    {
        // The two fixed-size bits are added to the caller's options, so they also turn up in
        // getOptions(), as the packing hints test expects.
        return new VrPacker(top, opts | LayoutFixWidth | LayoutFixHeight, 0, 0, w, h, pl, pr, pt, pb, hs, vs);
    }
};

TEST_F(PackerTest, OnlyHiddenChildrenLeaveTheMarginsAndTheBorder)
{
    VrPacker* box = packer(FrameThick, 100, 50, 3, 4, 1, 2, 5, 6);
    EXPECT_EQ(box->getBorderWidth(), 2);
    (new Block(box, LayoutSideLeft, 30, 20))->hide();
    (new Block(box, LayoutSideTop, 30, 20))->hide();
    // Neither the hidden sizes nor the spacings of 5 and 6 count, though the first block has a
    // next sibling. The width is 7 of margins plus 2 of border on each side, 11.
    EXPECT_EQ(box->getDefaultWidth(), 3 + 4 + 2 * 2);
    EXPECT_EQ(box->getDefaultHeight(), 1 + 2 + 2 * 2);
}

TEST_F(PackerTest, BorderWidthFollowsTheFrameStyle)
{
    // The width equals the number of one pixel rings the style draws, and layout moves the
    // children in by that much on each side.
    const struct {
        uint32_t style;
        int32_t width;
    } cases[] = {{FrameNone, 0},        {FrameSunken, 1},      {FrameRaised, 1},      {FrameLine, 1},
                 {FrameGroove, 2},      {FrameThickSunken, 2}, {FrameThickRaised, 2}, {FrameRidge, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(packer(c.style, 10, 10)->getBorderWidth(), c.width) << std::hex << c.style;
}

// A side child adds the spacing when it has any next sibling, shown or not; the spacing is
// consumed after every placed child, the last one too.
TEST_F(PackerTest, SpacingFollowsEverySideChildThatHasANextSibling)
{
    VrPacker* box = packer(FrameNone, 35, 40, 0, 0, 0, 0, 5, 7);
    auto* first = new Block(box, LayoutSideLeft, 10, 8);
    auto* second = new Block(box, LayoutSideLeft, 20, 9);
    EXPECT_EQ(box->getDefaultWidth(), 10 + 5 + 20);
    EXPECT_EQ(box->getDefaultHeight(), 9);
    auto* hidden = new Block(box, LayoutSideLeft, 50, 50);
    hidden->hide();
    // The hidden block's own 50 is left out, but second is no longer the last child and now adds
    // its 5, giving 40.
    EXPECT_EQ(box->getDefaultWidth(), 10 + 5 + 20 + 5);

    // Both fit exactly; the top child after them gets what is left: nothing, and is placed.
    auto* after = new Block(box, LayoutSideTop | LayoutFillX, 4, 6);
    // The left edge moves from 0 to 15 and then to 40, past the right edge at 35. The filling
    // width would be -5 and is held at 0, while x stays at 40.
    box->layout();
    EXPECT_EQ(geometryOf(first), (Geometry{0, 0, 10, 8}));
    EXPECT_EQ(geometryOf(second), (Geometry{15, 0, 20, 9}));
    EXPECT_EQ(geometryOf(after), (Geometry{40, 0, 0, 6}));
    EXPECT_FALSE(box->isDirty());
}

TEST_F(PackerTest, TopAndBottomChildrenStackWithTheVerticalSpacing)
{
    VrPacker* box = packer(FrameSunken, 60, 100, 2, 3, 4, 5, 1, 6);
    auto* a = new Block(box, LayoutSideTop, 10, 10);
    auto* b = new Block(box, LayoutSideBottom | LayoutRight, 12, 20);
    auto* c = new Block(box, LayoutSideTop | LayoutCenterX, 14, 30);
    auto* d = new Block(box, LayoutSideTop | LayoutFillX | LayoutFillY, 1, 1);
    // Three of the four children have a next sibling and add 6; d is last and adds none. With
    // margins of 9 and two border pixels the sum is 90.
    EXPECT_EQ(box->getDefaultHeight(), 10 + 6 + 20 + 6 + 30 + 6 + 1 + 4 + 5 + 2);
    box->layout();
    // Free: x 3 .. 56, y 5 .. 94.
    EXPECT_EQ(geometryOf(a), (Geometry{3, 5, 10, 10}));
    // Placing b lifts the bottom edge to 74 - 6 = 68, which is where d has to end.
    EXPECT_EQ(geometryOf(b), (Geometry{56 - 12, 94 - 20, 12, 20}));
    // The top edge is 5 + 10 + 6 = 21 after a. The spare width of 39 halves to 19, rounded down,
    // so x is 22.
    EXPECT_EQ(geometryOf(c), (Geometry{3 + (56 - 14 - 3) / 2, 21, 14, 30}));
    // After c the top edge is 21 + 30 + 6 = 57, so d fills the 11 pixels down to 68 and the full
    // 53 across.
    EXPECT_EQ(geometryOf(d), (Geometry{3, 57, 53, 68 - 57}));
}

TEST_F(PackerTest, CentredSideChildDoesNotShrinkTheFreeSpace)
{
    VrPacker* box = packer(FrameNone, 100, 50, 0, 0, 0, 0, 4, 0);
    auto* centred = new Block(box, LayoutSideLeft | LayoutCenterX | LayoutCenterY, 20, 10);
    auto* right = new Block(box, LayoutSideRight | LayoutBottom, 30, 10);
    auto* left = new Block(box, LayoutSideLeft, 10, 10);
    box->layout();
    // Centred in the whole box: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20. The next two children
    // still start from the outer edges, so neither the 20 nor the spacing of 4 was taken.
    EXPECT_EQ(geometryOf(centred), (Geometry{40, 20, 20, 10}));
    EXPECT_EQ(geometryOf(right), (Geometry{70, 40, 30, 10}));
    EXPECT_EQ(geometryOf(left), (Geometry{0, 0, 10, 10}));
}

TEST_F(PackerTest, FixedXKeepsItsPlaceConsumesNothingAndStillCountsInTheDefaultWidth)
{
    VrPacker* box = packer(FrameNone, 200, 50, 0, 0, 0, 0, 5, 0);
    auto* fixed = new Block(box, LayoutSideLeft | LayoutFixX, 40, 10, 120, 3);
    auto* left = new Block(box, LayoutSideLeft, 10, 10);
    // The fixed child's far edge, 160, is compared with the 10 of the flowing child instead of
    // being added to it.
    EXPECT_EQ(box->getDefaultWidth(), 120 + 40);
    box->layout();
    EXPECT_EQ(fixed->getX(), 120);
    EXPECT_EQ(fixed->getWidth(), 40);
    EXPECT_EQ(left->getX(), 0) << "the fixed child took no room";
}

TEST_F(PackerTest, UniformWidthGivesEveryChildWithoutAFixedWidthTheWidest)
{
    VrPacker* box = packer(PackUniformWidth, 200, 50);
    auto* narrow = new Block(box, LayoutSideLeft, 10, 10);
    auto* wide = new Block(box, LayoutSideLeft, 30, 10);
    // Its default of 99 must not become the uniform width; the child keeps the 7 it was
    // constructed with.
    auto* fixed = new Block(box, LayoutSideLeft | LayoutFixWidth, 99, 10, 0, 0, 7, 10);
    EXPECT_EQ(box->getDefaultWidth(), 30 + 30 + 7);
    box->layout();
    EXPECT_EQ(geometryOf(narrow), (Geometry{0, 0, 30, 10}));
    EXPECT_EQ(geometryOf(wide), (Geometry{30, 0, 30, 10}));
    EXPECT_EQ(geometryOf(fixed), (Geometry{60, 0, 7, 10}));
}

// Changing the packing hints lays the packer out again through the shell's chore; the server
// sees the new geometry.
TEST_F(PackerTest, PackingHintsReplaceOnlyTheirBitsAndLayTheChildrenOutAgain)
{
    VrPacker* box = packer(uint32_t(FrameRaised) | LayoutSideLeft, 100, 60);
    auto* a = new Block(box, LayoutSideTop, 10, 10);
    auto* b = new Block(box, LayoutSideTop, 40, 20);
    realize();
    EXPECT_EQ(geometryOf(a), (Geometry{1, 1, 10, 10}));
    EXPECT_EQ(serverGeometry(a), (Geometry{1, 1, 10, 10}));

    // The frame style and LayoutFillX are not packing bits, so they must be ignored: the box stays
    // raised and keeps LayoutSideLeft.
    box->setPackingHints(PackUniformWidth | PackUniformHeight | uint32_t(FrameSunken) | LayoutFillX);
    EXPECT_EQ(box->getOptions(), uint32_t(FrameRaised) | LayoutSideLeft | LayoutFixWidth | LayoutFixHeight |
                                     PackUniformWidth | PackUniformHeight);
    // Has to be checked before pumpIdle(), which runs the pending layout.
    EXPECT_TRUE(box->isDirty());
    pumpIdle();
    EXPECT_EQ(serverGeometry(a), (Geometry{1, 1, 40, 20}));
    // Both blocks take the widest 40 and the highest 20, so b starts at 1 + 20 = 21.
    EXPECT_EQ(serverGeometry(b), (Geometry{1, 21, 40, 20}));
}

// Each frame style's rings, read from the server: corners, outer and inner edges, inside.
TEST_F(PackerTest, EachFrameStyleDrawsItsRingsInTheirColours)
{
    // Five different colours, so a wrong pixel also tells which colour was used in its place.
    constexpr VrColour Base = makeColour(10, 20, 30);
    constexpr VrColour Hilite = makeColour(250, 240, 230);
    constexpr VrColour Shadow = makeColour(90, 0, 90);
    constexpr VrColour Border = makeColour(0, 120, 0);
    constexpr VrColour Back = makeColour(200, 200, 0);
    struct Expected {
        uint32_t style;
        // top-left, top-right, bottom-left corners; outer top, left, right, bottom; inner
        // top, left, right, bottom.
        VrColour tl, tr, bl, top, left, right, bottom, innerTop, innerLeft, innerRight, innerBottom;
    };
    const Expected cases[] = {
        {FrameNone, Back, Back, Back, Back, Back, Back, Back, Back, Back, Back, Back},
        {FrameSunken, Shadow, Hilite, Hilite, Shadow, Shadow, Hilite, Hilite, Back, Back, Back, Back},
        {FrameRaised, Hilite, Hilite, Hilite, Hilite, Hilite, Shadow, Shadow, Back, Back, Back, Back},
        {FrameLine, Border, Border, Border, Border, Border, Border, Border, Back, Back, Back, Back},
        {FrameGroove, Shadow, Hilite, Hilite, Shadow, Shadow, Hilite, Hilite, Hilite, Hilite, Shadow, Shadow},
        {FrameThickSunken, Shadow, Hilite, Hilite, Shadow, Shadow, Hilite, Hilite, Border, Border, Base, Base},
        {FrameThickRaised, Hilite, Border, Border, Hilite, Hilite, Border, Border, Base, Base, Shadow, Shadow},
        {FrameRidge, Hilite, Shadow, Shadow, Hilite, Hilite, Shadow, Shadow, Shadow, Shadow, Hilite, Hilite},
    };
    std::vector<VrPacker*> boxes;
    int32_t x = 0;
    for (const Expected& c : cases) {
        // The fixed position bits keep the boxes where they are put when the top window is laid
        // out.
        uint32_t opts = uint32_t(c.style) | LayoutFixX | LayoutFixY | LayoutFixWidth | LayoutFixHeight;
        auto* box = new VrPacker(top, opts, x, 0, 20, 16, 0, 0, 0, 0, 0, 0);
        box->setBaseColor(Base);
        box->setHiliteColor(Hilite);
        box->setShadowColor(Shadow);
        box->setBorderColor(Border);
        box->setBackColor(Back);
        boxes.push_back(box);
        // Boxes are 20 wide, so 5 pixels stay between them and none covers a neighbour's border.
        // The last ends at 195, inside the 300 wide top window.
        x += 25;
    }
    realize();
    for (size_t i = 0; i < boxes.size(); i++) {
        const Expected& c = cases[i];
        std::vector<VrColour> pixels = serverPixels(boxes[i]);
        // Stops the test on a short read, since the lookup below does no bounds check. Pixels are
        // stored row by row, so (19, 15) is index 319 of 320.
        ASSERT_EQ(pixels.size(), size_t(20 * 16));
        auto at = [&](int px, int py) { return pixels[size_t(py * 20 + px)]; };
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
        EXPECT_EQ(at(0, 0), c.tl);
        EXPECT_EQ(at(19, 0), c.tr);
        EXPECT_EQ(at(0, 15), c.bl);
        EXPECT_EQ(at(8, 0), c.top);
        EXPECT_EQ(at(0, 8), c.left);
        EXPECT_EQ(at(19, 8), c.right);
        EXPECT_EQ(at(8, 15), c.bottom);
        EXPECT_EQ(at(8, 1), c.innerTop);
        EXPECT_EQ(at(1, 8), c.innerLeft);
        EXPECT_EQ(at(18, 8), c.innerRight);
        EXPECT_EQ(at(8, 14), c.innerBottom);
        EXPECT_EQ(at(8, 8), Back) << "the inside is the background";
    }
}
