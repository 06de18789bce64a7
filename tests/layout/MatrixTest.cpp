// The grid: line counts and their clamping, cells from the child index with hidden children
// counted, stretching lines, more children than any fixed table would hold, and the focus walk
// through rows and columns.
#include "LayoutFixture.h"

#include "VrMatrix.h"

class MatrixTest : public LayoutTest {
protected:
    static constexpr uint32_t KeepSize = LayoutFixWidth | LayoutFixHeight;

    VrMatrix* matrix(int32_t count, uint32_t opts, int32_t w = 100, int32_t h = 100, int32_t hs = 0, int32_t vs = 0)
    {
        return new VrMatrix(top, count, opts | KeepSize, 0, 0, w, h, 0, 0, 0, 0, hs, vs);
    }
};

TEST_F(MatrixTest, TheCountIsClampedToOneThroughFiveHundredTwelve)
{
    const struct {
        int32_t asked;
        int32_t kept;
    } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {37, 37}, {512, 512}, {513, 512}, {1000, 512}};
    for (const auto& c : cases) {
        VrMatrix* rows = matrix(c.asked, 0);
        EXPECT_EQ(rows->getCount(), c.kept) << c.asked;
        EXPECT_EQ(rows->numRows(), c.kept);
        EXPECT_EQ(rows->numColumns(), 0) << "no children need no columns";
    }
}

// A thousand columns asked for give 512; the 513th child starts the second row.
TEST_F(MatrixTest, AThousandColumnsAskedForGiveFiveHundredTwelve)
{
    VrMatrix* grid = matrix(1000, MatrixByColumns, 3000, 100, 1, 2);
    std::vector<Block*> children;
    for (int i = 0; i < 513; i++)
        children.push_back(new Block(grid, 0, 5, 7));
    EXPECT_EQ(grid->numColumns(), 512);
    EXPECT_EQ(grid->numRows(), 2);
    EXPECT_EQ(grid->rowOfChild(512), 1);
    EXPECT_EQ(grid->columnOfChild(512), 0);
    EXPECT_EQ(grid->getDefaultWidth(), 512 * 5 + 511 * 1);
    EXPECT_EQ(grid->getDefaultHeight(), 7 + 2 + 7);
    grid->layout();
    EXPECT_EQ(geometryOf(children[511]), (Geometry{511 * 6, 0, 5, 7}));
    EXPECT_EQ(geometryOf(children[512]), (Geometry{0, 9, 5, 7}));
}

// One row of 600 children needs 600 columns: the line tables grow with the children, so the
// layout writes nothing past them (the sanitizers would say so) and every child gets its cell.
TEST_F(MatrixTest, MoreChildrenThanFiveHundredTwelveLinesEachGetACell)
{
    VrMatrix* grid = matrix(1, 0, 6000, 20, 2, 0);
    std::vector<Block*> children;
    for (int i = 0; i < 600; i++)
        children.push_back(new Block(grid, 0, 8, 4));
    EXPECT_EQ(grid->numColumns(), 600);
    EXPECT_EQ(grid->getDefaultWidth(), 600 * 8 + 599 * 2);
    grid->layout();
    EXPECT_EQ(geometryOf(children[599]), (Geometry{599 * 10, 0, 8, 4}));
    EXPECT_EQ(geometryOf(children[300]), (Geometry{300 * 10, 0, 8, 4}));

    VrMatrix* byColumns = matrix(1, MatrixByColumns, 20, 6000, 0, 3);
    Block* last = nullptr;
    for (int i = 0; i < 700; i++)
        last = new Block(byColumns, 0, 4, 5);
    byColumns->layout();
    EXPECT_EQ(geometryOf(last), (Geometry{0, 699 * 8, 4, 5}));
}

// Children fill the grid column by column (count rows) or row by row (count columns); a
// hidden child keeps its cell.
TEST_F(MatrixTest, CellsFollowTheChildIndexHiddenChildrenCounted)
{
    VrMatrix* grid = matrix(2, 0, 100, 100, 4, 6);
    auto* a = new Block(grid, 0, 10, 10);
    (new Block(grid, 0, 50, 50))->hide();
    auto* c = new Block(grid, LayoutRight | LayoutBottom, 12, 8);
    auto* d = new Block(grid, LayoutCenterX | LayoutCenterY, 20, 20);
    // Rows first: a and c in row 0, the hidden child and d in row 1. Columns 10 and 20 wide,
    // rows 10 and 20 high; the hidden child counts for nothing.
    EXPECT_EQ(grid->getDefaultWidth(), 10 + 4 + 20);
    EXPECT_EQ(grid->getDefaultHeight(), 10 + 6 + 20);
    grid->layout();
    EXPECT_EQ(geometryOf(a), (Geometry{0, 0, 10, 10}));
    EXPECT_EQ(geometryOf(c), (Geometry{14 + 20 - 12, 10 - 8, 12, 8}));
    EXPECT_EQ(geometryOf(d), (Geometry{14, 16, 20, 20}));
}

