// VrGLVertices: the display lists of a vertex run (plain, fast, pick and solid forms), the point and
// line passes that fill them, the cylinder geometry and the three colour generators.
#include "VrGLVertices.h"

#include "VrAllocGuard.h"
#include "VrGL.h"
#include "VrGLSceneView.h"
#include "VrStream.h"

#include <algorithm>
#include <cmath>
#include <new>

VR_IMPLEMENT(VrGLVertices, VrGLShape)

namespace {

constexpr float DegreesPerRadian = 57.29578f;

// The rainbow generator's state: a colour and a step per channel.
struct RainbowState {
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float step[3] = {-0.002f, -0.003f, -0.001f};
};

void freeRainbowState(void** context)
{
    delete static_cast<RainbowState*>(*context);
    *context = nullptr;
}

}  // namespace

VrGLVertices::VrGLVertices(float x, float y, float z, uint32_t options, const VrVector3* vertices, uint32_t count,
                           float pointSize, float lineWidth)
    : VrGLShape(x, y, z, options), storedCount(vertices ? count : 0), vertexData(vertices), pointPixels(pointSize),
      linePixels(lineWidth)
{
}

VrGLVertices::~VrGLVertices()
{
    releaseLists();
    releaseGeneratorState();
}

void VrGLVertices::releaseLists()
{
    // Deleting here could hit another context's lists of the same names: the names go back to
    // their own space, whose next drawing deletes them. A space gone took them with it.
    if (const std::shared_ptr<VrGLListSpace> owner = listOwner.lock())
        owner->release(firstList, ListCount);
    firstList = 0;
    listOwner.reset();
}

void VrGLVertices::setVertices(const VrVector3* vertices, uint32_t newCount)
{
    if (vertices != ownedVertices.get())
        ownedVertices.reset();
    vertexData = vertices;
    storedCount = vertices ? newCount : 0;
    markListsDirty();
}

void VrGLVertices::adoptVertices(std::unique_ptr<VrVector3[]> array, uint32_t newCount)
{
    ownedVertices = std::move(array);
    vertexData = ownedVertices.get();
    storedCount = vertexData ? newCount : 0;
    markListsDirty();
}

void VrGLVertices::setPointSize(float size)
{
    pointPixels = size;
    markListsDirty();
}

void VrGLVertices::setLineWidth(float width)
{
    linePixels = width;
    markListsDirty();
}

void VrGLVertices::setColour(const VrFloatColour& colour)
{
    baseColour = colour;
    markListsDirty();
}

void VrGLVertices::setColourGenerator(ColourGenerator newGenerator, void* newContext)
{
    // Setting what is set already keeps the state it refers to.
    if (newGenerator != generator || newContext != context)
        releaseGeneratorState();
    generator = newGenerator;
    context = newContext;
    markListsDirty();
}

void VrGLVertices::releaseGeneratorState()
{
    // The rainbow generator allocates its state itself and frees it only at the last vertex of a
    // full pass; a pass cut short by the stride, a replaced generator or the object's end would
    // otherwise leave it behind.
    if (generator == &rainbowColourGenerator && context != nullptr)
        freeRainbowState(&context);
}

VrBox3 VrGLVertices::boundingBox()
{
    if (storedCount > 0) {
        VrBox3 box(vertexData[0], vertexData[0]);
        for (uint32_t i = 1; i < storedCount; i++)
            box.include(vertexData[i]);
        setRange(box);
    }
    return range().moved(position());
}

void VrGLVertices::render(VrGLSceneView& view)
{
    if ((options() & ShapeDrawSurface) && !view.isDrawingTurbo()) {
        VrGLShape::render(view);
        return;
    }
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glPushMatrix();
    glTranslatef(position().x, position().y, position().z);
    callList(view, false, false);
    glPopMatrix();
    glPopAttrib();
}

void VrGLVertices::renderForPick(VrGLSceneView& view)
{
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glPushMatrix();
    glTranslatef(position().x, position().y, position().z);
    callList(view, true, false);
    glPopMatrix();
    glPopAttrib();
}

void VrGLVertices::renderShape(VrGLSceneView& view)
{
    callList(view, false, true);
}

