// VrGroupBox: packing below a caption that interrupts the top edge of the border.
#include "VrGroupBox.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrFont.h"
#include "VrOutput.h"
#include "VrStream.h"

#include <algorithm>

VR_MESSAGE_MAP(VrGroupBox) = {
    VR_MAP(MsgPaint, 0, &VrGroupBox::onPaint),
};

VR_IMPLEMENT_MAP(VrGroupBox, VrPacker)

namespace {

// Room beside the caption: the gap cut into the border is 8 pixels wider than the text, and
// the box is at least 16 pixels wider than it.
constexpr int32_t CaptionGap = 8;
constexpr int32_t CaptionIndent = 8;
constexpr int32_t CaptionRoom = 16;
// Below the caption's font height, before the children.
constexpr int32_t CaptionSpace = 4;

} // namespace

VrGroupBox::VrGroupBox()
{
    if (app) {
        font = app->getNormalFont();
        textColor = app->getForeColor();
    }
}

VrGroupBox::VrGroupBox(VrWindow* parent, const VrString& text, uint32_t opts, int32_t x, int32_t y, int32_t w,
                       int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrPacker(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
    , caption(text)
    , font(app->getNormalFont())
    , textColor(app->getForeColor())
{
}

VrGroupBox::~VrGroupBox() = default;

void VrGroupBox::create()
{
    VrPacker::create();
    if (font)
        font->create();
}

int32_t VrGroupBox::captionHeight() const
{
    if (caption.isEmpty() || !font)
        return 0;
    return font->getFontHeight() + CaptionSpace;
}

int32_t VrGroupBox::getDefaultWidth()
{
    int32_t w = VrPacker::getDefaultWidth();
    if (!caption.isEmpty() && font)
        w = std::max(w, font->getTextWidth(caption) + CaptionRoom);
    return w;
}

int32_t VrGroupBox::getDefaultHeight()
{
    return VrPacker::getDefaultHeight() + captionHeight();
}

void VrGroupBox::layout()
{
    // The caption's room goes on the top margin for this packing only; the field stays as it
    // is, so nothing else ever sees the raised margin.
    VrPackerCore core = packer();
    if (int32_t room = captionHeight())
        core.padTop += room - borderWidth;
    core.layout(*this);
    clearStateBits(FlagDirty);
}

void VrGroupBox::setText(const VrString& text)
{
    if (caption == text)
        return;
    caption = text;
    recalc();
    update();
}

void VrGroupBox::setFont(VrFont* newFont)
{
    if (!newFont)
        fatalError("VrGroupBox::setFont: NULL font specified.\n");
    if (font == newFont)
        return;
    font = newFont;
    recalc();
    update();
}

void VrGroupBox::setTextColor(uint32_t colour)
{
    if (textColor == colour)
        return;
    textColor = colour;
    update();
}

void VrGroupBox::setGroupBoxStyle(uint32_t style)
{
    uint32_t mask = GroupBoxTitleCenter | GroupBoxTitleRight;
    uint32_t opts = (options & ~mask) | (style & mask);
    if (opts == options)
        return;
    options = opts;
    update();
}

void VrGroupBox::save(VrStream& stream) const
{
    VrPacker::save(stream);
    stream << caption;
    stream.saveObject(font);
    stream << textColor;
}

void VrGroupBox::load(VrStream& stream)
{
    VrPacker::load(stream);
    stream >> caption;
    stream.loadObject(font);
    stream >> textColor;
}

int32_t VrGroupBox::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    const auto* event = static_cast<const VrEventRecord*>(data);
    VrDCWindow dc(this, event);
    bool titled = !caption.isEmpty() && font;
    int32_t tw = titled ? font->getTextWidth(caption) : 0;
    int32_t ascent = titled ? font->getFontAscent() : 0;
    int32_t yy = titled ? ascent / 2 + 2 : 0;
    paintBackgroundAndFrame(dc, event, 0, yy, width, height - yy);
    if (!titled)
        return 1;

    int32_t xx = CaptionIndent;
    if (options & GroupBoxTitleRight)
        xx = width - tw - CaptionRoom;
    else if (options & GroupBoxTitleCenter)
        xx = (width - tw) / 2 - CaptionGap / 2;
    dc.setForeground(backColor);
    dc.fillRectangle(xx, yy, tw + CaptionGap, 2);
    dc.setFont(font);
    int32_t textX = xx + CaptionGap / 2;
    int32_t baseline = ascent + 2;
    if (isEnabled()) {
        dc.setForeground(textColor);
        dc.drawText(textX, baseline, caption.text(), uint32_t(caption.length()));
    } else {
        // Etched: a light copy one pixel down and right under the dark one.
        dc.setForeground(hiliteColor);
        dc.drawText(textX + 1, baseline + 1, caption.text(), uint32_t(caption.length()));
        dc.setForeground(shadowColor);
        dc.drawText(textX, baseline, caption.text(), uint32_t(caption.length()));
    }
    return 1;
}
