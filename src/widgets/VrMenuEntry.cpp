// VrMenuEntry: the label, mnemonic and accelerator of a menu entry, its highlight, and the
// choice by release, key or mnemonic that closes the menus before the target hears of it.
#include "VrMenuEntry.h"

#include "VrAccelTable.h"
#include "VrApp.h"
#include "VrAscii.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrFont.h"
#include "VrKeys.h"
#include "VrLabel.h"
#include "VrPopup.h"
#include "VrStream.h"

#include <algorithm>
#include <cstring>

// Turns one text into a menu entry and turns a choice of that entry into a command for its target.
// setText() splits the text and registers its keys in two tables: the mnemonic in the pane's, the
// accelerator in that of the shell the menu belongs to. The highlight is simply the pane's focus,
// and the pointer and the keyboard both move it. A release, a held key or an accelerator ends in
// activate(), which subclasses replace, as they do drawMark() and showsArrow(). Keys must be taken
// out before their codes change or the entry goes.
VR_MESSAGE_MAP(VrMenuEntry) = {
    VR_MAP(MsgPaint, 0, &VrMenuEntry::onPaint),
    VR_MAP(MsgEnter, 0, &VrMenuEntry::onEnter),
    VR_MAP(MsgLeave, 0, &VrMenuEntry::onLeave),
    VR_MAP(MsgLeftButtonPress, 0, &VrMenuEntry::onButtonPress),
    VR_MAP(MsgMiddleButtonPress, 0, &VrMenuEntry::onButtonPress),
    VR_MAP(MsgRightButtonPress, 0, &VrMenuEntry::onButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrMenuEntry::onButtonRelease),
    VR_MAP(MsgMiddleButtonRelease, 0, &VrMenuEntry::onButtonRelease),
    VR_MAP(MsgRightButtonRelease, 0, &VrMenuEntry::onButtonRelease),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrMenuEntry::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrMenuEntry::onKeyRelease),
    VR_MAP(MsgKeyRelease, VrWindow::IdAccel, &VrMenuEntry::onAccelRelease),
    VR_MAP(MsgKeyPress, 0, &VrMenuEntry::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrMenuEntry::onKeyRelease),
    VR_MAP(MsgQueryHelp, 0, &VrMenuEntry::onQueryHelp),
};

VR_IMPLEMENT_MAP(VrMenuEntry, VrWindow)

namespace {

struct KeyName {
    const char* name;
    uint32_t symbol;
};

// Several spellings may lead to one key. Single characters and function keys never get this far,
// as parseAccelerator() deals with them first.
const KeyName keyNames[] = {
    {"Del", VrKey::Delete},       {"Delete", VrKey::Delete}, {"Backspace", VrKey::BackSpace},
    {"BackSpace", VrKey::BackSpace}, {"Enter", VrKey::Return}, {"Return", VrKey::Return},
    {"Tab", VrKey::Tab},          {"Esc", VrKey::Escape},    {"Escape", VrKey::Escape},
    {"Space", VrKey::space},      {"Home", VrKey::Home},     {"End", VrKey::End},
    {"PgUp", VrKey::Page_Up},     {"PgDn", VrKey::Page_Down}, {"Left", VrKey::Left},
    {"Right", VrKey::Right},      {"Up", VrKey::Up},         {"Down", VrKey::Down},
    {"Ins", VrKey::Insert},       {"Insert", VrKey::Insert},
};

// The first text is cut off by its length, not by a null. Both must end together, so "Del" does
// not match "Delete".
bool sameWord(const char* a, uint32_t n, const char* word)
{
    uint32_t i = 0;
    for (; i < n && word[i]; ++i)
        if (VrAscii::lower(a[i]) != VrAscii::lower(word[i]))
            return false;
    return i == n && !word[i];
}

bool isActivation(uint32_t code)
{
    return code == VrKey::Return || code == VrKey::KP_Enter || code == VrKey::space || code == VrKey::KP_Space;
}

} // namespace

