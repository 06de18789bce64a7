// Bounding boxes: groups take the union of their children without letting their start values
// through, vertex sets measure their vertices, shapes move their local range.
#include "SceneTestSupport.h"

#include "VrGLGroup.h"
#include "VrGLLine.h"
#include "VrGLPoint.h"
#include "VrGLShape.h"
#include "VrGLVertices.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneBounds, GroupsUniteTheirChildrenAndAnEmptyGroupIsAllZero)
{
    VrGLGroup group;
    EXPECT_EQ(group.boundingBox(), VrBox3());

    group.append(new VrGLPoint(1, -2, 3));
    EXPECT_EQ(group.boundingBox(), VrBox3({1, -2, 3}, {1, -2, 3}));

    group.append(new VrGLLine({4, 0, -1}, {-3, 5, 2}));
    auto* inner = new VrGLGroup;
    inner->append(new VrGLShape(10, 0, 0, 0));
    group.append(inner);
    EXPECT_EQ(group.boundingBox(), VrBox3({-3, -2, -1}, {11, 5, 3}));
}

TEST(SceneBounds, VertexSetsMeasureTheirVerticesAndKeepTheLastRangeWhenEmpty)
{
    const VrVector3 points[] = {{1, 2, 3}, {-1, 5, 0}, {2, -4, 1}};
    VrGLVertices vertices(10, 0, 0, VerticesPoints, points, 3, 4, 1);
    EXPECT_EQ(vertices.boundingBox(), VrBox3({9, -4, 0}, {12, 5, 3}));
    EXPECT_EQ(vertices.range(), VrBox3({-1, -4, 0}, {2, 5, 3}));

    vertices.setVertices(nullptr, 0);
    EXPECT_EQ(vertices.boundingBox(), VrBox3({9, -4, 0}, {12, 5, 3}));

    VrGLVertices fresh;
    EXPECT_EQ(fresh.boundingBox(), VrBox3({-1, -1, -1}, {1, 1, 1}));
}

}  // namespace
