// VrGLShape: the base of solid scene objects: a position, front and back materials, a local
// bounding box, drawing styles and a tooltip. render sets up shading and materials and calls
// renderShape once per enabled style; subclasses supply the geometry.
#pragma once

#include "VrGLObject.h"
#include "VrString.h"
#include "VrSurfaceMaterial.h"
#include "VrVector3.h"

#include <cstdint>

// Style bits of a shape's options; the second byte belongs to VrGLVertices.
inline constexpr uint32_t ShapeTwoSidedMaterial = 0x01;  // back faces use the second material
inline constexpr uint32_t ShapeSmoothShading = 0x02;     // lit, smooth shading, automatic normals
inline constexpr uint32_t ShapeFlatShading = 0x04;       // lit, flat shading (when smooth is clear)
inline constexpr uint32_t ShapeCullFaces = 0x08;         // cull back faces while the surface is drawn
inline constexpr uint32_t ShapeDrawSurface = 0x10;       // filled polygons
inline constexpr uint32_t ShapeDrawLines = 0x20;         // polygon outlines
inline constexpr uint32_t ShapeDrawPoints = 0x40;        // polygon corners
inline constexpr uint32_t ShapeDrawBox = 0x80;           // toggled and reported by the style messages only

// Command identifiers a shape answers; 10003 and 10004 are free.
inline constexpr uint16_t ShapeIdNoShading = 10000;
inline constexpr uint16_t ShapeIdFlatShading = 10001;
inline constexpr uint16_t ShapeIdSmoothShading = 10002;
inline constexpr uint16_t ShapeIdPoints = 10005;
inline constexpr uint16_t ShapeIdLines = 10006;
inline constexpr uint16_t ShapeIdSurface = 10007;
inline constexpr uint16_t ShapeIdBox = 10008;
inline constexpr uint16_t ShapeIdFrontMaterial = 10009;
inline constexpr uint16_t ShapeIdBackMaterial = 10010;

class VrGLShape : public VrGLObject {
    VR_DECLARE(VrGLShape)
public:
    // At the origin, drawn as a smooth-shaded surface.
    VrGLShape() = default;
    VrGLShape(float x, float y, float z, uint32_t options);

    const VrVector3& position() const { return origin; }
    void setPosition(const VrVector3& position) { origin = position; }
    // Side 0 is the front, 1 the back.
    const VrSurfaceMaterial& material(int side) const { return materials[side & 1]; }
    void setMaterial(int side, const VrSurfaceMaterial& material) { materials[side & 1] = material; }
    const VrBox3& range() const { return localRange; }
    void setRange(const VrBox3& range) { localRange = range; }
    uint32_t options() const { return styleBits; }
    void setOptions(uint32_t options) { styleBits = options; }
    const VrString& tip() const { return tipText; }
    void setTip(const VrString& tip) { tipText = tip; }

    // The local range moved to the position.
    VrBox3 boundingBox() override;
    void render(VrGLSceneView& view) override;
    // The same drawing: selection mode records it without colours.
    void renderForPick(VrGLSceneView& view) override;
    VrGLObject* duplicate() const override;
    bool isDraggable() const override;
    bool isDeletable() const override;
    // Follows the pointer in the plane parallel to the screen through the position.
    bool dragBy(VrGLSceneView& view, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
    // The bare geometry in local coordinates; a plain shape has none.
    virtual void renderShape(VrGLSceneView& view);

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

protected:
    bool isLit() const { return (styleBits & (ShapeSmoothShading | ShapeFlatShading)) != 0; }
    // Position, materials, range, options and tip taken over from the other shape.
    void copyShapeFrom(const VrGLShape& other);

private:
    int32_t onCmdShading(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdShading(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdStyle(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdStyle(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdMaterial(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdMaterial(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndDrop(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryTip(VrObject* sender, VrSelector selector, void* data);
    // One style pass of render (polygon mode GL_LINE or GL_POINT) over a possibly drawn surface.
    void renderOutline(VrGLSceneView& view, unsigned polygonMode, unsigned offsetMode);

    VrVector3 origin;
    VrSurfaceMaterial materials[2];
    VrBox3 localRange{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    uint32_t styleBits = ShapeDrawSurface | ShapeSmoothShading;
    VrString tipText;
};