VrMenuEntry::VrMenuEntry(VrWindow* paneWindow, const VrString& text, VrObject* tgt, uint16_t selector,
                         uint32_t opts)
    : VrWindow(paneWindow, opts)
{
    target = tgt;
    message = selector;
    font = app->getNormalFont();
    backColor = app->getBaseColor();
    textColor = app->getForeColor();
    selBackColor = app->getSelMenuBackColor();
    selTextColor = app->getSelMenuTextColor();
    hiliteColor = app->getHiliteColor();
    shadowColor = app->getShadowColor();
    defaultCursor = dragCursor = app->getCursor(VrApp::CursorRightArrow);
    // Comes last because it uses what is set above: the entry is measured with the font, and the
    // keys are registered for it.
    setText(text);
}

VrMenuEntry::~VrMenuEntry()
{
    // The tables refer to this entry as the receiver of its keys, so they must forget it before it
    // is gone.
    removeKeys();
}

uint32_t VrMenuEntry::parseAccelerator(const VrString& text)
{
    // "Ctrl+Shift+S" loses "Ctrl+", then "Shift+", and ends as "S" with two modifiers. The result
    // 0 stands for no accelerator, and it is also the answer to an unknown word, so a misspelt
    // modifier never yields a key without it.
    uint32_t modifiers = 0;
    const char* s = text.text();
    uint32_t n = uint32_t(text.length());
    // Modifiers come first, each followed by "+"; a lone "+" at the end is the key itself.
    for (;;) {
        // "Ctrl++" shows why the last position matters: the first plus ends the modifier, and the
        // one left over is the key.
        const char* plus = static_cast<const char*>(std::memchr(s, '+', n));
        if (!plus || plus == s + n - 1)
            break;
        uint32_t word = uint32_t(plus - s);
        if (sameWord(s, word, "Ctrl") || sameWord(s, word, "Control"))
            modifiers |= StateControl;
        else if (sameWord(s, word, "Shift"))
            modifiers |= StateShift;
        else if (sameWord(s, word, "Alt"))
            modifiers |= StateAlt;
        else
            return 0;
        n -= word + 1;
        s = plus + 1;
    }
    // An entry without an accelerator text ends here.
    if (n == 0)
        return 0;
    if (n == 1) {
        // Unsigned, so that a byte above 0x7F is not negative and fails the range test. A blank is
        // refused as well and has to be written as "Space".
        unsigned char c = static_cast<unsigned char>(s[0]);
        if (c < 0x21 || c > 0x7E)
            return 0;
        // Lower case makes "Ctrl+S" and "Ctrl+s" the same key. Shift counts only where it is
        // spelled out.
        return VrAccelTable::makeCode(modifiers, VrAscii::lower(char(c)));
    }
    // A lone "F" was taken as a letter above. "F5" gives F1 + 4 and "F13" gives 0; returning early
    // loses nothing, since no name in the table begins with F.
    if ((s[0] == 'F' || s[0] == 'f') && n <= 3) {
        int number = 0;
        for (uint32_t i = 1; i < n; ++i) {
            if (!VrAscii::isDigit(s[i]))
                return 0;
            number = number * 10 + (s[i] - '0');
        }
        if (number >= 1 && number <= 12)
            return VrAccelTable::makeCode(modifiers, VrKey::F1 + uint32_t(number - 1));
        return 0;
    }
    for (const KeyName& key : keyNames)
        if (sameWord(s, n, key.name))
            return VrAccelTable::makeCode(modifiers, key.symbol);
    return 0;
}

void VrMenuEntry::setText(const VrString& text)
{
    // Has to run while mnemonic and accelCode still hold the old keys, because those are what it
    // looks up.
    removeKeys();
    // Tabs part the text into label, accelerator and help: "Open\tCtrl+O\tOpen a file" shows the
    // first two and keeps the third for onQueryHelp().
    VrHotKeyText parsed = VrLabel::parseHotKey(text.section('\t', 0));
    label = parsed.shown;
    hotOffset = parsed.hotOffset;
    mnemonic = parsed.hotKey & ~VrLabel::HotKeyAlt;
    accelText = text.section('\t', 1);
    help = text.section('\t', 2);
    accelCode = parseAccelerator(accelText);
    addKeys();
    recalc();
    update();
}

