// VrFileList: reading and filtering the directory, the sorted items with their selection, the
// views laid out by arithmetic (no window per item), and the commands with their updates.
#include "VrFileList.h"

#include "VrFileSystem.h"
#include "VrApp.h"
#include "VrEventLoop.h"
#include "VrFileAssociations.h"
#include "VrFileSystem.h"
#include "VrFont.h"
#include "VrImage.h"
#include "VrOutput.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

// Shows a directory as a scrolling list of items. The last directory read is kept in listing, and
// rebuildItems() derives items from it by filtering and sorting, so a new pattern or order needs
// no new read. Cells are not stored: itemCell() computes them and getItemAt() does the reverse,
// both resting on itemsAcross(). A timer compares change stamps and rescans when the directory
// differs. Indices last only until the next rebuild, which carries the selection, the current item
// and the anchor over by name.
VR_MESSAGE_MAP(VrFileList) = {
    VR_MAP(MsgPaint, 0, &VrFileList::onPaint),
    VR_MAP(MsgLeftButtonPress, 0, &VrFileList::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrFileList::onLeftButtonRelease),
    VR_MAP(MsgRightButtonPress, 0, &VrFileList::onRightButtonPress),
    VR_MAP(MsgRightButtonRelease, 0, &VrFileList::onRightButtonRelease),
    VR_MAP(MsgKeyPress, 0, &VrFileList::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrFileList::onKeyRelease),
    VR_MAP(MsgFocusIn, 0, &VrFileList::onFocusIn),
    VR_MAP(MsgFocusOut, 0, &VrFileList::onFocusOut),
    VR_MAP(MsgTimeout, VrFileList::IdRefreshTimer, &VrFileList::onRefreshTimer),
    VR_MAP_RANGE(MsgCommand, VrFileList::IdShowSmallIcons, VrFileList::IdTogglePreviews, &VrFileList::onCmdView),
    VR_MAP_RANGE(MsgUpdate, VrFileList::IdShowSmallIcons, VrFileList::IdTogglePreviews, &VrFileList::onUpdView),
    VR_MAP_RANGE(MsgCommand, VrFileList::IdSortByName, VrFileList::IdSortDirectoriesFirst, &VrFileList::onCmdSort),
    VR_MAP_RANGE(MsgUpdate, VrFileList::IdSortByName, VrFileList::IdSortDirectoriesFirst, &VrFileList::onUpdSort),
    VR_MAP(MsgCommand, VrFileList::IdSelectAll, &VrFileList::onCmdSelectAll),
    VR_MAP(MsgCommand, VrFileList::IdDeselectAll, &VrFileList::onCmdDeselectAll),
    VR_MAP(MsgCommand, VrFileList::IdRescan, &VrFileList::onCmdRescan),
    VR_MAP_RANGE(MsgUpdate, VrFileList::IdSelectAll, VrFileList::IdRescan, &VrFileList::onUpdEnable),
};

VR_IMPLEMENT_MAP(VrFileList, VrScrollArea)

namespace {

constexpr int32_t SmallCellWidth = 180;
// A minimum: cellWidth() widens big cells when the icon box needs more.
constexpr int32_t BigCellWidth = 96;

} // namespace

VrFileList::VrFileList() = default;

VrFileList::VrFileList(VrWindow* parent, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t x, int32_t y,
                       int32_t w, int32_t h)
    : VrScrollArea(parent, opts, x, y, w, h)
{
    target = tgt;
    message = selector;
    // Without an application there is no font and no set of associations; fontHeight() then
    // answers with a fixed value.
    if (app) {
        backColor = app->getBackColor();
        font = app->getNormalFont();
        ownAssociations = std::make_unique<VrFileAssociations>(app, backColor);
        associations = ownAssociations.get();
    }
}

VrFileList::~VrFileList()
{
    // The timer names this object as its receiver, so it has to go before the object does.
    stopRefresh();
}

void VrFileList::create()
{
    VrScrollArea::create();
    if (font)
        font->create();
    // Both create() and show() try to start the timer, because it needs the window created and
    // shown; whichever comes second succeeds.
    startRefresh();
}

void VrFileList::show()
{
    VrScrollArea::show();
    startRefresh();
}

void VrFileList::hide()
{
    VrScrollArea::hide();
    stopRefresh();
}

void VrFileList::startRefresh()
{
    // The hasTimeout() test keeps a single timer pending although several methods call this.
    if (loop && isCreated() && isShown() && !loop->hasTimeout(this, IdRefreshTimer))
        loop->addTimeout(this, IdRefreshTimer, RefreshMs);
}

