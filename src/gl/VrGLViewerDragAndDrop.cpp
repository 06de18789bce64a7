// The viewer's drag types and its answer to the clipboard: the colour and scene-object types
// registered once for all viewers, and the object type answered without data.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrGLPassAccumulator.h"

uint16_t VrGLViewer::colourDragType = 0;
uint16_t VrGLViewer::objectDragType = 0;

void VrGLViewer::registerDragTypes()
{
    if (!app)
        return;
    if (!colourDragType)
        colourDragType = app->registerDragType("application/x-color");
    if (!objectDragType)
        objectDragType = app->registerDragType("application/x-globject");
}

void VrGLViewer::detach()
{
    // The context is forgotten, not deleted: so are the accumulator's objects in it.
    if (accumulator)
        accumulator->forget();
    accumulator.reset();
    VrGLCanvas::detach();
    colourDragType = 0;
    objectDragType = 0;
}

int32_t VrGLViewer::onClipboardRequest(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onPassOn(sender, selector, data))
        return 1;
    // A scene object on the clipboard is the viewer's selection itself; no bytes are given.
    const auto* event = static_cast<const VrEventRecord*>(data);
    return event && objectDragType && event->target == objectDragType ? 1 : 0;
}