void VrMenuEntry::addKeys()
{
    // The mnemonic is a plain letter in the pane, where no Alt is needed; the accelerator
    // works in the window the menu belongs to, while no menu is up.
    if (mnemonic && parent && parent->getAccelTable())
        parent->getAccelTable()->addAccel(mnemonic, this, vrSelector(MsgKeyPress, IdHotKey),
                                          vrSelector(MsgKeyRelease, IdHotKey));
    // The parent is the pane; its owner leads to the window whose shell takes the accelerator.
    // Without an owner the accelerator is still drawn but not registered.
    VrWindow* owning = parent ? parent->getOwner() : nullptr;
    VrWindow* shell = owning ? owning->getShell() : nullptr;
    if (accelCode && shell && loop) {
        if (!shell->getAccelTable())
            shell->setAccelTable(new VrAccelTable);
        // The 0 means that no message is asked for on the press. The entry acts on the release, in
        // onAccelRelease().
        shell->getAccelTable()->addAccel(accelCode, this, 0, vrSelector(MsgKeyRelease, IdAccel));
        // The shell may go before the entry does, so it is watched and not kept as a bare pointer.
        accelOwner = std::make_unique<VrEventLoop::Watch>(*loop, shell);
    }
    keysAdded = true;
}

void VrMenuEntry::removeKeys()
{
    if (!keysAdded)
        return;
    keysAdded = false;
    // Another entry may have taken the same key since. Only a key that still leads here is
    // removed, so the other entry keeps its own.
    if (mnemonic && parent && parent->getAccelTable() && parent->getAccelTable()->targetOfAccel(mnemonic) == this)
        parent->getAccelTable()->removeAccel(mnemonic);
    if (accelOwner && accelOwner->alive()) {
        auto* shell = static_cast<VrWindow*>(accelOwner->get());
        if (VrAccelTable* table = shell->getAccelTable(); table && table->targetOfAccel(accelCode) == this)
            table->removeAccel(accelCode);
    }
    accelOwner.reset();
}

void VrMenuEntry::create()
{
    VrWindow::create();
    font->create();
    // A loaded entry puts its keys in again, now that its pane and owner are known.
    if (loadedKeys) {
        // Cleared first, so the keys are renewed once after a load and not at each later create().
        loadedKeys = false;
        removeKeys();
        addKeys();
    }
}

void VrMenuEntry::save(VrStream& stream) const
{
    VrWindow::save(stream);
    // load() reads the fields in this same order; a change here needs the same change there.
    stream << label << accelText << help << mnemonic << hotOffset << accelCode;
    stream << textColor << selBackColor << selTextColor << hiliteColor << shadowColor;
}

void VrMenuEntry::load(VrStream& stream)
{
    VrWindow::load(stream);
    stream >> label >> accelText >> help >> mnemonic >> hotOffset >> accelCode;
    stream >> textColor >> selBackColor >> selTextColor >> hiliteColor >> shadowColor;
    // An offset at or past the end of the label cannot be underlined. It becomes -1, which stands
    // for no mnemonic mark.
    if (hotOffset >= label.length())
        hotOffset = -1;
    // The font is not streamed, so a loaded entry takes the application's normal one.
    if (app)
        font = app->getNormalFont();
    // The loaded tables name the entry: it takes its keys out of them when it goes.
    keysAdded = true;
    loadedKeys = true;
}

bool VrMenuEntry::canFocus() const
{
    return true;
}

bool VrMenuEntry::isHighlighted() const
{
    // No flag is kept for the highlight. As a pane has one focus, two of its entries cannot be lit
    // together.
    return parent && parent->getFocus() == this;
}

void VrMenuEntry::setFocus()
{
    // The state is read before the base call changes it, so an entry that was already lit is not
    // painted again.
    bool before = isHighlighted();
    VrWindow::setFocus();
    if (!before)
        update();
}

