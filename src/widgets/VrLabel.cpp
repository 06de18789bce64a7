// VrLabel: text and icon placement, the hot key and its underline, tooltip and help answers.
#include "VrLabel.h"

#include "VrAccelTable.h"
#include "VrAscii.h"
#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrFont.h"
#include "VrImage.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "VrToolTip.h"

#include <algorithm>

VR_MESSAGE_MAP(VrLabel) = {
    VR_MAP(MsgPaint, 0, &VrLabel::onPaint),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrLabel::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetStringValue, &VrLabel::onCmdSetStringValue),
    VR_MAP(MsgCommand, VrWindow::IdGetStringValue, &VrLabel::onCmdGetStringValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIconValue, &VrLabel::onCmdSetIconValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIconValue, &VrLabel::onCmdGetIconValue),
    VR_MAP(MsgCommand, VrWindow::IdSetHelpString, &VrLabel::onCmdSetHelp),
    VR_MAP(MsgCommand, VrWindow::IdGetHelpString, &VrLabel::onCmdGetHelp),
    VR_MAP(MsgCommand, VrWindow::IdSetTipString, &VrLabel::onCmdSetTip),
    VR_MAP(MsgCommand, VrWindow::IdGetTipString, &VrLabel::onCmdGetTip),
    VR_MAP(MsgQueryTip, 0, &VrLabel::onQueryTip),
    VR_MAP(MsgQueryHelp, 0, &VrLabel::onQueryHelp),
    VR_MAP(MsgKeyPress, VrWindow::IdHotKey, &VrLabel::onHotKeyPress),
    VR_MAP(MsgKeyRelease, VrWindow::IdHotKey, &VrLabel::onHotKeyRelease),
};

VR_IMPLEMENT_MAP(VrLabel, VrFrame)

