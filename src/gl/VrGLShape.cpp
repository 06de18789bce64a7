// VrGLShape: shading, materials and style passes around the subclass's geometry, dragging in the
// screen plane, and the messages through which buttons and drops change a shape.
#include "VrGLShape.h"

#include "VrGL.h"
#include "VrGLSceneView.h"
#include "VrStream.h"

namespace {

// The window core's common identifiers that a shape answers its sender with.
constexpr uint16_t IdEnable = 8;
constexpr uint16_t IdUncheck = 10;
constexpr uint16_t IdCheck = 11;
constexpr uint16_t IdSetValue = 18;
constexpr uint16_t IdSetStringValue = 21;

// Answers a sender by sending it a command with the shape as the source. A null sender is skipped,
// so the update handlers need no test of their own.
void tell(VrObject* sender, VrObject* self, uint16_t identifier, void* data = nullptr)
{
    if (sender != nullptr)
        sender->handle(self, vrSelector(MsgCommand, identifier), data);
}

}  // namespace

// A range sends several identifiers to one handler, which reads the actual one back from the
// selector. The identifiers of a group therefore have to stay contiguous, with the named ones at
// the ends.
VR_MESSAGE_MAP(VrGLShape) = {
    VR_MAP_RANGE(MsgCommand, ShapeIdNoShading, ShapeIdSmoothShading, &VrGLShape::onCmdShading),
    VR_MAP_RANGE(MsgUpdate, ShapeIdNoShading, ShapeIdSmoothShading, &VrGLShape::onUpdShading),
    VR_MAP_RANGE(MsgCommand, ShapeIdPoints, ShapeIdBox, &VrGLShape::onCmdStyle),
    VR_MAP_RANGE(MsgUpdate, ShapeIdPoints, ShapeIdBox, &VrGLShape::onUpdStyle),
    VR_MAP_RANGE(MsgCommand, ShapeIdFrontMaterial, ShapeIdBackMaterial, &VrGLShape::onCmdMaterial),
    VR_MAP_RANGE(MsgUpdate, ShapeIdFrontMaterial, ShapeIdBackMaterial, &VrGLShape::onUpdMaterial),
    VR_MAP_RANGE(MsgDndDrop, 0, 0xFFFF, &VrGLShape::onDndDrop),
    VR_MAP_RANGE(MsgDndMotion, 0, 0xFFFF, &VrGLShape::onDndMotion),
    VR_MAP_RANGE(MsgQueryTip, 0, 0xFFFF, &VrGLShape::onQueryTip),
};
VR_IMPLEMENT_MAP(VrGLShape, VrGLObject)

VrGLShape::VrGLShape(float x, float y, float z, uint32_t options) : origin(x, y, z), styleBits(options)
{
}

VrBox3 VrGLShape::boundingBox()
{
    // The range is kept relative to the origin, so dragging changes the origin alone and the box
    // follows.
    return localRange.moved(origin);
}

void VrGLShape::render(VrGLSceneView& view)
{
    // Polygon mode, face culling and the offset enables change below as well, so their groups
    // are saved too: siblings drawn after this shape must not inherit them.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT);
    glPushMatrix();
    glTranslatef(origin.x, origin.y, origin.z);
    // In turbo mode nothing is drawn here; a subclass that wants a fast form has to override
    // render(), as VrGLVertices does.
    if (!view.isDrawingTurbo()) {
        if (isLit()) {
            glEnable(GL_LIGHTING);
            if (styleBits & ShapeSmoothShading) {
                glEnable(GL_AUTO_NORMAL);
                glShadeModel(GL_SMOOTH);
            } else {
                glDisable(GL_AUTO_NORMAL);
                glShadeModel(GL_FLAT);
            }
        } else {
            glDisable(GL_LIGHTING);
        }
        if (styleBits & ShapeTwoSidedMaterial) {
            materials[0].apply(GL_FRONT);
            materials[1].apply(GL_BACK);
        } else {
            materials[0].apply(GL_FRONT_AND_BACK);
        }
        // The surface comes before the outlines, because renderOutline() turns lighting off and
        // sets flat shading without restoring them. The same renderShape() serves each pass; only
        // the state around it differs.
        if (styleBits & ShapeDrawSurface) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            if (styleBits & ShapeCullFaces)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            renderShape(view);
        }
        if (styleBits & ShapeDrawLines)
            renderOutline(view, GL_LINE, GL_POLYGON_OFFSET_LINE);
        if (styleBits & ShapeDrawPoints)
            renderOutline(view, GL_POINT, GL_POLYGON_OFFSET_POINT);
    }
    glPopMatrix();
    glPopAttrib();
}

