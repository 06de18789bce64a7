// VrMatrix: a grid of children in a given number of rows (filled column by column) or, with
// MatrixByColumns, of columns (filled row by row); lines whose every child asks for it stretch.
#pragma once

#include "VrPacker.h"

#include <vector>

// The count is the number of columns; a plain number, so that it combines with the frame
// styles and layout hints without casts.
inline constexpr uint32_t MatrixByColumns = 0x20000;

class VrMatrix : public VrPacker {
    VR_DECLARE(VrMatrix)

public:
    static constexpr int32_t MaxCount = 512;

    // For the class factory before load.
    VrMatrix() = default;
    // The count is clamped to 1 .. MaxCount.
    VrMatrix(VrWindow* parent, int32_t n, uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pl,
             int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs);
    ~VrMatrix() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;

    int32_t getCount() const { return count; }
    // The number of rows and columns the children need.
    int32_t numRows() const;
    int32_t numColumns() const;
    // The line of the n-th child, hidden children counted.
    int32_t rowOfChild(int32_t n) const;
    int32_t columnOfChild(int32_t n) const;
    // The child in the cell, or null.
    VrWindow* childAtRowColumn(int32_t row, int32_t column) const;

    int32_t onFocusUp(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusDown(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusLeft(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusRight(VrObject* sender, VrSelector selector, void* data);

private:
    bool byColumns() const { return (options & MatrixByColumns) != 0; }
    // The largest width (height) of the shown children in each column (row).
    std::vector<int32_t> columnSizes(int32_t widest) const;
    std::vector<int32_t> rowSizes(int32_t tallest) const;
    // The edges of the lines along one axis, one more than lines, after stretching.
    std::vector<int32_t> lineEdges(const std::vector<int32_t>& sizes, const std::vector<bool>& stretch, int32_t start,
                                   int32_t free, int32_t spacing) const;
    // One step at a time from the focus child through its row or column.
    int32_t walkFocus(bool vertical, bool backward, VrObject* sender, VrSelector selector, void* data);

    int32_t count = 1;
};
