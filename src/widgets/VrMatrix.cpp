// VrMatrix: a grid laid out line by line. Its line tables are sized from the children it has,
// so any number of children finds a cell.
#include "VrMatrix.h"

#include <algorithm>

VR_MESSAGE_MAP(VrMatrix) = {
    VR_MAP(MsgFocusUp, 0, &VrMatrix::onFocusUp),
    VR_MAP(MsgFocusDown, 0, &VrMatrix::onFocusDown),
    VR_MAP(MsgFocusLeft, 0, &VrMatrix::onFocusLeft),
    VR_MAP(MsgFocusRight, 0, &VrMatrix::onFocusRight),
};

VR_IMPLEMENT_MAP(VrMatrix, VrPacker)

VrMatrix::VrMatrix(VrWindow* parent, int32_t n, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrPacker(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
    , count(std::clamp(n, 1, MaxCount))
{
}

VrMatrix::~VrMatrix() = default;

namespace {

// The lines the children need across the counted direction.
int32_t linesFor(int32_t children, int32_t count)
{
    return int32_t((int64_t(count) + children - 1) / count);
}

} // namespace

int32_t VrMatrix::numRows() const
{
    return byColumns() ? linesFor(numChildren(), count) : count;
}

int32_t VrMatrix::numColumns() const
{
    return byColumns() ? count : linesFor(numChildren(), count);
}

int32_t VrMatrix::rowOfChild(int32_t n) const
{
    return byColumns() ? n / count : n % count;
}

int32_t VrMatrix::columnOfChild(int32_t n) const
{
    return byColumns() ? n % count : n / count;
}

VrWindow* VrMatrix::childAtRowColumn(int32_t row, int32_t column) const
{
    if (row < 0 || column < 0)
        return nullptr;
    int64_t n = 0;
    if (byColumns()) {
        if (column >= count)
            return nullptr;
        n = int64_t(row) * count + column;
    } else {
        if (row >= count)
            return nullptr;
        n = int64_t(column) * count + row;
    }
    return n < numChildren() ? childAtIndex(int32_t(n)) : nullptr;
}

namespace {

int32_t childWidth(VrWindow& child, uint32_t packing, int32_t widest)
{
    if (child.getLayoutHints() & LayoutFixWidth)
        return child.getWidth();
    return (packing & PackUniformWidth) ? widest : child.getDefaultWidth();
}

int32_t childHeight(VrWindow& child, uint32_t packing, int32_t tallest)
{
    if (child.getLayoutHints() & LayoutFixHeight)
        return child.getHeight();
    return (packing & PackUniformHeight) ? tallest : child.getDefaultHeight();
}

// The lines' sizes side by side, with a gap between those that take room.
int32_t lineSum(const std::vector<int32_t>& sizes, int32_t spacing)
{
    int32_t sum = 0;
    int32_t counted = 0;
    for (int32_t s : sizes) {
        sum += s;
        counted += s != 0;
    }
    if (counted > 1)
        sum += (counted - 1) * spacing;
    return sum;
}

} // namespace

std::vector<int32_t> VrMatrix::columnSizes(int32_t widest) const
{
    std::vector<int32_t> sizes(size_t(numColumns()), 0);
    int32_t n = 0;
    for (VrWindow* child = getFirst(); child; child = child->getNext(), n++)
        if (child->isShown()) {
            int32_t& column = sizes[size_t(columnOfChild(n))];
            column = std::max(column, childWidth(*child, getPackingHints(), widest));
        }
    return sizes;
}

std::vector<int32_t> VrMatrix::rowSizes(int32_t tallest) const
{
    std::vector<int32_t> sizes(size_t(numRows()), 0);
    int32_t n = 0;
    for (VrWindow* child = getFirst(); child; child = child->getNext(), n++)
        if (child->isShown()) {
            int32_t& row = sizes[size_t(rowOfChild(n))];
            row = std::max(row, childHeight(*child, getPackingHints(), tallest));
        }
    return sizes;
}

int32_t VrMatrix::getDefaultWidth()
{
    int32_t widest = (getPackingHints() & PackUniformWidth) ? maxChildWidth() : 0;
    return lineSum(columnSizes(widest), hSpacing) + padLeft + padRight + 2 * borderWidth;
}

int32_t VrMatrix::getDefaultHeight()
{
    int32_t tallest = (getPackingHints() & PackUniformHeight) ? maxChildHeight() : 0;
    return lineSum(rowSizes(tallest), vSpacing) + padTop + padBottom + 2 * borderWidth;
}

std::vector<int32_t> VrMatrix::lineEdges(const std::vector<int32_t>& sizes, const std::vector<bool>& stretch,
                                         int32_t start, int32_t free, int32_t spacing) const
{
    int64_t weightSum = 0;
    int32_t stretching = 0;
    int32_t used = 0;
    for (size_t i = 0; i < sizes.size(); i++) {
        if (sizes[i] == 0)
            continue;
        used++;
        if (stretch[i]) {
            weightSum += sizes[i];
            stretching++;
        } else {
            free -= sizes[i];
        }
    }
    if (used > 1)
        free -= (used - 1) * spacing;

    LengthShare share(free, weightSum, stretching);
    std::vector<int32_t> edges(sizes.size() + 1, 0);
    int32_t at = start;
    for (size_t i = 0; i < sizes.size(); i++) {
        edges[i] = at;
        if (sizes[i] == 0)
            continue;
        at += (stretch[i] ? share.next(sizes[i]) : sizes[i]) + spacing;
    }
    edges[sizes.size()] = at;
    return edges;
}

void VrMatrix::layout()
{
    uint32_t packing = getPackingHints();
    int32_t widest = maxChildWidth();
    int32_t tallest = maxChildHeight();
    std::vector<int32_t> columns = columnSizes(widest);
    std::vector<int32_t> rows = rowSizes(tallest);
    // A line stretches only when every shown child in it asks for it.
    std::vector<bool> stretchColumn(columns.size(), true);
    std::vector<bool> stretchRow(rows.size(), true);
    int32_t n = 0;
    for (VrWindow* child = getFirst(); child; child = child->getNext(), n++) {
        if (!child->isShown())
            continue;
        uint32_t hints = child->getLayoutHints();
        if (!(hints & LayoutFillColumn))
            stretchColumn[size_t(columnOfChild(n))] = false;
        if (!(hints & LayoutFillRow))
            stretchRow[size_t(rowOfChild(n))] = false;
    }
    std::vector<int32_t> columnEdge = lineEdges(columns, stretchColumn, padLeft + borderWidth,
                                                width - padLeft - padRight - 2 * borderWidth, hSpacing);
    std::vector<int32_t> rowEdge = lineEdges(rows, stretchRow, padTop + borderWidth,
                                             height - padTop - padBottom - 2 * borderWidth, vSpacing);

    n = 0;
    for (VrWindow* child = getFirst(); child; child = child->getNext(), n++) {
        if (!child->isShown())
            continue;
        uint32_t hints = child->getLayoutHints();
        size_t column = size_t(columnOfChild(n));
        size_t row = size_t(rowOfChild(n));
        int32_t cellX = columnEdge[column];
        int32_t cellY = rowEdge[row];
        int32_t cellWidth = columnEdge[column + 1] - hSpacing - cellX;
        int32_t cellHeight = rowEdge[row + 1] - vSpacing - cellY;

        int32_t w = 0;
        if (hints & LayoutFixWidth)
            w = child->getWidth();
        else if (hints & LayoutFillX)
            w = cellWidth;
        else
            w = childWidth(*child, packing, widest);
        int32_t h = 0;
        if (hints & LayoutFixHeight)
            h = child->getHeight();
        else if (hints & LayoutFillY)
            h = cellHeight;
        else
            h = childHeight(*child, packing, tallest);

        int32_t cx = cellX;
        if (hints & LayoutCenterX)
            cx = cellX + (cellWidth - w) / 2;
        else if (hints & LayoutRight)
            cx = cellX + cellWidth - w;
        int32_t cy = cellY;
        if (hints & LayoutCenterY)
            cy = cellY + (cellHeight - h) / 2;
        else if (hints & LayoutBottom)
            cy = cellY + cellHeight - h;
        child->position(cx, cy, w, h);
    }
    clearStateBits(FlagDirty);
}

int32_t VrMatrix::walkFocus(bool vertical, bool backward, VrObject* sender, VrSelector selector, void* data)
{
    VrSelector focusSelf = vrSelector(MsgFocusSelf, 0);
    auto offer = [&](VrWindow* child) {
        return child->isShown() && (child->handle(this, focusSelf, data) || child->handle(sender, selector, data));
    };
    VrWindow* current = getFocus();
    if (!current) {
        for (VrWindow* child = backward ? getLast() : getFirst(); child;
             child = backward ? child->getPrev() : child->getNext())
            if (offer(child))
                return 1;
        return 0;
    }
    int32_t n = indexOfChild(current);
    int32_t row = rowOfChild(n);
    int32_t column = columnOfChild(n);
    int32_t step = backward ? -1 : 1;
    for (;;) {
        if (vertical)
            row += step;
        else
            column += step;
        VrWindow* child = childAtRowColumn(row, column);
        if (!child)
            return 0;
        if (offer(child))
            return 1;
    }
}

int32_t VrMatrix::onFocusUp(VrObject* sender, VrSelector selector, void* data)
{
    return walkFocus(true, true, sender, selector, data);
}

int32_t VrMatrix::onFocusDown(VrObject* sender, VrSelector selector, void* data)
{
    return walkFocus(true, false, sender, selector, data);
}

int32_t VrMatrix::onFocusLeft(VrObject* sender, VrSelector selector, void* data)
{
    return walkFocus(false, true, sender, selector, data);
}

int32_t VrMatrix::onFocusRight(VrObject* sender, VrSelector selector, void* data)
{
    return walkFocus(false, false, sender, selector, data);
}
