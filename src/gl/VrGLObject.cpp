// VrGLObject: the neutral behaviour every scene node starts from.
#include "VrGLObject.h"

// Supplies do-nothing defaults for a node: a default-constructed box, no drawing, and refusal of
// dragging and deletion. A subclass overrides only what it supports, and must replace duplicate(),
// which here makes a plain VrGLObject.
VR_IMPLEMENT(VrGLObject, VrObject)

VrBox3 VrGLObject::boundingBox()
{
    return {};
}

void VrGLObject::render(VrGLSceneView&)
{
}

void VrGLObject::renderForPick(VrGLSceneView&)
{
}

VrGLObject* VrGLObject::duplicate() const
{
    return new VrGLObject;
}

VrGLObject* VrGLObject::identifyByNames(const uint32_t*, uint32_t)
{
    return this;
}

bool VrGLObject::isDraggable() const
{
    return false;
}

bool VrGLObject::isDeletable() const
{
    return false;
}

bool VrGLObject::dragBy(VrGLSceneView&, int32_t, int32_t, int32_t, int32_t)
{
    return false;
}
