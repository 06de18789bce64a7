// Rows and columns: the proportional split of the free length with its rounding remainders,
// centred children in their shares, children from the far end, default sizes and the focus
// moves that Tab makes in each direction.
#include "LayoutFixture.h"

#include "VrHorizontalFrame.h"
#include "VrVerticalFrame.h"

class LineFrameTest : public LayoutTest {
protected:
    static constexpr uint32_t KeepSize = LayoutFixWidth | LayoutFixHeight;
};

// A 100 pixel row of filling children: equal shares when their default widths are all 0, the
// remainder to the last; else in proportion to the default widths. The same in a column.
TEST_F(LineFrameTest, FillingChildrenShareTheFreeLengthInProportion)
{
    const struct {
        std::vector<int32_t> defaults;
        std::vector<Geometry> placed;  // x and width in a row (y and height in a column)
    } cases[] = {
        {{0, 0, 0}, {{0, 0, 33, 0}, {33, 0, 33, 0}, {66, 0, 34, 0}}},
        {{10, 30}, {{0, 0, 25, 0}, {25, 0, 75, 0}}},
        {{1, 1, 1, 1, 1, 1}, {{0, 0, 16, 0}, {16, 0, 17, 0}, {33, 0, 17, 0}, {50, 0, 16, 0}, {66, 0, 17, 0},
                              {83, 0, 17, 0}}},
    };
    for (bool horizontal : {true, false}) {
        for (const auto& c : cases) {
            VrPacker* line = nullptr;
            if (horizontal)
                line = new VrHorizontalFrame(top, KeepSize, 0, 0, 100, 40, 0, 0, 0, 0, 0, 0);
            else
                line = new VrVerticalFrame(top, KeepSize, 0, 0, 40, 100, 0, 0, 0, 0, 0, 0);
            std::vector<Block*> children;
            for (int32_t d : c.defaults)
                children.push_back(horizontal ? new Block(line, LayoutFillX, d, 5)
                                              : new Block(line, LayoutFillY, 5, d));
            line->layout();
            for (size_t i = 0; i < children.size(); i++) {
                Geometry g = geometryOf(children[i]);
                Geometry along = horizontal ? Geometry{g.x, 0, g.w, 0} : Geometry{g.y, 0, g.h, 0};
                EXPECT_EQ(along, c.placed[i]) << (horizontal ? "row" : "column") << ", child " << i;
            }
            delete line;
        }
    }
}

// The same split as the server sees it, with margins, a border and spacing.
TEST_F(LineFrameTest, TheServerSeesTheSharesInsideMarginsBorderAndSpacing)
{
    auto* row = new VrHorizontalFrame(top, uint32_t(FrameThickSunken) | KeepSize, 0, 0, 120, 30, 3, 5, 1, 1, 4, 0);
    auto* a = new Block(row, LayoutFillX | LayoutFillY, 10, 5);
    auto* fixed = new Block(row, 0, 8, 6);
    auto* b = new Block(row, LayoutFillX | LayoutBottom, 30, 5);
    realize();
    // Free: 120 - 3 - 5 - 4 = 108; minus 8 and two gaps of 4 leaves 92, split 23 and 69.
    EXPECT_EQ(serverGeometry(a), (Geometry{5, 3, 23, 30 - 2 - 4}));
    EXPECT_EQ(serverGeometry(fixed), (Geometry{5 + 23 + 4, 3, 8, 6}));
    EXPECT_EQ(serverGeometry(b), (Geometry{5 + 23 + 4 + 8 + 4, 30 - 3 - 5, 69, 5}));
    EXPECT_EQ(geometryOf(b), serverGeometry(b));
}

TEST_F(LineFrameTest, ACentredChildKeepsItsWidthAndTakesItsWholeShare)
{
    auto* row = new VrHorizontalFrame(top, KeepSize, 0, 0, 100, 40, 0, 0, 0, 0, 0, 0);
    auto* centred = new Block(row, LayoutCenterX | LayoutCenterY, 20, 10);
    auto* filling = new Block(row, LayoutFillX, 20, 10);
    row->layout();
    // Shares of 50 each: the centred child sits in the middle of the first.
    EXPECT_EQ(geometryOf(centred), (Geometry{15, 15, 20, 10}));
    EXPECT_EQ(geometryOf(filling), (Geometry{50, 0, 50, 10}));
}

