// VrFileList: reading and filtering the directory, the sorted items with their selection, the
// three views laid out by arithmetic (no window per item, nothing drawn outside the viewport),
// the mouse and keys of the selection modes, and the commands with their updates.
#include "VrFileList.h"

#include "TransString.h"
#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrException.h"
#include "VrFile.h"
#include "VrFileAssociations.h"
#include "VrFont.h"
#include "VrFrame.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrPNGImage.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>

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
constexpr int32_t BigCellWidth = 96;
constexpr int32_t TextGap = 4;

const char* const ColumnTitles[VrFileList::ColumnCount] = {"Name", "Size", "Type", "Modified"};

VrFileList::SortKey sortKeyOf(VrFileList::Column column)
{
    switch (column) {
    case VrFileList::Column::Size:
        return VrFileList::SortKey::Size;
    case VrFileList::Column::Type:
        return VrFileList::SortKey::Type;
    case VrFileList::Column::Modified:
        return VrFileList::SortKey::Time;
    default:
        return VrFileList::SortKey::Name;
    }
}

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u32string codePoints(const char* text)
{
    std::u32string points;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        const unsigned char lead = *bytes;
        int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0))
            more = 0;
        char32_t point = more == 0 ? lead : char32_t(lead & (0x3F >> more));
        int taken = 1;
        for (; taken <= more; taken++) {
            if ((bytes[taken] & 0xC0) != 0x80)
                break;
            point = point << 6 | (bytes[taken] & 0x3F);
        }
        if (taken <= more) {
            point = lead;
            taken = 1;
        }
        points.push_back(point);
        bytes += taken;
    }
    return points;
}

char32_t folded(char32_t c, bool foldCase)
{
    return foldCase && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// A bracket expression at p (just after '['): whether c is in it, and where it ends (npos when
// it does not close, so that the '[' is taken as itself).
bool inBracket(const std::u32string& pattern, size_t& p, char32_t c, bool foldCase)
{
    size_t i = p;
    bool negate = false;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
        negate = true;
        i++;
    }
    bool matched = false;
    bool first = true;
    while (i < pattern.size() && (first || pattern[i] != ']')) {
        first = false;
        char32_t low = pattern[i];
        if (low == '\\' && i + 1 < pattern.size())
            low = pattern[++i];
        char32_t high = low;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = pattern[i + 2];
            if (high == '\\' && i + 3 < pattern.size()) {
                high = pattern[i + 3];
                i++;
            }
            i += 2;
        }
        const char32_t f = folded(c, foldCase);
        if ((c >= low && c <= high) || (f >= folded(low, foldCase) && f <= folded(high, foldCase)))
            matched = true;
        i++;
    }
    if (i >= pattern.size()) {
        p = std::u32string::npos;
        return false;
    }
    p = i + 1;
    return matched != negate;
}

bool matchPoints(const std::u32string& pattern, const std::u32string& name, bool foldCase)
{
    // Two fingers with one remembered star: linear in the usual cases, and never exponential.
    size_t p = 0, n = 0;
    size_t starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char32_t c = pattern[p];
            if (c == '*') {
                starP = ++p;
                starN = n;
                continue;
            }
            if (c == '?') {
                p++;
                n++;
                continue;
            }
            if (c == '[') {
                size_t end = p + 1;
                const bool in = inBracket(pattern, end, name[n], foldCase);
                if (end != std::u32string::npos) {
                    if (in) {
                        p = end;
                        n++;
                        continue;
                    }
                } else if (name[n] == '[') {
                    p++;
                    n++;
                    continue;
                }
            } else {
                char32_t literal = c;
                size_t next = p + 1;
                if (c == '\\' && p + 1 < pattern.size()) {
                    literal = pattern[p + 1];
                    next = p + 2;
                }
                if (folded(literal, foldCase) == folded(name[n], foldCase)) {
                    p = next;
                    n++;
                    continue;
                }
            }
        }
        if (starP == std::u32string::npos)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        p++;
    return p == pattern.size();
}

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

} // namespace

VrFileList::VrFileList() = default;

VrFileList::VrFileList(VrWindow* parent, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t x, int32_t y,
                       int32_t w, int32_t h)
    : VrScrollArea(parent, opts, x, y, w, h)
{
    target = tgt;
    message = selector;
    if (app) {
        backColor = app->getBackColor();
        font = app->getNormalFont();
        ownAssociations = std::make_unique<VrFileAssociations>(app, backColor);
        associations = ownAssociations.get();
    }
}