void VrGLVertices::callList(VrGLSceneView& view, bool forPick, bool solid)
{
    const std::shared_ptr<VrGLListSpace>& space = view.listSpace();
    space->deleteReleased();
    if (firstList != 0 && listOwner.lock() != space)
        releaseLists();
    if (firstList == 0) {
        firstList = glGenLists(ListCount);
        if (firstList == 0)
            return;
        listOwner = space;
        // Names just made hold nothing yet, whatever the marks said.
        dirtyLists = AllLists;
    }
    const bool turbo = view.isDrawingTurbo();
    const int form = forPick ? (turbo ? ListPickTurbo : ListPick) : (turbo ? ListDrawTurbo : ListDraw);
    // The options are changed directly by their users, so a list also counts as dirty when it
    // was compiled from other options or in the other form.
    const uint64_t key = (uint64_t(solid) << 32) | options();
    if (isListDirty(form) || compiledAs[form] != key) {
        if (solid && isListDirty(ListSphere))
            compileSphere();
        glNewList(firstList + form, GL_COMPILE);
        if (storedCount > 0) {
            if (solid) {
                if (options() & VerticesPoints)
                    emitPoints(view, forPick, true);
                if (options() & VerticesLines)
                    emitLines(view, forPick, true);
            } else {
                if (options() & VerticesPoints) {
                    if (!forPick)
                        glPointSize(pointPixels);
                    glBegin(GL_POINTS);
                    emitPoints(view, forPick, false);
                    glEnd();
                }
                if (options() & VerticesLines) {
                    if (!forPick)
                        glLineWidth(linePixels);
                    const GLenum mode = (options() & VerticesLineLoop)       ? GL_LINE_LOOP
                                        : (options() & VerticesLineSegments) ? GL_LINES
                                                                             : GL_LINE_STRIP;
                    glBegin(mode);
                    emitLines(view, forPick, false);
                    glEnd();
                }
            }
        }
        glEndList();
        dirtyLists &= uint8_t(~(1u << form));
        compiledAs[form] = key;
    }
    glCallList(firstList + form);
}

void VrGLVertices::compileSphere()
{
    GLUquadric* quadric = gluNewQuadric();
    glNewList(firstList + ListSphere, GL_COMPILE);
    if (quadric != nullptr) {
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluSphere(quadric, pointPixels * 0.5, 12, 12);
    }
    glEndList();
    if (quadric != nullptr)
        gluDeleteQuadric(quadric);
    dirtyLists &= uint8_t(~(1u << ListSphere));
}

uint32_t VrGLVertices::strideFor(const VrGLSceneView& view) const
{
    // The fast form of an unlit set shows every fourth vertex only.
    return !isLit() && view.isDrawingTurbo() ? 4 : 1;
}

void VrGLVertices::applyVertexColour(VrGLSceneView& view, uint32_t index, uint32_t stride, bool solid)
{
    VrFloatColour working = baseColour;
    if (generator != nullptr)
        // Once per vertex, drawn or skipped, so that a generator with state keeps its pace.
        for (uint32_t k = 0; k < stride; k++) {
            working = baseColour;
            generator(working, *this, view, index, &context);
        }
    const std::array<float, 4> rgba = working.values();
    if (solid && isLit())
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, rgba.data());
    else
        glColor4fv(rgba.data());
}

void VrGLVertices::emitPoints(VrGLSceneView& view, bool forPick, bool solid)
{
    const uint32_t stride = strideFor(view);
    for (uint64_t i = 0; i < storedCount; i += stride) {
        if (!forPick)
            applyVertexColour(view, uint32_t(i), stride, solid);
        const VrVector3& vertex = vertexData[i];
        if (solid) {
            glPushMatrix();
            glTranslatef(vertex.x, vertex.y, vertex.z);
            glCallList(firstList + ListSphere);
            glPopMatrix();
        } else {
            glVertex3fv(vertex.data());
        }
    }
}

void VrGLVertices::emitLines(VrGLSceneView& view, bool forPick, bool solid)
{
    const uint32_t stride = strideFor(view);
    if (!solid) {
        for (uint64_t i = 0; i < storedCount; i += stride) {
            if (!forPick)
                applyVertexColour(view, uint32_t(i), stride, false);
            glVertex3fv(vertexData[i].data());
        }
        return;
    }
    GLUquadric* quadric = gluNewQuadric();
    if (quadric == nullptr)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    for (uint64_t i = 0; i + 1 < storedCount; i += stride) {
        if (!forPick)
            applyVertexColour(view, uint32_t(i), stride, true);
        cylinder(quadric, vertexData[i], vertexData[i + 1]);
    }
    gluDeleteQuadric(quadric);
}

