// VrFileList: painting only the items the viewport shows, in the table or the icon views,
// and the PNG previews decoded when their items first show.
#include "VrFileList.h"

#include "VrFileSystem.h"
#include "TransString.h"
#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrException.h"
#include "VrFile.h"
#include "VrFileAssociations.h"
#include "VrFileSystem.h"
#include "VrFont.h"
#include "VrFrame.h"
#include "VrPNGImage.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// Indexed by column number, so the order has to follow the Column enumerators. paintHeader passes
// each title through TransString when it draws, which keeps the table itself in plain untranslated
// text.
const char* const ColumnTitles[VrFileList::ColumnCount] = {"Name", "Size", "Type", "Modified"};

// Gives local time as, for example, "2024-03-05 14:07", 16 characters and the terminator, well
// inside the 32-byte buffer. A time that localtime cannot convert gives an empty string, so the
// cell stays blank.
VrString formatTime(int64_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    const std::tm* local = std::localtime(&when);
    if (!local)
        return VrString();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
    return VrString(text);
}

// A small file may claim a huge picture: its header is read first, so that a preview never
// makes more pixels than a few large photographs.
bool previewFits(const uint8_t* bytes, int64_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG opens with an 8-byte signature, then the IHDR chunk: length at 8, type at 12, width at
    // 16, height at 20. Those fields end at byte 24, and the size test comes first so that the
    // comparisons never read past a short buffer.
    if (size < 24 || !std::equal(signature, signature + 8, bytes) || !std::equal(bytes + 12, bytes + 16, "IHDR"))
        return false;
    // PNG stores numbers with the high byte first: 00 00 01 2C is 300. Widening to 64 bits before
    // shifting matters because the product of two 32-bit sides can overflow 32 bits but fits in
    // 64.
    auto word = [bytes](int at) {
        return uint64_t(bytes[at]) << 24 | uint64_t(bytes[at + 1]) << 16 | uint64_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    return word(16) * word(20) <= VrFileList::MaxPreviewPixels;
}

} // namespace

// Decodes at most once per item and returns a picture that the item goes on owning, or null when
// the caller should draw the ordinary icon. Called from paintIcons, so the cost of reading a file
// falls on the first paint that exposes its item.
VrImage* VrFileList::previewOf(Item& item)
{
    if (item.previewTried)
        return item.preview.get();
    // Set before the attempt, so that a file which is refused or throws is not read again at every
    // repaint.
    item.previewTried = true;
    const VrDirectoryEntry& entry = item.entry;
    // These tests use only the directory entry, so directories, empty files, oversized files and
    // other extensions are turned away without opening anything. The size limit also bounds the
    // buffer allocated below.
    if (entry.directory || entry.size <= 0 || entry.size > MaxPreviewFileBytes ||
        compareCase(VrFileAssociations::extension(entry.name), "png") != 0)
        return nullptr;
    try {
        VrFile file(VrFileSystem::join(directory, entry.name));
        file.open(QIODevice::ModeRead);
        std::vector<uint8_t> bytes(size_t(entry.size));
        const int64_t got = file.readBlock(bytes.data(), int64_t(bytes.size()));
        file.close();
        // The file may have shrunk since the directory was scanned, so from here on the count
        // actually read is used, not entry.size.
        if (got <= 0 || !previewFits(bytes.data(), got))
            return nullptr;
        auto image = std::make_unique<VrPNGImage>(app, bytes.data(), got, ImageOwned);
        const int32_t w = image->getWidth();
        const int32_t h = image->getHeight();
        if (w > imageSize || h > imageSize) {
            // The longer side becomes imageSize and the other follows in proportion: with
            // imageSize 100, 400 x 200 becomes 100 x 50. For 1000 x 3 the short side would divide
            // down to 0, and the lower bound of 1 keeps it drawable.
            const int32_t longest = std::max(w, h);
            image->scale(std::max(1, w * imageSize / longest), std::max(1, h * imageSize / longest));
        }
        // Scaling and blending change the pixels, so both come before create. The item takes the
        // image only after create has returned; an exception on the way leaves item.preview null
        // and previewCount unchanged.
        image->blend(backColor);
        image->create();
        item.preview = std::move(image);
        previewCount++;
    } catch (const VrException&) {
        // A file that is no PNG after all, or that cannot be read, shows the plain icon.
    }
    return item.preview.get();
}

