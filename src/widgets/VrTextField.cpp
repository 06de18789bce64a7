// VrTextField: verified edits, the key table and the editing commands, selection, clipboard and
// primary selection, the caret, horizontal scrolling and the numeric and password modes.
#include "VrTextField.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrFont.h"
#include "VrKeys.h"
#include "VrLabel.h"
#include "VrOutput.h"
#include "VrStream.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

// Keeps one line of UTF-8 text with a cursor and an anchor, both byte offsets. Keys, paste and
// editing commands end in replaceRange, which builds the proposed text, has it judged through
// MsgVerify, swaps it in and tells the target; setText skips the judging and the telling. The text
// between anchor and cursor counts as selected as long as the field also owns the primary
// selection. Offsets become pixels through cached widths plus one horizontal shift, so code that
// changes the text or the font has to drop the cache.
VR_MESSAGE_MAP(VrTextField) = {
    VR_MAP(MsgPaint, 0, &VrTextField::onPaint),
    VR_MAP(MsgUpdate, 0, &VrTextField::onUpdate),
    VR_MAP(MsgKeyPress, 0, &VrTextField::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrTextField::onKeyRelease),
    VR_MAP(MsgLeftButtonPress, 0, &VrTextField::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrTextField::onLeftButtonRelease),
    VR_MAP(MsgMiddleButtonPress, 0, &VrTextField::onMiddleButtonPress),
    VR_MAP(MsgMiddleButtonRelease, 0, &VrTextField::onMiddleButtonRelease),
    VR_MAP(MsgMotion, 0, &VrTextField::onMotion),
    VR_MAP(MsgDndMotion, 0, &VrTextField::onDndMotion),
    VR_MAP(MsgDndLeave, 0, &VrTextField::onDndLeave),
    VR_MAP(MsgDndDrop, 0, &VrTextField::onDndDrop),
    VR_MAP(MsgDndRequest, 0, &VrTextField::onDndRequest),
    VR_MAP(MsgUngrabbed, 0, &VrTextField::onUngrabbed),
    VR_MAP(MsgTimeout, VrWindow::IdAutoScroll, &VrTextField::onAutoScroll),
    VR_MAP(MsgTimeout, VrTextField::IdBlink, &VrTextField::onBlink),
    VR_MAP(MsgFocusIn, 0, &VrTextField::onFocusIn),
    VR_MAP(MsgFocusOut, 0, &VrTextField::onFocusOut),
    VR_MAP(MsgVerify, 0, &VrTextField::onVerify),
    VR_MAP(MsgSelectionLost, 0, &VrTextField::onSelectionLost),
    VR_MAP(MsgSelectionGained, 0, &VrTextField::onSelectionGained),
    VR_MAP(MsgSelectionRequest, 0, &VrTextField::onSelectionRequest),
    VR_MAP(MsgClipboardLost, 0, &VrTextField::onClipboardLost),
    VR_MAP(MsgClipboardRequest, 0, &VrTextField::onClipboardRequest),
    VR_MAP(MsgQueryTip, 0, &VrTextField::onQueryTip),
    VR_MAP(MsgQueryHelp, 0, &VrTextField::onQueryHelp),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrTextField::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrTextField::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdSetRealValue, &VrTextField::onCmdSetRealValue),
    VR_MAP(MsgCommand, VrWindow::IdSetStringValue, &VrTextField::onCmdSetStringValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrTextField::onCmdGetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdSetLongValue, &VrTextField::onCmdSetLongValue),
    VR_MAP(MsgCommand, VrWindow::IdGetLongValue, &VrTextField::onCmdGetLongValue),
    VR_MAP(MsgCommand, VrWindow::IdSetULongValue, &VrTextField::onCmdSetULongValue),
    VR_MAP(MsgCommand, VrWindow::IdGetULongValue, &VrTextField::onCmdGetULongValue),
    VR_MAP(MsgCommand, VrWindow::IdGetRealValue, &VrTextField::onCmdGetRealValue),
    VR_MAP(MsgCommand, VrWindow::IdGetStringValue, &VrTextField::onCmdGetStringValue),
    VR_MAP(MsgCommand, VrWindow::IdSetTipString, &VrTextField::onCmdSetTip),
    VR_MAP(MsgCommand, VrWindow::IdGetTipString, &VrTextField::onCmdGetTip),
    VR_MAP(MsgCommand, VrWindow::IdSetHelpString, &VrTextField::onCmdSetHelp),
    VR_MAP(MsgCommand, VrWindow::IdGetHelpString, &VrTextField::onCmdGetHelp),
    VR_MAP_RANGE(MsgCommand, VrTextField::IdCursorHome, VrTextField::IdToggleOverstrike, &VrTextField::onCmdEdit),
    VR_MAP_RANGE(MsgUpdate, VrTextField::IdCursorHome, VrTextField::IdToggleOverstrike, &VrTextField::onUpdEdit),
};

VR_IMPLEMENT_MAP(VrTextField, VrFrame)

namespace {

// Keys of keyboards with editing keys of their own.
constexpr int32_t CopyKey = 0x1008FF57;
constexpr int32_t CutKey = 0x1008FF58;
constexpr int32_t PasteKey = 0x1008FF6D;

// The caret's bars reach this far to each side of its column.
constexpr int32_t CaretReach = 3;

// A drag this close to the left or right edge scrolls the text.
constexpr int32_t DragScrollBand = 10;

// A long text is measured in pieces of about this many bytes.
constexpr int32_t MeasuredPiece = 512;

// A number needs no more characters than this (a 64-bit value or a double with its exponent,
// signs and some white space): a longer text is refused before it is scanned.
constexpr size_t MaxNumberText = 32;

// The C library's character functions take unsigned char values; a byte above 0x7F passed as a
// plain char could be negative, which they do not allow.
bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The skip helpers need a zero-terminated text: the zero is neither space, digit nor sign, so they
// stop there at the latest.
const char* skipSpace(const char* s)
{
    while (isSpace(*s))
        s++;
    return s;
}

const char* skipDigits(const char* s)
{
    while (isDigit(*s))
        s++;
    return s;
}

const char* skipSign(const char* s)
{
    return (*s == '+' || *s == '-') ? s + 1 : s;
}

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Of the pair C3 A9,
// 0xC3 masks to 0xC0 and starts a character, while 0xA9 masks to 0x80 and continues it.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Pasted text goes into one line: control characters have no place there. Kept in place, so
// that a long text is not grown a character at a time.
VrString printableOnly(VrString text)
{
    char* bytes = text.data();
    int kept = 0;
    for (int i = 0; i < text.length(); i++) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Bytes from 0x80 up pass, so multi-byte characters stay whole. kept cannot overtake i, so
        // no unread byte is overwritten.
        if (c >= 0x20 && c != 0x7F)
            bytes[kept++] = char(c);
    }
    text.setLength(kept);
    return text;
}

} // namespace

