// Picking: a group draws each child under its index in OpenGL selection mode, and the names of a
// hit lead back down to the object drawn; names that lead nowhere designate nothing.
#include "SceneTestSupport.h"

#include "VrGLGroup.h"
#include "VrGLLine.h"
#include "VrGLPoint.h"
#include "VrGLVertices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SelectionTest : public SceneGLTest {
protected:
    // Every hit of a selection pass over the whole view, as the viewer runs it: an outer name
    // 0 first, then the scene's own.
    std::vector<std::vector<GLuint>> pick(VrGLObject& scene)
    {
        std::vector<GLuint> buffer(4096);
        glSelectBuffer(GLsizei(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        scene.renderForPick(view);
        glPopName();
        const GLint hits = glRenderMode(GL_RENDER);
        EXPECT_GE(hits, 0);
        std::vector<std::vector<GLuint>> records;
        size_t at = 0;
        for (GLint h = 0; h < hits; h++) {
            const GLuint names = buffer[at];
            records.emplace_back(buffer.begin() + long(at) + 3, buffer.begin() + long(at + 3 + names));
            at += 3 + names;
        }
        return records;
    }
};

TEST_F(SelectionTest, HitNamesLeadBackToTheObjectDrawn)
{
    VrGLGroup scene;
    auto* point = new VrGLPoint(-2, 2, 0);
    auto* inner = new VrGLGroup;
    auto* line = new VrGLLine({1, -3, 0}, {2, -3, 0});
    const VrVector3 points[] = {{2, 2, 0}, {3, 3, 0}};
    auto* vertices = new VrGLVertices(0, 0, 0, VerticesPoints | VerticesLines, points, 2, 4, 1);
    vertices->setVertices(points, 2);
    scene.append(point);
    scene.append(inner);
    inner->append(line);
    inner->append(vertices);

    std::vector<VrGLObject*> found;
    for (const std::vector<GLuint>& names : pick(scene)) {
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[0], 0u);
        found.push_back(scene.identifyByNames(names.data() + 1, uint32_t(names.size() - 1)));
    }
    EXPECT_EQ(found, (std::vector<VrGLObject*>{point, line, vertices}));
}

TEST_F(SelectionTest, NamesOutsideTheChildListDesignateNothing)
{
    VrGLGroup scene;
    auto* inner = new VrGLGroup;
    auto* point = new VrGLPoint;
    scene.append(inner);
    inner->append(point);
    struct Case {
        std::vector<uint32_t> names;
        VrGLObject* expected;
    } cases[] = {
        {{0, 0}, point},
        {{0}, inner},
        {{}, &scene},
        {{1}, nullptr},
        {{0, 0xFFFFFFFFu}, nullptr},
        {{0xFFFFFFFFu, 0}, nullptr},
        // A leaf takes no names of its own: the rest of a record stops at it.
        {{0, 0, 7}, point},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.identifyByNames(c.names.data(), uint32_t(c.names.size())), c.expected) << c.names.size();
}

}  // namespace