TEST_F(LineFrameTest, FarEndChildrenStackFromThatEndAndFixedOnesStayPut)
{
    auto* row = new VrHorizontalFrame(top, KeepSize, 0, 0, 100, 40, 0, 0, 0, 0, 2, 0);
    auto* right = new Block(row, LayoutRight, 10, 10);
    auto* pinned = new Block(row, LayoutFixX | LayoutFixY, 7, 7, 44, 9);
    auto* nextRight = new Block(row, LayoutRight, 20, 10);
    auto* left = new Block(row, 0, 5, 10);
    row->layout();
    EXPECT_EQ(right->getX(), 90);
    EXPECT_EQ(nextRight->getX(), 90 - 2 - 20);
    EXPECT_EQ(left->getX(), 0);
    EXPECT_EQ(geometryOf(pinned), (Geometry{44, 9, 7, 7}));

    // A column stacks its bottom children from the bottom, the first lowest.
    auto* column = new VrVerticalFrame(top, KeepSize, 0, 0, 40, 100, 1, 2, 3, 4, 0, 3);
    auto* lowest = new Block(column, LayoutBottom, 10, 10);
    auto* above = new Block(column, LayoutBottom | LayoutRight, 10, 20);
    auto* centred = new Block(column, LayoutCenterY, 10, 5);
    column->layout();
    EXPECT_EQ(geometryOf(lowest), (Geometry{1, 100 - 4 - 10, 10, 10}));
    EXPECT_EQ(geometryOf(above), (Geometry{40 - 2 - 10, 100 - 4 - 10 - 3 - 20, 10, 20}));
    // The centred child's share is all the others left: 93 - 10 - 20 - 2 gaps of 3.
    EXPECT_EQ(geometryOf(centred), (Geometry{1, 3 + (57 - 5) / 2, 10, 5}));
}

TEST_F(LineFrameTest, DefaultSizesSumAlongAndTakeTheLargestAcross)
{
    auto* row = new VrHorizontalFrame(top, FrameRaised, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6);
    new Block(row, 0, 10, 8);
    new Block(row, LayoutFillX, 20, 12);
    (new Block(row, 0, 99, 99))->hide();
    EXPECT_EQ(row->getDefaultWidth(), 10 + 5 + 20 + 1 + 2 + 2);
    EXPECT_EQ(row->getDefaultHeight(), 12 + 3 + 4 + 2);
    // A fixed child counts with its position, and only against the largest.
    new Block(row, LayoutFixX | LayoutFixY, 10, 10, 50, 20);
    EXPECT_EQ(row->getDefaultWidth(), 60 + 1 + 2 + 2);
    EXPECT_EQ(row->getDefaultHeight(), 30 + 3 + 4 + 2);

    auto* column = new VrVerticalFrame(top, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6);
    new Block(column, 0, 10, 8);
    new Block(column, 0, 20, 12);
    EXPECT_EQ(column->getDefaultHeight(), 8 + 6 + 12);
    EXPECT_EQ(column->getDefaultWidth(), 20);
    column->setPackingHints(PackUniformHeight);
    EXPECT_EQ(column->getDefaultHeight(), 12 + 6 + 12);
}

// Tab in a row goes to the child on the right, in a column to the one below, by position and
// not by child order.
TEST_F(LineFrameTest, FocusNextAndPrevMoveByPositionAlongTheLine)
{
    VrSelector next = vrSelector(MsgFocusNext, 0);
    VrSelector prev = vrSelector(MsgFocusPrev, 0);
    auto* row = new VrHorizontalFrame(top, KeepSize, 0, 0, 100, 20, 0, 0, 0, 0, 0, 0);
    auto* rightmost = new Block(row, LayoutRight, 10, 10);
    auto* leftmost = new Block(row, 0, 10, 10);
    auto* column = new VrVerticalFrame(top, KeepSize, 0, 30, 20, 100, 0, 0, 0, 0, 0, 0);
    auto* lowest = new Block(column, LayoutBottom, 10, 10);
    auto* highest = new Block(column, 0, 10, 10);
    realize();

    leftmost->setFocus();
    EXPECT_EQ(row->handle(nullptr, next, nullptr), 1);
    EXPECT_EQ(row->getFocus(), rightmost);
    EXPECT_EQ(row->handle(nullptr, next, nullptr), 0) << "nothing lies further right";
    EXPECT_EQ(row->handle(nullptr, prev, nullptr), 1);
    EXPECT_EQ(row->getFocus(), leftmost);

    highest->setFocus();
    EXPECT_EQ(column->handle(nullptr, next, nullptr), 1);
    EXPECT_EQ(column->getFocus(), lowest);
    EXPECT_EQ(column->handle(nullptr, prev, nullptr), 1);
    EXPECT_EQ(column->getFocus(), highest);
}

// Default widths times the free width exceed 32 bits here; the split is still exact.
TEST_F(LineFrameTest, LargeSharesAreSplitWithoutOverflow)
{
    auto* row = new VrHorizontalFrame(top, KeepSize, 0, 0, 100000, 10, 0, 0, 0, 0, 0, 0);
    auto* small = new Block(row, LayoutFillX, 1000000, 5);
    auto* large = new Block(row, LayoutFillX, 3000000, 5);
    row->layout();
    EXPECT_EQ(geometryOf(small), (Geometry{0, 0, 25000, 5}));
    EXPECT_EQ(geometryOf(large), (Geometry{25000, 0, 75000, 5}));
}