// Numbers ----------------------------------------------------------------------------------

int32_t VrTextField::parseInteger(const char* text)
{
    // Parsed in 64 bits and then clamped, so "3000000000" gives INT32_MAX instead of a wrapped
    // number.
    return int32_t(std::clamp<int64_t>(parseLongInteger(text), INT32_MIN, INT32_MAX));
}

int64_t VrTextField::parseLongInteger(const char* text)
{
    if (!text)
        return 0;
    char* end = nullptr;
    // strtoll already stops at the 64-bit limits.
    const long long parsed = std::strtoll(text, &end, 10);
    // If end is still at the start, no number was found. Text behind a number is ignored, so
    // "12abc" gives 12.
    return end == text ? 0 : int64_t(parsed);
}

uint64_t VrTextField::parseUnsignedLongInteger(const char* text)
{
    if (!text)
        return 0;
    // Space and sign are skipped by hand and a digit must follow, because strtoull would accept
    // another sign: "+-5" gives 0 and "+7" gives 7.
    const char* digits = skipSign(skipSpace(text));
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return 0;
    // strtoull would turn "-5" into 2^64 - 5: the sign is looked at here.
    if (digits > text && digits[-1] == '-')
        return 0;
    return uint64_t(std::strtoull(digits, nullptr, 10));
}

// Accepts what could still become a number, since edits are checked while they are being typed:
// the empty text, a lone "-" and " 12 " pass, while "1-2" fails at the sign. parseLongInteger
// turns the unfinished forms into 0.
bool VrTextField::isIntegerText(const char* text)
{
    const char* s = skipSpace(text);
    s = skipDigits(skipSign(s));
    return *skipSpace(s) == '\0';
}

// The same leniency for fractions and exponents: "1.", ".5" and "1e" pass on the way to a full
// number, while "1.2.3" fails at its second point.
bool VrTextField::isRealText(const char* text)
{
    const char* s = skipDigits(skipSign(skipSpace(text)));
    if (*s == '.')
        s = skipDigits(s + 1);
    if (*s == 'e' || *s == 'E')
        s = skipDigits(skipSign(s + 1));
    return *skipSpace(s) == '\0';
}

// Construction -----------------------------------------------------------------------------

VrTextField::VrTextField()
{
    if (!app)
        return;
    font = app->getNormalFont();
    textColor = app->getForeColor();
    selBackColor = app->getSelBackColor();
    selTextColor = app->getSelForeColor();
    cursorColor = app->getForeColor();
    backColor = app->getBackColor();
}