void VrMenuEntry::killFocus()
{
    // A key pressed here and released after the highlight has moved on must not choose this entry.
    keyHeld = false;
    bool before = isHighlighted();
    VrWindow::killFocus();
    if (before)
        update();
}

void VrMenuEntry::enable()
{
    if (!isEnabled()) {
        VrWindow::enable();
        update();
    }
}

void VrMenuEntry::disable()
{
    if (isEnabled()) {
        VrWindow::disable();
        update();
    }
}

int32_t VrMenuEntry::getDefaultWidth()
{
    // Both side columns are counted even when no mark or arrow is drawn, so labels start at the
    // same place throughout a pane and accelerators end at the same edge.
    int32_t w = MarkWidth + font->getTextWidth(label) + ArrowWidth;
    if (!accelText.isEmpty())
        w += AccelGap + font->getTextWidth(accelText);
    return w;
}

int32_t VrMenuEntry::getDefaultHeight()
{
    return font->getFontHeight() + 2 * PadY;
}

VrPopup* VrMenuEntry::pane() const
{
    // Null when the entry does not sit in a popup. Callers have to test for it.
    return parent && parent->isPopupStyle() ? static_cast<VrPopup*>(parent) : nullptr;
}

uint32_t VrMenuEntry::foreground() const
{
    return isHighlighted() && isEnabled() ? selTextColor : textColor;
}

// Draws nothing for a plain entry; check and radio entries put their marks here.
void VrMenuEntry::drawMark(VrDC&, int32_t, int32_t, int32_t) const {}

bool VrMenuEntry::showsArrow() const
{
    return false;
}

void VrMenuEntry::drawLabel(VrDC& dc, int32_t lx, int32_t baseline) const
{
    dc.drawText(lx, baseline, label.text(), uint32_t(label.length()));
    if (hotOffset >= 0 && hotOffset < label.length()) {
        // The underline starts after the width of the text before the letter. With offset 2 in
        // "Save" it skips "Sa" and is as wide as "v".
        int32_t before = font->getTextWidth(label.text(), uint32_t(hotOffset));
        int32_t hot = font->getTextWidth(label.text() + hotOffset, 1);
        dc.fillRectangle(lx + before, baseline + 1, hot, 1);
    }
    if (!accelText.isEmpty()) {
        // Set against the arrow column from the left, so accelerators of different lengths end in
        // line.
        int32_t ax = width - ArrowWidth - font->getTextWidth(accelText);
        dc.drawText(ax, baseline, accelText.text(), uint32_t(accelText.length()));
    }
}

int32_t VrMenuEntry::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    // A disabled entry is never painted as lit, even if it has the focus.
    bool lit = isHighlighted() && isEnabled();
    dc.setForeground(lit ? selBackColor : backColor);
    dc.fillRectangle(0, 0, width, height);
    dc.setFont(font);
    // Centres the line of text: with height 24, font height 16 and ascent 12 the baseline is at 4
    // + 12 = 16.
    int32_t baseline = (height - font->getFontHeight()) / 2 + font->getFontAscent();
    // The mark is a square that must fit its column with four pixels free on either side, and the
    // height inside the padding.
    int32_t markSize = std::min(MarkWidth - 8, height - 2 * PadY);
    int32_t my = (height - markSize) / 2;
    if (isEnabled()) {
        dc.setForeground(foreground());
        drawLabel(dc, MarkWidth, baseline);
        drawMark(dc, 4, my, markSize);
    } else {
        // Etched: the highlight one pixel down and right, the shadow over it.
        dc.setForeground(hiliteColor);
        drawLabel(dc, MarkWidth + 1, baseline + 1);
        drawMark(dc, 5, my + 1, markSize);
        dc.setForeground(shadowColor);
        drawLabel(dc, MarkWidth, baseline);
        drawMark(dc, 4, my, markSize);
    }
    if (showsArrow()) {
        dc.setForeground(isEnabled() ? foreground() : shadowColor);
        int32_t ax = width - ArrowWidth + 5;
        int32_t ay = height / 2;
        // Four columns, 7, 5, 3 and 1 pixels high, make a triangle pointing right.
        for (int32_t i = 0; i < 4; ++i)
            dc.fillRectangle(ax + i, ay - 3 + i, 1, 7 - 2 * i);
    }
    return 1;
}