void VrFileList::stopRefresh()
{
    if (loop)
        loop->removeTimeout(this, IdRefreshTimer);
}

int32_t VrFileList::onRefreshTimer(VrObject*, VrSelector, void*)
{
    // Returns without asking for another timeout; show() starts the timer again.
    if (!isShown())
        return 1;
    if (!directory.isEmpty()) {
        int64_t stamp = 0;
        const int error = VrDirectory::changeStamp(directory, stamp);
        // Rescans on a new stamp, or when access to the directory has just begun to fail or to
        // work again. A failure that merely persists is not a reason, so an unreadable directory
        // is not read again at each timeout.
        if ((error == 0 && stamp != listedStamp) || (error != 0) != (lastError != 0))
            rescan();
    }
    startRefresh();
    return 1;
}

int32_t VrFileList::getDefaultWidth()
{
    // One and a half small cells: 3 * 180 / 2 = 270.
    return 3 * SmallCellWidth / 2;
}

int32_t VrFileList::getDefaultHeight()
{
    return 10 * cellHeight();
}

int32_t VrFileList::fontHeight() const
{
    return font ? font->getFontHeight() : 13;
}

int32_t VrFileList::iconBox() const
{
    if (!bigIcons())
        return VrFileAssociations::SmallIconSize;
    // Previews can enlarge the box but do not shrink it below the big icon's size.
    if (options & FileListPreviewImages)
        return std::max(VrFileAssociations::BigIconSize, imageSize);
    return VrFileAssociations::BigIconSize;
}

int32_t VrFileList::cellWidth() const
{
    if (detailed()) {
        int32_t total = 0;
        for (int32_t w : columnWidths)
            total += w;
        return total;
    }
    // The cell keeps at least 16 pixels beyond the icon box: a box of 128 gives 144, while one of
    // 80 or less gives 96.
    if (bigIcons())
        return std::max(BigCellWidth, iconBox() + 16);
    return SmallCellWidth;
}

int32_t VrFileList::cellHeight() const
{
    if (bigIcons())
        return iconBox() + fontHeight() + 3 * TextGap / 2;
    return std::max(fontHeight(), VrFileAssociations::SmallIconSize) + 4;
}

int32_t VrFileList::headerHeight() const
{
    return detailed() ? fontHeight() + 6 : 0;
}

// Counts the items in one line, the direction filled first: down a column when arranged by
// columns, otherwise across a row. The result is at least 1, so callers can divide by it and a
// tiny viewport still shows an item. A viewport 500 wide with cells of 180 holds 2.
int32_t VrFileList::itemsAcross() const
{
    if (detailed())
        return 1;
    if (byColumns())
        return std::max(1, (getViewportHeight() - headerHeight()) / cellHeight());
    return std::max(1, getViewportWidth() / cellWidth());
}

int32_t VrFileList::linesOfItems() const
{
    const int32_t across = itemsAcross();
    // Rounds up so that a part-filled line counts: 7 items with 3 across give (7 + 2) / 3 = 3
    // lines.
    return int32_t((int64_t(items.size()) + across - 1) / across);
}

int32_t VrFileList::getContentWidth()
{
    // Across the filling direction the content is a fixed number of cells; it grows with the item
    // count in the other direction.
    if (detailed() || !byColumns())
        return detailed() ? cellWidth() : itemsAcross() * cellWidth();
    return linesOfItems() * cellWidth();
}

int32_t VrFileList::getContentHeight()
{
    // The header is part of the table's content height, which matches itemCell() placing row 0
    // below it.
    if (detailed())
        return headerHeight() + int32_t(items.size()) * cellHeight();
    if (byColumns())
        return itemsAcross() * cellHeight();
    return linesOfItems() * cellHeight();
}

int32_t VrFileList::horizontalLine() const
{
    // A table cell is as wide as all columns together, too much for one scrolling step, so a small
    // fixed step is used instead.
    return detailed() ? 16 : cellWidth();
}

int32_t VrFileList::verticalLine() const
{
    return cellHeight();
}

// Gives the cell in content coordinates, before scrolling is taken off. An index outside the list
// gives a default Cell.
VrFileList::Cell VrFileList::itemCell(int32_t index) const
{
    Cell cell;
    if (index < 0 || index >= getNumItems())
        return cell;
    cell.w = cellWidth();
    cell.h = cellHeight();
    if (detailed()) {
        cell.y = headerHeight() + index * cell.h;
        return cell;
    }
    const int32_t across = itemsAcross();
    // With 4 across, index 9 has along 2 and within 1: by columns that is column 2, row 1, and by
    // rows it is column 1, row 2.
    const int32_t along = index / across;
    const int32_t within = index % across;
    cell.x = (byColumns() ? along : within) * cell.w;
    cell.y = (byColumns() ? within : along) * cell.h;
    return cell;
}

