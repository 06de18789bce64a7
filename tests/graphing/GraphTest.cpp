// Graphs: items made in order, each vertex object kept in step with its caller's array as the
// array grows, moves, shrinks or empties, the wait cursor around slow drawing, and allocation
// failures that leave the graph as it was.
#include "SceneTestSupport.h"

#include "CoVr3DGraph.h"
#include "CoVrGraph.h"
#include "VrAllocGuard.h"
#include "VrException.h"
#include "VrGLVertices.h"
#include "VrMemoryException.h"
#include "VrMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using GraphDrawing = SceneGLTest;

// Asking for an item makes it the first time and returns the same one afterwards. Its vertex
// object is also a child of the graph, at the same index as the item.
TEST(Graph, AnItemIsMadeOnceWithAPointsAndStripSeries)
{
    CoVr3DGraph graph;
    CoVrGraphItem* first = graph.item(0);
    EXPECT_EQ(graph.item(0), first);
    ASSERT_EQ(graph.count(), 1);
    VrGLVertices* series = first->vertices;
    EXPECT_EQ(graph.child(0), series);
    EXPECT_EQ(series->options(), VerticesPoints | VerticesLines);
    EXPECT_EQ(series->pointSize(), 6.0f);
    EXPECT_EQ(series->lineWidth(), 3.0f);
    EXPECT_EQ(series->colour(), VrFloatColour(1, 1, 1, 1));
    EXPECT_EQ(series->colourGenerator(), nullptr);
    EXPECT_EQ(series->position(), VrVector3());
    // The item has no array until the caller sets one.
    EXPECT_EQ(first->data, nullptr);

    CoVrGraphItem* second = graph.item(1);
    EXPECT_NE(second, first);
    EXPECT_EQ(graph.count(), 2);
    EXPECT_EQ(graph.child(1), second->vertices);
    EXPECT_STREQ(graph.className(), "CoVr3DGraph");
    EXPECT_TRUE(graph.inheritsFrom(&CoVrGraph::metaClass));
}

// An index below the count returns an existing item and an index equal to the count makes the
// next. Index 2 in an empty graph would leave a gap, which ends the program.
TEST(GraphDeathTest, ItemsAreMadeInIndexOrder)
{
    CoVrGraph graph;
    EXPECT_DEATH(graph.item(2), "CoVrGraph::item: item 2 asked for while the graph has 0");
}

TEST(Graph, TheBoxFollowsTheArrayAsItGrowsMovesAndShrinks)
{
    CoVrGraph graph;
    EXPECT_EQ(graph.boundingBox(), VrBox3()) << "no items, the all-zero box";
    QMemArray<VrVector3> points;
    points.append({1, 1, 1});
    points.append({2, 3, 4});
    // The item keeps the address of the array object, not of its block of points. That is how the
    // graph can find the points again after the block has moved.
    graph.item(0)->data = &points;
    VrGLVertices* series = graph.item(0)->vertices;
    EXPECT_EQ(graph.boundingBox(), VrBox3({1, 1, 1}, {2, 3, 4}));

    // The old address is kept to prove that the block really moved; without a move the checks
    // below would pass even for a stale pointer.
    const VrVector3* before = points.data();
    for (int i = 0; i < 1000; i++)
        points.append({-5, float(i), 0});
    ASSERT_NE(points.data(), before) << "growing moved the array";
    // The 1000 new points supply x = -5 and y from 0 to 999, while the first two still supply the
    // largest x of 2 and the largest z of 4.
    EXPECT_EQ(graph.boundingBox(), VrBox3({-5, 0, 0}, {2, 999, 4}));
    EXPECT_EQ(series->vertices(), points.data());
    EXPECT_EQ(series->vertexCount(), 1002u);

    points.truncate(2);
    EXPECT_EQ(graph.boundingBox(), VrBox3({1, 1, 1}, {2, 3, 4}));
    EXPECT_EQ(series->vertexCount(), 2u);

    points.resize(0);
    // Called for its side effect: asking for the box brings the series into step with the array,
    // here down to no points.
    graph.boundingBox();
    EXPECT_EQ(series->vertexCount(), 0u);
}

