// VrList: a list box of text items, each with an optional icon and indent, one of them
// current. Browse selection keeps the current item selected; single selection lets the user
// select one item or none. It scrolls by the wheel and the keys and keeps the current item
// in view. The target hears MsgChanged (data: the index) when the current item moves and
// MsgCommand (data: the index) when an item is clicked or Return is pressed on it.
#pragma once

#include "VrFrame.h"
#include "VrString.h"

#include <cstdint>
#include <vector>

class VrFont;
class VrImage;
class VrStream;

inline constexpr uint32_t ListBrowseSelect = 0;       // the current item is the selected one
inline constexpr uint32_t ListSingleSelect = 0x100000; // one item or none; a click toggles
inline constexpr uint32_t ListTrackPointer = 0x200000; // the current item follows the pointer (drop lists)
inline constexpr uint32_t ListNormal = FrameThickSunken;

class VrList : public VrFrame {
    VR_DECLARE(VrList)

public:
    static constexpr int32_t ItemPadX = 3;
    static constexpr int32_t ItemPadY = 1;
    static constexpr int32_t DefaultVisible = 8;
    // Rows moved by one notch of the wheel.
    static constexpr int32_t WheelRows = 3;
    // Lists loaded from a stream may not hold more.
    static constexpr uint32_t MaxLoadItems = 1u << 20;

    VrList(VrWindow* parent, VrObject* target = nullptr, uint16_t selector = 0, uint32_t opts = ListNormal,
           int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    ~VrList() override;

    void create() override;
    // A new size keeps the first row within the items and the current item in view.
    void layout() override;
    bool canFocus() const override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;

    // Items. The icons are not owned; an index out of range is a caller error (fatalError).
    int32_t appendItem(const VrString& text, VrImage* icon = nullptr, int32_t indent = 0);
    void removeItem(int32_t index);
    void clearItems();
    int32_t getNumItems() const { return int32_t(items.size()); }
    const VrString& getItemText(int32_t index) const;
    void setItemText(int32_t index, const VrString& text);
    VrImage* getItemIcon(int32_t index) const;
    int32_t getItemIndent(int32_t index) const;
    // The first item with exactly this text, or -1.
    int32_t findItem(const VrString& text) const;

    // The current item, -1 for none; setting it tells nobody and brings it into view.
    void setCurrentItem(int32_t index);
    int32_t getCurrentItem() const { return current; }
    bool isItemSelected(int32_t index) const;
    // The selected item, -1 for none.
    int32_t getSelectedItem() const { return selected; }
    void selectItem(int32_t index);
    void deselectAll();

    // Rows the default height shows.
    void setNumVisible(int32_t rows);
    int32_t getNumVisible() const { return numVisible; }
    // The first row shown, kept within the items.
    void setTopItem(int32_t index);
    int32_t getTopItem() const { return top; }
    void makeItemVisible(int32_t index);
    int32_t getItemHeight() const;
    // The item at a height of the window, -1 below the last.
    int32_t getItemAt(int32_t y) const;
    // Rows that fit in the window now.
    int32_t rowsShown() const;

    // The icons are written as links.
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onMouseWheel(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusChange(VrObject* sender, VrSelector selector, void* data);

protected:
    VrList() = default;

private:
    struct Item {
        VrString text;
        VrImage* icon = nullptr;
        int32_t indent = 0;
    };

    void checkIndex(const char* operation, int32_t index) const;
    // The current item moved by the user: selected in browse mode, shown, and the target told.
    void moveCurrent(int32_t index);
    int32_t tell(uint16_t type, int32_t index);
    int32_t textLeft(const Item& item) const;

    std::vector<Item> items;
    VrFont* font = nullptr;
    int32_t current = -1;
    int32_t selected = -1;
    int32_t top = 0;
    int32_t numVisible = DefaultVisible;
    // The press went into the list, so its release may choose.
    bool pressed = false;
    // Return went down while the list had the keys.
    bool returnHeld = false;
    uint32_t textColor = 0;
    uint32_t selBackColor = 0;
    uint32_t selTextColor = 0;
};
