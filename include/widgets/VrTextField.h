// VrTextField: a one-line text editor with verification of every edit, selection, clipboard and
// primary selection, a blinking caret, horizontal scrolling, and password, integer and real
// modes. Each edit tells the target MsgChanged; Enter and focus loss tell it MsgCommand.
#pragma once

#include "VrFrame.h"
#include "VrString.h"

#include <cstdint>
#include <vector>

class VrFont;
struct VrEventRecord;

enum VrTextFieldStyle : uint32_t {
    TextFieldPassword = 0x80000,   // shows and copies "*" for each character
    TextFieldInteger = 0x100000,   // accepts an integer only
    TextFieldReal = 0x200000,      // accepts a real number only
    TextFieldReadOnly = 0x400000,
    TextFieldEnterOnly = 0x800000, // MsgCommand on Enter only, not on focus loss
    TextFieldLimited = 0x1000000,  // no more characters than columns
    TextFieldOverstrike = 0x2000000,
    TextFieldAutoGray = 0x4000000,
    TextFieldAutoHide = 0x8000000,
    TextFieldNormal = 0x5000,      // FrameThickSunken
};

class VrTextField : public VrFrame {
    VR_DECLARE(VrTextField)

public:
    // Editing commands, also sent by menus and other widgets.
    enum : uint16_t {
        IdCursorHome = VrWindow::IdLast,
        IdCursorEnd,
        IdCursorRight,
        IdCursorLeft,
        IdCursorWordLeft,
        IdCursorWordRight,
        IdCursorWordStart,
        IdCursorWordEnd,
        IdMark,
        IdExtend,
        IdSelectAll,
        IdDeselectAll,
        IdCutSel,
        IdCopySel,
        IdPasteSel,
        IdDeleteSel,
        IdDeleteAll,
        IdOverstString,
        IdInsertString,
        IdBackspace,
        IdDelete,
        IdToggleEditable,
        IdToggleOverstrike,
        IdBlink,  // the caret's timer
        IdLast,
    };

    static constexpr const char* DefaultDelimiters = "~.,/\\`'!@#$%^&*()-=+{}|[]\":;<>?";

    // For the class factory before load.
    VrTextField();
    VrTextField(VrWindow* parent, int32_t columns, VrObject* target, uint16_t selector, uint32_t opts, int32_t x,
                int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);
    // A password field wipes its text from memory.
    ~VrTextField() override;

    // A base-10 integer with optional white space and sign; no digits give 0, and numbers
    // beyond 32 bits stop at the nearest limit.
    static int32_t parseInteger(const char* text);
    // The same in 64 bits, stopping at the 64-bit limits.
    static int64_t parseLongInteger(const char* text);
    // Unsigned: a negative number gives 0, a number beyond 64 bits the largest.
    static uint64_t parseUnsignedLongInteger(const char* text);
    // The integer and real forms that the field's modes accept.
    static bool isIntegerText(const char* text);
    static bool isRealText(const char* text);

    void create() override;
    bool canFocus() const override;
    void layout() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    // A drag resting near the left or right edge scrolls the text a character at a time.
    bool scrollForDrag(int32_t x, int32_t y, int32_t dx, int32_t dy) override;

    // Sends no message; the cursor and anchor are kept within the new text.
    void setText(const VrString& text);
    const VrString& getText() const { return contents; }
    void setCursorPos(int32_t pos);
    int32_t getCursorPos() const { return cursor; }
    void setAnchorPos(int32_t pos);
    int32_t getAnchorPos() const { return anchor; }
    void selectAll();
    // Takes the selection away without changing the text.
    void deselectAll();
    // The field owns the selection and it is not empty.
    bool hasSelection() const;
    // The selected text, or "*" for each of its characters in a password field.
    VrString selectedText() const;
    void setColumns(int32_t n);
    int32_t getColumns() const { return columns; }
    bool isEditable() const { return !(options & TextFieldReadOnly); }
    void setEditable(bool editable);
    bool isOverstrike() const { return (options & TextFieldOverstrike) != 0; }
    void setOverstrike(bool overstrike);
    void setFont(VrFont* newFont);
    VrFont* getFont() const { return font; }
    void setTextColor(uint32_t colour);
    uint32_t getTextColor() const { return textColor; }
    void setSelBackColor(uint32_t colour);
    uint32_t getSelBackColor() const { return selBackColor; }
    void setSelTextColor(uint32_t colour);
    uint32_t getSelTextColor() const { return selTextColor; }
    void setCursorColor(uint32_t colour);
    uint32_t getCursorColor() const { return cursorColor; }
    void setDelimiters(const char* chars);
    const char* getDelimiters() const { return delimiters; }
    int32_t getShift() const { return shift; }
    bool isCaretShown() const { return caretShown; }
    void setTipText(const VrString& text) { tip = text; }
    const VrString& getTipText() const { return tip; }
    void setHelpText(const VrString& text) { help = text; }
    const VrString& getHelpText() const { return help; }