// The field is justified left unless JustifyRight is given, and a negative column count becomes 0.
VrTextField::VrTextField(VrWindow* parent, int32_t n, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t x,
                         int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrFrame(parent, (opts & JustifyRight) ? opts : (opts | JustifyLeft), x, y, w, h, pl, pr, pt, pb)
    , columns(std::max(n, 0))
{
    target = tgt;
    message = selector;
    if (!app)
        return;
    font = app->getNormalFont();
    textColor = app->getForeColor();
    selBackColor = app->getSelBackColor();
    selTextColor = app->getSelForeColor();
    cursorColor = app->getForeColor();
    backColor = app->getBackColor();
}

VrTextField::~VrTextField()
{
    // Both timers name this object and must be off the loop before it goes. The text and the copy
    // kept for the clipboard are then wiped, in case they hold a password.
    if (loop) {
        loop->removeTimeout(this, IdBlink);
        loop->removeTimeout(this, VrWindow::IdAutoScroll);
    }
    wipe(contents);
    wipe(clipped);
}

// Overwrites the bytes of a password field's text with zeros and leaves the length as it is; other
// fields are not touched. explicit_bzero is used because the compiler may drop a plain memset of
// memory that is not read again.
void VrTextField::wipe(VrString& text) const
{
    if ((options & TextFieldPassword) && !text.isEmpty())
        explicit_bzero(text.data(), size_t(text.length()));
}

void VrTextField::create()
{
    VrFrame::create();
    // Text dragged from anywhere may be dropped into the field, which scrolls to the drop.
    dropEnable();
    setDragScrollBand(DragScrollBand);
    if (font)
        font->create();
}

bool VrTextField::canFocus() const
{
    return true;
}

// Sizes and scrolling ----------------------------------------------------------------------

int32_t VrTextField::getDefaultWidth()
{
    int32_t eight = font ? font->getTextWidth("8", 1) : 1;
    return eight * columns + insetWidth();
}

int32_t VrTextField::getDefaultHeight()
{
    return (font ? font->getFontHeight() : 1) + insetHeight();
}

// Without top or bottom justification the line is centred between the paddings. Height 30, border
// 2, paddings of 2 and a font height of 14 give 4 + (30 - 4 - 4 - 14) / 2 = 8.
int32_t VrTextField::textTop() const
{
    const int32_t fh = font ? font->getFontHeight() : 1;
    if (options & JustifyTop)
        return borderWidth + padTop;
    if (options & JustifyBottom)
        return height - padBottom - fh - borderWidth;
    return borderWidth + padTop + (height - padTop - padBottom - 2 * borderWidth - fh) / 2;
}

VrString VrTextField::shownText(int32_t from, int32_t to) const
{
    if (!(options & TextFieldPassword))
        return contents.mid(from, to - from);
    // One star per character, not per byte, so "né" with its three bytes shows two.
    VrString stars;
    for (int32_t n = characterCount(from, to); n > 0; n--)
        stars.append('*');
    return stars;
}

// Width of the first index bytes. To avoid measuring the whole text each time, upper_bound finds
// the last piece that starts at or before index, and the widths in front of it are already summed.
// In 2000 bytes of ASCII text, index 1300 falls into the piece that starts at 1024, so 276 bytes
// are measured.
int32_t VrTextField::widthUpTo(int32_t index) const
{
    if (!font || index <= 0)
        return 0;
    if (options & TextFieldPassword)
        return characterCount(0, index) * font->getTextWidth("*", 1);
    index = std::min(index, contents.length());
    // The tables are filled on first use, and again if the font's native handle is no longer the
    // one they were measured with.
    if (measuredWith != font->nativeFont() || pieceStarts.empty())
        measurePieces();
    const size_t piece = size_t(std::upper_bound(pieceStarts.begin(), pieceStarts.end(), index) - pieceStarts.begin()) - 1;
    const int32_t start = pieceStarts[piece];
    return widthsBefore[piece] + font->getTextWidth(contents.text() + start, uint32_t(index - start));
}

void VrTextField::measurePieces() const
{
    pieceStarts.assign(1, 0);
    widthsBefore.assign(1, 0);
    const int32_t n = contents.length();
    int64_t width = 0;
    for (int32_t from = 0; from < n;) {
        int32_t to = std::min(n, from + MeasuredPiece);
        // A piece is stretched to the end of its last character, since part of a multi-byte
        // character has no width of its own.
        while (to < n && isContinuationByte(contents[to]))
            to++;
        width += font->getTextWidth(contents.text() + from, uint32_t(to - from));
        pieceStarts.push_back(to);
        widthsBefore.push_back(int32_t(std::min<int64_t>(width, INT32_MAX)));
        from = to;
    }
    measuredWith = font->nativeFont();
}

// Has to follow a change of the contents or the font; empty tables make widthUpTo measure anew.
void VrTextField::forgetWidths()
{
    pieceStarts.clear();
    widthsBefore.clear();
}

// shift is the scroll offset in pixels and moves all positions alike. With a text area from 4 to
// 104 and a text 60 wide, unshifted text starts at 4 when justified left, at 44 when justified
// right and at 24 when centred.
int32_t VrTextField::indexToX(int32_t index) const
{
    const int32_t total = widthUpTo(contents.length());
    const int32_t left = textAreaLeft();
    const int32_t right = textAreaRight();
    int32_t start = 0;
    const uint32_t justify = options & (JustifyLeft | JustifyRight);
    if (justify == JustifyRight)
        start = right + shift - total;
    else if (justify == JustifyLeft)
        start = left + shift;
    else
        start = (left + right) / 2 + shift - total / 2;
    return start + widthUpTo(index);
}

int32_t VrTextField::xToIndex(int32_t px) const
{
    // The first character whose middle lies right of px: positions grow with the index, so a
    // halving search finds it in a text of any length.
    int32_t lo = 0;
    int32_t hi = contents.length();
    while (lo < hi) {
        // mid goes back to the start of its character, but not below lo, so the search keeps to
        // whole characters.
        int32_t mid = lo + (hi - lo) / 2;
        while (mid > lo && isContinuationByte(contents[mid]))
            mid--;
        const int32_t next = nextCharacter(mid);
        // A character is split at its middle: for one from x 10 to 18, px 13 gives the index
        // before it and px 14 the one after it. The sum is formed in 64 bits so that it cannot
        // overflow.
        if ((int64_t(indexToX(mid)) + indexToX(next)) / 2 > px)
            hi = mid;
        else
            lo = next;
    }
    return lo;
}

// Limits the scroll offset so that a text longer than the area fills it completely. With an area
// from 4 to 104 and a left-justified text 150 wide, base is 4 and shift may run from -50 to 0. A
// text that fits is not scrolled at all.
void VrTextField::clampShift()
{
    const int32_t total = widthUpTo(contents.length());
    const int32_t left = textAreaLeft();
    const int32_t right = textAreaRight();
    if (total <= right - left) {
        shift = 0;
        return;
    }
    // Where the text starts without any shift: no gap may open at either edge.
    const int32_t base = indexToX(0) - shift;
    const int32_t most = left - base;
    const int32_t least = right - total - base;
    shift = std::clamp(shift, least, most);
}

void VrTextField::layout()
{
    // A new size can leave the old offset too large, which would open a gap beside the text.
    clampShift();
    VrFrame::layout();
    update();
}

// Scrolls just as far as needed to bring the position to the nearer edge: at x 120 with the right
// edge at 104, shift drops by 16.
void VrTextField::makePositionVisible(int32_t pos)
{
    pos = std::clamp(pos, 0, contents.length());
    const int32_t before = shift;
    const int32_t px = indexToX(pos);
    const int32_t left = textAreaLeft();
    const int32_t right = textAreaRight();
    if (px < left)
        shift += left - px;
    else if (px > right)
        shift -= px - right;
    clampShift();
    if (shift != before)
        update();
}

// Characters and words ---------------------------------------------------------------------

int32_t VrTextField::nextCharacter(int32_t pos) const
{
    const int32_t n = contents.length();
    if (pos >= n)
        return n;
    // The first byte is passed unseen, then the continuation bytes behind it, so a cursor before
    // "é" moves from 0 to 2.
    pos++;
    while (pos < n && isContinuationByte(contents[pos]))
        pos++;
    return pos;
}

int32_t VrTextField::previousCharacter(int32_t pos) const
{
    if (pos <= 0)
        return 0;
    pos--;
    while (pos > 0 && isContinuationByte(contents[pos]))
        pos--;
    return pos;
}

int32_t VrTextField::characterCount(int32_t from, int32_t to) const
{
    int32_t n = 0;
    for (int32_t i = std::max(from, 0); i < std::min(to, contents.length()); i++)
        n += !isContinuationByte(contents[i]);
    return n;
}

bool VrTextField::isSpaceAt(int32_t pos) const
{
    return isSpace(contents[pos]);
}

bool VrTextField::isWordCharacter(int32_t pos) const
{
    char c = contents[pos];
    return !isSpace(c) && !std::strchr(delimiters, c);
}

// From the b of "foo, bar", with the comma among the delimiters, this passes the space and the
// comma and then the word, and stops at 0.
int32_t VrTextField::wordLeft(int32_t pos) const
{
    // Back over the white space and delimiters before the word, then over the word.
    while (pos > 0 && !isWordCharacter(pos - 1))
        pos--;
    while (pos > 0 && isWordCharacter(pos - 1))
        pos--;
    return pos;
}

int32_t VrTextField::wordRight(int32_t pos) const
{
    const int32_t n = contents.length();
    // A word is passed as a whole and a delimiter as one byte, and the white space behind either
    // is taken along: with the comma as a delimiter, the first stops in "foo, bar" are 3 and 5.
    if (pos < n && isWordCharacter(pos)) {
        while (pos < n && isWordCharacter(pos))
            pos++;
    } else if (pos < n && !isSpaceAt(pos)) {
        pos++;
    }
    while (pos < n && isSpaceAt(pos))
        pos++;
    return pos;
}

// Unlike wordLeft and wordRight, this and wordEnd do not cross white space or delimiters; a
// position that has no word on that side stays put.
int32_t VrTextField::wordStart(int32_t pos) const
{
    pos = std::clamp(pos, 0, contents.length());
    while (pos > 0 && isWordCharacter(pos - 1))
        pos--;
    return pos;
}

int32_t VrTextField::wordEnd(int32_t pos) const
{
    const int32_t n = contents.length();
    pos = std::clamp(pos, 0, n);
    while (pos < n && isWordCharacter(pos))
        pos++;
    return pos;
}

// Text, cursor and selection ---------------------------------------------------------------

void VrTextField::setText(const VrString& text)
{
    if (text == contents && text.length() == contents.length())
        return;
    // Neither MsgVerify nor MsgChanged goes out from here, so a target can set the text from its
    // own handler without setting off another round. Cursor and anchor are cut to the new length,
    // and a selection that shrinks to nothing is given back.
    wipe(contents);
    contents = text;
    forgetWidths();
    anchor = std::min(anchor, contents.length());
    cursor = std::min(cursor, contents.length());
    if (anchor == cursor && loop && loop->selectionOwner() == this)
        releaseSelection();
    layout();
    makePositionVisible(cursor);
    update();
}

// The anchor stays where it is, so a caller that does not want a selection to grow calls
// deselectAll afterwards.
void VrTextField::setCursorPos(int32_t pos)
{
    pos = std::clamp(pos, 0, contents.length());
    if (pos == cursor)
        return;
    cursor = pos;
    makePositionVisible(cursor);
    update();
}

void VrTextField::setAnchorPos(int32_t pos)
{
    anchor = std::clamp(pos, 0, contents.length());
    update();
}

// Both conditions are needed. Anchor and cursor keep their values when another window takes the
// primary selection, but the text between them is then no longer highlighted, and edits act at the
// cursor alone.
bool VrTextField::hasSelection() const
{
    return loop && loop->selectionOwner() == this && anchor != cursor;
}

VrString VrTextField::selectedText() const
{
    if (!hasSelection())
        return VrString();
    // Goes through shownText, so a password can be copied out of the field only as stars.
    return shownText(std::min(anchor, cursor), std::max(anchor, cursor));
}

// Brings the ownership of the primary selection into line with anchor and cursor: an empty range
// gives it back, any other takes it unless the field has it already. Callers set the positions
// first.
void VrTextField::extendSelection()
{
    if (!loop)
        return;
    if (anchor == cursor) {
        if (loop->selectionOwner() == this)
            releaseSelection();
    } else if (loop->selectionOwner() != this) {
        acquireSelection(&VrWindow::textType, 1);
    }
    update();
}

void VrTextField::selectAll()
{
    anchor = 0;
    cursor = contents.length();
    makePositionVisible(cursor);
    extendSelection();
}

void VrTextField::deselectAll()
{
    anchor = cursor;
    if (loop && loop->selectionOwner() == this)
        releaseSelection();
    update();
}

// The cursor moves first. Extending then selects from the old anchor up to it, while a plain move
// pulls the anchor along and drops the selection.
void VrTextField::moveCursor(int32_t pos, bool extend)
{
    setCursorPos(pos);
    if (extend) {
        extendSelection();
    } else {
        deselectAll();
    }
}

// Changes the width asked for and, in a TextFieldLimited field, the number of characters that
// later edits may reach; text already there is not cut.
void VrTextField::setColumns(int32_t n)
{
    n = std::max(n, 0);
    if (n == columns)
        return;
    columns = n;
    recalc();
    update();
}

void VrTextField::setEditable(bool editable)
{
    if (editable)
        options &= ~TextFieldReadOnly;
    else
        options |= TextFieldReadOnly;
    update();
}

void VrTextField::setOverstrike(bool overstrike)
{
    if (overstrike)
        options |= TextFieldOverstrike;
    else
        options &= ~TextFieldOverstrike;
}

void VrTextField::setFont(VrFont* newFont)
{
    if (!newFont)
        fatalError("%s::setFont: NULL font specified.\n", className());
    if (font == newFont)
        return;
    font = newFont;
    forgetWidths();
    recalc();
    update();
}

void VrTextField::setTextColor(uint32_t colour)
{
    textColor = colour;
    update();
}

void VrTextField::setSelBackColor(uint32_t colour)
{
    selBackColor = colour;
    update();
}

void VrTextField::setSelTextColor(uint32_t colour)
{
    selTextColor = colour;
    update();
}

void VrTextField::setCursorColor(uint32_t colour)
{
    cursorColor = colour;
    update();
}

void VrTextField::setDelimiters(const char* chars)
{
    delimiters = chars ? chars : DefaultDelimiters;
}

// Editing ----------------------------------------------------------------------------------

int32_t VrTextField::tellTarget(uint16_t type, void* data)
{
    // Without a target the answer is 0, which reads as not handled and, for MsgVerify, as no
    // objection.
    return target ? target->handleGuarded(this, vrSelector(type, message), data) : 0;
}

void VrTextField::beepReadOnly() const
{
    if (app)
        app->beep();
}

// Replaces the bytes from the first offset up to the second and leaves the cursor behind the new
// text. In "abcdef", putting "X" in place of 2 to 4 gives "abXef" with the cursor at 3. False
// means that the edit was refused and nothing has changed. isEditable is not looked at here; that
// is left to the callers.
bool VrTextField::replaceRange(int32_t from, int32_t to, const VrString& text)
{
    from = std::clamp(from, 0, contents.length());
    to = std::clamp(to, from, contents.length());
    // Built in one block, so that no piece of a password is left behind in freed memory.
    const int32_t total = from + text.length() + (contents.length() - to);
    VrString proposed;
    proposed.setLength(total);
    if (total > 0) {
        char* out = proposed.data();
        std::memcpy(out, contents.text(), size_t(from));
        std::memcpy(out + from, text.text(), size_t(text.length()));
        std::memcpy(out + from + text.length(), contents.text() + to, size_t(contents.length() - to));
    }
    // The check sees the whole text as it would become, not just the inserted part, and a nonzero
    // answer refuses it. contents has not been touched so far, so there is nothing to undo.
    if (handle(this, vrSelector(MsgVerify, 0), const_cast<char*>(proposed.text()))) {
        wipe(proposed);
        beepReadOnly();
        return false;
    }
    wipe(contents);
    contents = proposed;
    forgetWidths();
    wipe(proposed);
    // The old selection referred to the old text, so it collapses at the cursor before anything is
    // measured again.
    cursor = from + text.length();
    anchor = cursor;
    if (loop && loop->selectionOwner() == this)
        releaseSelection();
    layout();
    makePositionVisible(cursor);
    update();
    // Last: the target may do anything, even delete the field.
    changed();
    return true;
}

void VrTextField::changed()
{
    // Marks an edit that is not yet confirmed; onFocusOut sends the command for it if Return has
    // not done so.
    state |= FlagChanged;
    tellTarget(MsgChanged, const_cast<char*>(contents.text()));
}

void VrTextField::sendCommand()
{
    // Cleared before the target is told, so that a later loss of focus does not send the same edit
    // again.
    state &= ~FlagChanged;
    state |= FlagUpdate;
    tellTarget(MsgCommand, const_cast<char*>(contents.text()));
}

bool VrTextField::insertString(const VrString& text)
{
    if (hasSelection())
        return replaceRange(std::min(anchor, cursor), std::max(anchor, cursor), text);
    return replaceRange(cursor, cursor, text);
}

// Replaces as many characters as are inserted, whatever their lengths in bytes: "ab" at cursor 1
// of "xyz" gives "xab". At the end of the text nextCharacter stays put, so what is left over is
// appended. A selection is replaced as a whole instead.
bool VrTextField::overstrikeString(const VrString& text)
{
    if (hasSelection())
        return replaceRange(std::min(anchor, cursor), std::max(anchor, cursor), text);
    int32_t end = cursor;
    for (int32_t n = 0, count = text.length(); n < count; n++)
        if (!isContinuationByte(text[n]))
            end = nextCharacter(end);
    return replaceRange(cursor, end, text);
}

bool VrTextField::deleteSelection()
{
    if (!hasSelection())
        return false;
    return replaceRange(std::min(anchor, cursor), std::max(anchor, cursor), VrString());
}

// The copy is kept apart in clipped, because onClipboardRequest may ask for it long after the text
// or the selection has changed.
void VrTextField::copySelection()
{
    if (!hasSelection())
        return;
    // Taking the clipboard again tells the field it lost the old copy, so the text comes after.
    VrString copy = selectedText();
    if (!acquireClipboard(&VrWindow::textType, 1))
        return;
    wipe(clipped);
    clipped = copy;
}

bool VrTextField::cutSelection()
{
    if (!hasSelection())
        return false;
    // Copied first: the deletion collapses the selection, and there would be nothing left to copy.
    copySelection();
    return deleteSelection();
}

bool VrTextField::pasteText(VrString text)
{
    return insertString(printableOnly(std::move(text)));
}

bool VrTextField::pasteClipboard()
{
    if (!isEditable()) {
        beepReadOnly();
        return false;
    }
    VrString text;
    if (!nativeHandle || !getDNDText(DataClipboard, text))
        return false;
    return pasteText(text);
}

// Does not check isEditable, unlike pasteClipboard; onMiddleButtonRelease does so before it calls.
bool VrTextField::pastePrimary()
{
    VrString text;
    if (!nativeHandle || !getDNDText(DataSelection, text))
        return false;
    return pasteText(text);
}

// A selection is deleted instead of the character before the cursor. Without one, stepping back by
// previousCharacter removes a multi-byte character whole.
bool VrTextField::backspace()
{
    if (!isEditable()) {
        beepReadOnly();
        return false;
    }
    if (hasSelection())
        return deleteSelection();
    if (cursor == 0)
        return false;
    return replaceRange(previousCharacter(cursor), cursor, VrString());
}

bool VrTextField::deleteForward()
{
    if (!isEditable()) {
        beepReadOnly();
        return false;
    }
    if (hasSelection())
        return deleteSelection();
    if (cursor >= contents.length())
        return false;
    return replaceRange(cursor, nextCharacter(cursor), VrString());
}

bool VrTextField::deleteAll()
{
    if (!isEditable()) {
        beepReadOnly();
        return false;
    }
    if (contents.isEmpty())
        return false;
    return replaceRange(0, contents.length(), VrString());
}

// Painting ---------------------------------------------------------------------------------

int32_t VrTextField::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    const int32_t b = borderWidth;
    drawFrame(dc, 0, 0, width, height);
    dc.setForeground(isEnabled() ? backColor : baseColor);
    dc.fillRectangle(b, b, width - 2 * b, height - 2 * b);
    // Scrolled text may begin left of the field or end right of it; the clip keeps it off the
    // frame.
    dc.setClipRectangle(b, b, width - 2 * b, height - 2 * b);
    if (font) {
        dc.setFont(font);
        const int32_t top = textTop();
        const int32_t baseline = top + font->getFontAscent();
        const int32_t n = contents.length();
        // Without a selection both stay at n, so the first run below covers the whole text and the
        // last one is empty.
        int32_t lo = n;
        int32_t hi = n;
        if (hasSelection()) {
            lo = std::min(anchor, cursor);
            hi = std::max(anchor, cursor);
        }
        // Only what can be seen is drawn: from the character at the left edge of the text area
        // to the one at its right edge.
        const int32_t firstSeen = previousCharacter(xToIndex(textAreaLeft()));
        const int32_t lastSeen = nextCharacter(xToIndex(textAreaRight()));
        // Draws one stretch in one colour, cut to what is in view. Its x comes from indexToX for
        // the start of the cut stretch, so the runs join up without handing a position from one to
        // the next.
        auto run = [&](int32_t from, int32_t to, uint32_t fore) {
            from = std::max(from, firstSeen);
            to = std::min(to, lastSeen);
            if (from >= to)
                return;
            VrString shown = shownText(from, to);
            dc.setForeground(fore);
            dc.drawText(indexToX(from), baseline, shown.text(), uint32_t(shown.length()));
        };
        run(0, lo, textColor);
        if (lo < hi) {
            const bool focused = hasFocus();
            // Held to the field: the window system's coordinates are 16-bit.
            const int32_t x0 = std::max(indexToX(lo), b);
            const int32_t x1 = std::min(indexToX(hi), width - b);
            dc.setForeground(focused ? selBackColor : baseColor);
            if (x0 < x1)
                dc.fillRectangle(x0, top, x1 - x0, font->getFontHeight());
            run(lo, hi, focused ? selTextColor : textColor);
        }
        run(hi, n, textColor);
    }
    // An upright line at cx - 1 with a short bar at its top and bottom. With a CaretReach of 3 the
    // bars run from cx - 3 to cx + 1, five pixels centred on the upright. A caret well outside the
    // field is dropped before its coordinates are used.
    auto drawCaret = [&](int32_t cx) {
        if (cx < -CaretReach || cx > width + CaretReach)
            return;
        const int32_t top = b + padTop;
        const int32_t bottom = height - padBottom - b;
        dc.setForeground(cursorColor);
        dc.fillRectangle(cx - 1, top, 1, bottom - top);
        dc.fillRectangle(cx - CaretReach, top, 2 * CaretReach - 1, 1);
        dc.fillRectangle(cx - CaretReach, bottom - 1, 2 * CaretReach - 1, 1);
    };
    if (caretShown)
        drawCaret(indexToX(cursor));
    // Text dragged over the field shows where it would go in, blinking or not.
    if (dropCaret >= 0)
        drawCaret(indexToX(dropCaret));
    return 1;
}

