// VrGLSceneView: what scene objects need of the viewer that draws them. The GL viewer derives
// from it and passes itself to every drawing, picking and dragging operation; the objects never
// make a context current themselves, they draw on the one the view made current.
#pragma once

#include "VrGLListSpace.h"
#include "VrVector3.h"

#include <cstdint>
#include <memory>

class VrGLSceneView {
public:
    VrGLSceneView() = default;
    VrGLSceneView(const VrGLSceneView&) = delete;
    VrGLSceneView& operator=(const VrGLSceneView&) = delete;
    virtual ~VrGLSceneView();

    // True while the frame being drawn is drawn the fast way (the camera is moving).
    bool isDrawingTurbo() const { return drawingTurbo; }

    // The display-list names of the context this view draws in.
    const std::shared_ptr<VrGLListSpace>& listSpace() const { return lists; }
    // For a view whose context was made to share lists with the other view's context.
    void shareListsWith(const VrGLSceneView& other) { lists = other.lists; }
    // After the view's context was replaced: names made in the old one mean nothing in the new.
    void renewListSpace() { lists = std::make_shared<VrGLListSpace>(); }

    // Eye-space z of a world point.
    virtual float eyeDepthOf(const VrVector3& world) const = 0;
    // The eye-space point at a window pixel (y counted from the top) and an eye-space depth.
    virtual VrVector3 screenToEye(int32_t x, int32_t y, float eyeZ) const = 0;
    virtual VrVector3 eyeToWorld(const VrVector3& eye) const = 0;

    // True when the frame being drawn should stop where an object can stop it: the user waits
    // for an answer to input. Such a frame is drawn again later; what the objects compiled for
    // it stays.
    virtual bool yieldsToInput() { return false; }

    // Around a drawing that takes long, through the application's wait cursor.
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;

    // The colour of the drag in progress, as the four 16-bit channels (red, green, blue,
    // alpha) of the colour drag type; false when the drag offers no colour.
    virtual bool droppedColour(uint16_t (&rgba)[4]) = 0;

protected:
    bool drawingTurbo = false;

private:
    std::shared_ptr<VrGLListSpace> lists = std::make_shared<VrGLListSpace>();
};