// Takes window coordinates and gives -1 for the header, for empty space and for points outside the
// viewport. It must mirror itemCell(): a change to one layout formula needs the same change in the
// other.
int32_t VrFileList::getItemAt(int32_t wx, int32_t wy) const
{
    if (wx < 0 || wy < headerHeight() || wx >= getViewportWidth() || wy >= getViewportHeight())
        return -1;
    const int32_t cx = wx + getXPosition();
    const int32_t cy = wy + getYPosition();
    int32_t index = -1;
    if (detailed()) {
        if (cx >= cellWidth())
            return -1;
        index = (cy - headerHeight()) / cellHeight();
    } else {
        const int32_t column = cx / cellWidth();
        const int32_t row = cy / cellHeight();
        const int32_t across = itemsAcross();
        if (byColumns()) {
            // The strip below the last full row belongs to no item. Without this test, row 4 of
            // column 0 with 4 across would give index 4, which is really the top of column 1.
            if (row >= across)
                return -1;
            index = column * across + row;
        } else {
            if (column >= across)
                return -1;
            index = row * across + column;
        }
    }
    // The last line may be part-filled, so a cell in the grid can still lie past the last item.
    return index >= 0 && index < getNumItems() ? index : -1;
}

int32_t VrFileList::headerColumnAt(int32_t wx, int32_t wy) const
{
    if (!detailed() || wy < 0 || wy >= headerHeight() || wx < 0 || wx >= getViewportWidth())
        return -1;
    // The header moves sideways with the rows, so column 0 starts at minus the horizontal
    // position.
    int32_t left = -getXPosition();
    for (int c = 0; c < ColumnCount; c++) {
        if (wx >= left && wx < left + columnWidths[c])
            return c;
        left += columnWidths[c];
    }
    return -1;
}

int32_t VrFileList::firstVisibleItem() const
{
    if (items.empty())
        return -1;
    int32_t first = 0;
    // The header stays put above the rows, so a position of 0 already means row 0 and its height
    // is not taken off here.
    if (detailed())
        first = getYPosition() / cellHeight();
    else if (byColumns())
        first = getXPosition() / cellWidth() * itemsAcross();
    else
        first = getYPosition() / cellHeight() * itemsAcross();
    // A position past the last line is brought back to the last item.
    return std::min(first, getNumItems() - 1);
}

int32_t VrFileList::lastVisibleItem() const
{
    if (items.empty())
        return -1;
    int64_t last = 0;
    if (detailed()) {
        // The -1 asks for the last visible pixel, so a row starting exactly at the bottom edge is
        // not counted. With a viewport of 100, header 20, cells of 20 and position 0, 79 / 20
        // gives row 3.
        last = (int64_t(getViewportHeight()) - headerHeight() + getYPosition() - 1) / cellHeight();
    } else if (byColumns()) {
        last = (int64_t(getXPosition()) + getViewportWidth() - 1) / cellWidth();
        last = (last + 1) * itemsAcross() - 1;
    } else {
        last = (int64_t(getYPosition()) + getViewportHeight() - 1) / cellHeight();
        last = (last + 1) * itemsAcross() - 1;
    }
    return int32_t(std::clamp<int64_t>(last, 0, getNumItems() - 1));
}

void VrFileList::makeItemVisible(int32_t index)
{
    if (index < 0 || index >= getNumItems())
        return;
    const Cell cell = itemCell(index);
    if (detailed()) {
        // The header covers the top of the viewport: rows scroll to just below it.
        int32_t py = getYPosition();
        // The scroll position that puts this row directly below the header.
        const int32_t row = cell.y - headerHeight();
        if (row < py)
            py = row;
        // With header 20, cells of 20 and a viewport of 100, row 6 ends at 160, so the position
        // becomes 60 and the row sits at the bottom edge.
        if (cell.y + cell.h - py > getViewportHeight())
            py = cell.y + cell.h - getViewportHeight();
        setPosition(getXPosition(), py);
        return;
    }
    makeVisible(cell.x, cell.y, cell.w, cell.h);
}

// Reading and filtering.

bool VrFileList::loadDirectory(const VrString& path)
{
    lastError = VrDirectory::read(path, listing);
    // A failed read leaves the stamp at 0; the timer then relies on the change of error state to
    // notice recovery.
    listedStamp = 0;
    if (lastError == 0)
        VrDirectory::changeStamp(path, listedStamp);
    return lastError == 0;
}

