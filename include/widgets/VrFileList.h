// VrFileList: the entries of one directory as small icons, big icons or a detailed table, with
// a name filter, sorting, selection and keyboard navigation. It answers commands (and their
// updates) so that menus and buttons can drive it, and tells its target, with its own message
// identifier: MsgSelected and MsgDeselected (data: the item's index), MsgChanged (the new
// current item, -1 for none), MsgDoubleClicked (a double click or Enter on the item), and
// MsgRightButtonPress and MsgRightButtonRelease (data: the event record, which says where the
// pointer is and whether it moved).
#pragma once

#include "VrDirectory.h"
#include "VrScrollArea.h"
#include "VrString.h"

#include <cstdint>
#include <memory>
#include <vector>

class VrDC;
class VrFileAssociations;
class VrFont;
class VrImage;

// Above the scroll area's own bits.
enum VrFileListStyle : uint32_t {
    FileListSingleSelect = 0,            // at most one item selected
    FileListExtendedSelect = 0x100000,   // shift and control clicks select ranges and add items
    FileListBrowseSelect = 0x200000,     // the current item is always the one selected
    FileListSelectMask = 0x300000,
    FileListDetails = 0,                 // a table with a header (neither icon bit)
    FileListSmallIcons = 0x400000,
    FileListBigIcons = 0x800000,
    FileListViewMask = 0xC00000,
    FileListColumns = 0x1000000,         // icons fill columns top to bottom, else rows
    FileListPreviewImages = 0x2000000,   // PNG files show their picture in the big icons view
    FileListStyleMask = 0x3C00000,       // what the file dialog keeps: view, arrangement, previews
    FileListShowHidden = 0x4000000,
};

class VrFileList : public VrScrollArea {
    VR_DECLARE(VrFileList)

public:
    enum : uint16_t {
        IdShowSmallIcons = VrWindow::IdLast,
        IdShowBigIcons,
        IdShowDetails,
        IdArrangeByRows,
        IdArrangeByColumns,
        IdToggleHidden,
        IdShowHidden,
        IdHideHidden,
        IdTogglePreviews,
        IdSortByName,
        IdSortByType,
        IdSortBySize,
        IdSortByTime,
        IdSortByUser,
        IdSortByGroup,
        IdSortReverse,
        IdSortIgnoreCase,
        IdSortDirectoriesFirst,
        IdSelectAll,
        IdDeselectAll,
        IdRescan,
        IdRefreshTimer,  // timer: has the directory changed?
        IdLast,
    };

    enum class SortKey { Name, Type, Size, Time, User, Group };
    enum class Column { Name, Size, Type, Modified };
    static constexpr int ColumnCount = 4;

    static constexpr uint32_t RefreshMs = 1000;
    static constexpr int64_t TypeAheadMicroseconds = 1000000;
    // PNG files larger than this are not read for a preview.
    static constexpr int64_t MaxPreviewFileBytes = 16 << 20;
    // Nor are pictures of more pixels than this decoded.
    static constexpr uint64_t MaxPreviewPixels = uint64_t(8192) * 8192;

