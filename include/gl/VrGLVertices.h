// VrGLVertices: a shape that draws a run of vertices from the caller's memory as points and lines,
// or as lit spheres and cylinders, coloured per vertex by an exchangeable generator. Each drawing
// form is compiled once into a display list of its own and called from there until a setter
// marks the lists dirty again; points and lines in built-in colours are drawn from a buffer
// object instead, uploaded when the vertices change.
#pragma once

#include "VrFloatColour.h"
#include "VrGLListSpace.h"
#include "VrGLShape.h"

#include <cstdint>
#include <memory>

// Second byte of the options, read by vertex sets only.
inline constexpr uint32_t VerticesPoints = 0x100;        // every vertex as a point (or a sphere)
inline constexpr uint32_t VerticesLines = 0x200;         // vertices joined by lines (or cylinders)
inline constexpr uint32_t VerticesLineLoop = 0x400;      // the lines close into a loop
inline constexpr uint32_t VerticesLineSegments = 0x800;  // the lines join pairs 0-1, 2-3, ...; else one open strip

class VrGLVertices : public VrGLShape {
    VR_DECLARE(VrGLVertices)
public:
    // Writes the colour of vertex index into colour, which holds the base colour on entry.
    // context points at one pointer of state that belongs to the generator.
    using ColourGenerator = void (*)(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view,
                                     uint32_t index, void** context);

    // No vertices, point size 4, line width 1, drawn as a smooth-shaded surface.
    VrGLVertices();
    // The vertex array is not copied: see setVertices.
    VrGLVertices(float x, float y, float z, uint32_t options, const VrVector3* vertices, uint32_t count,
                 float pointSize, float lineWidth);
    VrGLVertices(const VrGLVertices&) = delete;
    VrGLVertices& operator=(const VrGLVertices&) = delete;
    // Hands the display lists and the buffer back to the list space of the context they were made in.
    ~VrGLVertices() override;

    const VrVector3* vertices() const { return vertexData; }
    uint32_t vertexCount() const { return storedCount; }
    // Draws straight from the caller's memory, which must stay valid and unchanged in place
    // until the next setVertices (or markListsDirty after changing it in place).
    void setVertices(const VrVector3* vertices, uint32_t count);
    // GL point size in pixels, and the diameter of the spheres drawn for points.
    float pointSize() const { return pointPixels; }
    void setPointSize(float size);
    // GL line width in pixels, and the diameter of the cylinders drawn for lines.
    float lineWidth() const { return linePixels; }
    void setLineWidth(float width);
    const VrFloatColour& colour() const { return baseColour; }
    void setColour(const VrFloatColour& colour);
    ColourGenerator colourGenerator() const { return generator; }
    void* generatorContext() const { return context; }
    // Replaces the generator (null for the plain base colour); the state the rainbow generator
    // keeps for the old one is freed.
    void setColourGenerator(ColourGenerator generator, void* context);

    // Every list of the vertices is rebuilt at its next use, and the buffer's vertices go up
    // again; for vertex values changed in place. The sphere and the cylinder depend on the
    // sizes only and stay.
    void markListsDirty()
    {
        dirtyLists |= VertexLists;
        arrays.vertices = 0;
    }
    bool isListDirty(int form) const { return (dirtyLists >> form) & 1; }

    // Base colour at the first vertex down to black at the last.
    static void darkerColourGenerator(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view,
                                      uint32_t index, void** context);
    // Black at the first vertex up to the base colour at the last.
    static void brighterColourGenerator(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view,
                                        uint32_t index, void** context);
    // A colour that wanders from call to call, restarting at index 0.
    static void rainbowColourGenerator(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view,
                                       uint32_t index, void** context);

    // The display lists, at their offsets from the first list name.
    enum ListForm : int {
        ListDraw = 0,       // normal drawing (solid or plain, by the options)
        ListDrawTurbo = 1,  // the fast drawing while the camera moves
        ListSphere = 2,     // one sphere of the point size
        ListPick = 3,       // geometry without colours, for selection
        ListPickTurbo = 4,  // the same in the fast form
        ListCylinder = 5,   // one cylinder of the line width and of unit length, stretched per segment
        ListCount = 6,
    };
    // Lit sets of more vertices than this keep their spheres and cylinders in lists of this many.
    static constexpr uint32_t ChunkVertices = 16384;
    // The first of the ListCount list names, 0 until first drawn. Drawn in a view of another
    // list space, the set makes its lists anew there.
    uint32_t listBase() const { return firstList; }