VrString VrFileList::scanErrorText() const
{
    return lastError ? VrDirectory::errorText(lastError) : VrString();
}

// The directory is changed even when it cannot be read. The false result reports that, and the
// timer can pick the directory up once it becomes readable.
bool VrFileList::setDirectory(const VrString& path)
{
    directory = VrFileSystem::absolutePath(path);
    const bool ok = loadDirectory(directory);
    // Emptied before rebuildItems(), which would otherwise carry selection and previews over to
    // files in the new directory that happen to share a name.
    items.clear();
    current = -1;
    anchor = -1;
    lookup.clear();
    rebuildItems();
    setPosition(0, 0);
    return ok;
}

// Unlike setDirectory(), this keeps the old items until the rebuild, so selection and current item
// survive. With no directory set there is nothing to read, and that counts as success.
bool VrFileList::rescan()
{
    if (directory.isEmpty())
        return true;
    const bool ok = loadDirectory(directory);
    rebuildItems();
    return ok;
}

// "." is dropped and ".." kept whatever the settings. Other directories obey the hidden-files
// setting but are not matched against the pattern.
bool VrFileList::shows(const VrDirectoryEntry& entry) const
{
    if (entry.name == ".")
        return false;
    if (entry.name == "..")
        return true;
    if (entry.hidden && !shownHiddenFiles())
        return false;
    if (entry.directory || pattern.isEmpty())
        return true;
    // Matching follows the platform's rule for names; ignoreCase affects sorting alone.
    const bool foldCase = VrDirectory::namesIgnoreCase();
    // Alternatives are separated by ',' or '|'; spaces after a separator are not part of them.
    int start = 0;
    // Runs one step past the end so that the last alternative, which has no separator after it, is
    // tested too. For "*.cpp, *.h", i = 5 yields "*.cpp" and i = 10 yields "*.h" with its leading
    // space skipped.
    for (int i = 0; i <= pattern.length(); i++) {
        if (i < pattern.length() && pattern[i] != ',' && pattern[i] != '|')
            continue;
        int from = start;
        while (from < i && pattern[from] == ' ')
            from++;
        start = i + 1;
        // An empty alternative matches nothing, so a doubled or trailing separator has no effect.
        if (from == i)
            continue;
        if (matchPattern(pattern.mid(from, i - from).text(), entry.name.text(), foldCase))
            return true;
    }
    return false;
}

void VrFileList::setPattern(const VrString& text)
{
    VrString wanted = text;
    wanted.trim();
    // "*" is stored as the empty pattern, which shows() treats as no filter, so changing between
    // the two does not cause a rebuild.
    if (wanted == "*")
        wanted.clear();
    if (wanted == pattern)
        return;
    pattern = wanted;
    rebuildItems();
}

void VrFileList::rebuildItems()
{
    // The names have to be collected first, because the loop that saves the previews moves items
    // away and leaves their entries unusable.
    std::unordered_set<std::string> selectedNames;
    for (const Item& item : items)
        if (item.selected)
            selectedNames.insert(item.entry.name.text());
    const VrString currentName = current >= 0 && current < getNumItems() ? items[current].entry.name : VrString();
    const VrString anchorName = anchor >= 0 && anchor < getNumItems() ? items[anchor].entry.name : VrString();
    // Decoded previews go to the new items of the same name and size, so that a rescan or a
    // new order does not read the pictures again.
    std::unordered_map<std::string, Item> decoded;
    for (Item& item : items)
        if (item.previewTried)
            decoded.emplace(item.entry.name.text(), std::move(item));
    items.clear();
    items.reserve(listing.size());
    for (const VrDirectoryEntry& entry : listing) {
        if (!shows(entry))
            continue;
        Item item;
        item.entry = entry;
        // Selection is restored directly, without telling the target.
        item.selected = !selectedNames.empty() && selectedNames.count(entry.name.text()) != 0;
        if (!decoded.empty()) {
            auto found = decoded.find(entry.name.text());
            // Size and modification time must both agree; otherwise the file has changed and its
            // old preview is dropped.
            if (found != decoded.end() && found->second.entry.size == entry.size &&
                found->second.entry.modified == entry.modified) {
                item.preview = std::move(found->second.preview);
                // Set even when the preview moved over is empty, so an attempt that gave no
                // picture is not repeated for an unchanged file.
                item.previewTried = true;
            }
        }
        items.push_back(std::move(item));
    }
    sortItems();
    // Looked up after sorting, when the indices are final. A file that has vanished or is now
    // filtered out gives -1.
    current = currentName.isEmpty() ? -1 : findItem(currentName);
    anchor = anchorName.isEmpty() ? -1 : findItem(anchorName);
    contentChanged();
}

