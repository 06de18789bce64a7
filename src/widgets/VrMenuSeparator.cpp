// VrMenuSeparator: the groove between groups of menu entries.
#include "VrMenuSeparator.h"

#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrStream.h"

VR_MESSAGE_MAP(VrMenuSeparator) = {
    VR_MAP(MsgPaint, 0, &VrMenuSeparator::onPaint),
    VR_MAP(MsgLeftButtonPress, 0, &VrMenuSeparator::onButton),
    VR_MAP(MsgLeftButtonRelease, 0, &VrMenuSeparator::onButton),
    VR_MAP(MsgRightButtonPress, 0, &VrMenuSeparator::onButton),
    VR_MAP(MsgRightButtonRelease, 0, &VrMenuSeparator::onButton),
};

VR_IMPLEMENT_MAP(VrMenuSeparator, VrWindow)

VrMenuSeparator::VrMenuSeparator(VrWindow* paneWindow, uint32_t opts) : VrWindow(paneWindow, opts)
{
    backColor = app->getBaseColor();
    hiliteColor = app->getHiliteColor();
    shadowColor = app->getShadowColor();
    defaultCursor = dragCursor = app->getCursor(VrApp::CursorRightArrow);
}

void VrMenuSeparator::save(VrStream& stream) const
{
    VrWindow::save(stream);
    stream << hiliteColor << shadowColor;
}

void VrMenuSeparator::load(VrStream& stream)
{
    VrWindow::load(stream);
    stream >> hiliteColor >> shadowColor;
}

int32_t VrMenuSeparator::getDefaultWidth()
{
    return 2;
}

int32_t VrMenuSeparator::getDefaultHeight()
{
    return Height;
}

int32_t VrMenuSeparator::onPaint(VrObject*, VrSelector, void* data)
{
    if (!nativeHandle)
        return 0;
    VrDCWindow dc(this, vrEventOf(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    dc.setForeground(shadowColor);
    dc.fillRectangle(1, height / 2 - 1, width - 2, 1);
    dc.setForeground(hiliteColor);
    dc.fillRectangle(1, height / 2, width - 2, 1);
    return 1;
}

int32_t VrMenuSeparator::onButton(VrObject*, VrSelector, void*)
{
    // A click on the groove neither chooses anything nor closes the pane.
    return 1;
}
