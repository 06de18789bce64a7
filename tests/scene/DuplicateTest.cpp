// Copies of scene objects: independent of the original, with their own vertices and display
// lists, and generator state that starts anew instead of being shared.
#include "SceneTestSupport.h"

#include "VrGLGroup.h"
#include "VrGLLine.h"
#include "VrGLPoint.h"
#include "VrGLVertices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Calls duplicate() on scene objects, casts the result to the expected type and checks that the
// copy matches the original's settings while sharing neither vertices, child objects nor generator
// state with it. A unique_ptr owns each copy, so the pointers from the casts are only borrowed and
// need no delete.
TEST(SceneDuplicates, AVertexSetCopyOwnsItsVerticesAndStartsItsGeneratorAnew)
{
    std::vector<VrVector3> points = {{1, 2, 3}, {4, 5, 6}};
    VrGLVertices original(1, 0, 0, VerticesPoints | ShapeFlatShading, points.data(), 2, 7, 2);
    original.setColour({0.5f, 0.5f, 0.5f, 1});
    original.setTip("original");
    VrFloatColour colour;
    TestSceneView view;
    void* state = nullptr;
    // Called by hand for index 0 of 2 vertices: the generator frees its state at the last vertex,
    // so here the state stays alive and can be handed to the original as one that a copy must not
    // share.
    VrGLVertices::rainbowColourGenerator(colour, original, view, 0, &state);
    original.setColourGenerator(&VrGLVertices::rainbowColourGenerator, state);

    std::unique_ptr<VrGLObject> made(original.duplicate());
    auto* copy = dynamic_cast<VrGLVertices*>(made.get());
    ASSERT_NE(copy, nullptr);
    points[0] = {9, 9, 9};
    ASSERT_EQ(copy->vertexCount(), 2u);
    EXPECT_EQ(copy->vertices()[0], VrVector3(1, 2, 3)) << "its own copy of the vertices";
    EXPECT_EQ(copy->position(), VrVector3(1, 0, 0));
    EXPECT_EQ(copy->options(), VerticesPoints | ShapeFlatShading);
    EXPECT_STREQ(copy->tip().text(), "original");
    EXPECT_EQ(copy->colour(), original.colour());
    EXPECT_EQ(copy->pointSize(), 7.0f);
    EXPECT_EQ(copy->lineWidth(), 2.0f);
    EXPECT_EQ(copy->colourGenerator(), &VrGLVertices::rainbowColourGenerator);
    EXPECT_EQ(copy->generatorContext(), nullptr) << "the state stays the original's";
    EXPECT_EQ(copy->listBase(), 0u);
}

TEST(SceneDuplicates, AGroupCopyHoldsCopiesOfItsChildren)
{
    VrGLGroup group;
    group.append(new VrGLPoint(1, 2, 3));
    auto* inner = new VrGLGroup;
    inner->append(new VrGLLine({0, 0, 0}, {1, 1, 1}));
    group.append(inner);

    std::unique_ptr<VrGLObject> made(group.duplicate());
    auto* copy = dynamic_cast<VrGLGroup*>(made.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->count(), 2);
    // Both groups are alive at this point, so different addresses prove different objects. The
    // check on the inner group below repeats this one level down, where a copy that stopped at the
    // direct children would show.
    EXPECT_NE(copy->child(0), group.child(0));
    EXPECT_EQ(dynamic_cast<VrGLPoint*>(copy->child(0))->position, VrVector3(1, 2, 3));
    auto* innerCopy = dynamic_cast<VrGLGroup*>(copy->child(1));
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_NE(innerCopy->child(0), inner->child(0));
    EXPECT_EQ(copy->boundingBox(), group.boundingBox());
}

}  // namespace
