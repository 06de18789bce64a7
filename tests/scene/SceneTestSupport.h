// Shared by the scene and graph tests: a view that stands for the GL viewer, a real GL context
// on an off-screen surface of the test X server, a count of display-list compiles taken at the
// GL entry point itself, and GL feedback capture of what a drawing emits.
#pragma once

// The query entry points are declared only when asked for before the GL headers come in.
#define GL_GLEXT_PROTOTYPES
#include "VrGL.h"
#include "VrGLSceneView.h"
#include "platform/VrPlatform.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// World and eye space coincide; a pixel is 0.1 units, x to the right, y down from (0, 0).
class TestSceneView : public VrGLSceneView {
public:
    void setTurbo(bool turbo) { drawingTurbo = turbo; }

    float eyeDepthOf(const VrVector3& world) const override { return world.z; }
    VrVector3 screenToEye(int32_t x, int32_t y, float eyeZ) const override
    {
        return {x * 0.1f, -y * 0.1f, eyeZ};
    }
    VrVector3 eyeToWorld(const VrVector3& eye) const override { return eye; }
    void beginWaitCursor() override { waitBegun++; }
    void endWaitCursor() override { waitEnded++; }
    bool droppedColour(uint16_t (&rgba)[4]) override
    {
        if (!offersColour)
            return false;
        for (int i = 0; i < 4; i++)
            rgba[i] = dropped[i];
        return true;
    }

    int waitBegun = 0;
    int waitEnded = 0;
    bool offersColour = false;
    uint16_t dropped[4] = {};
};

// glNewList calls made in this process since the last reset, for one list name.
int compilesOf(GLuint list);
int totalCompiles();
void resetCompiles();

// One vertex as GL feedback reports it (GL_3D_COLOR): window coordinates and colour.
struct FedVertex {
    float x = 0, y = 0, z = 0;
    float r = 0, g = 0, b = 0, a = 0;
};
// What one drawing emitted, by primitive.
struct Feedback {
    std::vector<FedVertex> points;
    std::vector<FedVertex> lineEnds;  // two per segment
    std::vector<FedVertex> polygonCorners;
};

// A GL context current on a 64 x 64 off-screen surface, with a projection in which a scene unit
// is 8 pixels and (0, 0, 0) lies at the centre; depth runs from z = 10 (near) to z = -10 (far).
class SceneGLTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture's projection and state on whatever context is current.
    static void setUpDrawing();
    // Clears to the colour, with depth.
    void clear(float r, float g, float b);
    // Red, green and blue at a pixel, with y from the bottom.
    std::vector<int> pixel(int x, int y);
    // Runs the drawing in feedback mode and sorts what came out.
    template <typename Draw>
    Feedback capture(Draw&& draw)
    {
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback buffer overflowed";
        return parse(buffer, used);
    }

    // The primitives the drawing emitted, counted by the GL itself. Feedback mode cannot be used
    // for lists that call other lists: Mesa's software driver crashes on them.
    template <typename Draw>
    GLuint primitivesOf(Draw&& draw)
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        return count;
    }

    static constexpr int Size = 64;
    TestSceneView view;
    std::unique_ptr<VrPlatform> platform;
    std::unique_ptr<VrGLContext> context;
    std::unique_ptr<VrGLOffscreen> surface;
    VrGLConfig config;

private:
    static Feedback parse(const std::vector<GLfloat>& buffer, GLint used);
};