int32_t VrMenuEntry::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onEnter(sender, selector, data);
    // A disabled entry does not take the highlight from the pointer.
    if (isEnabled())
        setFocus();
    return 1;
}

int32_t VrMenuEntry::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onLeave(sender, selector, data);
    if (isHighlighted())
        killFocus();
    return 1;
}

int32_t VrMenuEntry::onButtonPress(VrObject*, VrSelector, void*)
{
    // Taken here, so the pane does not read it as a press outside its entries.
    return 1;
}

int32_t VrMenuEntry::onButtonRelease(VrObject*, VrSelector, void*)
{
    // No earlier press on this entry is asked for, so a drag that began on the menu button can end
    // here and choose.
    if (isEnabled())
        activate();
    return 1;
}

int32_t VrMenuEntry::onKeyPress(VrObject*, VrSelector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event || !isEnabled())
        return 0;
    if (isActivation(uint32_t(event->code))) {
        // The press is only remembered. The choice waits for the release in onKeyRelease().
        keyHeld = true;
        return 1;
    }
    // Left in a cascade's pane goes back to the cascade.
    if (uint32_t(event->code) == VrKey::Left || uint32_t(event->code) == VrKey::KP_Left) {
        VrPopup* own = pane();
        VrWindow* opener = own ? own->getGrabOwner() : nullptr;
        // The opener must itself sit in a popup, which is so for a cascade but not for a button in
        // an ordinary window. In that case Left stays unanswered.
        if (opener && opener != own && opener->getParent() && opener->getParent()->isPopupStyle()) {
            own->popdown();
            opener->setFocus();
            return 1;
        }
    }
    return 0;
}

int32_t VrMenuEntry::onKeyRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled())
        return 0;
    // A mnemonic is known by its selector, because its key code is some letter that isActivation()
    // would not accept.
    if (vrSelectorId(selector) == IdHotKey || (event && isActivation(uint32_t(event->code)))) {
        // Only the release of a key pressed here: the Return that opened the menu elsewhere
        // ends over the pane and must not choose its first entry.
        if (keyHeld) {
            keyHeld = false;
            activate();
        }
        return 1;
    }
    return 0;
}

int32_t VrMenuEntry::onHotKeyPress(VrObject*, VrSelector, void*)
{
    if (isEnabled()) {
        setFocus();
        // Marks the mnemonic as held, so that its release passes the keyHeld test in
        // onKeyRelease().
        keyHeld = true;
    }
    return 1;
}

int32_t VrMenuEntry::onAccelRelease(VrObject*, VrSelector, void*)
{
    if (!isEnabled())
        return 0;
    // Needs neither highlight nor keyHeld, as the menu is normally not up. closeMenus() then does
    // nothing, and the command goes out at once.
    activate();
    return 1;
}

int32_t VrMenuEntry::onQueryHelp(VrObject* sender, VrSelector, void*)
{
    // Answers only when there is a help text and the help flag is set. The sender gets the address
    // of the member, not a copy.
    if (help.isEmpty() || !(state & FlagHelp) || !sender)
        return 0;
    sender->handle(this, vrSelector(MsgCommand, IdSetStringValue), &help);
    return 1;
}

void VrMenuEntry::closeMenus()
{
    // Asks the pane by message and does not pop it down itself. A pane that is not shown is left
    // alone, which the accelerator path relies on.
    if (VrPopup* own = pane(); own && own->isShown())
        own->handle(this, vrSelector(MsgCommand, IdUnpost), nullptr);
}

void VrMenuEntry::tellTarget(void* data)
{
    // An entry without a target is allowed: choosing it merely closes the menus.
    if (target)
        target->handle(this, vrSelector(MsgCommand, message), data);
}

void VrMenuEntry::activate()
{
    // Closing comes first so that the target, which may open a window of its own, does not run
    // with the menus still up.
    closeMenus();
    tellTarget(reinterpret_cast<void*>(intptr_t(1)));
}