// Supplies the text of a table cell. paintDetails uses it for the columns other than Name, because
// the name is drawn by paintItemLabel with its selection and focus marks. A directory has a blank
// size, and a file shows its plain byte count.
VrString VrFileList::cellText(const Item& item, Column column) const
{
    switch (column) {
    case Column::Name:
        return item.entry.name;
    case Column::Size:
        return item.entry.directory ? VrString() : VrString::fromNumber(static_cast<long long>(item.entry.size));
    case Column::Type:
        return typeOf(item);
    case Column::Modified:
        return formatTime(item.entry.modified);
    }
    return VrString();
}

// Shared by the icon and table views. tx and ty are the top left corner of the text, and tw sets
// the width of the highlight and focus frame only: a longer name is cut by the clip rectangle that
// the caller has set. The foreground colour is left changed on return.
void VrFileList::paintItemLabel(VrDC& dc, const Item& item, int32_t index, int32_t tx, int32_t ty, int32_t tw)
{
    const int32_t th = fontHeight();
    if (item.selected) {
        dc.setForeground(app->getSelBackColor());
        dc.fillRectangle(tx - 1, ty, tw + 2, th);
        dc.setForeground(app->getSelForeColor());
    } else {
        dc.setForeground(app->getForeColor());
    }
    // drawText takes the baseline, not the top, hence the ascent added to ty.
    dc.drawText(tx, ty + (font ? font->getFontAscent() : th), item.entry.name.text(), item.entry.name.length());
    // The frame depends on hasFocus(), which is why onFocusIn and onFocusOut ask for a repaint.
    if (index == current && hasFocus())
        dc.drawFocusRectangle(tx - 1, ty, tw + 2, th);
}

// The four edges bound the exposed area in window coordinates, with right and bottom exclusive.
// Cells outside it are passed over, and the rest are clipped to it.
void VrFileList::paintIcons(VrDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t cw = cellWidth();
    const int32_t ch = cellHeight();
    const int32_t first = firstVisibleItem();
    const int32_t last = lastVisibleItem();
    const bool big = bigIcons();
    const bool previews = big && (options & FileListPreviewImages);
    // The test for i >= 0 ends the loop at once when firstVisibleItem gives a negative index.
    for (int32_t i = first; i >= 0 && i <= last; i++) {
        Item& item = items[i];
        const Cell cell = itemCell(i);
        // itemCell answers in content coordinates; taking off the scroll position turns them into
        // window coordinates.
        const int32_t cx = cell.x - getXPosition();
        const int32_t cy = cell.y - getYPosition();
        // Has to stay ahead of previewOf, so that a cell outside the exposed area does not cause
        // its file to be read and decoded. A cell that merely touches an edge counts as outside,
        // which also keeps the clip rectangle below from being empty.
        if (cx >= right || cy >= bottom || cx + cw <= left || cy + ch <= top)
            continue;
        VrImage* image = previews ? previewOf(item) : nullptr;
        if (!image && associations)
            image = associations->icon(item.entry.directory, big);
        const int32_t textWidth = font ? std::min(font->getTextWidth(item.entry.name), cw - 4) : cw - 4;
        // The overlap of cell and exposed area: a cell from 90 to 190 with an exposed right edge
        // of 120 gives a clip starting at 90 and 30 wide.
        dc.setClipRectangle(std::max(cx, left), std::max(cy, top), std::min(cx + cw, right) - std::max(cx, left),
                            std::min(cy + ch, bottom) - std::max(cy, top));
        if (big) {
            // Pictures smaller than the box are centred in it, so previews of different shapes
            // keep their labels on one line.
            const int32_t box = iconBox();
            if (image && image->id())
                dc.drawIcon(image->id(), 0, image->getWidth(), image->getHeight(),
                            cx + (cw - image->getWidth()) / 2, cy + 2 + (box - image->getHeight()) / 2);
            // A short name is centred under the picture: 40 pixels of text in a 100-pixel cell
            // starts 30 in. A long one starts 2 pixels in and runs off the right side, so its
            // beginning stays readable.
            paintItemLabel(dc, item, i, cx + std::max(2, (cw - textWidth) / 2), cy + box + TextGap, textWidth);
        } else {
            const int32_t size = VrFileAssociations::SmallIconSize;
            if (image && image->id())
                dc.drawIcon(image->id(), 0, size, size, cx + 2, cy + (ch - size) / 2);
            // The label gets what remains of the cell after the icon, its 2-pixel margin and a
            // TextGap on either side of the text.
            paintItemLabel(dc, item, i, cx + size + 2 + TextGap, cy + (ch - fontHeight()) / 2,
                           std::min(textWidth, cw - size - 2 * TextGap - 2));
        }
        dc.clearClipRectangle();
    }
}