VrFileList::~VrFileList()
{
    stopRefresh();
}

void VrFileList::create()
{
    VrScrollArea::create();
    if (font)
        font->create();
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
    if (!isShown())
        return 1;
    if (!directory.isEmpty()) {
        int64_t stamp = 0;
        const int error = VrDirectory::changeStamp(directory, stamp);
        if ((error == 0 && stamp != listedStamp) || (error != 0) != (lastError != 0))
            rescan();
    }
    startRefresh();
    return 1;
}

int32_t VrFileList::getDefaultWidth()
{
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
    return int32_t((int64_t(items.size()) + across - 1) / across);
}

int32_t VrFileList::getContentWidth()
{
    if (detailed() || !byColumns())
        return detailed() ? cellWidth() : itemsAcross() * cellWidth();
    return linesOfItems() * cellWidth();
}

int32_t VrFileList::getContentHeight()
{
    if (detailed())
        return headerHeight() + int32_t(items.size()) * cellHeight();
    if (byColumns())
        return itemsAcross() * cellHeight();
    return linesOfItems() * cellHeight();
}

int32_t VrFileList::horizontalLine() const
{
    return detailed() ? 16 : cellWidth();
}

int32_t VrFileList::verticalLine() const
{
    return cellHeight();
}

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
    const int32_t along = index / across;
    const int32_t within = index % across;
    cell.x = (byColumns() ? along : within) * cell.w;
    cell.y = (byColumns() ? within : along) * cell.h;
    return cell;
}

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
            if (row >= across)
                return -1;
            index = column * across + row;
        } else {
            if (column >= across)
                return -1;
            index = row * across + column;
        }
    }
    return index >= 0 && index < getNumItems() ? index : -1;
}

int32_t VrFileList::headerColumnAt(int32_t wx, int32_t wy) const
{
    if (!detailed() || wy < 0 || wy >= headerHeight() || wx < 0 || wx >= getViewportWidth())
        return -1;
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
    if (detailed())
        first = getYPosition() / cellHeight();
    else if (byColumns())
        first = getXPosition() / cellWidth() * itemsAcross();
    else
        first = getYPosition() / cellHeight() * itemsAcross();
    return std::min(first, getNumItems() - 1);
}

int32_t VrFileList::lastVisibleItem() const
{
    if (items.empty())
        return -1;
    int64_t last = 0;
    if (detailed()) {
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
        const int32_t row = cell.y - headerHeight();
        if (row < py)
            py = row;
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
    listedStamp = 0;
    if (lastError == 0)
        VrDirectory::changeStamp(path, listedStamp);
    return lastError == 0;
}

VrString VrFileList::scanErrorText() const
{
    return lastError ? VrDirectory::errorText(lastError) : VrString();
}

bool VrFileList::setDirectory(const VrString& path)
{
    directory = VrDirectory::absolutePath(path);
    const bool ok = loadDirectory(directory);
    items.clear();
    current = -1;
    anchor = -1;
    lookup.clear();
    rebuildItems();
    setPosition(0, 0);
    return ok;
}

bool VrFileList::rescan()
{
    if (directory.isEmpty())
        return true;
    const bool ok = loadDirectory(directory);
    rebuildItems();
    return ok;
}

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
    const bool foldCase = VrDirectory::namesIgnoreCase();
    // Alternatives are separated by ',' or '|'; spaces after a separator are not part of them.
    int start = 0;
    for (int i = 0; i <= pattern.length(); i++) {
        if (i < pattern.length() && pattern[i] != ',' && pattern[i] != '|')
            continue;
        int from = start;
        while (from < i && pattern[from] == ' ')
            from++;
        start = i + 1;
        if (from == i)
            continue;
        if (matchPattern(pattern.mid(from, i - from).text(), entry.name.text(), foldCase))
            return true;
    }
    return false;
}

bool VrFileList::matchPattern(const char* patternText, const char* name, bool foldCase)
{
    return matchPoints(codePoints(patternText), codePoints(name), foldCase);
}

void VrFileList::setPattern(const VrString& text)
{
    VrString wanted = text;
    wanted.trim();
    if (wanted == "*")
        wanted.clear();
    if (wanted == pattern)
        return;
    pattern = wanted;
    rebuildItems();
}