TEST(Graph, SavingAndCopyingReadTheArrayWhereItIsNow)
{
    CoVrGraph graph;
    auto* points = new QMemArray<VrVector3>;
    points->append({1, 2, 3});
    graph.item(0)->data = points;
    // This makes the series take up the address of the first block, which is about to become
    // stale.
    graph.boundingBox();
    // The array moves and its old block is freed; nothing has drawn the graph since.
    QMemArray<VrVector3> moved;
    for (int i = 0; i < 100; i++)
        moved.append({float(i), 0, 0});
    delete points;
    graph.item(0)->data = &moved;

    // The series still points into the freed block at this moment, so duplicate() has to
    // synchronise before it copies any points.
    std::unique_ptr<VrGLObject> copy(graph.duplicate());
    auto* series = dynamic_cast<VrGLVertices*>(dynamic_cast<VrGLGroup&>(*copy).child(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->vertexCount(), 100u);
    EXPECT_EQ(series->vertices()[99], VrVector3(99, 0, 0));

    VrMemoryStream stream;
    ASSERT_TRUE(stream.open(VrStream::Saving));
    stream.saveObject(&graph);
    // The 100 points at 12 bytes each make 1200 bytes, and the object's other data comes on top.
    EXPECT_GT(stream.size(), 100 * 12);
    EXPECT_TRUE(stream.close());
}

TEST_F(GraphDrawing, DrawingPicksUpTheArrayWithoutAnyCallOnTheGraph)
{
    CoVrGraph graph;
    QMemArray<VrVector3> points;
    points.append({0, 0, 0});
    graph.item(0)->data = &points;
    VrGLVertices* series = graph.item(0)->vertices;

    // Counts the points that reach the output of one render, so it tests the drawn result and not
    // merely the vertex count.
    auto drawnPoints = [&] { return capture([&] { graph.render(view); }).points.size(); };
    EXPECT_EQ(drawnPoints(), 1u);
    const GLuint drawList = series->listBase() + VrGLVertices::ListDraw;
    for (int i = 1; i < 300; i++)
        points.append({0.01f * float(i), 0, 0});
    EXPECT_EQ(drawnPoints(), 300u);
    // One compile for the first draw and one for the grown array.
    EXPECT_EQ(compilesOf(drawList), 2);

    // Values changed in place: the old list stays until the owner marks the series dirty.
    for (int i = 0; i < points.size(); i++)
        points[i].y = 1;
    // Address and count are the same as before, so the graph has nothing by which to notice the
    // new values.
    EXPECT_EQ(drawnPoints(), 300u);
    EXPECT_EQ(compilesOf(drawList), 2);
    series->markListsDirty();
    graph.render(view);
    EXPECT_EQ(compilesOf(drawList), 3);

    points.truncate(5);
    EXPECT_EQ(drawnPoints(), 5u);
    points.resize(0);
    EXPECT_EQ(drawnPoints(), 0u);
    // Picking synchronises as well.
    points.append({0, 0, 0});
    std::vector<GLuint> hits(64);
    // OpenGL wants the selection buffer set before select mode is entered. The name stack calls
    // follow the switch because they are ignored in other modes.
    glSelectBuffer(64, hits.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    graph.renderForPick(view);
    // Leaving select mode returns the number of hit records, here one for the single point. The
    // series was empty at the last draw, so the pick itself must have fetched that point.
    EXPECT_EQ(glRenderMode(GL_RENDER), 1);
    EXPECT_EQ(series->vertexCount(), 1u);
}

TEST_F(GraphDrawing, OnlyALitFirstSeriesDrawsUnderTheWaitCursor)
{
    // A graph without items has no first series to look at and must still render.
    CoVrGraph empty;
    empty.render(view);
    EXPECT_EQ(view.waitBegun, 0);

    CoVrGraph graph;
    QMemArray<VrVector3> points;
    points.append({0, 0, 0});
    graph.item(0)->data = &points;
    graph.render(view);
    EXPECT_EQ(view.waitBegun, 0);

    VrGLVertices* series = graph.item(0)->vertices;
    series->setOptions(series->options() | ShapeDrawSurface | ShapeSmoothShading);
    graph.render(view);
    // The second draw counts as well, so the wait cursor is not limited to the first. Equal counts
    // of begun and ended show that each wait is closed again.
    graph.render(view);
    EXPECT_EQ(view.waitBegun, 2);
    EXPECT_EQ(view.waitEnded, 2);
}

class GraphFailures : public testing::Test {
protected:
    void SetUp() override { enterTryLevel(__FILE__, __LINE__); }
    void TearDown() override
    {
        // Disarming comes first, so that a test which ends early cannot leave failing allocations
        // to the clean-up or to later tests.
        VrAllocGuard::disarm();
        leaveTryLevel();
    }
};

TEST_F(GraphFailures, AnItemThatCannotBeMadeLeavesTheGraphAsItWas)
{
    CoVrGraph graph;
    graph.item(0);
    // The item record, its vertex object, then the growth of the item vector.
    for (int allowed : {0, 1, 2}) {
        // The number is how many allocations succeed before one fails. With 2, the record and the
        // vertex object already exist and must both be undone.
        VrAllocGuard::failAfter(allowed);
        try {
            graph.item(1);
            ADD_FAILURE() << "the allocation did not fail";
        } catch (const VrMemoryException& error) {
            // The first two failures must name the graph's source file. The third happens while
            // the vector grows, and its place is left unchecked.
            if (allowed < 2) {
                EXPECT_STREQ(error.sourceFile(), "graphing/CoVrGraph.cpp");
            }
        }
        VrAllocGuard::disarm();
        // Items and children are counted separately, since undoing one without the other would
        // leave them out of step.
        EXPECT_EQ(graph.itemCount(), 1);
        EXPECT_EQ(graph.count(), 1);
    }
    // The failed attempts must not block the index: the same item can be made once memory is
    // available.
    EXPECT_NE(graph.item(1), nullptr);
    EXPECT_EQ(graph.count(), 2);
}

}  // namespace