// Draws the visible rows column by column, then the header. Only top and bottom come from the
// exposed area; horizontally, cells are limited by the viewport.
void VrFileList::paintDetails(VrDC& dc, int32_t top, int32_t bottom)
{
    const int32_t rowHeight = cellHeight();
    const int32_t header = headerHeight();
    const int32_t first = firstVisibleItem();
    const int32_t last = lastVisibleItem();
    const int32_t ascent = font ? font->getFontAscent() : fontHeight();
    const int32_t viewWidth = getViewportWidth();
    for (int32_t i = first; i >= 0 && i <= last; i++) {
        const Item& item = items[i];
        // Rows scroll beneath a fixed header: with a header of 20, rows of 18 and a scroll of 40,
        // row 3 starts at 20 + 54 - 40 = 34.
        const int32_t ry = header + i * rowHeight - getYPosition();
        if (ry + rowHeight <= std::max(top, header) || ry >= bottom)
            continue;
        int32_t left = -getXPosition();
        const int32_t ty = ry + (rowHeight - fontHeight()) / 2;
        for (int c = 0; c < ColumnCount; c++) {
            const int32_t cw = columnWidths[c];
            // Keeps a cell inside its column and the window, and below the header, so that a
            // half-scrolled row does not draw over the titles.
            const int32_t clipLeft = std::max(left, 0);
            const int32_t clipRight = std::min(left + cw, viewWidth);
            const int32_t clipTop = std::max(ry, header);
            if (clipRight > clipLeft && ry + rowHeight > clipTop) {
                dc.setClipRectangle(clipLeft, clipTop, clipRight - clipLeft, ry + rowHeight - clipTop);
                if (c == int(Column::Name)) {
                    const int32_t size = VrFileAssociations::SmallIconSize;
                    VrImage* image = associations ? associations->icon(item.entry.directory, false) : nullptr;
                    if (image && image->id())
                        dc.drawIcon(image->id(), 0, size, size, left + 2, ry + (rowHeight - size) / 2);
                    const int32_t tw = font ? std::min(font->getTextWidth(item.entry.name), cw - size - 8) : cw;
                    paintItemLabel(dc, item, i, left + size + 2 + TextGap, ty, tw);
                } else {
                    const VrString text = cellText(item, Column(c));
                    const int32_t tw = font ? font->getTextWidth(text) : 0;
                    // Sizes are set against the right edge of the column so that their digits line
                    // up; other columns start at the left.
                    const int32_t tx = c == int(Column::Size) ? left + cw - tw - TextGap : left + TextGap;
                    // Needed for each cell, since paintItemLabel leaves the selection colour
                    // behind after a selected name, and only the name is highlighted.
                    dc.setForeground(app->getForeColor());
                    dc.drawText(tx, ty + ascent, text.text(), text.length());
                }
                dc.clearClipRectangle();
            }
            // Advances for hidden columns too, or those after them would be drawn in the wrong
            // place.
            left += cw;
        }
    }
    paintHeader(dc);
}

