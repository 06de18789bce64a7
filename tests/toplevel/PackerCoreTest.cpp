// The packing core on windows of a real application: default sizes and placements by the
// layout hints, against the sides of the space left.
#include "ToplevelFixture.h"

#include "VrComposite.h"
#include "VrPackerCore.h"
#include "VrTopWindow.h"

namespace {

// Packs small blocks into a 100 x 50 container and compares sizes and positions to the pixel.
// SetUp gives the four margins and two spacings different values, so a mix-up shows in the sums.
// The tests add blocks to the box, ask the core for a default size, or run layout and read the
// geometry back. Blocks are packed in the order of their creation, each taking its share of the
// space the earlier ones left.
class Block : public VrWindow {
public:
    Block(VrWindow* parent, uint32_t opts, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0)
        : VrWindow(parent, opts, x, y, w, h), preferredWidth(w), preferredHeight(h)
    {
    }
    // Answers the size given at construction even after a layout has resized the window.
    int32_t getDefaultWidth() override { return preferredWidth; }
    int32_t getDefaultHeight() override { return preferredHeight; }
    int32_t preferredWidth;
    int32_t preferredHeight;
};

struct Geometry {
    int32_t x, y, w, h;
};

} // namespace

class PackerCoreTest : public ToplevelTest {
protected:
    void SetUp() override
    {
        ToplevelTest::SetUp();
        top = new VrTopWindow(app.get(), "packing", nullptr, nullptr, DecorAll, 0, 0, 400, 400);
        box = new VrComposite(top, LayoutFixWidth | LayoutFixHeight, 0, 0, 100, 50);
        core.padLeft = 3;
        core.padRight = 4;
        core.padTop = 1;
        core.padBottom = 2;
        core.hSpacing = 5;
        core.vSpacing = 6;
        core.borderWidth = 1;
    }
    void TearDown() override
    {
        // The window was built on the application, so it goes before the base class tears down.
        delete top;
        ToplevelTest::TearDown();
    }

    void expectPlaced(const VrWindow* window, Geometry want)
    {
        EXPECT_EQ(window->getX(), want.x);
        EXPECT_EQ(window->getY(), want.y);
        EXPECT_EQ(window->getWidth(), want.w);
        EXPECT_EQ(window->getHeight(), want.h);
    }

    VrTopWindow* top = nullptr;
    VrComposite* box = nullptr;
    VrPackerCore core;
};

TEST_F(PackerCoreTest, OnlyHiddenChildrenLeaveTheMarginsAndBorder)
{
    new Block(box, LayoutSideLeft, 30, 20);
    box->getFirst()->hide();
    // The border counts on both sides, hence 2. The hidden block adds neither its 30 nor a
    // spacing.
    EXPECT_EQ(core.defaultWidth(*box), 3 + 4 + 2);
    EXPECT_EQ(core.defaultHeight(*box), 1 + 2 + 2);
}

TEST_F(PackerCoreTest, SideChildrenThatJustFitAndATopChildWithNothingLeft)
{
    // Free width: 100 - 3 - 4 - 2 = 91 = 43 + 5 + 43, and the last spacing is consumed too; the
    // top child gets what is left, clamped to nothing. The default width counts the top child
    // before the side ones, as the packing is visited from the last child.
    auto* first = new Block(box, LayoutSideLeft, 43, 10);
    auto* second = new Block(box, LayoutSideLeft, 43, 10);
    auto* third = new Block(box, LayoutSideTop | LayoutFillX, 8, 10);
    EXPECT_EQ(core.defaultWidth(*box), 8 + 48 + 48 + 3 + 4 + 2);
    core.layout(*box);
    expectPlaced(first, {4, 2, 43, 10});
    expectPlaced(second, {52, 2, 43, 10});
    // The second block ends at 52 + 43 = 95; with the spacing the left edge moves to 100. The
    // right limit is 95, so the width would be -5 and becomes 0.
    expectPlaced(third, {100, 2, 0, 10});
}

TEST_F(PackerCoreTest, FixedXKeepsItsPlaceAndCountsInTheDefaultWidth)
{
    auto* fixed = new Block(box, LayoutSideLeft | LayoutFixX, 20, 10, 150, 7);
    auto* packed = new Block(box, LayoutSideLeft, 30, 10);
    // The fixed block reaches 150 + 20 = 170, more than the packed one needs, so it decides the
    // width.
    EXPECT_EQ(core.defaultWidth(*box), 150 + 20 + 3 + 4 + 2);
    core.layout(*box);
    // Only x is fixed: the requested y of 7 gives way to the top of the free space. The next block
    // still starts at 4, so this one used up no room.
    expectPlaced(fixed, {150, 2, 20, 10});
    expectPlaced(packed, {4, 2, 30, 10});
}

TEST_F(PackerCoreTest, PlacementsByTheHints)
{
    struct Case {
        uint32_t hints;
        Geometry want;
    };
    // The free rectangle is (4, 2) to (95, 47); every block is 20 x 10 unless filling.
    const Case cases[] = {
        {LayoutSideTop, {4, 2, 20, 10}},
        {LayoutSideTop | LayoutRight, {75, 2, 20, 10}},
        {LayoutSideTop | LayoutCenterX, {39, 2, 20, 10}},
        {LayoutSideBottom, {4, 37, 20, 10}},
        {LayoutSideTop | LayoutCenterY, {4, 19, 20, 10}},
        {LayoutSideRight, {75, 2, 20, 10}},
        {LayoutSideLeft | LayoutBottom, {4, 37, 20, 10}},
        {LayoutSideLeft | LayoutFillY, {4, 2, 20, 45}},
        {LayoutSideTop | LayoutFillX | LayoutFillY, {4, 2, 91, 45}},
    };
    // Right: 95 - 20 = 75. Bottom: 47 - 10 = 37. Centred x: 4 + (91 - 20) / 2 = 39, and centred y:
    // 2 + (45 - 10) / 2 = 19, both rounded down.
    for (const Case& c : cases) {
        auto* block = new Block(box, c.hints, 20, 10);
        core.layout(*box);
        expectPlaced(block, c.want);
        // Removed before the next case, which counts on the whole free rectangle.
        delete block;
    }
}

TEST_F(PackerCoreTest, UniformSizesTakeTheLargestChild)
{
    core.packing = PackUniformWidth | PackUniformHeight;
    auto* small = new Block(box, LayoutSideLeft, 10, 5);
    auto* large = new Block(box, LayoutSideLeft, 25, 12);
    auto* fixed = new Block(box, LayoutSideLeft | LayoutFixWidth, 7, 5);
    EXPECT_EQ(core.defaultWidth(*box), 25 + 5 + 25 + 5 + 7 + 3 + 4 + 2);
    core.layout(*box);
    expectPlaced(small, {4, 2, 25, 12});
    expectPlaced(large, {34, 2, 25, 12});
    // LayoutFixWidth exempts the block from the uniform width, not from the uniform height, so it
    // stays 7 wide but grows to 12. Its x is 34 + 25 + 5 = 64.
    expectPlaced(fixed, {64, 2, 7, 12});
}
