// VrGLVertices: the display lists of a vertex run (plain, fast, pick and solid forms), the point and
// line passes that fill them, the buffer object of the arrays, the cylinder geometry and the three
// colour generators.
#include "VrGLVertices.h"

#include "VrAllocGuard.h"
#include "VrGL.h"
#include "VrGLSceneView.h"
#include "VrGLSolidChunks.h"
#include "VrStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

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

void stepRainbow(RainbowState& state)
{
    for (int c = 0; c < 3; c++) {
        state.colour[c] += state.step[c];
        if (state.colour[c] < 0.05f || state.colour[c] >= 1.0f)
            state.step[c] = -state.step[c];
    }
}

}  // namespace

// The rainbow's colour at an index does not depend on the count, so its table only grows; the
// ratio generators' colours all change with the count and are made anew when it does.
struct VrGLVertices::ColourTable {
    ColourGenerator generator = nullptr;
    VrFloatColour base;
    uint32_t madeForCount = 0;
    // Counts the times the table was made anew, so that a copy of it knows when it is stale.
    uint64_t generation = 0;
    RainbowState rainbow;
    std::vector<std::array<float, 4>> colours;

    const std::array<float, 4>* update(const VrGLVertices& vertices, VrGLSceneView& view)
    {
        const uint32_t n = vertices.storedCount;
        const bool ratio = vertices.generator != &rainbowColourGenerator;
        // A table far longer than the set (after a large trim) is made anew rather than kept.
        const bool oversized = colours.size() > 2 * size_t(n) + 4096;
        if (generator != vertices.generator || !(base == vertices.baseColour) || (ratio && madeForCount != n) ||
            oversized) {
            generator = vertices.generator;
            base = vertices.baseColour;
            rainbow = RainbowState();
            colours.clear();
            generation++;
            if (oversized)
                colours.shrink_to_fit();
        }
        madeForCount = n;
        // Grown by push_back alone: reserving the new count at every tick would copy the table.
        if (colours.size() < n) {
            for (uint32_t i = uint32_t(colours.size()); i < n; i++) {
                if (ratio) {
                    VrFloatColour colour = base;
                    void* unused = nullptr;
                    generator(colour, vertices, view, i, &unused);
                    colours.push_back(colour.values());
                } else {
                    stepRainbow(rainbow);
                    colours.push_back({rainbow.colour[0], rainbow.colour[1], rainbow.colour[2], rainbow.colour[3]});
                }
            }
        }
        return colours.data();
    }
};

VrGLVertices::VrGLVertices() = default;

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
    // Deleting here could hit another context's names: the names go back to their own space,
    // whose next drawing deletes them. A space gone took them with it.
    releaseChunks();
    if (const std::shared_ptr<VrGLListSpace> owner = listOwner.lock()) {
        if (firstList != 0)
            owner->release(firstList, ListCount);
        if (arrays.name != 0)
            owner->releaseBuffer(arrays.name);
    }
    firstList = 0;
    arrays = ArrayBuffer();
    listOwner.reset();
}

void VrGLVertices::releaseChunks()
{
    if (!solidChunks)
        return;
    if (const std::shared_ptr<VrGLListSpace> owner = listOwner.lock())
        for (const std::vector<SolidChunks::Chunk>* run : {&solidChunks->spheres, &solidChunks->cylinders})
            for (const SolidChunks::Chunk& chunk : *run)
                if (chunk.list)
                    owner->release(chunk.list, 1);
    solidChunks.reset();
}

void VrGLVertices::enterSpace(const std::shared_ptr<VrGLListSpace>& space)
{
    space->deleteReleased();
    if (listOwner.lock() != space) {
        releaseLists();
        listOwner = space;
    }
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
    dirtyLists = AllLists;
}

void VrGLVertices::setLineWidth(float width)
{
    linePixels = width;
    dirtyLists = AllLists;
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
    if (!drawFromArrays(view, false))
        callList(view, false, false);
    glPopMatrix();
    glPopAttrib();
}

void VrGLVertices::renderForPick(VrGLSceneView& view)
{
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glPushMatrix();
    glTranslatef(position().x, position().y, position().z);
    if (!drawFromArrays(view, true))
        callList(view, true, false);
    glPopMatrix();
    glPopAttrib();
}

void VrGLVertices::renderShape(VrGLSceneView& view)
{
    callList(view, false, true);
}

namespace {

constexpr GLsizeiptr VertexBytes = GLsizeiptr(sizeof(VrVector3));
constexpr GLsizeiptr ColourBytes = GLsizeiptr(sizeof(std::array<float, 4>));

} // namespace