namespace {

constexpr uint32_t JustifyBits = JustifyLeft | JustifyRight | JustifyTop | JustifyBottom;
constexpr uint32_t IconBits = IconAfterText | IconBeforeText | IconAboveText | IconBelowText;

// Bytes of the UTF-8 character that starts at the byte, at least one.
int characterLength(const VrString& text, int at)
{
    int end = at + 1;
    while (end < text.length() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

} // namespace

VrLabel::VrLabel()
{
    if (app) {
        font = app->getNormalFont();
        textColor = app->getForeColor();
    }
}

VrLabel::VrLabel(VrWindow* parent, const VrString& text, VrImage* image, uint32_t opts, int32_t x, int32_t y,
                 int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrFrame(parent, opts, x, y, w, h, pl, pr, pt, pb)
    , icon(image)
    , font(app->getNormalFont())
    , textColor(app->getForeColor())
{
    takeText(text);
}

VrLabel::~VrLabel()
{
    removeHotKey(hotKey);
}

void VrLabel::takeText(const VrString& text)
{
    VrHotKeyText parsed = parseHotKey(text.section('\t', 0));
    label = parsed.shown;
    hotKey = parsed.hotKey;
    hotOffset = parsed.hotOffset;
    tip = text.section('\t', 1);
    help = text.section('\t', 2);
    addHotKey(hotKey);
}

VrHotKeyText VrLabel::parseHotKey(const VrString& text)
{
    VrHotKeyText result;
    bool marked = false;
    const int n = text.length();
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        if (c != '&') {
            result.shown += c;
            continue;
        }
        if (i + 1 < n && text[i + 1] == '&') {
            result.shown += '&';
            ++i;
            continue;
        }
        // Only the first single marker counts; a marker at the very end marks nothing.
        if (marked || i + 1 >= n)
            continue;
        marked = true;
        result.hotOffset = result.shown.length();
        // Keys are ASCII letters and digits whatever the locale; bytes above 0x7F name no key.
        const char next = text[i + 1];
        if (VrAscii::isAlnum(next))
            result.hotKey = HotKeyAlt | uint32_t(static_cast<unsigned char>(VrAscii::lower(next)));
    }
    return result;
}

void VrLabel::addHotKey(uint32_t code)
{
    if (code)
        VrAccelTable::addHotKey(this, code);
}

void VrLabel::removeHotKey(uint32_t code)
{
    if (!code)
        return;
    // Only our own entry: another widget may have taken the same key since.
    for (VrWindow* w = this; w; w = w->getParent()) {
        if (VrAccelTable* table = w->getAccelTable()) {
            if (table->targetOfAccel(code) == this)
                table->removeAccel(code);
            return;
        }
    }
}

void VrLabel::create()
{
    VrFrame::create();
    // A label with a tip needs the application's tooltip to show it.
    if (!tip.isEmpty())
        VrToolTip::install(app);
    if (font)
        font->create();
    if (icon)
        icon->create();
}

void VrLabel::detach()
{
    VrFrame::detach();
    if (icon)
        icon->detach();
}

void VrLabel::reparent(VrWindow* newParent, VrWindow* before)
{
    // Left in the old table, the entry would outlive the label there.
    removeHotKey(hotKey);
    VrFrame::reparent(newParent, before);
    addHotKey(hotKey);
}

int32_t VrLabel::textWidth(const VrString& text) const
{
    if (text.isEmpty() || !font)
        return 0;
    int32_t widest = 0;
    int start = 0;
    while (true) {
        int end = text.find('\n', start);
        int stop = end < 0 ? text.length() : end;
        widest = std::max(widest, font->getTextWidth(text.text() + start, uint32_t(stop - start)));
        if (end < 0)
            return widest;
        start = end + 1;
    }
}

int32_t VrLabel::textHeight(const VrString& text) const
{
    if (text.isEmpty() || !font)
        return 0;
    int32_t lines = 1 + int32_t(std::count(text.text(), text.text() + text.length(), '\n'));
    return lines * font->getFontHeight();
}

int32_t VrLabel::iconWidth(const VrImage* image) const
{
    return image ? image->getWidth() : 0;
}

int32_t VrLabel::iconHeight(const VrImage* image) const
{
    return image ? image->getHeight() : 0;
}

int32_t VrLabel::contentWidth(int32_t tw, int32_t iw) const
{
    if (options & (IconAfterText | IconBeforeText))
        return iw + (tw && iw ? IconTextGap : 0) + tw;
    return std::max(iw, tw);
}

int32_t VrLabel::contentHeight(int32_t th, int32_t ih) const
{
    if (options & (IconAboveText | IconBelowText))
        return ih + th;
    return std::max(ih, th);
}

int32_t VrLabel::getDefaultWidth()
{
    return contentWidth(textWidth(label), iconWidth(icon)) + insetWidth();
}

int32_t VrLabel::getDefaultHeight()
{
    return contentHeight(textHeight(label), iconHeight(icon)) + insetHeight();
}

VrLabel::Placement VrLabel::place(int32_t tw, int32_t th, int32_t iw, int32_t ih) const
{
    Placement p;
    const int32_t b = borderWidth;
    const int32_t gap = tw && iw ? IconTextGap : 0;
    const bool before = options & IconBeforeText;
    const bool after = !before && (options & IconAfterText);
    const int32_t left = b + padLeft;
    const int32_t right = width - b - padRight;
    const int32_t freeWidth = width - 2 * b - padLeft - padRight;
    const bool jl = options & JustifyLeft;
    const bool jr = options & JustifyRight;
    if (jl && jr) {
        if (before) {
            p.ix = left;
            p.tx = right - tw;
        } else if (after) {
            p.tx = left;
            p.ix = right - iw;
        } else {
            p.tx = p.ix = left;
        }
    } else if (jl) {
        if (before) {
            p.ix = left;
            p.tx = p.ix + gap + iw;
        } else if (after) {
            p.tx = left;
            p.ix = p.tx + gap + tw;
        } else {
            p.tx = p.ix = left;
        }
    } else if (jr) {
        if (before) {
            p.tx = right - tw;
            p.ix = p.tx - gap - iw;
        } else if (after) {
            p.ix = right - iw;
            p.tx = p.ix - gap - tw;
        } else {
            p.tx = right - tw;
            p.ix = right - iw;
        }
    } else if (before || after) {
        int32_t s = left + (freeWidth - gap - tw - iw) / 2;
        p.ix = before ? s : s + gap + tw;
        p.tx = before ? s + gap + iw : s;
    } else {
        p.tx = left + (freeWidth - tw) / 2;
        p.ix = left + (freeWidth - iw) / 2;
    }

    const bool above = options & IconAboveText;
    const bool below = !above && (options & IconBelowText);
    const int32_t top = b + padTop;
    const int32_t bottom = height - b - padBottom;
    const int32_t freeHeight = height - 2 * b - padTop - padBottom;
    const bool jt = options & JustifyTop;
    const bool jb = options & JustifyBottom;
    if (jt && jb) {
        if (above) {
            p.iy = top;
            p.ty = bottom - th;
        } else if (below) {
            p.ty = top;
            p.iy = bottom - ih;
        } else {
            p.ty = p.iy = top;
        }
    } else if (jt) {
        if (above) {
            p.iy = top;
            p.ty = top + ih;
        } else if (below) {
            p.ty = top;
            p.iy = top + th;
        } else {
            p.ty = p.iy = top;
        }
    } else if (jb) {
        if (above) {
            p.ty = bottom - th;
            p.iy = p.ty - ih;
        } else if (below) {
            p.iy = bottom - ih;
            p.ty = p.iy - th;
        } else {
            p.ty = bottom - th;
            p.iy = bottom - ih;
        }
    } else if (above || below) {
        int32_t s = top + (freeHeight - th - ih) / 2;
        p.iy = above ? s : s + th;
        p.ty = above ? s + ih : s;
    } else {
        p.ty = top + (freeHeight - th) / 2;
        p.iy = top + (freeHeight - ih) / 2;
    }
    return p;
}

void VrLabel::drawTextBlock(VrDC& dc, const VrString& text, int32_t offset, int32_t tx, int32_t ty,
                            int32_t tw) const
{
    int32_t baseline = ty + font->getFontAscent();
    int start = 0;
    while (true) {
        int end = text.find('\n', start);
        int stop = end < 0 ? text.length() : end;
        const char* line = text.text() + start;
        uint32_t length = uint32_t(stop - start);
        int32_t lineWidth = font->getTextWidth(line, length);
        int32_t lx = tx + (tw - lineWidth) / 2;
        if (options & JustifyLeft)
            lx = tx;
        else if (options & JustifyRight)
            lx = tx + tw - lineWidth;
        dc.drawText(lx, baseline, line, length);
        if (offset >= start && offset < stop) {
            int32_t before = font->getTextWidth(line, uint32_t(offset - start));
            int32_t hot = font->getTextWidth(text.text() + offset, uint32_t(characterLength(text, offset)));
            dc.fillRectangle(lx + before, baseline + 1, hot, 1);
        }
        if (end < 0)
            return;
        baseline += font->getFontHeight();
        start = end + 1;
    }
}

void VrLabel::drawLabelText(VrDC& dc, const VrString& text, int32_t offset, int32_t tx, int32_t ty,
                            int32_t tw) const
{
    if (text.isEmpty() || !font)
        return;
    dc.setFont(font);
    if (isEnabled()) {
        dc.setForeground(textColor);
        drawTextBlock(dc, text, offset, tx, ty, tw);
        return;
    }
    dc.setForeground(hiliteColor);
    drawTextBlock(dc, text, offset, tx + 1, ty + 1, tw);
    dc.setForeground(shadowColor);
    drawTextBlock(dc, text, offset, tx, ty, tw);
}

void VrLabel::drawLabelIcon(VrDC& dc, VrImage* image, int32_t ix, int32_t iy) const
{
    // An image icon is opaque and carries no etch mask, so it shows as it is in both states.
    if (image && image->id())
        dc.drawIcon(image->id(), 0, image->getWidth(), image->getHeight(), ix, iy);
}

int32_t VrLabel::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, static_cast<const VrEventRecord*>(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    int32_t tw = textWidth(label);
    Placement p = place(tw, textHeight(label), iconWidth(icon), iconHeight(icon));
    drawLabelIcon(dc, icon, p.ix, p.iy);
    drawLabelText(dc, label, hotOffset, p.tx, p.ty, tw);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

void VrLabel::setText(const VrString& text)
{
    VrHotKeyText parsed = parseHotKey(text);
    // A marker that only moved changes the key and the underline though the text stays.
    if (parsed.shown == label && parsed.hotKey == hotKey && parsed.hotOffset == hotOffset)
        return;
    removeHotKey(hotKey);
    hotKey = parsed.hotKey;
    hotOffset = parsed.hotOffset;
    addHotKey(hotKey);
    label = parsed.shown;
    recalc();
    update();
}

void VrLabel::setIcon(VrImage* image)
{
    if (icon == image)
        return;
    icon = image;
    recalc();
    update();
}

void VrLabel::setFont(VrFont* newFont)
{
    if (!newFont)
        fatalError("VrLabel::setFont: NULL font specified.\n");
    if (font == newFont)
        return;
    font = newFont;
    recalc();
    update();
}

void VrLabel::setTextColor(uint32_t colour)
{
    if (textColor == colour)
        return;
    textColor = colour;
    update();
}

void VrLabel::setLabelStyle(uint32_t style)
{
    uint32_t opts = (options & ~(JustifyBits | IconBits)) | (style & (JustifyBits | IconBits));
    if (opts == options)
        return;
    options = opts;
    recalc();
    update();
}

uint32_t VrLabel::getLabelStyle() const
{
    return options & (JustifyBits | IconBits);
}

int32_t VrLabel::tellTarget(uint16_t type, void* data)
{
    return target ? target->handleGuarded(this, vrSelector(type, message), data) : 0;
}


int32_t VrLabel::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setText(VrString(static_cast<const char*>(data)));
    return 1;
}

int32_t VrLabel::onCmdSetStringValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setText(*static_cast<const VrString*>(data));
    return 1;
}

int32_t VrLabel::onCmdGetStringValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = label;
    return 1;
}