void VrFileList::rebuildItems()
{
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
        item.selected = !selectedNames.empty() && selectedNames.count(entry.name.text()) != 0;
        if (!decoded.empty()) {
            auto found = decoded.find(entry.name.text());
            if (found != decoded.end() && found->second.entry.size == entry.size &&
                found->second.entry.modified == entry.modified) {
                item.preview = std::move(found->second.preview);
                item.previewTried = true;
            }
        }
        items.push_back(std::move(item));
    }
    sortItems();
    current = currentName.isEmpty() ? -1 : findItem(currentName);
    anchor = anchorName.isEmpty() ? -1 : findItem(anchorName);
    contentChanged();
}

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
    if (aUp != bUp)
        return aUp ? -1 : 1;
    if (directoriesFirst && a.entry.directory != b.entry.directory)
        return a.entry.directory ? -1 : 1;
    auto names = [this](const Item& x, const Item& y) {
        const int folded = ignoreCase ? compareCase(x.entry.name, y.entry.name) : 0;
        return folded != 0 ? folded : compare(x.entry.name, y.entry.name);
    };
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
    if (order == 0)
        order = names(a, b);
    return sortReverse ? -order : order;
}

void VrFileList::sortItems()
{
    std::sort(items.begin(), items.end(),
              [this](const Item& a, const Item& b) { return compareItems(a, b) < 0; });
}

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
    const uint32_t wanted = (options & ~mask) | (bits & mask);
    if (wanted == options)
        return;
    const bool hiddenChanged = (wanted ^ options) & FileListShowHidden;
    options = wanted;
    if (hiddenChanged)
        rebuildItems();
    else
        contentChanged();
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
    options = (options & ~FileListSelectMask) | (mode & FileListSelectMask);
}

void VrFileList::setImageSize(int32_t size)
{
    size = std::clamp(size, 16, 256);
    if (size == imageSize)
        return;
    imageSize = size;
    for (Item& item : items) {
        item.preview.reset();
        item.previewTried = false;
    }
    contentChanged();
}

void VrFileList::setAssociations(VrFileAssociations* shared)
{
    if (shared) {
        associations = shared;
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
    return VrDirectory::join(directory, getItemEntry(index).name);
}

bool VrFileList::isItemDirectory(int32_t index) const
{
    return getItemEntry(index).directory;
}

bool VrFileList::isItemShare(int32_t index) const
{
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
    getItemEntry(index);
    return typeOf(items[index]);
}

bool VrFileList::isItemSelected(int32_t index) const
{
    return index >= 0 && index < getNumItems() && items[index].selected;
}

void VrFileList::updateItem(int32_t index)
{
    if (index < 0 || index >= getNumItems())
        return;
    const Cell cell = itemCell(index);
    // A row of the table spans the viewport whatever the horizontal position.
    if (detailed())
        update(0, cell.y - getYPosition(), getViewportWidth(), cell.h);
    else
        update(cell.x - getXPosition(), cell.y - getYPosition(), cell.w, cell.h);
}

void VrFileList::tell(uint16_t type, int32_t index)
{
    tellData(type, reinterpret_cast<void*>(intptr_t(index)));
}

void VrFileList::tellData(uint16_t type, void* data)
{
    if (target)
        target->handleGuarded(this, vrSelector(type, message), data);
}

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
    if (index < -1 || index >= getNumItems())
        index = -1;
    if (index == current)
        return;
    updateItem(current);
    current = index;
    updateItem(current);
    if (notify)
        tell(MsgChanged, index);
}