bool VrGLVertices::uploadArrays(const ColourTable* table)
{
    const uint32_t n = storedCount;
    if (arrays.name == 0)
        glGenBuffers(1, &arrays.name);
    glBindBuffer(GL_ARRAY_BUFFER, arrays.name);
    // A set that outgrows its store, or shrinks to a quarter of it, gets a new one with room to
    // grow by ticks; everything is uploaded again into it.
    if (n > arrays.capacity || n < arrays.capacity / 4) {
        const uint32_t room = uint32_t(std::min<uint64_t>(uint64_t(n) + n / 2 + 64, UINT32_MAX));
        glBufferData(GL_ARRAY_BUFFER, (VertexBytes + ColourBytes) * room, nullptr, GL_DYNAMIC_DRAW);
        if (glGetError() == GL_OUT_OF_MEMORY) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDeleteBuffers(1, &arrays.name);
            arrays = ArrayBuffer();
            return false;
        }
        arrays.capacity = room;
        arrays.vertices = 0;
        arrays.colours = 0;
    }
    // The owner's marks do not say which vertices changed, so they all go up again.
    if (arrays.vertices != n) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, VertexBytes * n, vertexData);
        arrays.vertices = n;
    }
    // The colours of a table that only grew are current up to what went up before.
    if (table) {
        const uint32_t current = table->generation == arrays.colourGeneration ? std::min(arrays.colours, n) : 0;
        if (current < n)
            glBufferSubData(GL_ARRAY_BUFFER, VertexBytes * arrays.capacity + ColourBytes * current,
                            ColourBytes * (n - current), table->colours.data() + current);
        arrays.colours = n;
        arrays.colourGeneration = table->generation;
    }
    return true;
}

bool VrGLVertices::drawFromArrays(VrGLSceneView& view, bool forPick)
{
    // Other generators may depend on the view or on state of their own: their colours are
    // asked for anew at every compile.
    if (generator != &rainbowColourGenerator && generator != &darkerColourGenerator &&
        generator != &brighterColourGenerator)
        return false;
    if (storedCount == 0 || !(options() & (VerticesPoints | VerticesLines)))
        return true;
    // Mesa's software driver generates its vertex code anew for every draw of arrays in client
    // memory, and once for a list or a buffer: without buffer objects the list serves.
    const std::shared_ptr<VrGLListSpace>& space = view.listSpace();
    if (!space->offersBuffers())
        return false;
    enterSpace(space);
    const ColourTable* colours = nullptr;
    if (!forPick) {
        // Without memory for the table the set is drawn from its list as before.
        try {
            if (!colourTable)
                colourTable = std::make_unique<ColourTable>();
            colourTable->update(*this, view);
            colours = colourTable.get();
        } catch (const std::bad_alloc&) {
            colourTable.reset();
            return false;
        }
    }
    if (!uploadArrays(colours))
        return false;
    // The fast form's stride: every fourth vertex, in the colour the list would give it.
    const uint32_t stride = strideFor(view);
    const GLsizei drawn = GLsizei((uint64_t(storedCount) + stride - 1) / stride);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, GLsizei(VertexBytes * stride), nullptr);
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, GLsizei(ColourBytes * stride),
                       reinterpret_cast<const void*>(VertexBytes * arrays.capacity));
    }
    if (options() & VerticesPoints) {
        if (!forPick)
            glPointSize(pointPixels);
        glDrawArrays(GL_POINTS, 0, drawn);
    }
    if (options() & VerticesLines) {
        if (!forPick)
            glLineWidth(linePixels);
        const GLenum mode = (options() & VerticesLineLoop)       ? GL_LINE_LOOP
                            : (options() & VerticesLineSegments) ? GL_LINES
                                                                 : GL_LINE_STRIP;
        glDrawArrays(mode, 0, drawn);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopClientAttrib();
    return true;
}