    // The box of the vertices (kept as the range) moved to the position.
    VrBox3 boundingBox() override;
    void render(VrGLSceneView& view) override;
    void renderForPick(VrGLSceneView& view) override;
    // A full copy with its own copy of the vertices and fresh display lists; the generator's
    // state is not shared but starts anew.
    VrGLObject* duplicate() const override;
    // The solid form: spheres and cylinders.
    void renderShape(VrGLSceneView& view) override;

    // Writes the vertices, the point size and the colour, not the line width or the generator.
    void save(VrStream& stream) const override;
    // The vertices come into an array of the object's own.
    void load(VrStream& stream) override;

private:
    static constexpr uint8_t AllLists = (1u << ListCount) - 1;
    static constexpr uint8_t VertexLists =
        (1u << ListDraw) | (1u << ListDrawTurbo) | (1u << ListPick) | (1u << ListPickTurbo);

    // The colours of a built-in generator, by vertex index.
    struct ColourTable;
    // The solid form of a large set, in lists of a run of vertices each.
    struct SolidChunks;
    // The buffer object the points and lines are drawn from: the vertices, then the colours,
    // each with room for capacity entries, and how many of each are uploaded and current.
    struct ArrayBuffer {
        uint32_t name = 0;
        uint32_t capacity = 0;
        uint32_t vertices = 0;
        uint32_t colours = 0;
        // The colour table's generation the uploaded colours belong to.
        uint64_t colourGeneration = 0;
    };

    // Points and lines coloured by a built-in generator are drawn straight from the caller's
    // array with the colours of the table, so that new values cost no compile: the colours
    // belong to the indices and stay. Answers false when the set needs its list instead.
    bool drawFromArrays(VrGLSceneView& view, bool forPick);
    // Brings the buffer up to the vertices and the colours (null for none); false when the
    // driver has no room for it.
    bool uploadArrays(const ColourTable* colours);
    // Makes the space the owner of the set's names, handing back those made in another.
    void enterSpace(const std::shared_ptr<VrGLListSpace>& space);
    // Compiles the form for the current turbo state when needed, then calls it.
    void callList(VrGLSceneView& view, bool forPick, bool solid);
    // A large set coloured by the base colour or a built-in generator draws its solid form from
    // chunk lists, each compiled again only when the spheres or cylinders it holds changed, and
    // stops between chunks when the view yields to input. False when the set needs its one list.
    bool drawSolidChunks(VrGLSceneView& view, uint64_t key);
    void releaseChunks();
    // How finely the sphere and the cylinder are meshed: 0 as always, higher coarser, for sets
    // whose spheres come out only a few pixels wide in the current projection.
    int detailLevel() const;
    void compileSphere(int level);
    void compileCylinder(int level);
    void emitPoints(VrGLSceneView& view, bool forPick, bool solid);
    void emitLines(VrGLSceneView& view, bool forPick, bool solid);
    void applyVertexColour(VrGLSceneView& view, uint32_t index, uint32_t stride, bool solid);
    uint32_t strideFor(const VrGLSceneView& view) const;
    void cylinder(const VrVector3& from, const VrVector3& to) const;
    void releaseGeneratorState();
    void releaseLists();
    void adoptVertices(std::unique_ptr<VrVector3[]> array, uint32_t count);

    uint8_t dirtyLists = AllLists;
    uint32_t firstList = 0;
    std::unique_ptr<SolidChunks> solidChunks;
    // The space of the lists and of the buffer.
    std::weak_ptr<VrGLListSpace> listOwner;
    ArrayBuffer arrays;
    // What each list was compiled from: the options and whether it is the solid form.
    uint64_t compiledAs[ListCount] = {};
    uint32_t storedCount = 0;
    const VrVector3* vertexData = nullptr;
    // Set when the vertices are the object's own (from load or duplicate).
    std::unique_ptr<VrVector3[]> ownedVertices;
    float pointPixels = 4.0f;
    float linePixels = 1.0f;
    VrFloatColour baseColour{1.0f, 1.0f, 1.0f, 1.0f};
    ColourGenerator generator = nullptr;
    void* context = nullptr;
    std::unique_ptr<ColourTable> colourTable;
    // The detail the sphere and the cylinder lists were made with.
    int shapeLevel = 0;
};
