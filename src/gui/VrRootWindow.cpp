// VrRootWindow: the screen's own window stands in for a native one; geometry, focus and
// layout requests have nothing to do on it.
#include "VrRootWindow.h"

#include "VrApp.h"
#include "VrCursor.h"
#include "VrOutput.h"
#include "VrVisual.h"
#include "platform/VrPlatform.h"

VR_IMPLEMENT(VrRootWindow, VrComposite)

VrRootWindow::VrRootWindow(VrApp* application, VrVisual* v) : VrComposite(application, v) {}

VrRootWindow::~VrRootWindow() = default;

void VrRootWindow::create()
{
    VrPlatform* platform = app && app->isDisplayOpen() ? app->platform() : nullptr;
    if (!nativeHandle && platform) {
        if (!visual)
            fatalError("%s::create: trying to create window without a visual.\n", className());
        createResources();
        width = platform->screenWidth();
        height = platform->screenHeight();
        adoptNative(platform->attachWindow(platform->rootWindow()));
    }
    for (VrWindow* child = firstChild; child; child = child->getNext())
        child->create();
}

void VrRootWindow::detach()
{
    for (VrWindow* child = firstChild; child; child = child->getNext())
        child->detach();
    VrWindow::detach();
}

// The screen's window is never destroyed: forgetting it is all there is to do.
void VrRootWindow::destroy()
{
    for (VrWindow* child = firstChild; child; child = child->getNext())
        child->destroy();
    VrWindow::detach();
}

int32_t VrRootWindow::getDefaultWidth()
{
    VrPlatform* platform = app && app->isDisplayOpen() ? app->platform() : nullptr;
    return platform ? platform->screenWidth() : width;
}

int32_t VrRootWindow::getDefaultHeight()
{
    VrPlatform* platform = app && app->isDisplayOpen() ? app->platform() : nullptr;
    return platform ? platform->screenHeight() : height;
}

void VrRootWindow::setFocus() {}

void VrRootWindow::killFocus() {}

void VrRootWindow::recalc() {}

void VrRootWindow::layout() {}

void VrRootWindow::move(int32_t, int32_t) {}

void VrRootWindow::resize(int32_t, int32_t) {}

void VrRootWindow::position(int32_t, int32_t, int32_t, int32_t) {}