int32_t VrTextField::onUpdate(VrObject* sender, VrSelector selector, void* data)
{
    // A nonzero result means that the update was answered; if it was not, the auto options hide or
    // disable the field.
    if (VrFrame::onUpdate(sender, selector, data))
        return 1;
    if ((options & TextFieldAutoHide) && isShown()) {
        hide();
        recalc();
    }
    if (options & TextFieldAutoGray)
        disable();
    return 1;
}

// Keys -------------------------------------------------------------------------------------

int32_t VrTextField::onKeyPress(VrObject*, VrSelector, void* data)
{
    state &= ~FlagTip;
    if (!isEnabled())
        return 0;
    if (tellTarget(MsgKeyPress, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 0;
    // Escape gives up a running drag together with the press it came from, so no release is needed
    // to end them.
    if (event->code == VrKey::Escape && isDragging()) {
        cancelDrag();
        state &= ~FlagPressed;
        if (grabbed())
            ungrab();
        return 1;
    }
    state &= ~FlagUpdate;
    const bool shifted = event->state & StateShift;
    const bool control = event->state & StateControl;
    const bool alt = event->state & StateAlt;
    const int32_t code = event->code;
    switch (uint32_t(code)) {
    case VrKey::Home:
    case VrKey::KP_Home:
        moveCursor(0, shifted);
        return 1;
    case VrKey::End:
    case VrKey::KP_End:
        moveCursor(contents.length(), shifted);
        return 1;
    case VrKey::Left:
    case VrKey::KP_Left:
        moveCursor(control ? wordLeft(cursor) : previousCharacter(cursor), shifted);
        return 1;
    case VrKey::Right:
    case VrKey::KP_Right:
        moveCursor(control ? wordRight(cursor) : nextCharacter(cursor), shifted);
        return 1;
    case VrKey::Insert:
    case VrKey::KP_Insert:
        if (control)
            copySelection();
        else if (shifted)
            pasteClipboard();
        else
            setOverstrike(!isOverstrike());
        return 1;
    case VrKey::Delete:
    case VrKey::KP_Delete:
        // Shift with a selection cuts; otherwise the key deletes, and deleteForward itself prefers
        // a selection to the next character.
        if (!isEditable())
            beepReadOnly();
        else if (hasSelection() && shifted)
            cutSelection();
        else
            deleteForward();
        return 1;
    case VrKey::BackSpace:
        backspace();
        return 1;
    case VrKey::Return:
    case VrKey::KP_Enter:
        // The command goes out whether or not the text has changed since the last one.
        if (!isEditable())
            beepReadOnly();
        else
            sendCommand();
        return 1;
    default:
        break;
    }
    if (code == CopyKey) {
        copySelection();
        return 1;
    }
    if (code == CutKey) {
        if (!isEditable())
            beepReadOnly();
        else
            cutSelection();
        return 1;
    }
    if (code == PasteKey) {
        pasteClipboard();
        return 1;
    }
    if (control && !alt) {
        switch (code) {
        case 'a':
        case 'A':
            selectAll();
            return 1;
        case 'c':
        case 'C':
            copySelection();
            return 1;
        case 'v':
        case 'V':
            pasteClipboard();
            return 1;
        case 'x':
        case 'X':
            if (!isEditable())
                beepReadOnly();
            else
                cutSelection();
            return 1;
        default:
            break;
        }
    }
    // Other combinations are reported as not handled, so they do not insert their letter and can
    // still serve as shortcuts elsewhere.
    if (control || alt)
        return 0;
    if (event->text.isEmpty() || static_cast<unsigned char>(event->text[0]) < 0x20)
        return 0;
    if (!isEditable()) {
        beepReadOnly();
        return 1;
    }
    if (isOverstrike())
        overstrikeString(event->text);
    else
        insertString(event->text);
    return 1;
}

// Claims the releases of the keys that onKeyPress uses, so that nobody else gets half of a key
// stroke. The text is not touched.
int32_t VrTextField::onKeyRelease(VrObject*, VrSelector, void* data)
{
    if (!isEnabled())
        return 0;
    if (tellTarget(MsgKeyRelease, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 0;
    const bool control = event->state & StateControl;
    const bool alt = event->state & StateAlt;
    switch (uint32_t(event->code)) {
    case VrKey::Home:
    case VrKey::KP_Home:
    case VrKey::End:
    case VrKey::KP_End:
    case VrKey::Left:
    case VrKey::KP_Left:
    case VrKey::Right:
    case VrKey::KP_Right:
    case VrKey::Insert:
    case VrKey::KP_Insert:
    case VrKey::Delete:
    case VrKey::KP_Delete:
    case VrKey::BackSpace:
    case VrKey::Return:
    case VrKey::KP_Enter:
        return 1;
    default:
        break;
    }
    const int32_t code = event->code;
    if (code == CopyKey || code == CutKey || code == PasteKey)
        return 1;
    if (control && !alt && (code == 'a' || code == 'A' || code == 'c' || code == 'C' || code == 'v' ||
                            code == 'V' || code == 'x' || code == 'X'))
        return 1;
    if (control || alt)
        return 0;
    // A release carries no text: printable keys are those whose symbol is a character.
    const bool printable = (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF) || code >= 0x1000000;
    return printable ? 1 : 0;
}

// Mouse ------------------------------------------------------------------------------------

int32_t VrTextField::onLeftButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (!isEnabled())
        return 0;
    // Grabbed before the target is asked, so the release arrives here even if the target takes the
    // press.
    grab();
    if (tellTarget(MsgLeftButtonPress, data))
        return 1;
    state |= FlagPressed;
    state &= ~FlagUpdate;
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 1;
    if (event->clickCount == 2) {
        selectAll();
        return 1;
    }
    // If armDrag takes the press, cursor and selection stay as they are; a plain press would drop
    // the very selection that is to be dragged.
    if (armDrag(*event))
        return 1;
    int32_t pos = xToIndex(event->winX);
    // Shift extends from the anchor left by earlier moves. A plain press starts a new range here,
    // which onMotion then extends.
    if (event->state & StateShift) {
        moveCursor(pos, true);
    } else {
        setCursorPos(pos);
        deselectAll();
    }
    return 1;
}

int32_t VrTextField::onLeftButtonRelease(VrObject*, VrSelector, void* data)
{
    // The grab ends even if the field was disabled during the press; otherwise the mouse would
    // stay captured.
    if (grabbed())
        ungrab();
    if (!isEnabled())
        return 0;
    if (loop)
        loop->removeTimeout(this, VrWindow::IdAutoScroll);
    const bool wasPressed = state & FlagPressed;
    state &= ~FlagPressed;
    state |= FlagUpdate;
    const VrEventRecord* event = vrEventOf(data);
    if (event && releaseDrag(*event))
        return 1;
    if (tellTarget(MsgLeftButtonRelease, data))
        return 1;
    return wasPressed ? 1 : 0;
}

int32_t VrTextField::onMiddleButtonPress(VrObject*, VrSelector, void* data)
{
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    state &= ~FlagTip;
    if (!isEnabled())
        return 0;
    grab();
    if (tellTarget(MsgMiddleButtonPress, data))
        return 1;
    if (const VrEventRecord* event = vrEventOf(data)) {
        // Puts the cursor where the release will paste the primary selection.
        setCursorPos(xToIndex(event->winX));
        deselectAll();
    }
    return 1;
}

int32_t VrTextField::onMiddleButtonRelease(VrObject*, VrSelector, void* data)
{
    if (grabbed())
        ungrab();
    if (!isEnabled())
        return 0;
    if (tellTarget(MsgMiddleButtonRelease, data))
        return 1;
    if (isEditable())
        pastePrimary();
    return 1;
}

// Beyond an edge the position is taken about one character out of view, so moving the cursor there
// scrolls the text by roughly that much per call.
void VrTextField::autoScrollFrom(int32_t px)
{
    int32_t pos = xToIndex(px);
    if (px < textAreaLeft())
        pos = previousCharacter(xToIndex(textAreaLeft()));
    else if (px >= textAreaRight())
        pos = nextCharacter(xToIndex(textAreaRight()));
    moveCursor(pos, true);
}

int32_t VrTextField::onMotion(VrObject* sender, VrSelector selector, void* data)
{
    if (!(state & FlagPressed))
        return VrFrame::onInputPassOn(sender, selector, data);
    const VrEventRecord* event = vrEventOf(data);
    if (!event || followDrag(*event))
        return 1;
    const bool outside = event->winX < textAreaLeft() || event->winX >= textAreaRight();
    if (outside) {
        // Outside the text area the timer extends the selection; one that is already running is
        // left alone.
        if (!loop->hasTimeout(this, VrWindow::IdAutoScroll))
            loop->addTimeout(this, VrWindow::IdAutoScroll, app->getScrollSpeed());
    } else {
        loop->removeTimeout(this, VrWindow::IdAutoScroll);
        moveCursor(xToIndex(event->winX), true);
    }
    return 1;
}

int32_t VrTextField::onAutoScroll(VrObject*, VrSelector, void*)
{
    if (!(state & FlagPressed))
        return 1;
    // A pointer held still outside sends no motion, so its place is asked for here. Once it is
    // back inside, the timer is not armed again and onMotion takes over.
    int32_t px = 0, py = 0;
    uint32_t buttons = 0;
    if (!getCursorPosition(px, py, buttons))
        return 1;
    if (px >= textAreaLeft() && px < textAreaRight())
        return 1;
    autoScrollFrom(px);
    loop->addTimeout(this, VrWindow::IdAutoScroll, app->getScrollSpeed());
    return 1;
}

int32_t VrTextField::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onUngrabbed(sender, selector, data);
    // No release may follow a lost grab, so the drag, the scroll timer and the pressed flag are
    // all ended here.
    cancelDrag();
    if (loop)
        loop->removeTimeout(this, VrWindow::IdAutoScroll);
    state &= ~FlagPressed;
    state |= FlagUpdate;
    return 1;
}

// Focus and caret --------------------------------------------------------------------------

void VrTextField::startBlinking()
{
    // A field that is read-only when it takes the focus gets no caret, as nothing can be typed
    // there.
    if (!loop || !isEditable())
        return;
    loop->addTimeout(this, IdBlink, app->getBlinkSpeed());
    caretShown = true;
    update();
}

void VrTextField::stopBlinking()
{
    if (loop)
        loop->removeTimeout(this, IdBlink);
    caretShown = false;
    update();
}

int32_t VrTextField::onBlink(VrObject*, VrSelector, void*)
{
    caretShown = !caretShown;
    loop->addTimeout(this, IdBlink, app->getBlinkSpeed());
    // Repaints just a strip around the caret: 7 pixels from cx - 3 cover all that drawCaret paints
    // for the cursor.
    const int32_t cx = indexToX(cursor);
    update(cx - CaretReach, 0, 2 * CaretReach + 1, height);
    return 1;
}

int32_t VrTextField::onFocusIn(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onFocusIn(sender, selector, data);
    startBlinking();
    update();
    return 1;
}

int32_t VrTextField::onFocusOut(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onFocusOut(sender, selector, data);
    stopBlinking();
    update();
    // An edit that Return has not confirmed is sent now, unless TextFieldEnterOnly is set; the
    // flag is cleared in both cases.
    if (state & FlagChanged) {
        state &= ~FlagChanged;
        state |= FlagUpdate;
        if (!(options & TextFieldEnterOnly))
            tellTarget(MsgCommand, const_cast<char*>(contents.text()));
    }
    return 1;
}

// Verification and data exchange -----------------------------------------------------------

int32_t VrTextField::onVerify(VrObject*, VrSelector, void* data)
{
    // A nonzero result refuses the text. The field's own rules come first, and the target is asked
    // only about a text that has passed them.
    const char* proposed = data ? static_cast<const char*>(data) : "";
    if ((options & (TextFieldInteger | TextFieldReal)) && std::strlen(proposed) > MaxNumberText)
        return 1;
    // Characters count, not bytes: with 3 columns, "né!" passes although it has four bytes.
    if (options & TextFieldLimited) {
        int32_t n = 0;
        for (const char* s = proposed; *s; s++)
            n += !isContinuationByte(*s);
        if (n > columns)
            return 1;
    }
    if ((options & TextFieldInteger) && !isIntegerText(proposed))
        return 1;
    if ((options & TextFieldReal) && !isRealText(proposed))
        return 1;
    return tellTarget(MsgVerify, data);
}

namespace {

// Hands the text to the loop that asked; the bytes are taken over by setDNDData.
void supplyText(const VrWindow& window, uint32_t kind, const VrString& text)
{
    // The extra byte keeps the size above zero for an empty text; malloc(0) may return null, and
    // the request would go unanswered.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(text.length()) + 1));
    if (!bytes)
        return;
    std::memcpy(bytes, text.text(), size_t(text.length()));
    window.setDNDData(kind, VrWindow::textType, bytes, uint32_t(text.length()));
}

} // namespace

// hasSelection turns false with the ownership, so the highlight has to be painted away; anchor and
// cursor are kept.
int32_t VrTextField::onSelectionLost(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onPassOn(sender, selector, data);
    update();
    return 1;
}

int32_t VrTextField::onSelectionGained(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onPassOn(sender, selector, data);
    update();
    return 1;
}

int32_t VrTextField::onSelectionRequest(VrObject* sender, VrSelector selector, void* data)
{
    // Others may answer first; the field supplies its own text only if none did and the type asked
    // for is textType.
    if (VrFrame::onPassOn(sender, selector, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    if (!event || event->target != VrWindow::textType || !nativeHandle)
        return 0;
    VrString text = selectedText();
    supplyText(*this, DataSelection, text);
    return 1;
}

int32_t VrTextField::onClipboardLost(VrObject* sender, VrSelector selector, void* data)
{
    VrFrame::onPassOn(sender, selector, data);
    // Wiped before it is cleared, because wipe needs the length to know how many bytes to
    // overwrite.
    wipe(clipped);
    clipped.clear();
    return 1;
}

int32_t VrTextField::onClipboardRequest(VrObject* sender, VrSelector selector, void* data)
{
    if (VrFrame::onPassOn(sender, selector, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    if (!event || event->target != VrWindow::textType || !nativeHandle)
        return 0;
    supplyText(*this, DataClipboard, clipped);
    return 1;
}

// Queries and value commands ---------------------------------------------------------------

int32_t VrTextField::onQueryTip(VrObject* sender, VrSelector selector, void* data)
{
    return answerTextQuery(sender, selector, data, FlagTip, tip);
}

int32_t VrTextField::onQueryHelp(VrObject* sender, VrSelector selector, void* data)
{
    return answerTextQuery(sender, selector, data, FlagHelp, help);
}

int32_t VrTextField::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    // Here data is the text itself, and null empties the field; the set commands that follow
    // ignore null.
    setText(VrString(data ? static_cast<const char*>(data) : ""));
    return 1;
}

int32_t VrTextField::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setText(VrStringVal(*static_cast<const int32_t*>(data)));
    return 1;
}

int32_t VrTextField::onCmdSetRealValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setText(VrStringVal(*static_cast<const double*>(data), 6, 2));
    return 1;
}

int32_t VrTextField::onCmdSetStringValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setText(*static_cast<const VrString*>(data));
    return 1;
}

int32_t VrTextField::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    // The number is read from the text at each request, so an unfinished entry such as "-" gives
    // 0.
    if (data)
        *static_cast<int32_t*>(data) = parseInteger(contents.text());
    return 1;
}

int32_t VrTextField::onCmdSetLongValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setText(VrStringFromFormat("%lld", static_cast<long long>(*static_cast<const int64_t*>(data))));
    return 1;
}

