// VrToolTip: asking the window under the pointer for its tip in the update pass, the pause
// before showing it, and its place beside the pointer.
#include "VrToolTip.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrFont.h"
#include "VrRootWindow.h"

#include <algorithm>

// On each update the window under the pointer is asked for its tip, and the reply decides whether
// to hide, to change the text at once or to start the pause. When the pause ends, onTipShow() asks
// again and showTip() places the window. waitingFor remembers the window the pause runs for, and
// expiredFor the one whose tip has had its time; both are watches, not plain pointers.
VR_MESSAGE_MAP(VrToolTip) = {
    VR_MAP(MsgPaint, 0, &VrToolTip::onPaint),
    VR_MAP(MsgUpdate, 0, &VrToolTip::onUpdate),
    VR_MAP(MsgTimeout, VrToolTip::IdTipShow, &VrToolTip::onTipShow),
    VR_MAP(MsgTimeout, VrToolTip::IdTipHide, &VrToolTip::onTipHide),
    VR_MAP(MsgCommand, VrWindow::IdSetStringValue, &VrToolTip::onCmdSetStringValue),
};

VR_IMPLEMENT_MAP(VrToolTip, VrTipShell)

VrToolTip* VrToolTip::current = nullptr;

VrToolTip* VrToolTip::install(VrApp* app)
{
    // At most one tip is installed: later calls return the existing one, whatever application they
    // pass.
    if (!current && app)
        current = new VrToolTip(app);
    return current;
}

VrToolTip* VrToolTip::instance()
{
    return current;
}

VrToolTip::VrToolTip(VrApp* application) : VrTipShell(application)
{
    font = app->getNormalFont();
    backColor = app->getTipBackColor();
    textColor = app->getTipForeColor();
}

VrToolTip::~VrToolTip()
{
    // Lets install() make a new tip afterwards.
    if (current == this)
        current = nullptr;
    if (app) {
        app->removeTimeout(this, IdTipShow);
        app->removeTimeout(this, IdTipHide);
    }
}

// Finds the widest line. For "ab\ncde" the break is at 2, so characters 0 to 1 are measured, then
// 3 to 5. The final 2 is the one-pixel outline on both sides.
int32_t VrToolTip::getDefaultWidth()
{
    int32_t widest = 0;
    int start = 0;
    while (true) {
        int end = text.find('\n', start);
        int stop = end < 0 ? text.length() : end;
        widest = std::max(widest, font->getTextWidth(text.text() + start, uint32_t(stop - start)));
        if (end < 0)
            break;
        start = end + 1;
    }
    return widest + 2 * PadX + 2;
}

int32_t VrToolTip::getDefaultHeight()
{
    // One more line than there are breaks, so empty text still has the height of one.
    int32_t lines = 1;
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == '\n')
            ++lines;
    return lines * font->getFontHeight() + 2 * PadY + 2;
}

VrString VrToolTip::askPointerWindow()
{
    // Cleared first, so a window that does not reply yields an empty tip. The reply arrives during
    // handle(), through onCmdSetStringValue().
    answer = VrString();
    VrWindow* under = loop ? loop->cursorWindow() : nullptr;
    if (!under || under == this || under == app->getRootWindow())
        return answer;
    under->handle(this, vrSelector(MsgQueryTip, 0), nullptr);
    return answer;
}

int32_t VrToolTip::onCmdSetStringValue(VrObject*, VrSelector, void* data)
{
    if (data)
        answer = *static_cast<const VrString*>(data);
    return 1;
}

int32_t VrToolTip::onUpdate(VrObject*, VrSelector, void*)
{
    VrString tip = askPointerWindow();
    VrWindow* under = loop->cursorWindow();
    // An expired tip stays away until the pointer is over a different window.
    if (expiredFor && expiredFor->get() != under)
        expiredFor.reset();
    if (tip.isEmpty() || expiredFor) {
        hideTip();
        return 1;
    }
    if (isShown()) {
        // From one tip to the next there is no new pause.
        if (tip != text)
            showTip(tip);
        return 1;
    }
    // Only a new window starts the pause; otherwise every update would ask for the timer again.
    if (!waitingFor || waitingFor->get() != under) {
        waitingFor = std::make_unique<VrEventLoop::Watch>(*loop, under);
        app->addTimeout(this, IdTipShow, app->getTipPause());
    }
    return 1;
}

int32_t VrToolTip::onTipShow(VrObject*, VrSelector, void*)
{
    // Taken out before the reset destroys the watch.
    VrWindow* waited = waitingFor ? static_cast<VrWindow*>(waitingFor->get()) : nullptr;
    waitingFor.reset();
    if (!waited || waited != loop->cursorWindow())
        return 1;
    // Asked anew, as the text may have changed during the pause.
    VrString tip = askPointerWindow();
    if (!tip.isEmpty())
        showTip(tip);
    return 1;
}

void VrToolTip::showTip(const VrString& tip)
{
    // Set before measuring, because both size methods read text.
    text = tip;
    if (!nativeWindow()) {
        create();
        font->create();
    }
    VrWindow* root = app->getRootWindow();
    int32_t px = 0, py = 0;
    uint32_t buttons = 0;
    root->getCursorPosition(px, py, buttons);
    const int32_t w = getDefaultWidth();
    const int32_t h = getDefaultHeight();
    int32_t tx = px + OffsetX;
    int32_t ty = py + OffsetY;
    // Kept on the screen: to the left at the right edge, above the pointer at the bottom.
    if (tx + w > root->getWidth())
        tx = root->getWidth() - w;
    // Moved above the pointer rather than just up: a tip under the pointer would itself be the
    // window asked, get no answer and be hidden. With py = 790 and h = 20, ty becomes 766.
    if (ty + h > root->getHeight())
        ty = py - h - 4;
    // Applied last, so a tip larger than the screen still shows its beginning.
    tx = std::max(tx, 0);
    ty = std::max(ty, 0);
    position(tx, ty, w, h);
    if (!isShown())
        show();
    raise();
    update();
    // With a time of zero or less, the tip stays until onUpdate() hides it.
    if (app->getTipTime() > 0)
        app->addTimeout(this, IdTipHide, app->getTipTime());
}

int32_t VrToolTip::onTipHide(VrObject*, VrSelector, void*)
{
    VrWindow* under = loop->cursorWindow();
    hideTip();
    if (under)
        expiredFor = std::make_unique<VrEventLoop::Watch>(*loop, under);
    return 1;
}

void VrToolTip::hideTip()
{
    // Also cancels a pause still running, but leaves expiredFor alone.
    waitingFor.reset();
    app->removeTimeout(this, IdTipShow);
    app->removeTimeout(this, IdTipHide);
    if (isShown())
        hide();
}

int32_t VrToolTip::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    dc.setForeground(backColor);
    dc.fillRectangle(1, 1, width - 2, height - 2);
    dc.setForeground(textColor);
    dc.drawRectangle(0, 0, width - 1, height - 1);
    dc.setFont(font);
    // Text is placed by its baseline, hence the ascent; the lines are split as in
    // getDefaultWidth().
    int32_t baseline = 1 + PadY + font->getFontAscent();
    int start = 0;
    while (true) {
        int end = text.find('\n', start);
        int stop = end < 0 ? text.length() : end;
        dc.drawText(1 + PadX, baseline, text.text() + start, uint32_t(stop - start));
        if (end < 0)
            break;
        baseline += font->getFontHeight();
        start = end + 1;
    }
    return 1;
}