void VrFileList::setCurrentFile(const VrString& path)
{
    const VrString whole = VrDirectory::absolutePath(path);
    const VrString folder = VrDirectory::directoryPart(whole);
    if (folder != directory)
        setDirectory(folder);
    const int32_t index = findItem(VrDirectory::namePart(whole));
    setCurrentItem(index);
    anchor = index;
    if (index >= 0) {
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

// Mouse and keys.

void VrFileList::clickItem(int32_t index, uint32_t buttonState)
{
    const uint32_t mode = getSelectMode();
    const bool control = buttonState & StateControl;
    const bool shift = buttonState & StateShift;
    if (mode == FileListExtendedSelect && control) {
        toggleItem(index, true);
        anchor = index;
    } else if (mode == FileListExtendedSelect && shift) {
        selectRange(anchor >= 0 ? anchor : index, index, true);
        if (anchor < 0)
            anchor = index;
    } else if (mode == FileListSingleSelect && control && isItemSelected(index)) {
        deselectItem(index, true);
    } else {
        for (int32_t i = 0; i < getNumItems(); i++)
            if (i != index)
                deselectItem(i, true);
        selectItem(index, true);
        anchor = index;
    }
    setCurrentItem(index, true);
    makeItemVisible(index);
}

void VrFileList::moveCurrentTo(int32_t index, uint32_t keyState)
{
    if (items.empty())
        return;
    index = std::clamp(index, 0, getNumItems() - 1);
    const uint32_t mode = getSelectMode();
    if (mode == FileListExtendedSelect && (keyState & StateShift)) {
        if (anchor < 0)
            anchor = current >= 0 ? current : index;
        selectRange(anchor, index, true);
    } else if (!(mode == FileListExtendedSelect && (keyState & StateControl))) {
        for (int32_t i = 0; i < getNumItems(); i++)
            if (i != index)
                deselectItem(i, true);
        selectItem(index, true);
        anchor = index;
    }
    setCurrentItem(index, true);
    makeItemVisible(index);
}

int32_t VrFileList::pageItems() const
{
    if (detailed())
        return std::max(1, (getViewportHeight() - headerHeight()) / cellHeight());
    if (byColumns())
        return itemsAcross() * std::max(1, getViewportWidth() / cellWidth());
    return itemsAcross() * std::max(1, getViewportHeight() / cellHeight());
}

int32_t VrFileList::stepFor(uint32_t key) const
{
    const int32_t across = itemsAcross();
    const bool up = key == VrKey::Up || key == VrKey::KP_Up;
    const bool down = key == VrKey::Down || key == VrKey::KP_Down;
    const bool left = key == VrKey::Left || key == VrKey::KP_Left;
    const bool right = key == VrKey::Right || key == VrKey::KP_Right;
    if (detailed())
        return up ? -1 : down ? 1 : 0;
    if (byColumns())
        return up ? -1 : down ? 1 : left ? -across : right ? across : 0;
    return left ? -1 : right ? 1 : up ? -across : down ? across : 0;
}

bool VrFileList::typeAhead(const VrString& typed)
{
    const int64_t now = loop ? loop->now() : 0;
    int32_t start = current + 1;
    if (!lookup.isEmpty() && now - lookupTime < TypeAheadMicroseconds) {
        lookup.append(typed);
        start = std::max(current, 0);
    } else {
        lookup = typed;
    }
    lookupTime = now;
    const int32_t n = getNumItems();
    for (int32_t k = 0; k < n; k++) {
        const int32_t i = (start + k) % n;
        if (compareCase(items[i].entry.name, lookup, lookup.length()) == 0) {
            moveCurrentTo(i, 0);
            return true;
        }
    }
    return false;
}

int32_t VrFileList::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgKeyPress, message), data))
        return 1;
    const uint32_t key = uint32_t(event->code);
    const uint32_t keyState = event->state;
    const int32_t n = getNumItems();
    switch (key) {
    case VrKey::Up:
    case VrKey::KP_Up:
    case VrKey::Down:
    case VrKey::KP_Down:
    case VrKey::Left:
    case VrKey::KP_Left:
    case VrKey::Right:
    case VrKey::KP_Right: {
        const int32_t step = stepFor(key);
        if (step == 0) {
            // Across the table: scroll the columns into view.
            const int32_t dx = key == VrKey::Left || key == VrKey::KP_Left ? -horizontalLine() : horizontalLine();
            setPosition(getXPosition() + dx, getYPosition());
        } else {
            moveCurrentTo(current < 0 ? 0 : current + step, keyState);
        }
        return 1;
    }
    case VrKey::Home:
    case VrKey::KP_Home:
        moveCurrentTo(0, keyState);
        return 1;
    case VrKey::End:
    case VrKey::KP_End:
        moveCurrentTo(n - 1, keyState);
        return 1;
    case VrKey::Page_Up:
    case VrKey::KP_Page_Up:
        moveCurrentTo(current < 0 ? 0 : current - pageItems(), keyState);
        return 1;
    case VrKey::Page_Down:
    case VrKey::KP_Page_Down:
        moveCurrentTo(current < 0 ? 0 : current + pageItems(), keyState);
        return 1;
    case VrKey::Return:
    case VrKey::KP_Enter:
        if (current >= 0)
            tell(MsgDoubleClicked, current);
        return 1;
    case VrKey::space:
        // Within a name being typed a space is part of it.
        if (!lookup.isEmpty() && loop && loop->now() - lookupTime < TypeAheadMicroseconds) {
            typeAhead(" ");
            return 1;
        }
        if (current >= 0) {
            if (getSelectMode() == FileListExtendedSelect && (keyState & StateControl))
                toggleItem(current, true);
            else
                selectItem(current, true);
        }
        return 1;
    default:
        break;
    }
    if (!event->text.isEmpty() && !(keyState & (StateControl | StateAlt)) &&
        static_cast<unsigned char>(event->text[0]) >= 0x20) {
        typeAhead(event->text);
        return 1;
    }
    return VrScrollArea::onKeyPress(sender, selector, data);
}