int32_t VrTextField::onCmdGetLongValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<int64_t*>(data) = parseLongInteger(contents.text());
    return 1;
}

int32_t VrTextField::onCmdSetULongValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setText(VrStringFromFormat("%llu", static_cast<unsigned long long>(*static_cast<const uint64_t*>(data))));
    return 1;
}

int32_t VrTextField::onCmdGetULongValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<uint64_t*>(data) = parseUnsignedLongInteger(contents.text());
    return 1;
}

int32_t VrTextField::onCmdGetRealValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<double*>(data) = std::strtod(contents.text(), nullptr);
    return 1;
}

int32_t VrTextField::onCmdGetStringValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = contents;
    return 1;
}

int32_t VrTextField::onCmdSetTip(VrObject*, VrSelector, void* data)
{
    if (data)
        tip = *static_cast<const VrString*>(data);
    return 1;
}

int32_t VrTextField::onCmdGetTip(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = tip;
    return 1;
}

int32_t VrTextField::onCmdSetHelp(VrObject*, VrSelector, void* data)
{
    if (data)
        help = *static_cast<const VrString*>(data);
    return 1;
}

int32_t VrTextField::onCmdGetHelp(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = help;
    return 1;
}

// One handler serves the whole range of editing identifiers in the map. The cursor commands leave
// the anchor alone, so IdMark, some moves and then IdExtend select the text passed over.
// isEditable is tested here for the commands whose helper does not test it; the other editing
// helpers do so themselves.
int32_t VrTextField::onCmdEdit(VrObject*, VrSelector selector, void* data)
{
    const char* chars = data ? static_cast<const char*>(data) : "";
    switch (vrSelectorId(selector)) {
    case IdCursorHome:
        setCursorPos(0);
        break;
    case IdCursorEnd:
        setCursorPos(contents.length());
        break;
    case IdCursorRight:
        setCursorPos(nextCharacter(cursor));
        break;
    case IdCursorLeft:
        setCursorPos(previousCharacter(cursor));
        break;
    case IdCursorWordLeft:
        setCursorPos(wordLeft(cursor));
        break;
    case IdCursorWordRight:
        setCursorPos(wordRight(cursor));
        break;
    case IdCursorWordStart:
        setCursorPos(wordStart(cursor));
        break;
    case IdCursorWordEnd:
        setCursorPos(wordEnd(cursor));
        break;
    case IdMark:
        setAnchorPos(cursor);
        break;
    case IdExtend:
        extendSelection();
        break;
    case IdSelectAll:
        selectAll();
        break;
    case IdDeselectAll:
        deselectAll();
        break;
    case IdCutSel:
        if (!isEditable())
            beepReadOnly();
        else
            cutSelection();
        break;
    case IdCopySel:
        copySelection();
        break;
    case IdPasteSel:
        pasteClipboard();
        break;
    case IdDeleteSel:
        if (!isEditable())
            beepReadOnly();
        else
            deleteSelection();
        break;
    case IdDeleteAll:
        deleteAll();
        break;
    case IdOverstString:
        if (!isEditable())
            beepReadOnly();
        else
            overstrikeString(VrString(chars));
        break;
    case IdInsertString:
        if (!isEditable())
            beepReadOnly();
        else
            insertString(VrString(chars));
        break;
    case IdBackspace:
        backspace();
        break;
    case IdDelete:
        deleteForward();
        break;
    case IdToggleEditable:
        setEditable(!isEditable());
        break;
    case IdToggleOverstrike:
        setOverstrike(!isOverstrike());
        break;
    default:
        return 0;
    }
    return 1;
}