// The type name is made on first use and cached in the item. Sorting by type calls this for both
// sides of each comparison, so the text is not built anew each time; the cast is there because
// comparisons see const items.
const VrString& VrFileList::typeOf(const Item& item) const
{
    if (item.type.isEmpty())
        const_cast<Item&>(item).type = VrFileAssociations::typeName(item.entry.name, item.entry.directory);
    return item.type;
}

int VrFileList::compareItems(const Item& a, const Item& b) const
{
    const bool aUp = a.entry.name == "..";
    const bool bUp = b.entry.name == "..";
    // This and the directory test return before the sign is reversed below, so ".." stays on top
    // and directories stay first in a reversed list too.
    if (aUp != bUp)
        return aUp ? -1 : 1;
    if (directoriesFirst && a.entry.directory != b.entry.directory)
        return a.entry.directory ? -1 : 1;
    auto names = [this](const Item& x, const Item& y) {
        // When names differ only in case, the exact comparison settles their order, so two
        // different names do not compare as equal.
        const int folded = ignoreCase ? compareCase(x.entry.name, y.entry.name) : 0;
        return folded != 0 ? folded : compare(x.entry.name, y.entry.name);
    };
    // Compares rather than subtracts, since a 64-bit difference need not fit in the int result.
    auto numbers = [](int64_t x, int64_t y) { return x < y ? -1 : x > y ? 1 : 0; };
    int order = 0;
    switch (sortKey) {
    case SortKey::Name:
        break;
    case SortKey::Type:
        order = compareCase(typeOf(a), typeOf(b));
        break;
    case SortKey::Size:
        order = numbers(a.entry.size, b.entry.size);
        break;
    case SortKey::Time:
        order = numbers(a.entry.modified, b.entry.modified);
        break;
    case SortKey::User:
        order = compare(a.entry.owner, b.entry.owner);
        break;
    case SortKey::Group:
        order = compare(a.entry.group, b.entry.group);
        break;
    }
    // Equal keys fall back to the name, and sortReverse then turns that order round as well.
    if (order == 0)
        order = names(a, b);
    return sortReverse ? -order : order;
}

void VrFileList::sortItems()
{
    // std::sort does not keep equal elements in their old order, so a repeatable result depends on
    // the name fallback in compareItems().
    std::sort(items.begin(), items.end(),
              [this](const Item& a, const Item& b) { return compareItems(a, b) < 0; });
}

// With no width or height yet, the layout is skipped and just a repaint is requested.
void VrFileList::contentChanged()
{
    // The content's size decides the bars: lay out now, so that queries answer for what is shown.
    if (width > 0 && height > 0)
        layout();
    update();
}

int32_t VrFileList::findItem(const VrString& name) const
{
    for (int32_t i = 0; i < getNumItems(); i++)
        if (items[i].entry.name == name)
            return i;
    return -1;
}

// Sorting and style.

void VrFileList::setSortKey(SortKey key)
{
    if (key == sortKey)
        return;
    // The order is applied by a full rebuild, not a bare sort, because current and anchor are
    // indices that must be found again by name.
    sortKey = key;
    rebuildItems();
}

void VrFileList::setSortReverse(bool reverse)
{
    if (reverse == sortReverse)
        return;
    sortReverse = reverse;
    rebuildItems();
}

void VrFileList::setIgnoreCase(bool ignore)
{
    if (ignore == ignoreCase)
        return;
    ignoreCase = ignore;
    rebuildItems();
}

void VrFileList::setDirectoriesFirst(bool first)
{
    if (first == directoriesFirst)
        return;
    directoriesFirst = first;
    rebuildItems();
}

void VrFileList::setStyleBits(uint32_t mask, uint32_t bits)
{
    // Replaces the bits under the mask and keeps the rest: options 1101 with mask 0110 and bits
    // 0010 give 1011.
    const uint32_t wanted = (options & ~mask) | (bits & mask);
    if (wanted == options)
        return;
    // Of the style bits, the hidden flag is the one that decides which entries become items; for
    // the others a new layout is enough.
    const bool hiddenChanged = (wanted ^ options) & FileListShowHidden;
    options = wanted;
    if (hiddenChanged)
        rebuildItems();
    else
        contentChanged();
    // A new layout moves the cells, so the current item is scrolled back into view; an index of -1
    // is ignored.
    makeItemVisible(current);
}

void VrFileList::setFileBoxStyle(uint32_t style)
{
    setStyleBits(FileListStyleMask, style);
}