int32_t VrFileList::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    if (!isEnabled())
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgKeyRelease, message), data))
        return 1;
    return VrScrollArea::onKeyRelease(sender, selector, data);
}

int32_t VrFileList::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (canFocus())
        setFocus();
    if (target && target->handleGuarded(this, vrSelector(MsgLeftButtonPress, message), data))
        return 1;
    const int32_t column = headerColumnAt(event->winX, event->winY);
    if (column >= 0) {
        // A click on the column that sorts turns the order round; on another, sorts by it.
        const SortKey key = sortKeyOf(Column(column));
        if (key == sortKey)
            setSortReverse(!sortReverse);
        else
            setSortKey(key);
        return 1;
    }
    const int32_t index = getItemAt(event->winX, event->winY);
    if (index < 0) {
        if (getSelectMode() != FileListBrowseSelect && !(event->state & (StateShift | StateControl)))
            deselectAll(true);
        return 1;
    }
    // With shift or control held a quick second click selects again rather than opening.
    if (event->clickCount == 2 && index == current && !(event->state & (StateShift | StateControl))) {
        tell(MsgDoubleClicked, index);
        return 1;
    }
    clickItem(index, event->state);
    return 1;
}

int32_t VrFileList::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled())
        return 0;
    if (target)
        target->handleGuarded(this, vrSelector(MsgLeftButtonRelease, message), data);
    return 1;
}

int32_t VrFileList::onRightButtonPress(VrObject*, VrSelector, void* data)
{
    if (!isEnabled())
        return 0;
    if (canFocus())
        setFocus();
    tellData(MsgRightButtonPress, data);
    return 1;
}

int32_t VrFileList::onRightButtonRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled())
        return 0;
    // The event goes along: the target reads whether the mouse moved and where it is.
    tellData(MsgRightButtonRelease, data);
    return 1;
}

int32_t VrFileList::onFocusIn(VrObject* sender, VrSelector selector, void* data)
{
    VrScrollArea::onFocusIn(sender, selector, data);
    update();
    return 1;
}

int32_t VrFileList::onFocusOut(VrObject* sender, VrSelector selector, void* data)
{
    VrScrollArea::onFocusOut(sender, selector, data);
    update();
    return 1;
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
        setStyleBits(FileListPreviewImages, options ^ FileListPreviewImages);
        break;
    default:
        return 0;
    }
    return 1;
}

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
    rescan();
    return 1;
}

int32_t VrFileList::onUpdEnable(VrObject* sender, VrSelector selector, void*)
{
    if (!sender)
        return 0;
    // Selecting all means something only where more than one item can be selected.
    const bool enabled = vrSelectorId(selector) != IdSelectAll || getSelectMode() == FileListExtendedSelect;
    sender->handleGuarded(this, vrSelector(MsgCommand, enabled ? IdEnable : IdDisable), nullptr);
    return 1;
}

// Drawing.