    // For the class factory before load.
    VrFileList();
    // Starts empty; setDirectory fills it.
    VrFileList(VrWindow* parent, VrObject* target = nullptr, uint16_t selector = 0, uint32_t opts = 0,
               int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Takes its timer out of the loop.
    ~VrFileList() override;

    void create() override;
    void show() override;
    void hide() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    int32_t getContentWidth() override;
    int32_t getContentHeight() override;
    int32_t horizontalLine() const override;
    int32_t verticalLine() const override;

    // Shows the directory (made absolute). False when it cannot be read: the list is then empty
    // and scanError and scanErrorText tell why.
    bool setDirectory(const VrString& path);
    const VrString& getDirectory() const { return directory; }
    // Reads the directory again, keeping the selection and the current item by name.
    bool rescan();
    int scanError() const { return lastError; }
    VrString scanErrorText() const;

    // Shell patterns ("*.png", "*.[ch]", "*.png,*.jpg" or "*.png|*.jpg" for several); an empty
    // pattern or "*" shows every file. Directories are never filtered away.
    void setPattern(const VrString& pattern);
    const VrString& getPattern() const { return pattern; }
    // The one matcher of the list: '*', '?', "[a-z]" with '!' or '^' to negate, and '\\' to
    // take the next character as it is.
    static bool matchPattern(const char* pattern, const char* name, bool foldCase);

    // The style bits under FileListStyleMask, and the hidden-files bit on its own.
    void setFileBoxStyle(uint32_t style);
    uint32_t getFileBoxStyle() const { return options & FileListStyleMask; }
    void showHiddenFiles(bool shown);
    bool shownHiddenFiles() const { return (options & FileListShowHidden) != 0; }
    void setSelectMode(uint32_t mode);
    uint32_t getSelectMode() const { return options & FileListSelectMask; }

    void setSortKey(SortKey key);
    SortKey getSortKey() const { return sortKey; }
    void setSortReverse(bool reverse);
    bool getSortReverse() const { return sortReverse; }
    void setIgnoreCase(bool ignore);
    bool getIgnoreCase() const { return ignoreCase; }
    void setDirectoriesFirst(bool first);
    bool getDirectoriesFirst() const { return directoriesFirst; }

    // Preview size of PNG files in the big icons view: 32, 48 or 64 pixels.
    void setImageSize(int32_t size);
    int32_t getImageSize() const { return imageSize; }

    // Icons and type names; shared ones stay the caller's, the list's own go with it.
    VrFileAssociations* getAssociations() const { return associations; }
    void setAssociations(VrFileAssociations* shared);

    int32_t getNumItems() const { return int32_t(items.size()); }
    // Index of the name among the items shown, or -1.
    int32_t findItem(const VrString& name) const;
    const VrString& getItemFilename(int32_t index) const;
    VrString getItemPathname(int32_t index) const;
    bool isItemDirectory(int32_t index) const;
    // Network shares are never listed on these systems.
    bool isItemShare(int32_t index) const;
    bool isItemLink(int32_t index) const;
    bool isItemHidden(int32_t index) const;
    int64_t getItemSize(int32_t index) const;
    int64_t getItemModified(int32_t index) const;
    const VrString& getItemOwner(int32_t index) const;
    const VrString& getItemGroup(int32_t index) const;
    VrString getItemType(int32_t index) const;
    const VrDirectoryEntry& getItemEntry(int32_t index) const;

    bool isItemSelected(int32_t index) const;
    // These tell the target (notify) with MsgSelected or MsgDeselected for each change.
    bool selectItem(int32_t index, bool notify = false);
    bool deselectItem(int32_t index, bool notify = false);
    bool toggleItem(int32_t index, bool notify = false);
    void selectAll(bool notify = false);
    void deselectAll(bool notify = false);
    std::vector<int32_t> selectedItems() const;

    int32_t getCurrentItem() const { return current; }
    // -1 for none; tells the target with MsgChanged when notify is set.
    void setCurrentItem(int32_t index, bool notify = false);
    // The full path's directory is shown and the file made current and, unless the list is in
    // extended mode, selected; the current file name for getCurrentFile.
    void setCurrentFile(const VrString& path);
    VrString getCurrentFile() const;
    void makeItemVisible(int32_t index);

    // Where an item lies in the content, and the item under a point of the window (-1 for none).
    struct Cell {
        int32_t x = 0, y = 0, w = 0, h = 0;
    };
    Cell itemCell(int32_t index) const;
    int32_t getItemAt(int32_t wx, int32_t wy) const;
    // The header column under a point of the window, or -1; only the details view has one.
    int32_t headerColumnAt(int32_t wx, int32_t wy) const;
    int32_t headerHeight() const;
    int32_t columnWidth(Column column) const { return columnWidths[int(column)]; }
    // The items of the first and last rows that a paint of the viewport draws.
    int32_t firstVisibleItem() const;
    int32_t lastVisibleItem() const;
    // Previews decoded so far, to show that only visible items are read.
    int32_t previewsDecoded() const { return previewCount; }

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onRightButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onRightButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusIn(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusOut(VrObject* sender, VrSelector selector, void* data);
    int32_t onRefreshTimer(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdView(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdView(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSort(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdSort(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSelectAll(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDeselectAll(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdRescan(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdEnable(VrObject* sender, VrSelector selector, void* data);

private:
    static constexpr int32_t TextGap = 4;

    static SortKey sortKeyOfColumn(Column column);

    struct Item {
        VrDirectoryEntry entry;
        VrString type;  // made when first asked for
        bool selected = false;
        bool previewTried = false;
        std::unique_ptr<VrImage> preview;
    };

    bool loadDirectory(const VrString& path);
    // Filters and sorts the listing into the items, keeping selection and current by name.
    void rebuildItems();
    void sortItems();
    bool shows(const VrDirectoryEntry& entry) const;
    int compareItems(const Item& a, const Item& b) const;
    const VrString& typeOf(const Item& item) const;
    void contentChanged();
    void startRefresh();
    void stopRefresh();
    void updateItem(int32_t index);
    void tell(uint16_t type, int32_t index);
    void tellData(uint16_t type, void* data);
    void setStyleBits(uint32_t mask, uint32_t bits);

    bool detailed() const { return (options & FileListViewMask) == FileListDetails; }
    bool bigIcons() const { return (options & FileListViewMask) == FileListBigIcons; }
    bool byColumns() const { return (options & FileListColumns) != 0; }
    int32_t cellWidth() const;
    int32_t cellHeight() const;
    int32_t iconBox() const;
    int32_t fontHeight() const;
    // Icon views: items per row (rows) or per column (columns) that the viewport holds.
    int32_t itemsAcross() const;
    int32_t linesOfItems() const;
    int32_t stepFor(uint32_t key) const;
    int32_t pageItems() const;

    // Click and key handling of the selection modes.
    void clickItem(int32_t index, uint32_t state);
    void moveCurrentTo(int32_t index, uint32_t state);
    void selectRange(int32_t from, int32_t to, bool notify);
    bool typeAhead(const VrString& typed);

    void paintDetails(VrDC& dc, int32_t top, int32_t bottom);
    void paintIcons(VrDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void paintItemLabel(VrDC& dc, const Item& item, int32_t index, int32_t tx, int32_t ty, int32_t tw);
    void paintHeader(VrDC& dc);
    VrImage* previewOf(Item& item);
    VrString cellText(const Item& item, Column column) const;

    VrString directory;
    VrString pattern;
    std::vector<VrDirectoryEntry> listing;
    std::vector<Item> items;
    VrFileAssociations* associations = nullptr;
    std::unique_ptr<VrFileAssociations> ownAssociations;
    VrFont* font = nullptr;
    int lastError = 0;
    int64_t listedStamp = 0;
    SortKey sortKey = SortKey::Name;
    bool sortReverse = false;
    bool ignoreCase = false;
    bool directoriesFirst = true;
    int32_t imageSize = 32;
    int32_t current = -1;
    int32_t anchor = -1;
    int32_t columnWidths[ColumnCount] = {200, 80, 90, 130};
    VrString lookup;
    int64_t lookupTime = 0;
    int32_t previewCount = 0;
    bool pressedInHeader = false;
};