void VrFileList::showHiddenFiles(bool shown)
{
    setStyleBits(FileListShowHidden, shown ? uint32_t(FileListShowHidden) : 0u);
}

void VrFileList::setSelectMode(uint32_t mode)
{
    // Changes the mode alone: items already selected stay so, even if the new mode would not allow
    // as many.
    options = (options & ~FileListSelectMask) | (mode & FileListSelectMask);
}

void VrFileList::setImageSize(int32_t size)
{
    size = std::clamp(size, 16, 256);
    if (size == imageSize)
        return;
    imageSize = size;
    // Previews belong to the old size. Clearing previewTried as well lets them be made again.
    for (Item& item : items) {
        item.preview.reset();
        item.previewTried = false;
    }
    contentChanged();
}

void VrFileList::setAssociations(VrFileAssociations* shared)
{
    if (shared) {
        // The shared set is not owned and must outlive its use here. The pointer is switched
        // before the list's own set is freed, so it does not dangle in between.
        associations = shared;
        // Passing null later makes a new private set, since this one is gone.
        ownAssociations.reset();
    } else if (!ownAssociations && app) {
        ownAssociations = std::make_unique<VrFileAssociations>(app, backColor);
        associations = ownAssociations.get();
    }
    update();
}

// Items.

const VrDirectoryEntry& VrFileList::getItemEntry(int32_t index) const
{
    // The item getters that follow rely on this range check and make none themselves.
    if (index < 0 || index >= getNumItems())
        fatalError("%s::getItemEntry: index out of range.\n", className());
    return items[index].entry;
}

const VrString& VrFileList::getItemFilename(int32_t index) const
{
    return getItemEntry(index).name;
}

VrString VrFileList::getItemPathname(int32_t index) const
{
    return VrFileSystem::join(directory, getItemEntry(index).name);
}

bool VrFileList::isItemDirectory(int32_t index) const
{
    return getItemEntry(index).directory;
}

bool VrFileList::isItemShare(int32_t index) const
{
    // Called for its range check alone; the answer is false for any valid index.
    getItemEntry(index);
    return false;
}

bool VrFileList::isItemLink(int32_t index) const
{
    return getItemEntry(index).link;
}

bool VrFileList::isItemHidden(int32_t index) const
{
    return getItemEntry(index).hidden;
}

int64_t VrFileList::getItemSize(int32_t index) const
{
    return getItemEntry(index).size;
}

int64_t VrFileList::getItemModified(int32_t index) const
{
    return getItemEntry(index).modified;
}

const VrString& VrFileList::getItemOwner(int32_t index) const
{
    return getItemEntry(index).owner;
}

const VrString& VrFileList::getItemGroup(int32_t index) const
{
    return getItemEntry(index).group;
}

VrString VrFileList::getItemType(int32_t index) const
{
    // The range check has to come before items is indexed directly.
    getItemEntry(index);
    return typeOf(items[index]);
}

// Answers false for an index outside the list instead of failing, so -1 may be passed.
bool VrFileList::isItemSelected(int32_t index) const
{
    return index >= 0 && index < getNumItems() && items[index].selected;
}

void VrFileList::updateItem(int32_t index)
{
    if (index < 0 || index >= getNumItems())
        return;
    // Cells are in content coordinates, so the scroll position is taken off to get window
    // coordinates.
    const Cell cell = itemCell(index);
    // A row of the table spans the viewport whatever the horizontal position.
    if (detailed())
        update(0, cell.y - getYPosition(), getViewportWidth(), cell.h);
    else
        update(cell.x - getXPosition(), cell.y - getYPosition(), cell.w, cell.h);
}

void VrFileList::tell(uint16_t type, int32_t index)
{
    // The index itself travels in the pointer value: a receiver casts it back to an integer and
    // must not dereference it.
    tellData(type, reinterpret_cast<void*>(intptr_t(index)));
}

void VrFileList::tellData(uint16_t type, void* data)
{
    if (target)
        target->handleGuarded(this, vrSelector(type, message), data);
}

// Returns true only if the state really changed, and the target is told only then, after the item
// is marked. The select mode is not consulted, so limiting the selection is up to the caller.
bool VrFileList::selectItem(int32_t index, bool notify)
{
    if (index < 0 || index >= getNumItems() || items[index].selected)
        return false;
    items[index].selected = true;
    updateItem(index);
    if (notify)
        tell(MsgSelected, index);
    return true;
}