VrImage* VrFileList::previewOf(Item& item)
{
    if (item.previewTried)
        return item.preview.get();
    item.previewTried = true;
    const VrDirectoryEntry& entry = item.entry;
    if (entry.directory || entry.size <= 0 || entry.size > MaxPreviewFileBytes ||
        compareCase(VrFileAssociations::extension(entry.name), "png") != 0)
        return nullptr;
    try {
        VrFile file(VrDirectory::join(directory, entry.name));
        file.open(QIODevice::ModeRead);
        std::vector<uint8_t> bytes(size_t(entry.size));
        const int64_t got = file.readBlock(bytes.data(), int64_t(bytes.size()));
        file.close();
        if (got <= 0)
            return nullptr;
        auto image = std::make_unique<VrPNGImage>(app, bytes.data(), got, ImageOwned);
        const int32_t w = image->getWidth();
        const int32_t h = image->getHeight();
        if (w > imageSize || h > imageSize) {
            const int32_t longest = std::max(w, h);
            image->scale(std::max(1, w * imageSize / longest), std::max(1, h * imageSize / longest));
        }
        image->blend(backColor);
        image->create();
        item.preview = std::move(image);
        previewCount++;
    } catch (const VrException&) {
        // A file that is no PNG after all, or that cannot be read, shows the plain icon.
    }
    return item.preview.get();
}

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
    dc.drawText(tx, ty + (font ? font->getFontAscent() : th), item.entry.name.text(), item.entry.name.length());
    if (index == current && hasFocus())
        dc.drawFocusRectangle(tx - 1, ty, tw + 2, th);
}

void VrFileList::paintIcons(VrDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t cw = cellWidth();
    const int32_t ch = cellHeight();
    const int32_t first = firstVisibleItem();
    const int32_t last = lastVisibleItem();
    const bool big = bigIcons();
    const bool previews = big && (options & FileListPreviewImages);
    for (int32_t i = first; i >= 0 && i <= last; i++) {
        Item& item = items[i];
        const Cell cell = itemCell(i);
        const int32_t cx = cell.x - getXPosition();
        const int32_t cy = cell.y - getYPosition();
        if (cx >= right || cy >= bottom || cx + cw <= left || cy + ch <= top)
            continue;
        VrImage* image = previews ? previewOf(item) : nullptr;
        if (!image && associations)
            image = associations->icon(item.entry.directory, big);
        const int32_t textWidth = font ? std::min(font->getTextWidth(item.entry.name), cw - 4) : cw - 4;
        dc.setClipRectangle(std::max(cx, left), std::max(cy, top), std::min(cx + cw, right) - std::max(cx, left),
                            std::min(cy + ch, bottom) - std::max(cy, top));
        if (big) {
            const int32_t box = iconBox();
            if (image && image->id())
                dc.drawIcon(image->id(), 0, image->getWidth(), image->getHeight(),
                            cx + (cw - image->getWidth()) / 2, cy + 2 + (box - image->getHeight()) / 2);
            paintItemLabel(dc, item, i, cx + std::max(2, (cw - textWidth) / 2), cy + box + TextGap, textWidth);
        } else {
            const int32_t size = VrFileAssociations::SmallIconSize;
            if (image && image->id())
                dc.drawIcon(image->id(), 0, size, size, cx + 2, cy + (ch - size) / 2);
            paintItemLabel(dc, item, i, cx + size + 2 + TextGap, cy + (ch - fontHeight()) / 2,
                           std::min(textWidth, cw - size - 2 * TextGap - 2));
        }
        dc.clearClipRectangle();
    }
}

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
        const int32_t ry = header + i * rowHeight - getYPosition();
        if (ry + rowHeight <= std::max(top, header) || ry >= bottom)
            continue;
        int32_t left = -getXPosition();
        const int32_t ty = ry + (rowHeight - fontHeight()) / 2;
        for (int c = 0; c < ColumnCount; c++) {
            const int32_t cw = columnWidths[c];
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
                    const int32_t tx = c == int(Column::Size) ? left + cw - tw - TextGap : left + TextGap;
                    dc.setForeground(app->getForeColor());
                    dc.drawText(tx, ty + ascent, text.text(), text.length());
                }
                dc.clearClipRectangle();
            }
            left += cw;
        }
    }
    paintHeader(dc);
}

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
            if (sortKeyOf(Column(c)) == sortKey) {
                // The sorting column shows which way it runs: up for ascending.
                const int32_t ax = left + cw - 14;
                const int32_t ay = header / 2;
                VrPoint points[3];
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

int32_t VrFileList::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    const VrEventRecord* event = vrEventOf(data);
    VrDCWindow dc(this, event);
    int32_t left = 0, top = 0, right = getViewportWidth(), bottom = getViewportHeight();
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