void VrGLVertices::callList(VrGLSceneView& view, bool forPick, bool solid)
{
    enterSpace(view.listSpace());
    if (firstList == 0) {
        firstList = glGenLists(ListCount);
        if (firstList == 0)
            return;
        // Names just made hold nothing yet, whatever the marks said.
        dirtyLists = AllLists;
    }
    const bool turbo = view.isDrawingTurbo();
    const int form = forPick ? (turbo ? ListPickTurbo : ListPick) : (turbo ? ListDrawTurbo : ListDraw);
    // The options are changed directly by their users, so a list also counts as dirty when it
    // was compiled from other options or in the other form.
    const uint64_t key = (uint64_t(solid) << 32) | options();
    // The set's list calls the sphere and the cylinder by name: a new detail remakes only them.
    if (solid) {
        const int level = detailLevel();
        if (level != shapeLevel)
            dirtyLists |= (1u << ListSphere) | (1u << ListCylinder);
        if (isListDirty(ListSphere))
            compileSphere(level);
        if (isListDirty(ListCylinder))
            compileCylinder(level);
        shapeLevel = level;
    }
    if (solid && !forPick && drawSolidChunks(view, key))
        return;
    if (isListDirty(form) || compiledAs[form] != key) {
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

namespace {

// A digest of the words a chunk list is compiled from: equal digests, equal lists.
class Digest {
public:
    explicit Digest(uint64_t seed) : value(seed ^ 0x9E3779B97F4A7C15ull) {}
    void add(const void* data, size_t bytes)
    {
        const auto* words = static_cast<const uint32_t*>(data);
        for (size_t i = 0; i < bytes / 4; i++)
            value = (value ^ words[i]) * 0x100000001B3ull;
    }
    // Never 0, which marks a chunk not compiled.
    uint64_t result() const { return value | 1; }

private:
    uint64_t value;
};

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

bool VrGLVertices::drawSolidChunks(VrGLSceneView& view, uint64_t key)
{
    const bool tabled = generator == &rainbowColourGenerator || generator == &darkerColourGenerator ||
                        generator == &brighterColourGenerator;
    if (storedCount <= ChunkVertices || (generator != nullptr && !tabled)) {
        // A set that shrank or changed its generator keeps no chunks it no longer draws.
        releaseChunks();
        return false;
    }
    const std::array<float, 4>* colours = nullptr;
    try {
        if (tabled) {
            if (!colourTable)
                colourTable = std::make_unique<ColourTable>();
            colours = colourTable->update(*this, view);
        }
        if (!solidChunks)
            solidChunks = std::make_unique<SolidChunks>();
    } catch (const std::bad_alloc&) {
        colourTable.reset();
        releaseChunks();
        return false;
    }
    const std::shared_ptr<VrGLListSpace> owner = listOwner.lock();
    const uint32_t n = storedCount;
    const uint32_t segments = (options() & VerticesLines) ? n - 1 : 0;
    const uint32_t spheres = (options() & VerticesPoints) ? n : 0;
    // Trimmed runs give their names back; new ones are named as they are first compiled.
    auto resize = [&](std::vector<SolidChunks::Chunk>& run, uint32_t items) {
        const size_t count = (size_t(items) + ChunkVertices - 1) / ChunkVertices;
        for (size_t i = count; i < run.size(); i++)
            if (run[i].list && owner)
                owner->release(run[i].list, 1);
        run.resize(count);
    };
    resize(solidChunks->spheres, spheres);
    resize(solidChunks->cylinders, segments);
    const bool lit = isLit();
    auto colourAt = [&](uint32_t i) {
        const std::array<float, 4> rgba = colours ? colours[i] : baseColour.values();
        if (lit)
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, rgba.data());
        else
            glColor4fv(rgba.data());
    };
    auto drawRun = [&](std::vector<SolidChunks::Chunk>& run, uint32_t items, bool cylinders) {
        for (size_t c = 0; c < run.size(); c++) {
            if (view.yieldsToInput())
                return false;
            const uint32_t begin = uint32_t(c * ChunkVertices);
            const uint32_t end = std::min(begin + ChunkVertices, items);
            Digest digest(key ^ (uint64_t(cylinders) << 40) ^ (uint64_t(lit) << 41));
            const uint32_t sizes[2] = {bitsOf(pointPixels), bitsOf(linePixels)};
            digest.add(sizes, sizeof sizes);
            digest.add(vertexData + begin, sizeof(VrVector3) * (end - begin + (cylinders ? 1 : 0)));
            if (colours)
                digest.add(colours + begin, sizeof(std::array<float, 4>) * (end - begin));
            else
                digest.add(baseColour.values().data(), sizeof(float) * 4);
            SolidChunks::Chunk& chunk = run[c];
            if (chunk.list == 0)
                chunk.list = glGenLists(1);
            if (chunk.list == 0)
                continue;
            if (chunk.digest != digest.result()) {
                glNewList(chunk.list, GL_COMPILE);
                for (uint32_t i = begin; i < end; i++) {
                    colourAt(i);
                    if (cylinders) {
                        cylinder(vertexData[i], vertexData[i + 1]);
                    } else {
                        glPushMatrix();
                        glTranslatef(vertexData[i].x, vertexData[i].y, vertexData[i].z);
                        glCallList(firstList + ListSphere);
                        glPopMatrix();
                    }
                }
                glEndList();
                chunk.digest = digest.result();
            }
            glCallList(chunk.list);
        }
        return true;
    };
    // All spheres before all cylinders, as the one list draws them.
    if (drawRun(solidChunks->spheres, spheres, false))
        drawRun(solidChunks->cylinders, segments, true);
    return true;
}

namespace {

// Slices and stacks of the sphere, and slices and stacks of the cylinder, by detail level. The
// cylinder's sides are straight, so its stacks only carry the shading along it; with the viewer
// near, the highlight moves a little along a coarse one.
struct Mesh {
    int sphereSlices, sphereStacks, cylinderSlices, cylinderStacks;
};
constexpr Mesh Meshes[] = {{12, 12, 8, 8}, {10, 8, 8, 2}, {8, 6, 6, 1}};
// Spheres at least this many pixels wide at the centre of the set are meshed in full, and those
// of less than half as many in the coarsest mesh.
constexpr double FullDetailPixels = 24.0;

}  // namespace

int VrGLVertices::detailLevel() const
{
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The depth of the box's centre in eye space: the spheres nearer than it come out larger,
    // those beyond it smaller. A set whose centre is not before the eye is meshed in full.
    const VrBox3 box = range();
    const VrVector3 centre = (box.lower + box.upper) * 0.5f;
    const double eyeZ = model[2] * centre.x + model[6] * centre.y + model[10] * centre.z + model[14];
    if (projection[11] != 0.0 && eyeZ > -1e-6)
        return 0;
    // Two points a sphere's width apart across the view at that depth, as pixels apart.
    auto pixelX = [&](double x) {
        const double clipX = projection[0] * x + projection[8] * eyeZ + projection[12];
        const double clipW = projection[3] * x + projection[11] * eyeZ + projection[15];
        return clipW != 0.0 ? clipX / clipW * viewport[2] * 0.5 : 0.0;
    };
    const double pixels = std::abs(pixelX(pointPixels) - pixelX(0.0));
    if (!(pixels < FullDetailPixels))
        return 0;
    return pixels < FullDetailPixels * 0.5 ? 2 : 1;
}

void VrGLVertices::compileSphere(int level)
{
    GLUquadric* quadric = gluNewQuadric();
    glNewList(firstList + ListSphere, GL_COMPILE);
    if (quadric != nullptr) {
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluSphere(quadric, pointPixels * 0.5, Meshes[level].sphereSlices, Meshes[level].sphereStacks);
    }
    glEndList();
    if (quadric != nullptr)
        gluDeleteQuadric(quadric);
    dirtyLists &= uint8_t(~(1u << ListSphere));
}

void VrGLVertices::compileCylinder(int level)
{
    // One mesh for every segment, placed and stretched by the matrix. Compiling a quadric per
    // segment into the set's list made the driver keep memory it never gave back, and cost the
    // most of each compile.
    GLUquadric* quadric = gluNewQuadric();
    glNewList(firstList + ListCylinder, GL_COMPILE);
    if (quadric != nullptr) {
        gluQuadricDrawStyle(quadric, GLU_FILL);
        const double radius = linePixels * 0.5;
        gluCylinder(quadric, radius, radius, 1.0, Meshes[level].cylinderSlices, Meshes[level].cylinderStacks);
    }
    glEndList();
    if (quadric != nullptr)
        gluDeleteQuadric(quadric);
    dirtyLists &= uint8_t(~(1u << ListCylinder));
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
    for (uint64_t i = 0; i + 1 < storedCount; i += stride) {
        if (!forPick)
            applyVertexColour(view, uint32_t(i), stride, true);
        cylinder(vertexData[i], vertexData[i + 1]);
    }
}

void VrGLVertices::cylinder(const VrVector3& from, const VrVector3& to) const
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
    // The mesh's side normals lie across its axis, so stretching along the axis leaves the
    // lighting as a mesh of the full length would have it.
    glScalef(1.0f, 1.0f, length);
    glCallList(firstList + ListCylinder);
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
    dirtyLists = AllLists;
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
    stepRainbow(*state);
    colour = {state->colour[0], state->colour[1], state->colour[2], state->colour[3]};
    if (index == vertices.vertexCount() - 1)
        freeRainbowState(context);
}