bool VrFileList::deselectItem(int32_t index, bool notify)
{
    if (index < 0 || index >= getNumItems() || !items[index].selected)
        return false;
    items[index].selected = false;
    updateItem(index);
    if (notify)
        tell(MsgDeselected, index);
    return true;
}

bool VrFileList::toggleItem(int32_t index, bool notify)
{
    return isItemSelected(index) ? deselectItem(index, notify) : selectItem(index, notify);
}

void VrFileList::selectAll(bool notify)
{
    // The count is read again on each pass, so a target that shortens the list while being told
    // does not take the loop past its end.
    for (int32_t i = 0; i < getNumItems(); i++)
        selectItem(i, notify);
}

void VrFileList::deselectAll(bool notify)
{
    for (int32_t i = 0; i < getNumItems(); i++)
        deselectItem(i, notify);
}

std::vector<int32_t> VrFileList::selectedItems() const
{
    std::vector<int32_t> chosen;
    for (int32_t i = 0; i < getNumItems(); i++)
        if (items[i].selected)
            chosen.push_back(i);
    return chosen;
}

// The ends may come in either order. Items that stay selected cause no messages: with 2 to 4
// selected, a range of 3 to 6 deselects 2, selects 5 and 6 and leaves 3 and 4 alone.
void VrFileList::selectRange(int32_t from, int32_t to, bool notify)
{
    const int32_t low = std::min(from, to);
    const int32_t high = std::max(from, to);
    for (int32_t i = 0; i < getNumItems(); i++)
        if (i < low || i > high)
            deselectItem(i, notify);
    for (int32_t i = low; i <= high; i++)
        selectItem(i, notify);
}

void VrFileList::setCurrentItem(int32_t index, bool notify)
{
    // -1 stands for no current item, and any index outside the list is turned into it.
    if (index < -1 || index >= getNumItems())
        index = -1;
    if (index == current)
        return;
    // Both the old and the new cell need repainting; updateItem() ignores -1 on either side.
    updateItem(current);
    current = index;
    updateItem(current);
    if (notify)
        tell(MsgChanged, index);
}

void VrFileList::setCurrentFile(const VrString& path)
{
    const VrString whole = VrFileSystem::absolutePath(path);
    const VrString folder = VrFileSystem::parentOf(whole);
    // The directory is read only when the file lies elsewhere, so moving within one folder keeps
    // the selection and listing.
    if (folder != directory)
        setDirectory(folder);
    // A missing or filtered-out file gives -1: current item and anchor are cleared, while the
    // selection is left as it is.
    const int32_t index = findItem(VrFileSystem::nameOf(whole));
    setCurrentItem(index);
    anchor = index;
    if (index >= 0) {
        // Extended mode adds the file to the selection; in the other modes the old selection is
        // cleared first.
        if (getSelectMode() != FileListExtendedSelect)
            deselectAll();
        selectItem(index);
        makeItemVisible(index);
    }
}

VrString VrFileList::getCurrentFile() const
{
    return current >= 0 ? getItemPathname(current) : VrString();
}

VrFileList::SortKey VrFileList::sortKeyOfColumn(Column column)
{
    switch (column) {
    case Column::Size:
        return SortKey::Size;
    case Column::Type:
        return SortKey::Type;
    case Column::Modified:
        return SortKey::Time;
    // Columns without a sort key of their own sort by name.
    default:
        return SortKey::Name;
    }
}

// Commands.

int32_t VrFileList::onCmdView(VrObject*, VrSelector selector, void*)
{
    switch (vrSelectorId(selector)) {
    case IdShowSmallIcons:
        setStyleBits(FileListViewMask, FileListSmallIcons);
        break;
    case IdShowBigIcons:
        setStyleBits(FileListViewMask, FileListBigIcons);
        break;
    case IdShowDetails:
        setStyleBits(FileListViewMask, FileListDetails);
        break;
    case IdArrangeByRows:
        // Passing 0 clears the flag, as arranging by rows is simply the absence of
        // FileListColumns.
        setStyleBits(FileListColumns, 0);
        break;
    case IdArrangeByColumns:
        setStyleBits(FileListColumns, FileListColumns);
        break;
    case IdToggleHidden:
        showHiddenFiles(!shownHiddenFiles());
        break;
    case IdShowHidden:
        showHiddenFiles(true);
        break;
    case IdHideHidden:
        showHiddenFiles(false);
        break;
    case IdTogglePreviews:
        // The whole of options is passed with one bit flipped; the mask in setStyleBits() keeps
        // just that bit.
        setStyleBits(FileListPreviewImages, options ^ FileListPreviewImages);
        break;
    default:
        return 0;
    }
    return 1;
}