int32_t VrLabel::onCmdSetIconValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setIcon(*static_cast<VrImage**>(data));
    return 1;
}

int32_t VrLabel::onCmdGetIconValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrImage**>(data) = icon;
    return 1;
}

int32_t VrLabel::onCmdSetHelp(VrObject*, VrSelector, void* data)
{
    if (data)
        help = *static_cast<const VrString*>(data);
    return 1;
}

int32_t VrLabel::onCmdGetHelp(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = help;
    return 1;
}

int32_t VrLabel::onCmdSetTip(VrObject*, VrSelector, void* data)
{
    if (data)
        tip = *static_cast<const VrString*>(data);
    if (!tip.isEmpty() && nativeHandle)
        VrToolTip::install(app);
    return 1;
}

int32_t VrLabel::onCmdGetTip(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<VrString*>(data) = tip;
    return 1;
}

int32_t VrLabel::onQueryTip(VrObject* sender, VrSelector selector, void* data)
{
    return answerTextQuery(sender, selector, data, FlagTip, tip);
}

int32_t VrLabel::onQueryHelp(VrObject* sender, VrSelector selector, void* data)
{
    return answerTextQuery(sender, selector, data, FlagHelp, help);
}

int32_t VrLabel::onHotKeyPress(VrObject* sender, VrSelector, void* data)
{
    // A label names the widget after it: the first of the following siblings that takes the
    // focus gets it.
    for (VrWindow* sibling = nextSibling; sibling; sibling = sibling->getNext()) {
        if (!sibling->isShown())
            continue;
        if (sibling->handle(this, vrSelector(MsgFocusSelf, 0), data) ||
            sibling->handle(sender, vrSelector(MsgFocusNext, 0), data))
            break;
    }
    return 1;
}