void VrGLShape::renderOutline(VrGLSceneView& view, unsigned polygonMode, unsigned offsetMode)
{
    // Unlit, the outline takes its colour from the current colour or from what renderShape() sets,
    // not from the materials.
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    if (styleBits & ShapeDrawSurface) {
        // Pulled towards the eye so that the outline is not hidden in the surface it lies on.
        glEnable(offsetMode);
        glPolygonOffset(0.5f, 0.002f);
        renderShape(view);
        glDisable(offsetMode);
    } else {
        // With no surface to hide them, the edges and points of back faces are shown too.
        glDisable(GL_CULL_FACE);
        renderShape(view);
    }
}

void VrGLShape::renderForPick(VrGLSceneView& view)
{
    // Draws by the same style bits as the visible picture, so a style that is switched off cannot
    // be hit.
    render(view);
}

void VrGLShape::renderShape(VrGLSceneView&)
{
}

// Makes a plain VrGLShape whatever the object's class, so a subclass overrides this and calls
// copyShapeFrom() for the shared part. The caller receives a newly allocated object.
VrGLObject* VrGLShape::duplicate() const
{
    VrGLShape* copy = new VrGLShape;
    copy->copyShapeFrom(*this);
    return copy;
}

void VrGLShape::copyShapeFrom(const VrGLShape& other)
{
    origin = other.origin;
    materials[0] = other.materials[0];
    materials[1] = other.materials[1];
    localRange = other.localRange;
    styleBits = other.styleBits;
    tipText = other.tipText;
}

bool VrGLShape::isDraggable() const
{
    return true;
}

bool VrGLShape::isDeletable() const
{
    return true;
}

bool VrGLShape::dragBy(VrGLSceneView& view, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    // Both pointer positions are projected back at the depth of the origin, taken before the move,
    // so the origin keeps pace with the pointer there.
    const float depth = view.eyeDepthOf(origin);
    const VrVector3 a = view.eyeToWorld(view.screenToEye(fromX, fromY, depth));
    const VrVector3 b = view.eyeToWorld(view.screenToEye(toX, toY, depth));
    // Only the difference is applied, so a shape grabbed off its centre does not jump: from (1, 0,
    // 0) to (1.5, 0.2, 0) it moves by (0.5, 0.2, 0).
    origin += b - a;
    return true;
}

int32_t VrGLShape::onCmdShading(VrObject*, VrSelector selector, void*)
{
    // Both bits are cleared first, so at most one is set afterwards; the no-shading command leaves
    // both clear.
    styleBits &= ~uint32_t(ShapeSmoothShading | ShapeFlatShading);
    if (vrSelectorId(selector) == ShapeIdFlatShading)
        styleBits |= ShapeFlatShading;
    else if (vrSelectorId(selector) == ShapeIdSmoothShading)
        styleBits |= ShapeSmoothShading;
    return 1;
}

// Answers the button that asks: it is enabled, then checked if its own mode is the current one and
// unchecked otherwise.
int32_t VrGLShape::onUpdShading(VrObject* sender, VrSelector selector, void*)
{
    bool matches = false;
    switch (vrSelectorId(selector)) {
    case ShapeIdNoShading:
        matches = !isLit();
        break;
    case ShapeIdFlatShading:
        matches = (styleBits & ShapeFlatShading) != 0;
        break;
    // Takes ShapeIdSmoothShading, the upper end of the mapped range.
    default:
        matches = (styleBits & ShapeSmoothShading) != 0;
        break;
    }
    tell(sender, this, IdEnable);
    tell(sender, this, matches ? IdCheck : IdUncheck);
    return 1;
}

