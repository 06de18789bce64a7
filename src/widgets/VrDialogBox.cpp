// VrDialogBox: the modal run and the commands that end it.
#include "VrDialogBox.h"

#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrKeys.h"

// Runs a window as a modal dialog and turns its ending into an integer answer. execute shows the
// window and then waits in runModal; finish ends that run with 1 for accept or 0 for cancel and
// hides the window. Closing the window and an Escape key that nothing else used both take the
// cancel path.
VR_MESSAGE_MAP(VrDialogBox) = {
    VR_MAP(MsgKeyPress, 0, &VrDialogBox::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrDialogBox::onKeyRelease),
    VR_MAP(MsgClose, 0, &VrDialogBox::onCmdCancel),
    VR_MAP(MsgCommand, VrDialogBox::IdAccept, &VrDialogBox::onCmdAccept),
    VR_MAP(MsgCommand, VrDialogBox::IdCancel, &VrDialogBox::onCmdCancel),
};

VR_IMPLEMENT_MAP(VrDialogBox, VrTopWindow)

namespace {

bool isEscape(const void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    return event && uint32_t(event->code) == VrKey::Escape;
}

} // namespace

VrDialogBox::VrDialogBox(VrApp* application, const VrString& text, uint32_t opts, int32_t x, int32_t y, int32_t w,
                         int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrTopWindow(application, text, nullptr, nullptr, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

VrDialogBox::VrDialogBox(VrWindow* ownerWindow, const VrString& text, uint32_t opts, int32_t x, int32_t y,
                         int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs, int32_t vs)
    : VrTopWindow(ownerWindow, text, nullptr, nullptr, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

VrDialogBox::~VrDialogBox() = default;

int VrDialogBox::execute(uint32_t placement)
{
    create();
    show(placement);
    getApp()->refresh();
    return getApp()->runModal(this);
}

// Ends the modal run when the owner goes away; the answer is cancelAnswer(), not a fixed 0.
void VrDialogBox::ownerGone()
{
    VrTopWindow::ownerGone();
    if (getApp())
        getApp()->endModal(this, cancelAnswer());
}

void VrDialogBox::finish(int code)
{
    getApp()->endModal(this, code);
    hide();
}

int32_t VrDialogBox::onCmdAccept(VrObject*, VrSelector, void*)
{
    finish(1);
    return 1;
}

int32_t VrDialogBox::onCmdCancel(VrObject*, VrSelector, void*)
{
    finish(0);
    return 1;
}

int32_t VrDialogBox::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    // The base class is called by name, since plain handle would find this handler again and
    // recurse. It goes first, so a child that uses Escape itself keeps the key.
    if (VrTopWindow::handle(sender, selector, data))
        return 1;
    if (!isEscape(data))
        return 0;
    // Sent as a command instead of calling onCmdCancel, so the message map decides who handles
    // IdCancel.
    handle(this, vrSelector(MsgCommand, IdCancel), nullptr);
    return 1;
}

int32_t VrDialogBox::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    return VrTopWindow::handle(sender, selector, data) || isEscape(data) ? 1 : 0;
}