int32_t VrLabel::onHotKeyRelease(VrObject*, VrSelector, void*)
{
    return 1;
}

int32_t VrLabel::onUpdateFromTarget(VrObject* sender, VrSelector selector, void* data)
{
    if (VrFrame::onUpdate(sender, selector, data))
        return 1;
    if ((options & AutoHideBit) && isShown()) {
        hide();
        recalc();
    }
    if (options & AutoGrayBit)
        disable();
    return 1;
}

int32_t VrLabel::onFocusRepaint(VrObject* sender, VrSelector selector, void* data)
{
    if (vrSelectorType(selector) == MsgFocusIn)
        VrFrame::onFocusIn(sender, selector, data);
    else
        VrFrame::onFocusOut(sender, selector, data);
    update(borderWidth, borderWidth, width - 2 * borderWidth, height - 2 * borderWidth);
    return 1;
}

bool VrLabel::isSpaceKey(const void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    return event && (event->code == 0x20 || uint32_t(event->code) == VrKey::KP_Space);
}

void VrLabel::save(VrStream& stream) const
{
    VrFrame::save(stream);
    stream << label;
    stream.saveObject(icon);
    // The application's font is shared and not written; a loaded label takes it again.
    stream.saveObject(app && font == app->getNormalFont() ? nullptr : font);
    stream << hotKey << hotOffset << textColor << tip << help;
}

void VrLabel::load(VrStream& stream)
{
    VrFrame::load(stream);
    stream >> label;
    stream.loadObject(icon);
    stream.loadObject(font);
    if (!font && app)
        font = app->getNormalFont();
    stream >> hotKey >> hotOffset >> textColor >> tip >> help;
}