    // Window x of the left edge of the character at the index, and the index of an x.
    int32_t indexToX(int32_t index) const;
    int32_t xToIndex(int32_t px) const;
    // Scrolls by the least amount that brings the position into the text area.
    void makePositionVisible(int32_t pos);

    // A password field writes its text as empty.
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdate(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onMiddleButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onMiddleButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndDrop(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndRequest(VrObject* sender, VrSelector selector, void* data);
    int32_t onMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onAutoScroll(VrObject* sender, VrSelector selector, void* data);
    int32_t onBlink(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusIn(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusOut(VrObject* sender, VrSelector selector, void* data);
    int32_t onVerify(VrObject* sender, VrSelector selector, void* data);
    int32_t onSelectionLost(VrObject* sender, VrSelector selector, void* data);
    int32_t onSelectionGained(VrObject* sender, VrSelector selector, void* data);
    int32_t onSelectionRequest(VrObject* sender, VrSelector selector, void* data);
    int32_t onClipboardLost(VrObject* sender, VrSelector selector, void* data);
    int32_t onClipboardRequest(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetRealValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetStringValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetLongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetLongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetULongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetULongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetRealValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetStringValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdEdit(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdEdit(VrObject* sender, VrSelector selector, void* data);

private:
    // The editing operations behind the keys and the commands. Edits are verified first;
    // a refused one beeps and changes nothing. Each answers whether it changed the text.
    bool replaceRange(int32_t from, int32_t to, const VrString& text);
    bool insertString(const VrString& text);
    bool overstrikeString(const VrString& text);
    bool deleteSelection();
    bool cutSelection();
    void copySelection();
    bool pasteClipboard();
    bool pastePrimary();
    bool pasteText(VrString text);
    bool backspace();
    bool deleteForward();
    bool deleteAll();
    // Moves the cursor; extend keeps the anchor and selects up to the cursor, else the anchor
    // follows.
    void moveCursor(int32_t pos, bool extend);
    void extendSelection();
    void beepReadOnly() const;
    void changed();
    void sendCommand();
    void startBlinking();
    void stopBlinking();
    void autoScrollFrom(int32_t px);

    // Dragging the selected text out: a press inside the selection arms a drag, which starts
    // once the pointer has moved the drag threshold; a release before that is a plain click.
    // Each answers whether it took the event.
    bool armDrag(const VrEventRecord& event);
    bool followDrag(const VrEventRecord& event);
    bool releaseDrag(const VrEventRecord& event);
    void cancelDrag();
    // Where a drop at the window x would go in; -1 when the drag's own text is under it.
    int32_t dropIndexAt(int32_t px) const;
    void showDropCaret(int32_t pos);

    // Character and word steps over UTF-8 text.
    int32_t nextCharacter(int32_t pos) const;
    int32_t previousCharacter(int32_t pos) const;
    int32_t characterCount(int32_t from, int32_t to) const;
    bool isWordCharacter(int32_t pos) const;
    bool isSpaceAt(int32_t pos) const;
    int32_t wordLeft(int32_t pos) const;
    int32_t wordRight(int32_t pos) const;
    int32_t wordStart(int32_t pos) const;
    int32_t wordEnd(int32_t pos) const;

    // What the field shows: the text, or "*" for each character.
    VrString shownText(int32_t from, int32_t to) const;
    int32_t widthUpTo(int32_t index) const;
    // A long text is measured piece by piece, once: the widths up to the start of every piece,
    // kept until the text or the font changes, so that only the piece at a place is measured.
    void measurePieces() const;
    void forgetWidths();
    int32_t textAreaLeft() const { return borderWidth + padLeft; }
    int32_t textAreaRight() const { return width - borderWidth - padRight; }
    int32_t textTop() const;
    int32_t tellTarget(uint16_t type, void* data);
    void clampShift();
    // Clears the bytes of a string that held a password before it is let go.
    void wipe(VrString& text) const;

    VrString contents;
    const char* delimiters = DefaultDelimiters;
    VrFont* font = nullptr;
    uint32_t textColor = 0;
    uint32_t selBackColor = 0;
    uint32_t selTextColor = 0;
    uint32_t cursorColor = 0;
    int32_t cursor = 0;
    int32_t anchor = 0;
    int32_t columns = 0;
    int32_t shift = 0;
    VrString clipped;
    mutable std::vector<int32_t> pieceStarts;
    mutable std::vector<int32_t> widthsBefore;
    mutable const void* measuredWith = nullptr;
    VrString help;
    VrString tip;
    bool caretShown = false;
    // The text of the drag from this field and where it was when the drag began.
    bool dragArmed = false;
    VrString dragged;
    int32_t draggedFrom = 0;
    // Where text dragged over the field would be dropped (-1: no drag over it).
    int32_t dropCaret = -1;
};