// Answers a widget asking for its state by sending IdCheck or IdUncheck back to it. Without a
// sender there is nobody to answer, so the message is left unhandled.
int32_t VrFileList::onUpdView(VrObject* sender, VrSelector selector, void*)
{
    if (!sender)
        return 0;
    bool checked = false;
    switch (vrSelectorId(selector)) {
    case IdShowSmallIcons:
        checked = (options & FileListViewMask) == FileListSmallIcons;
        break;
    case IdShowBigIcons:
        checked = bigIcons();
        break;
    case IdShowDetails:
        checked = detailed();
        break;
    case IdArrangeByRows:
        checked = !byColumns();
        break;
    case IdArrangeByColumns:
        checked = byColumns();
        break;
    case IdToggleHidden:
    case IdShowHidden:
        checked = shownHiddenFiles();
        break;
    case IdHideHidden:
        checked = !shownHiddenFiles();
        break;
    case IdTogglePreviews:
        checked = (options & FileListPreviewImages) != 0;
        break;
    default:
        return 0;
    }
    sender->handleGuarded(this, vrSelector(MsgCommand, checked ? IdCheck : IdUncheck), nullptr);
    return 1;
}

int32_t VrFileList::onCmdSort(VrObject*, VrSelector selector, void*)
{
    switch (vrSelectorId(selector)) {
    case IdSortByName:
        setSortKey(SortKey::Name);
        break;
    case IdSortByType:
        setSortKey(SortKey::Type);
        break;
    case IdSortBySize:
        setSortKey(SortKey::Size);
        break;
    case IdSortByTime:
        setSortKey(SortKey::Time);
        break;
    case IdSortByUser:
        setSortKey(SortKey::User);
        break;
    case IdSortByGroup:
        setSortKey(SortKey::Group);
        break;
    // The last three commands flip a setting, whereas the ones above choose a key and do nothing
    // when it is already in use.
    case IdSortReverse:
        setSortReverse(!sortReverse);
        break;
    case IdSortIgnoreCase:
        setIgnoreCase(!ignoreCase);
        break;
    case IdSortDirectoriesFirst:
        setDirectoriesFirst(!directoriesFirst);
        break;
    default:
        return 0;
    }
    return 1;
}

// Works as onUpdView() does. The six keys exclude each other, so one of them is checked at a time,
// while the three switches are checked independently.
int32_t VrFileList::onUpdSort(VrObject* sender, VrSelector selector, void*)
{
    if (!sender)
        return 0;
    bool checked = false;
    switch (vrSelectorId(selector)) {
    case IdSortByName:
        checked = sortKey == SortKey::Name;
        break;
    case IdSortByType:
        checked = sortKey == SortKey::Type;
        break;
    case IdSortBySize:
        checked = sortKey == SortKey::Size;
        break;
    case IdSortByTime:
        checked = sortKey == SortKey::Time;
        break;
    case IdSortByUser:
        checked = sortKey == SortKey::User;
        break;
    case IdSortByGroup:
        checked = sortKey == SortKey::Group;
        break;
    case IdSortReverse:
        checked = sortReverse;
        break;
    case IdSortIgnoreCase:
        checked = ignoreCase;
        break;
    case IdSortDirectoriesFirst:
        checked = directoriesFirst;
        break;
    default:
        return 0;
    }
    sender->handleGuarded(this, vrSelector(MsgCommand, checked ? IdCheck : IdUncheck), nullptr);
    return 1;
}

int32_t VrFileList::onCmdSelectAll(VrObject*, VrSelector, void*)
{
    // In other modes the command does nothing yet counts as handled; onUpdEnable() disables its
    // widget under the same condition.
    if (getSelectMode() == FileListExtendedSelect)
        selectAll(true);
    return 1;
}

int32_t VrFileList::onCmdDeselectAll(VrObject*, VrSelector, void*)
{
    deselectAll(true);
    return 1;
}

int32_t VrFileList::onCmdRescan(VrObject*, VrSelector, void*)
{
    // The result is dropped here; after a failure, scanErrorText() still gives the reason.
    rescan();
    return 1;
}

int32_t VrFileList::onUpdEnable(VrObject* sender, VrSelector selector, void*)
{
    if (!sender)
        return 0;
    // Selecting all means something only where more than one item can be selected.
    const bool enabled = vrSelectorId(selector) != IdSelectAll || getSelectMode() == FileListExtendedSelect;
    // The range maps three commands to this method, and deselecting and rescanning are enabled in
    // any mode.
    sender->handleGuarded(this, vrSelector(MsgCommand, enabled ? IdEnable : IdDisable), nullptr);
    return 1;
}
