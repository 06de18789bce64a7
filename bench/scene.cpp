// Compiling and drawing the fancy form of a 2,000-point vertex set (lit spheres joined by
// cylinders) through VrGLVertices, against a minimal program that issues the same GL and GLU
// calls directly, on an off-screen context of the X server in DISPLAY. Prints the best of several
// rounds of each and their ratio (above 1: the scene object is slower).
#include "VrGL.h"
#include "VrGLSceneView.h"
#include "VrGLVertices.h"
#include "OffscreenGL.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Points = 2000;
constexpr int Rounds = 11;
constexpr float PointSize = 6.0f;
constexpr float LineWidth = 3.0f;

class BenchView : public VrGLSceneView {
public:
    float eyeDepthOf(const VrVector3& world) const override { return world.z; }
    VrVector3 screenToEye(int32_t x, int32_t y, float z) const override { return {float(x), float(y), z}; }
    VrVector3 eyeToWorld(const VrVector3& eye) const override { return eye; }
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    bool droppedColour(uint16_t (&)[4]) override { return false; }
};

// The test program's attractor: the same constants, steps and scale.
std::vector<VrVector3> lorenz(int n)
{
    double x = 0.1, y = 0, z = 0;
    std::vector<VrVector3> points;
    for (int i = 0; i < n; i++) {
        const double ny = y + 0.005 * (x * (46.92 - z) - y);
        const double nz = z + 0.005 * (x * y - z * 4.0);
        const double nx = x + (y - x) * 28.0 * 0.005;
        x = nx, y = ny, z = nz;
        points.push_back({float(x * 4), float(y * 4), float(z * 4)});
    }
    return points;
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    glFinish();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The best of several rounds of each, the two taking turns so that a change in the machine's
// load falls on both alike.
std::pair<double, double> bestOfTurns(const std::function<void()>& ours, const std::function<void()>& reference)
{
    double bestOurs = 1e30, bestReference = 1e30;
    for (int round = 0; round < Rounds; round++) {
        bestOurs = std::min(bestOurs, seconds(ours));
        bestReference = std::min(bestReference, seconds(reference));
    }
    return {bestOurs, bestReference};
}

// What a hand-written program would issue for the same picture: one sphere list, one list of
// per-vertex materials, translated sphere calls and rotated cylinders.
class DirectDrawing {
public:
    explicit DirectDrawing(const std::vector<VrVector3>& points) : points(points), lists(glGenLists(2)) {}
    ~DirectDrawing() { glDeleteLists(lists, 2); }

    void compile()
    {
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricDrawStyle(quadric, GLU_FILL);
        glNewList(lists + 1, GL_COMPILE);
        gluSphere(quadric, PointSize * 0.5, 12, 12);
        glEndList();
        glNewList(lists, GL_COMPILE);
        const float white[4] = {1, 1, 1, 1};
        for (const VrVector3& p : points) {
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
            glPushMatrix();
            glTranslatef(p.x, p.y, p.z);
            glCallList(lists + 1);
            glPopMatrix();
        }
        for (size_t i = 0; i + 1 < points.size(); i++) {
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
            const VrVector3 d = points[i + 1] - points[i];
            const float length = d.length();
            if (length < PointSize * 0.8f)
                continue;
            glPushMatrix();
            glTranslatef(points[i].x, points[i].y, points[i].z);
            const VrVector3 n = d * (1.0f / length);
            const float s = d.z < 0 ? 1.0f : -1.0f;
            const float angle = std::asin(std::min(1.0f, std::hypot(n.x, n.y))) * 57.29578f + (d.z < 0 ? 180.0f : 0.0f);
            glRotatef(angle, n.y * s, -n.x * s, 0);
            gluCylinder(quadric, LineWidth * 0.5, LineWidth * 0.5, length, 8, 8);
            glPopMatrix();
        }
        glEndList();
        gluDeleteQuadric(quadric);
    }
    void draw() { glCallList(lists); }

private:
    const std::vector<VrVector3>& points;
    GLuint lists;
};

// Both drawings live only while the context is current, so that their lists are deleted in it.
void report(const std::vector<VrVector3>& points)
{
    BenchView view;
    VrGLVertices vertices(0, 0, 0, VerticesPoints | VerticesLines | ShapeDrawSurface | ShapeSmoothShading,
                          points.data(), Points, PointSize, LineWidth);
    DirectDrawing direct(points);
    glTranslatef(0, 0, -100);

    const auto [oursCompile, directCompile] = bestOfTurns(
        [&] {
            vertices.markListsDirty();
            vertices.render(view);
        },
        [&] {
            direct.compile();
            direct.draw();
        });
    const auto [oursDraw, directDraw] = bestOfTurns([&] { vertices.render(view); }, [&] { direct.draw(); });

    std::printf("%-26s %12s %12s %8s\n", "2000 points, lit solid", "VrGLVertices", "direct GL", "ratio");
    std::printf("%-26s %10.2fms %10.2fms %8.2f\n", "compile and draw", oursCompile * 1e3, directCompile * 1e3,
                oursCompile / directCompile);
    std::printf("%-26s %10.2fms %10.2fms %8.2f\n", "draw compiled lists", oursDraw * 1e3, directDraw * 1e3,
                oursDraw / directDraw);
}

}  // namespace

int main()
{
    OffscreenGL gl;
    if (!gl.open("bench_scene", 200, 100))
        return 1;
    glViewport(0, 0, 200, 100);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-240, 240, -120, 120, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    // Lit like the fancy viewer; the scene object switches lighting on itself, the reference
    // finds it on.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_SMOOTH);

    const std::vector<VrVector3> points = lorenz(Points);
    report(points);
    gl.context->release();
    return 0;
}
