// VrGLObject: a node of the scene a viewer draws. The base draws nothing and has an empty box;
// groups, markers and shapes refine the operations below.
#pragma once

#include "VrBox3.h"
#include "VrObject.h"

#include <cstdint>

class VrGLSceneView;

class VrGLObject : public VrObject {
    VR_DECLARE(VrGLObject)
public:
    VrGLObject() = default;

    // The box of the object in scene coordinates.
    virtual VrBox3 boundingBox();
    virtual void render(VrGLSceneView& view);
    // Geometry only, for OpenGL selection mode, with GL names pushed for sub-objects.
    virtual void renderForPick(VrGLSceneView& view);
    // A new object of the same class with the same contents; the caller owns it.
    virtual VrGLObject* duplicate() const;
    // The object that the GL names of one selection hit designate, starting below this object's
    // own level; null when the names lead nowhere.
    virtual VrGLObject* identifyByNames(const uint32_t* names, uint32_t count);
    virtual bool isDraggable() const;
    virtual bool isDeletable() const;
    // Moves the object as the pointer moved between the two window pixels; true if it moved.
    virtual bool dragBy(VrGLSceneView& view, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
};