// A line stretches only when every shown child in it asks for it; stretching lines share the
// room the others leave, in proportion to their sizes.
TEST_F(MatrixTest, ALineStretchesOnlyWhenAllItsShownChildrenAskForIt)
{
    VrMatrix* grid = matrix(2, 0, 100, 60, 0, 0);
    // Column 0: both children ask for a stretching column; column 1: only one of them does.
    auto* a = new Block(grid, LayoutFillColumn | LayoutFillRow | LayoutFillX | LayoutFillY, 10, 10);
    auto* b = new Block(grid, LayoutFillColumn | LayoutFillX, 10, 10);
    auto* c = new Block(grid, LayoutFillColumn | LayoutFillRow | LayoutFillX | LayoutFillY, 30, 10);
    auto* d = new Block(grid, LayoutFillX, 30, 10);
    grid->layout();
    // Column 0 takes 100 - 30; row 0 takes 60 - 10 (row 1 has b, which does not stretch rows).
    EXPECT_EQ(geometryOf(a), (Geometry{0, 0, 70, 50}));
    EXPECT_EQ(geometryOf(b), (Geometry{0, 50, 70, 10}));
    EXPECT_EQ(geometryOf(c), (Geometry{70, 0, 30, 50}));
    EXPECT_EQ(geometryOf(d), (Geometry{70, 50, 30, 10}));

    // Hiding the one child that does not ask lets its column stretch too.
    d->hide();
    grid->layout();
    EXPECT_EQ(geometryOf(a).w, 25);
    EXPECT_EQ(geometryOf(c), (Geometry{25, 0, 75, 50}));
}

// Arrows move one cell at a time through the focus child's row or column, stepping over hidden
// children and children that refuse, and stop at the grid's edge.
TEST_F(MatrixTest, TheFocusWalksThroughRowsAndColumns)
{
    VrSelector up = vrSelector(MsgFocusUp, 0);
    VrSelector down = vrSelector(MsgFocusDown, 0);
    VrSelector left = vrSelector(MsgFocusLeft, 0);
    VrSelector right = vrSelector(MsgFocusRight, 0);
    // Three columns, filled row by row: 0 1 2 / 3 4 5 / 6 7.
    VrMatrix* grid = matrix(3, MatrixByColumns, 90, 90);
    std::vector<Block*> cells;
    for (int i = 0; i < 8; i++)
        cells.push_back(new Block(grid, 0, 10, 10));
    realize();

    EXPECT_EQ(grid->handle(nullptr, right, nullptr), 1) << "without a focus child the first takes it";
    EXPECT_EQ(grid->getFocus(), cells[0]);
    EXPECT_EQ(grid->handle(nullptr, right, nullptr), 1);
    EXPECT_EQ(grid->getFocus(), cells[1]);
    EXPECT_EQ(grid->handle(nullptr, down, nullptr), 1);
    EXPECT_EQ(grid->getFocus(), cells[4]);
    cells[7]->hide();
    EXPECT_EQ(grid->handle(nullptr, down, nullptr), 0) << "a hidden child is stepped over, then no cell is left";
    EXPECT_EQ(grid->getFocus(), cells[4]);
    cells[3]->disable();
    EXPECT_EQ(grid->handle(nullptr, left, nullptr), 0) << "a refusing child is stepped over, then the edge";
    cells[5]->setFocus();
    EXPECT_EQ(grid->handle(nullptr, right, nullptr), 0) << "the edge of the counted direction";
    EXPECT_EQ(grid->handle(nullptr, up, nullptr), 1);
    EXPECT_EQ(grid->getFocus(), cells[2]);
    EXPECT_EQ(grid->handle(nullptr, up, nullptr), 0);

    grid->getFocus()->killFocus();
    EXPECT_EQ(grid->handle(nullptr, up, nullptr), 1) << "up without a focus child starts from the last";
    EXPECT_EQ(grid->getFocus(), cells[6]);
}

// Line sizes times the free length exceed 32 bits here; the stretch is still exact.
TEST_F(MatrixTest, LargeLinesStretchWithoutOverflow)
{
    VrMatrix* grid = matrix(1, 0, 200000, 10);
    auto* narrow = new Block(grid, LayoutFillColumn | LayoutFillX, 1000000, 5);
    auto* wide = new Block(grid, LayoutFillColumn | LayoutFillX, 3000000, 5);
    grid->layout();
    EXPECT_EQ(geometryOf(narrow), (Geometry{0, 0, 50000, 5}));
    EXPECT_EQ(geometryOf(wide), (Geometry{50000, 0, 150000, 5}));
}
