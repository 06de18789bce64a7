// VrGLPoint: a marker drawn as one blue point of 4 pixels.
#pragma once

#include "VrGLObject.h"
#include "VrVector3.h"

class VrGLPoint : public VrGLObject {
    VR_DECLARE(VrGLPoint)
public:
    VrGLPoint() = default;
    VrGLPoint(float x, float y, float z) : position(x, y, z) {}
    // Explicit, so a bare vector never silently becomes a scene object; VrGLLine builds both its
    // ends through this.
    explicit VrGLPoint(const VrVector3& position) : position(position) {}

    VrBox3 boundingBox() override;
    void render(VrGLSceneView& view) override;
    void renderForPick(VrGLSceneView& view) override;
    VrGLObject* duplicate() const override;

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    // A plain public field: writing it notifies nobody, so a caller that moves the point must ask
    // for any repaint itself.
    VrVector3 position;
};
