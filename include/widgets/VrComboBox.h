// VrComboBox: a text field with an arrow button that drops a list of entries below it.
// Choosing an entry puts its text into the field and sends the target MsgCommand with the
// text as a C string. In the static-text style the field cannot be edited and a click
// anywhere on the box drops the list.
#pragma once

#include "VrPacker.h"
#include "VrString.h"

#include <cstdint>

class VrArrowButton;
class VrList;
class VrPopup;
class VrTextField;

inline constexpr uint32_t ComboBoxNormal = 0;
inline constexpr uint32_t ComboBoxStatic = 0x20000;  // not editable; a click anywhere drops the list

class VrComboBox : public VrPacker {
    VR_DECLARE(VrComboBox)

public:
    enum : uint16_t {
        IdField = VrPacker::IdLast,  // from the text field
        IdArrow,                     // from the arrow button
        IdList,                      // from the drop list
        IdLast,
    };

    // The width of the arrow button.
    static constexpr int32_t ArrowWidth = 16;
    static constexpr int32_t DefaultVisible = 5;

    VrComboBox(VrWindow* parent, int32_t columns, VrObject* target = nullptr, uint16_t selector = 0,
               uint32_t opts = ComboBoxNormal | FrameThickSunken, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0,
               int32_t pl = 2, int32_t pr = 2, int32_t pt = 2, int32_t pb = 2);
    // Takes the drop list down and deletes it.
    ~VrComboBox() override;

    void create() override;
    void detach() override;
    void layout() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void enable() override;
    void disable() override;

    int32_t appendItem(const VrString& text);
    void clearItems();
    int32_t getNumItems() const;
    const VrString& getItemText(int32_t index) const;
    // An index out of range is a caller error (fatalError). The field shows the entry's text.
    void setCurrentItem(int32_t index);
    // -1 before any entry was made current.
    int32_t getCurrentItem() const { return current; }
    void setText(const VrString& text);
    const VrString& getText() const;
    // Rows the drop list shows at most.
    void setNumVisible(int32_t rows);
    int32_t getNumVisible() const { return numVisible; }
    bool isStatic() const { return (options & ComboBoxStatic) != 0; }
    void setStatic(bool yes);

    void showList();
    void hideList();
    bool isListShown() const;
    VrTextField* getField() const { return field; }
    VrArrowButton* getArrow() const { return arrow; }
    VrList* getList() const { return list; }
    VrPopup* getPane() const { return pane; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    // The drop list's pop-up is the box's own; the field and the arrow are its children.
    void claimLoaded(VrLoadCheck& check) const override;
    void checkLoaded(const VrLoadCheck& check) const override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

    int32_t onFieldPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onFieldKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onFieldText(VrObject* sender, VrSelector selector, void* data);
    int32_t onArrowPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onListCommand(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusSelf(VrObject* sender, VrSelector selector, void* data);

protected:
    VrComboBox() = default;
    // An entry chosen from the list (or stepped to by a key): in the base it becomes current,
    // the field shows it and the target hears its text.
    virtual void itemChosen(int32_t index);

private:
    void choose(int32_t index);

    VrTextField* field = nullptr;
    VrArrowButton* arrow = nullptr;
    VrPopup* pane = nullptr;
    VrList* list = nullptr;
    int32_t current = -1;
    int32_t numVisible = DefaultVisible;
};
