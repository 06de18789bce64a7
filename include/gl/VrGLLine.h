// VrGLLine: a marker drawn as one red segment between two points.
#pragma once

#include "VrGLObject.h"
#include "VrGLPoint.h"

class VrGLLine : public VrGLObject {
    VR_DECLARE(VrGLLine)
public:
    VrGLLine() = default;
    // The bracketed names are the parameters, not the members they hide; each vector goes through
    // VrGLPoint's explicit constructor.
    VrGLLine(const VrVector3& from, const VrVector3& to) : from(from), to(to) {}

    VrBox3 boundingBox() override;
    void render(VrGLSceneView& view) override;
    void renderForPick(VrGLSceneView& view) override;
    VrGLObject* duplicate() const override;

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    // Whole point objects held by value, so they die with the line; the defaults span x from -0.5
    // to 0.5, length 1.
    VrGLPoint from{-0.5f, 0.0f, 0.0f};
    VrGLPoint to{0.5f, 0.0f, 0.0f};
};