int32_t VrTextField::onUpdEdit(VrObject* sender, VrSelector selector, void*)
{
    if (!sender)
        return 0;
    auto tell = [this, sender](uint16_t id) { sender->handleGuarded(this, vrSelector(MsgCommand, id), nullptr); };
    switch (vrSelectorId(selector)) {
    case IdToggleEditable:
        tell(isEditable() ? VrWindow::IdCheck : VrWindow::IdUncheck);
        tell(VrWindow::IdShow);
        tell(VrWindow::IdEnable);
        return 1;
    case IdToggleOverstrike:
        tell(isOverstrike() ? VrWindow::IdCheck : VrWindow::IdUncheck);
        tell(VrWindow::IdShow);
        tell(VrWindow::IdEnable);
        return 1;
    // These need a selection to work on, so the asking widget is enabled and disabled with it.
    case IdCutSel:
    case IdCopySel:
    case IdDeleteSel:
        tell(hasSelection() ? VrWindow::IdEnable : VrWindow::IdDisable);
        return 1;
    case IdSelectAll:
        tell(contents.isEmpty() ? VrWindow::IdDisable : VrWindow::IdEnable);
        return 1;
    default:
        return 0;
    }
}

// Persistence ------------------------------------------------------------------------------

void VrTextField::save(VrStream& stream) const
{
    // load reads the values back in this order; a change here needs the same change there.
    VrFrame::save(stream);
    // A password is never written: the field comes back empty.
    stream << ((options & TextFieldPassword) ? VrString() : contents);
    // The application's font is shared and not written; a loaded field takes it again.
    stream.saveObject(app && font == app->getNormalFont() ? nullptr : font);
    stream << textColor << selBackColor << selTextColor << cursorColor << columns;
    stream << help << tip;
}

void VrTextField::load(VrStream& stream)
{
    VrFrame::load(stream);
    stream >> contents;
    forgetWidths();
    stream.loadObject(font);
    if (!font && app)
        font = app->getNormalFont();
    stream >> textColor >> selBackColor >> selTextColor >> cursorColor >> columns;
    stream >> help >> tip;
    // Loaded values are brought back within the rules the setters keep: columns is not negative,
    // and cursor and anchor, which are not stored, start at 0 instead of at offsets that may lie
    // past the new text.
    columns = std::max(columns, 0);
    cursor = anchor = 0;
}