void VrGLVertices::cylinder(void* quadric, const VrVector3& from, const VrVector3& to) const
{
    const VrVector3 d = to - from;
    const float length = d.length();
    // Coinciding ends have no direction; the spheres already cover segments this short.
    if (!(length > 0.0f) || ((options() & VerticesPoints) && length < pointPixels * 0.8f))
        return;
    glPushMatrix();
    glTranslatef(from.x, from.y, from.z);
    // Turn the quadric's +z axis onto the segment: about n x (0, 0, s) by the angle between them.
    const VrVector3 n = d * (1.0f / length);
    const float s = d.z < 0.0f ? 1.0f : -1.0f;
    VrVector3 axis(n.y * s, -n.x * s, 0.0f);
    const float sine = std::min(axis.length(), 1.0f);
    float angle = std::asin(sine) * DegreesPerRadian;
    if (d.z < 0.0f) {
        angle += 180.0f;
        // Straight down the z axis the cross product vanishes; any axis across z turns it over.
        if (sine == 0.0f)
            axis = {1.0f, 0.0f, 0.0f};
    }
    if (sine > 0.0f || d.z < 0.0f)
        glRotatef(angle, axis.x, axis.y, axis.z);
    const double radius = linePixels * 0.5;
    gluCylinder(static_cast<GLUquadric*>(quadric), radius, radius, length, 8, 8);
    glPopMatrix();
}

VrGLObject* VrGLVertices::duplicate() const
{
    std::unique_ptr<VrGLVertices> copy(new VrGLVertices);
    copy->copyShapeFrom(*this);
    if (storedCount > 0) {
        std::unique_ptr<VrVector3[]> array = VR_ALLOC_GUARDED(std::make_unique<VrVector3[]>(storedCount));
        std::copy(vertexData, vertexData + storedCount, array.get());
        copy->adoptVertices(std::move(array), storedCount);
    }
    copy->pointPixels = pointPixels;
    copy->linePixels = linePixels;
    copy->baseColour = baseColour;
    copy->generator = generator;
    return copy.release();
}

void VrGLVertices::save(VrStream& stream) const
{
    VrGLShape::save(stream);
    stream << storedCount;
    for (uint32_t i = 0; i < storedCount; i++)
        stream << vertexData[i];
    stream << pointPixels << baseColour;
}

void VrGLVertices::load(VrStream& stream)
{
    VrGLShape::load(stream);
    // Checked against the data left before anything is allocated.
    const uint32_t stored = stream.loadCount(sizeof(VrVector3));
    std::unique_ptr<VrVector3[]> array;
    if (stored > 0) {
        array = VR_ALLOC_GUARDED(std::make_unique<VrVector3[]>(stored));
        for (uint32_t i = 0; i < stored; i++)
            stream >> array[i];
    }
    float storedPointSize = 0.0f;
    VrFloatColour storedColour;
    stream >> storedPointSize >> storedColour;
    // Data that ended early is the stream's recorded status for its caller; the set keeps what
    // it had instead of drawing what was never written.
    if (stream.status() != VrStream::StatusOk)
        return;
    pointPixels = storedPointSize;
    baseColour = storedColour;
    adoptVertices(std::move(array), stored);
}

void VrGLVertices::darkerColourGenerator(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView&,
                                         uint32_t index, void**)
{
    const uint32_t n = vertices.vertexCount();
    // A lone vertex keeps the full base colour instead of 0 / 0.
    if (n < 2)
        return;
    const uint32_t i = std::min(index, n - 1);
    const float ratio = float(n - 1 - i) / float(n - 1);
    colour = {colour.red * ratio, colour.green * ratio, colour.blue * ratio, colour.alpha};
}

void VrGLVertices::brighterColourGenerator(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView&,
                                           uint32_t index, void**)
{
    const uint32_t n = vertices.vertexCount();
    if (n < 2)
        return;
    const float ratio = float(std::min(index, n - 1)) / float(n - 1);
    colour = {colour.red * ratio, colour.green * ratio, colour.blue * ratio, colour.alpha};
}

void VrGLVertices::rainbowColourGenerator(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView&,
                                          uint32_t index, void** context)
{
    auto* state = static_cast<RainbowState*>(*context);
    if (index == 0) {
        if (state == nullptr) {
            // Drawing must not throw halfway through compiling a list: without memory the
            // vertex keeps the base colour.
            state = new (std::nothrow) RainbowState;
            if (state == nullptr)
                return;
            *context = state;
        } else {
            *state = RainbowState();
        }
    }
    if (state == nullptr)
        return;
    for (int c = 0; c < 3; c++) {
        state->colour[c] += state->step[c];
        if (state->colour[c] < 0.05f || state->colour[c] >= 1.0f)
            state->step[c] = -state->step[c];
    }
    colour = {state->colour[0], state->colour[1], state->colour[2], state->colour[3]};
    if (index == vertices.vertexCount() - 1)
        freeRainbowState(context);
}