namespace {

uint32_t styleBitOf(VrSelector selector)
{
    switch (vrSelectorId(selector)) {
    case ShapeIdPoints:
        return ShapeDrawPoints;
    case ShapeIdLines:
        return ShapeDrawLines;
    case ShapeIdSurface:
        return ShapeDrawSurface;
    // Takes ShapeIdBox, the upper end of the range both style handlers are mapped to.
    default:
        return ShapeDrawBox;
    }
}

}  // namespace

int32_t VrGLShape::onCmdStyle(VrObject*, VrSelector selector, void*)
{
    // Flips one style and leaves the rest, so points, lines and surface can be shown together and
    // a repeated command undoes itself.
    styleBits ^= styleBitOf(selector);
    return 1;
}

int32_t VrGLShape::onUpdStyle(VrObject* sender, VrSelector selector, void*)
{
    tell(sender, this, (styleBits & styleBitOf(selector)) ? IdCheck : IdUncheck);
    tell(sender, this, IdEnable);
    return 1;
}

// The data must point to a VrSurfaceMaterial, which is assigned into the shape's own. Null changes
// nothing and returns 0, unlike the 1 of a command carried out.
int32_t VrGLShape::onCmdMaterial(VrObject*, VrSelector selector, void* data)
{
    if (data == nullptr)
        return 0;
    materials[vrSelectorId(selector) == ShapeIdBackMaterial ? 1 : 0] = *static_cast<const VrSurfaceMaterial*>(data);
    return 1;
}

int32_t VrGLShape::onUpdMaterial(VrObject* sender, VrSelector selector, void*)
{
    // Hands out a pointer to the shape's own material, not a copy, so it is good only as long as
    // the shape lives.
    tell(sender, this, IdSetValue, &materials[vrSelectorId(selector) == ShapeIdBackMaterial ? 1 : 0]);
    return 1;
}

int32_t VrGLShape::onDndDrop(VrObject* sender, VrSelector, void*)
{
    // The colour is fetched from the view, so a null sender or one of another class ends in 0 with
    // the materials unchanged.
    auto* view = dynamic_cast<VrGLSceneView*>(sender);
    uint16_t rgba[4] = {};
    if (view == nullptr || !view->droppedColour(rgba))
        return 0;
    // Scales 16-bit channels to 0 to 1: 65535 gives 1.0 and 32768 about 0.5.
    const VrFloatColour colour(rgba[0] / 65535.0f, rgba[1] / 65535.0f, rgba[2] / 65535.0f, rgba[3] / 65535.0f);
    // Front and back both take the colour, so the drop shows on either side; the materials' other
    // members stay as they were.
    for (VrSurfaceMaterial& material : materials) {
        material.ambient = colour;
        material.diffuse = colour;
    }
    return 1;
}

int32_t VrGLShape::onDndMotion(VrObject*, VrSelector, void*)
{
    // Accepts each motion without looking at what is dragged; whether there is a colour is tested
    // only at the drop.
    return 1;
}

int32_t VrGLShape::onQueryTip(VrObject* sender, VrSelector, void*)
{
    // Passes the address of the member itself, so the receiver has to treat the data as a pointer
    // to that string type.
    tell(sender, this, IdSetStringValue, &tipText);
    return 1;
}

// The order of the fields is the stored layout: load() reads them in the same sequence, and a
// field added to one must be added at the same place in the other.
void VrGLShape::save(VrStream& stream) const
{
    VrGLObject::save(stream);
    stream << origin << materials[0] << materials[1] << localRange << styleBits << tipText;
}

void VrGLShape::load(VrStream& stream)
{
    VrGLObject::load(stream);
    stream >> origin >> materials[0] >> materials[1] >> localRange >> styleBits >> tipText;
}