// Follows horizontal scrolling but not vertical. The base colour is filled across the whole
// viewport first, which covers the stretch to the right of the last column.
void VrFileList::paintHeader(VrDC& dc)
{
    const int32_t header = headerHeight();
    const VrBorderColours colours{app->getBaseColor(), app->getHiliteColor(), app->getShadowColor(),
                                  app->getBorderColor()};
    dc.setForeground(app->getBaseColor());
    dc.fillRectangle(0, 0, getViewportWidth(), header);
    int32_t left = -getXPosition();
    const int32_t ascent = font ? font->getFontAscent() : fontHeight();
    for (int c = 0; c < ColumnCount; c++) {
        const int32_t cw = columnWidths[c];
        if (left + cw > 0 && left < getViewportWidth()) {
            dc.setClipRectangle(std::max(left, 0), 0, std::min(left + cw, getViewportWidth()) - std::max(left, 0),
                                header);
            VrFrame::drawBorder(dc, FrameRaised, colours, left, 0, cw, header);
            const VrString title = TransString("VrFileList", ColumnTitles[c]).toString();
            dc.setForeground(app->getForeColor());
            dc.drawText(left + TextGap, 3 + ascent, title.text(), title.length());
            if (sortKeyOfColumn(Column(c)) == sortKey) {
                // The sorting column shows which way it runs: up for ascending.
                const int32_t ax = left + cw - 14;
                const int32_t ay = header / 2;
                VrPoint points[3];
                // With a header of 20, ay is 10: descending has its flat side at y 7 and its tip
                // at 12, ascending its flat side at 12 and its tip at 7.
                if (sortReverse) {
                    points[0] = VrPoint{int16_t(ax), int16_t(ay - 3)};
                    points[1] = VrPoint{int16_t(ax + 8), int16_t(ay - 3)};
                    points[2] = VrPoint{int16_t(ax + 4), int16_t(ay + 2)};
                } else {
                    points[0] = VrPoint{int16_t(ax), int16_t(ay + 2)};
                    points[1] = VrPoint{int16_t(ax + 8), int16_t(ay + 2)};
                    points[2] = VrPoint{int16_t(ax + 4), int16_t(ay - 3)};
                }
                dc.fillPolygon(points, 3);
            }
            dc.clearClipRectangle();
        }
        left += cw;
    }
}

// Paints the background, then the table or the icons, then any scan error. Without a native window
// there is nothing to draw on and it returns 0.
int32_t VrFileList::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    const VrEventRecord* event = vrEventOf(data);
    VrDCWindow dc(this, event);
    int32_t left = 0, top = 0, right = getViewportWidth(), bottom = getViewportHeight();
    // An event with a usable rectangle narrows the work to its overlap with the viewport;
    // otherwise the whole viewport is painted.
    if (event && event->rect.w > 0 && event->rect.h > 0) {
        left = std::max<int32_t>(event->rect.x, 0);
        top = std::max<int32_t>(event->rect.y, 0);
        right = std::min<int32_t>(event->rect.x + event->rect.w, right);
        bottom = std::min<int32_t>(event->rect.y + event->rect.h, bottom);
    }
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    if (font)
        dc.setFont(font);
    if (detailed())
        paintDetails(dc, top, bottom);
    else
        paintIcons(dc, left, top, right, bottom);
    if (lastError != 0 && items.empty()) {
        // An unreadable directory says why in the list itself.
        const VrString text = scanErrorText();
        dc.setForeground(app->getForeColor());
        dc.drawText(TextGap, headerHeight() + TextGap + (font ? font->getFontAscent() : 0), text.text(),
                    text.length());
    }
    return 1;
}
