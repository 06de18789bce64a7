// Drawing vertex sets and shapes on a real GL context: display lists compiled once per dirty mark
// and form, the fast form's stride, the cylinders' geometry, and the pixels of a small set.
#include "SceneTestSupport.h"

#include "VrGLShape.h"
#include "VrGLVertices.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using VerticesDrawing = SceneGLTest;

// Window coordinates of a scene point under the fixture's projection.
VrVector3 windowOf(const VrVector3& p)
{
    return {(p.x + 4) * 8, (p.y + 4) * 8, 0.5f - p.z / 20};
}

TEST_F(VerticesDrawing, EachFormIsCompiledOncePerDirtyMarkHoweverOftenItIsDrawn)
{
    const VrVector3 points[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    VrGLVertices vertices(0, 0, 0, VerticesPoints | VerticesLines, points, 3, 4, 1);
    for (int i = 0; i < 10; i++)
        vertices.render(view);
    const GLuint base = vertices.listBase();
    ASSERT_NE(base, 0u);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListDraw), 1);

    // Picking and the fast form have lists of their own and leave the drawn one alone.
    view.setTurbo(true);
    for (int i = 0; i < 5; i++) {
        vertices.render(view);
        vertices.renderForPick(view);
    }
    view.setTurbo(false);
    vertices.renderForPick(view);
    vertices.render(view);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListDrawTurbo), 1);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListPickTurbo), 1);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListPick), 1);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListDraw), 1);
    EXPECT_EQ(totalCompiles(), 4);

    // Every setter is a dirty mark; so is marking after changing the values in place.
    vertices.markListsDirty();
    EXPECT_TRUE(vertices.isListDirty(VrGLVertices::ListDraw));
    vertices.render(view);
    EXPECT_FALSE(vertices.isListDirty(VrGLVertices::ListDraw));
    EXPECT_TRUE(vertices.isListDirty(VrGLVertices::ListPick));
    vertices.render(view);
    vertices.setColour({1, 0, 0, 1});
    vertices.render(view);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListDraw), 3);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListPick), 1) << "compiled only when next used";

    // The solid form: the sphere and the cylinder lists once, the set's list once, though the
    // shape drawing calls it once per style.
    vertices.setOptions(vertices.options() | ShapeDrawSurface | ShapeSmoothShading | ShapeDrawLines);
    resetCompiles();
    for (int i = 0; i < 4; i++)
        vertices.render(view);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListDraw), 1);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListSphere), 1);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListCylinder), 1);
    EXPECT_EQ(totalCompiles(), 3);

    // New vertex values rebuild the set's list around the same sphere and cylinder; a new line
    // width rebuilds the cylinder.
    resetCompiles();
    vertices.markListsDirty();
    vertices.render(view);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListDraw), 1);
    EXPECT_EQ(totalCompiles(), 1);
    vertices.setLineWidth(2);
    vertices.render(view);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListCylinder), 1);
    EXPECT_EQ(compilesOf(base + VrGLVertices::ListDraw), 2);
}

TEST_F(VerticesDrawing, APickBetweenDirtyMarkAndPaintLeavesTheLitSpheresDrawn)
{
    const VrVector3 points[] = {{0, 0, 0}};
    VrGLVertices vertices(0, 0, 0, VerticesPoints | ShapeDrawSurface, points, 1, 2, 1);
    vertices.setColour({1, 1, 0, 1});
    // A sphere of diameter 2 covers 8 pixels around the centre; a point would cover 2.
    auto sphereShown = [&] {
        clear(0, 0, 1);
        vertices.render(view);
        return pixel(32 + 5, 32) != std::vector<int>{0, 0, 255};
    };
    EXPECT_TRUE(sphereShown());
    vertices.markListsDirty();
    std::vector<GLuint> hits(64);
    glSelectBuffer(64, hits.data());
    glRenderMode(GL_SELECT);
    vertices.renderForPick(view);
    EXPECT_EQ(glRenderMode(GL_RENDER), 1);
    EXPECT_TRUE(sphereShown());
}

TEST_F(VerticesDrawing, TheFastFormOfAnUnlitSetShowsEveryFourthVertexAndKeepsTheGeneratorsPace)
{
    static std::vector<uint32_t> calls;
    calls.clear();
    auto recording = [](VrFloatColour& colour, const VrGLVertices&, VrGLSceneView&, uint32_t index, void**) {
        calls.push_back(index);
        colour = {index / 10.0f, 0, 0, 1};
    };
    std::vector<VrVector3> points;
    for (int i = 0; i < 10; i++)
        points.push_back({-3.5f + 0.5f * float(i), 0, 0});
    VrGLVertices vertices(0, 0, 0, VerticesPoints | VerticesLines, points.data(), 10, 4, 1);
    vertices.setColourGenerator(recording, nullptr);
    view.setTurbo(true);

    Feedback fed = capture([&] { vertices.render(view); });
    ASSERT_EQ(fed.points.size(), 3u);
    for (size_t k = 0; k < 3; k++) {
        EXPECT_NEAR(fed.points[k].x, windowOf(points[k * 4]).x, 0.01f);
        EXPECT_NEAR(fed.points[k].r, float(k * 4) / 10.0f, 0.01f);
    }
    // The strip runs 0 -> 4 -> 8.
    ASSERT_EQ(fed.lineEnds.size(), 4u);
    EXPECT_NEAR(fed.lineEnds[0].x, windowOf(points[0]).x, 0.01f);
    EXPECT_NEAR(fed.lineEnds[3].x, windowOf(points[8]).x, 0.01f);
    const std::vector<uint32_t> perPass = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8};
    std::vector<uint32_t> expected = perPass;
    expected.insert(expected.end(), perPass.begin(), perPass.end());
    EXPECT_EQ(calls, expected) << "one point pass and one line pass";

    // Lit sets show every vertex even in the fast form (and draw no spheres there).
    vertices.setOptions(vertices.options() | ShapeSmoothShading | ShapeDrawSurface);
    fed = capture([&] { vertices.render(view); });
    EXPECT_EQ(fed.points.size(), 10u);
    EXPECT_TRUE(fed.polygonCorners.empty());
}

TEST_F(VerticesDrawing, ListsLiveInTheContextTheyWereMadeInAndDieThere)
{
    // A second context that shares nothing with the first: its list names start over.
    std::unique_ptr<VrGLContext> otherContext = platform->createGLContext(config, nullptr);
    std::unique_ptr<VrGLOffscreen> otherSurface = platform->createGLOffscreen(config, Size, Size);
    TestSceneView otherView;
    const VrVector3 left[] = {{-2, 0, 0}};
    const VrVector3 right[] = {{2, 0, 0}};
    auto* moving = new VrGLVertices(0, 0, 0, VerticesPoints, left, 1, 4, 1);
    moving->setColour({1, 0, 0, 1});
    moving->render(view);
    const GLuint first = moving->listBase();

    ASSERT_TRUE(otherContext->makeCurrent(*otherSurface));
    setUpDrawing();
    VrGLVertices staying(0, 0, 0, VerticesPoints, right, 1, 4, 1);
    staying.setColour({0, 1, 0, 1});
    staying.render(otherView);
    const GLuint kept = staying.listBase();
    // Drawn here, the set makes lists of this context's own and shows its point.
    clear(0, 0, 0);
    moving->render(otherView);
    EXPECT_EQ(pixel(16, 32), (std::vector<int>{255, 0, 0}));
    const GLuint moved = moving->listBase();
    EXPECT_NE(moved, kept);

    // Dying while this context is current touches neither the other set's lists here nor its
    // own in the first context before that context is current again.
    delete moving;
    staying.render(otherView);
    EXPECT_TRUE(glIsList(kept));
    EXPECT_FALSE(glIsList(moved));
    clear(0, 0, 0);
    staying.render(otherView);
    EXPECT_EQ(pixel(48, 32), (std::vector<int>{0, 255, 0}));
    otherContext->release();

    ASSERT_TRUE(context->makeCurrent(*surface));
    EXPECT_TRUE(glIsList(first));
    EXPECT_TRUE(view.listSpace()->hasReleased());
    view.listSpace()->deleteReleased();
    EXPECT_FALSE(glIsList(first));
}

TEST_F(VerticesDrawing, TheLineOptionsChooseStripLoopOrPairs)
{
    const VrVector3 points[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    struct Case {
        uint32_t options;
        size_t segments;
    } cases[] = {
        {VerticesLines, 3},
        {VerticesLines | VerticesLineLoop, 4},
        {VerticesLines | VerticesLineSegments, 2},
        {VerticesLines | VerticesLineLoop | VerticesLineSegments, 4},
    };
    for (const Case& c : cases) {
        VrGLVertices vertices(0, 0, 0, c.options, points, 4, 4, 1);
        vertices.setVertices(points, 4);
        const Feedback fed = capture([&] { vertices.render(view); });
        EXPECT_EQ(fed.lineEnds.size(), 2 * c.segments) << c.options;
        EXPECT_TRUE(fed.points.empty());
    }
}

// Where the drawn pixels lie: the mean window position and depth of those off the background.
struct Coverage {
    int pixels = 0;
    double x = 0, y = 0, depth = 0;
};

Coverage coverage(int size)
{
    std::vector<unsigned char> rgba(size_t(size) * size * 4);
    std::vector<float> depths(size_t(size) * size);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    Coverage result;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const size_t at = size_t(y) * size + x;
            if (rgba[at * 4] == 0 && rgba[at * 4 + 1] == 0 && rgba[at * 4 + 2] == 0)
                continue;
            result.pixels++;
            result.x += x + 0.5;
            result.y += y + 0.5;
            result.depth += depths[at];
        }
    if (result.pixels > 0) {
        result.x /= result.pixels;
        result.y /= result.pixels;
        result.depth /= result.pixels;
    }
    return result;
}

// The whole image as bytes, bottom row first.
std::vector<unsigned char> image(int size)
{
    std::vector<unsigned char> rgba(size_t(size) * size * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

TEST_F(VerticesDrawing, CylindersRunFromEachVertexToTheNextInEveryDirection)
{
    struct Case {
        VrVector3 from, to;
    } cases[] = {
        {{0, 0, 1}, {0, 0, -1}},  // straight down the z axis
        {{0, 0, -1}, {0, 0, 1}},  // straight up
        {{-1, -1, 1}, {1, 1, -1}},
        {{1, 0, -1}, {-1, 2, 1}},
        {{-2, 0, 0}, {2, 0, 0}},
    };
    // Seen from aside, so that no tube is edge-on, and unlit: every pixel of it is white.
    glRotatef(35, 1, 0.3f, 0);
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (const Case& c : cases) {
        const VrVector3 points[] = {c.from, c.to};
        VrGLVertices vertices(0, 0, 0, VerticesLines | ShapeDrawSurface, points, 2, 4, 0.5f);
        vertices.setVertices(points, 2);
        clear(0, 0, 0);
        vertices.render(view);
        const Coverage drawn = coverage(Size);
        ASSERT_GT(drawn.pixels, 20) << c.to.z;
        // The tube is symmetric about its middle, and so is its picture.
        const VrVector3 middle = (c.from + c.to) * 0.5f;
        GLdouble x = 0, y = 0, z = 0;
        gluProject(middle.x, middle.y, middle.z, model, projection, viewport, &x, &y, &z);
        EXPECT_NEAR(drawn.x, x, 0.5) << c.to.z;
        EXPECT_NEAR(drawn.y, y, 0.5) << c.to.z;
        // Its near side lies a radius at most before the axis: 0.0125 in depth.
        EXPECT_NEAR(drawn.depth, z, 0.015) << c.to.z;
    }
}

TEST_F(VerticesDrawing, AStretchedCylinderLightsLikeOneOfTheFullLength)
{
    // A lit segment along x, and beside it the quadric the set once compiled for it.
    const VrVector3 points[] = {{-3, -1, 0}, {3, -1, 0}};
    VrGLVertices vertices(0, 0, 0, VerticesLines | ShapeDrawSurface | ShapeSmoothShading, points, 2, 4, 2);
    vertices.setVertices(points, 2);
    const float position[4] = {-1, 2, 5, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    clear(0, 0, 0);
    vertices.render(view);
    const std::vector<unsigned char> stretched = image(Size);

    clear(0, 0, 0);
    VrGLShape lit(0, 0, 0, ShapeDrawSurface | ShapeSmoothShading);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    glEnable(GL_AUTO_NORMAL);
    // The set's white base colour enters as the diffuse colour.
    const std::array<float, 4> ambient = lit.material(0).ambient.values(), diffuse = {1, 1, 1, 1},
                               specular = lit.material(0).specular.values();
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.data());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, lit.material(0).shininess);
    glPushMatrix();
    glTranslatef(-3, -1, 0);
    glRotatef(90, 0, 1, 0);
    GLUquadric* quadric = gluNewQuadric();
    gluCylinder(quadric, 1, 1, 6, 8, 8);
    gluDeleteQuadric(quadric);
    glPopMatrix();
    glPopAttrib();
    const std::vector<unsigned char> whole = image(Size);

    int covered = 0, edgeOnly = 0, largestInside = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        const bool inWhole = whole[i] || whole[i + 1] || whole[i + 2];
        const bool inStretched = stretched[i] || stretched[i + 1] || stretched[i + 2];
        covered += inWhole;
        if (inWhole != inStretched) {
            edgeOnly++;
            continue;
        }
        for (size_t c = 0; c < 3; c++)
            largestInside = std::max(largestInside, std::abs(int(whole[i + c]) - int(stretched[i + c])));
    }
    ASSERT_GT(covered, 400);
    // Rounding may move an edge by a pixel here and there; the shading inside is the same.
    EXPECT_LE(edgeOnly, 6);
    EXPECT_LE(largestInside, 2);
}

// How far one picture is from another over the pixels either covers.
struct Difference {
    int covered = 0;
    int beyond16 = 0;  // pixels off by more than 16 levels in some channel
    double mean = 0;   // mean of the largest channel difference
};

Difference difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    Difference result;
    double sum = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (!(a[i] || a[i + 1] || a[i + 2] || b[i] || b[i + 1] || b[i + 2]))
            continue;
        result.covered++;
        int worst = 0;
        for (size_t c = 0; c < 3; c++)
            worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
        sum += worst;
        result.beyond16 += worst > 16;
    }
    result.mean = result.covered ? sum / result.covered : 0;
    return result;
}

TEST_F(VerticesDrawing, SpheresAFewPixelsWideAreMeshedCoarselyWithinTheirTolerance)
{
    // A grid of lit spheres, drawn by the set and, as it once drew them, in the full 12 x 12 mesh.
    const float position[4] = {-1, 2, 5, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    struct Case {
        float size;  // the sphere's diameter, 8 pixels a unit
        // The tolerance: the mean difference over the covered pixels, in levels of 255, and the
        // share of them off by more than 16 levels. The highlights of small spheres move most.
        double meanLevels, beyondShare;
    } cases[] = {
        {3.2f, 0, 0},       // 25.6 pixels: the full mesh, as before
        {1.5f, 9, 0.13},    // 12 pixels: 10 x 8
        {1.25f, 20, 0.28},  // 10 pixels: 8 x 6
        {0.75f, 28, 0.36},  // 6 pixels: 8 x 6
    };
    std::vector<VrVector3> points;
    for (int y = -1; y <= 1; y++)
        for (int x = -1; x <= 1; x++)
            points.push_back({x * 2.5f, y * 2.5f, 0});
    for (const Case& c : cases) {
        VrGLVertices vertices(0, 0, 0, VerticesPoints | ShapeDrawSurface | ShapeSmoothShading, points.data(),
                              uint32_t(points.size()), c.size, 1);
        vertices.setVertices(points.data(), uint32_t(points.size()));
        vertices.boundingBox();
        clear(0, 0, 0);
        vertices.render(view);
        const std::vector<unsigned char> coarse = image(Size);

        clear(0, 0, 0);
        VrGLShape lit(0, 0, 0, ShapeDrawSurface | ShapeSmoothShading);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_LIGHTING);
        glEnable(GL_AUTO_NORMAL);
        const std::array<float, 4> ambient = lit.material(0).ambient.values(), diffuse = {1, 1, 1, 1},
                                   specular = lit.material(0).specular.values();
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.data());
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, lit.material(0).shininess);
        GLUquadric* quadric = gluNewQuadric();
        for (const VrVector3& p : points) {
            glPushMatrix();
            glTranslatef(p.x, p.y, p.z);
            gluSphere(quadric, c.size * 0.5, 12, 12);
            glPopMatrix();
        }
        const std::vector<unsigned char> whole = image(Size);
        gluDeleteQuadric(quadric);
        glPopAttrib();

        const Difference d = difference(coarse, whole);
        ASSERT_GT(d.covered, 9 * 20) << c.size;
        EXPECT_LE(d.mean, c.meanLevels) << c.size << ": " << d.beyond16 << " of " << d.covered << " beyond 16";
        EXPECT_LE(d.beyond16, int(c.beyondShare * d.covered)) << c.size << ", mean " << d.mean;
        if (c.meanLevels > 0) {
            EXPECT_GT(d.mean, 0.5) << c.size << ": drawn in a coarser mesh";
        }
    }
}

TEST_F(VerticesDrawing, SegmentsCoveredByTheSpheresOrWithoutLengthAreSkipped)
{
    // With points at size 6, a segment shorter than 4.8 lies inside the spheres.
    const VrVector3 points[] = {{-3, 0, 0}, {-3, 0, 0}, {-3, 4, 0}, {-3, 9, 0}};
    auto primitives = [&](uint32_t options, uint32_t n) {
        VrGLVertices vertices(0, 0, 0, options | ShapeDrawSurface, points, n, 6, 1);
        vertices.setVertices(points, n);
        return primitivesOf([&] { vertices.render(view); });
    };
    const GLuint sphere = primitives(VerticesPoints, 1);
    ASSERT_GT(sphere, 0u);
    EXPECT_EQ(primitives(VerticesPoints | VerticesLines, 1), sphere) << "one vertex: a sphere, no cylinder";
    const GLuint twoCylinders = primitives(VerticesLines, 4);
    EXPECT_GT(twoCylinders, 0u) << "the 4 and 5 long segments are drawn without spheres";
    EXPECT_EQ(primitives(VerticesLines, 2), 0u) << "coinciding ends have no cylinder";
    // Points and lines: only the segment of length 5 is longer than 4.8.
    EXPECT_EQ(primitives(VerticesPoints | VerticesLines, 4), 4 * sphere + twoCylinders / 2);
}

TEST_F(VerticesDrawing, PixelsShowThePointsAndTheStripInTheirGeneratedColours)
{
    // Three vertices on pixel centres along y = 32.5: points of 6 pixels, a strip 3 wide.
    auto scene = [](float px, float py) { return VrVector3(px / 8 - 4, py / 8 - 4, 0); };
    const VrVector3 points[] = {scene(16.5f, 32.5f), scene(32.5f, 32.5f), scene(48.5f, 32.5f)};
    VrGLVertices vertices(0, 0, 0, VerticesPoints | VerticesLines, points, 3, 6, 3);
    vertices.setColour({0.2f, 1.0f, 0.2f, 1.0f});
    vertices.setColourGenerator(&VrGLVertices::brighterColourGenerator, nullptr);
    clear(0, 0, 1);
    vertices.render(view);

    auto expectPixel = [&](int x, int y, std::vector<int> rgb, const char* what) {
        const std::vector<int> actual = pixel(x, y);
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(actual[c], rgb[c], 3) << what << " channel " << c;
    };
    expectPixel(4, 4, {0, 0, 255}, "background");
    expectPixel(16, 34, {0, 0, 0}, "the oldest point, black");
    expectPixel(32, 34, {25, 127, 25}, "the middle point");
    expectPixel(48, 34, {51, 255, 51}, "the newest point, the base colour");
    expectPixel(40, 32, {38, 191, 38}, "the strip halfway between the last two");
    expectPixel(24, 32, {12, 63, 12}, "the strip halfway between the first two");
    expectPixel(40, 36, {0, 0, 255}, "beside the strip");
}

// The same colours through a generator the set does not know, which it compiles into its lists
// as every set once did.
void listedRainbow(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view, uint32_t index,
                   void** context)
{
    VrGLVertices::rainbowColourGenerator(colour, vertices, view, index, context);
}
void listedDarker(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view, uint32_t index,
                  void** context)
{
    VrGLVertices::darkerColourGenerator(colour, vertices, view, index, context);
}
void listedBrighter(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view, uint32_t index,
                    void** context)
{
    VrGLVertices::brighterColourGenerator(colour, vertices, view, index, context);
}

TEST_F(VerticesDrawing, ArraysOfAGrowingAndTrimmedSetDrawWhatTheWholeListDrawsWithoutCompiling)
{
    // A spiral of points, renewed as the test program's tick renews its own: new ones at the end,
    // as many old ones dropped at the front.
    constexpr uint32_t Kept = 48, Added = 5;
    std::vector<VrVector3> all;
    for (uint32_t i = 0; i < Kept + 4 * Added; i++) {
        const float angle = float(i) * 0.4f, radius = 0.6f + float(i) * 0.045f;
        all.push_back({radius * std::cos(angle), radius * std::sin(angle), float(i % 7) * 0.1f - 0.3f});
    }
    struct Case {
        VrGLVertices::ColourGenerator known, listed;
        bool turbo;
    } cases[] = {
        {&VrGLVertices::rainbowColourGenerator, &listedRainbow, false},
        {&VrGLVertices::rainbowColourGenerator, &listedRainbow, true},
        {&VrGLVertices::darkerColourGenerator, &listedDarker, false},
        {&VrGLVertices::brighterColourGenerator, &listedBrighter, true},
    };
    for (const Case& c : cases) {
        std::vector<VrVector3> points(all.begin(), all.begin() + Kept);
        VrGLVertices arrays(0, 0, 0, VerticesPoints | VerticesLines, nullptr, 0, 3, 2);
        arrays.setColour({0.2f, 1.0f, 0.2f, 1.0f});
        arrays.setColourGenerator(c.known, nullptr);
        for (uint32_t tick = 0; tick < 4; tick++) {
            if (tick > 0) {
                points.erase(points.begin(), points.begin() + Added);
                points.insert(points.end(), all.begin() + Kept + (tick - 1) * Added,
                              all.begin() + Kept + tick * Added);
            }
            arrays.setVertices(points.data(), uint32_t(points.size()));
            arrays.markListsDirty();
            view.setTurbo(c.turbo);
            resetCompiles();
            clear(0, 0, 0);
            arrays.render(view);
            EXPECT_EQ(totalCompiles(), 0) << "tick " << tick;
            const std::vector<unsigned char> drawn = image(Size);

            VrGLVertices listed(0, 0, 0, VerticesPoints | VerticesLines, points.data(), uint32_t(points.size()), 3, 2);
            listed.setColour({0.2f, 1.0f, 0.2f, 1.0f});
            listed.setColourGenerator(c.listed, nullptr);
            clear(0, 0, 0);
            listed.render(view);
            const std::vector<unsigned char> whole = image(Size);
            EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](unsigned char b) { return b != 0; }), 300);
            EXPECT_TRUE(drawn == whole) << "tick " << tick << (c.turbo ? ", fast form" : "");
            // The listed rainbow lets go of its state at the last vertex, which the fast form skips.
            view.setTurbo(false);
            listed.render(view);
        }
    }
}

TEST_F(VerticesDrawing, ArraysFollowASetThatOutgrowsItsBufferShrinksAndChangesInPlace)
{
    // The counts step through appends inside the buffer's room, growth beyond it, a shrink to a
    // few points, and values changed in place at an unchanged count.
    std::vector<VrVector3> all;
    for (uint32_t i = 0; i < 400; i++) {
        const float angle = float(i) * 0.3f, radius = 0.4f + float(i) * 0.008f;
        all.push_back({radius * std::cos(angle), radius * std::sin(angle), float(i % 5) * 0.1f - 0.2f});
    }
    struct Step {
        uint32_t count;
        bool moveInPlace;
    };
    const Step steps[] = {{8, false}, {9, false}, {40, false}, {300, false}, {301, false},
                          {30, false}, {30, true}, {120, false}, {400, true}};
    struct Case {
        VrGLVertices::ColourGenerator known, listed;
    } cases[] = {
        {&VrGLVertices::rainbowColourGenerator, &listedRainbow},
        {&VrGLVertices::darkerColourGenerator, &listedDarker},
    };
    for (const Case& c : cases) {
        std::vector<VrVector3> points = all;
        VrGLVertices arrays(0, 0, 0, VerticesPoints | VerticesLines, nullptr, 0, 3, 2);
        arrays.setColour({1.0f, 0.6f, 0.2f, 1.0f});
        arrays.setColourGenerator(c.known, nullptr);
        for (const Step& step : steps) {
            if (step.moveInPlace)
                for (uint32_t i = 0; i < step.count; i += 3)
                    points[i] = points[i] * 0.8f;
            // The same array throughout, as the test program's data stays in place while it grows.
            if (arrays.vertexCount() != step.count)
                arrays.setVertices(points.data(), step.count);
            arrays.markListsDirty();
            resetCompiles();
            clear(0, 0, 0);
            arrays.render(view);
            EXPECT_EQ(totalCompiles(), 0) << step.count << " points";
            const std::vector<unsigned char> drawn = image(Size);

            VrGLVertices listed(0, 0, 0, VerticesPoints | VerticesLines, points.data(), step.count, 3, 2);
            listed.setColour({1.0f, 0.6f, 0.2f, 1.0f});
            listed.setColourGenerator(c.listed, nullptr);
            clear(0, 0, 0);
            listed.render(view);
            const std::vector<unsigned char> whole = image(Size);
            EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](unsigned char b) { return b != 0; }), 100);
            EXPECT_TRUE(drawn == whole) << step.count << " points" << (step.moveInPlace ? ", moved in place" : "");
        }
    }
}

TEST_F(VerticesDrawing, ArraysAreMadeAnewInAnotherContextAndTheirBufferDiesInItsOwn)
{
    std::unique_ptr<VrGLContext> otherContext = platform->createGLContext(config, nullptr);
    std::unique_ptr<VrGLOffscreen> otherSurface = platform->createGLOffscreen(config, Size, Size);
    TestSceneView otherView;
    const VrVector3 points[] = {{-2, 0, 0}, {2, 0, 0}};
    auto* moving = new VrGLVertices(0, 0, 0, VerticesPoints, points, 2, 4, 1);
    moving->setColour({1, 0, 0, 1});
    moving->setColourGenerator(&VrGLVertices::brighterColourGenerator, nullptr);
    moving->render(view);
    EXPECT_EQ(moving->listBase(), 0u) << "drawn from its buffer";
    EXPECT_FALSE(view.listSpace()->hasReleased());

    ASSERT_TRUE(otherContext->makeCurrent(*otherSurface));
    setUpDrawing();
    clear(0, 0, 0);
    moving->render(otherView);
    EXPECT_EQ(pixel(16, 32), (std::vector<int>{0, 0, 0})) << "the first point, black";
    EXPECT_EQ(pixel(48, 32), (std::vector<int>{255, 0, 0})) << "the last point, in the base colour";
    delete moving;
    EXPECT_TRUE(otherView.listSpace()->hasReleased());
    otherView.listSpace()->deleteReleased();
    EXPECT_FALSE(otherView.listSpace()->hasReleased());
    otherContext->release();

    // The buffer of the first context went back to its own space on the move.
    ASSERT_TRUE(context->makeCurrent(*surface));
    EXPECT_TRUE(view.listSpace()->hasReleased());
    view.listSpace()->deleteReleased();
    EXPECT_FALSE(view.listSpace()->hasReleased());
}

TEST_F(VerticesDrawing, APlainShapeDrawsNothingInTheFastFormButRestoresTheState)
{
    VrGLShape shape(1, 2, 3, ShapeDrawSurface | ShapeDrawLines | ShapeFlatShading);
    view.setTurbo(true);
    GLint depthBefore = 0, depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    const Feedback fed = capture([&] { shape.render(view); });
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_TRUE(fed.points.empty() && fed.lineEnds.empty() && fed.polygonCorners.empty());
    EXPECT_EQ(depthAfter, depthBefore);

    // The slow form changes polygon mode and lighting and gives them back.
    view.setTurbo(false);
    shape.render(view);
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
}

TEST_F(VerticesDrawing, AnEmptySetCompilesAnEmptyList)
{
    VrGLVertices vertices;
    vertices.setVertices(nullptr, 0);
    const Feedback fed = capture([&] { vertices.render(view); });
    EXPECT_EQ(totalCompiles(), 3) << "the solid form, its sphere and its cylinder";
    EXPECT_TRUE(fed.points.empty() && fed.polygonCorners.empty());
}

TEST(ShapeDragging, AShapeFollowsThePointerInTheScreenPlane)
{
    TestSceneView view;
    VrGLShape shape(1, 1, -2, 0);
    EXPECT_TRUE(shape.dragBy(view, 10, 10, 20, 30));
    EXPECT_EQ(shape.position(), VrVector3(2, -1, -2));
    VrGLObject marker;
    EXPECT_FALSE(marker.dragBy(view, 0, 0, 5, 5));
}

}  // namespace

namespace {

// A view that lets the given number of chunks through, then asks the drawing to stop.
class YieldingView : public TestSceneView {
public:
    bool yieldsToInput() override { return chunksLeft-- <= 0; }
    int chunksLeft = 0;
};

} // namespace

TEST_F(VerticesDrawing, ALargeLitSetRecompilesOnlyTheChunksThatChangedAndDrawsWhatTheWholeListDraws)
{
    constexpr uint32_t Chunk = VrGLVertices::ChunkVertices;
    constexpr uint32_t Start = 2 * Chunk + 100, Added = 1000;
    std::vector<VrVector3> all;
    for (uint32_t i = 0; i < Start + 3 * Added; i++) {
        const float angle = float(i) * 0.013f, radius = 0.4f + float(i % 977) * 0.0035f;
        all.push_back({radius * std::cos(angle), radius * std::sin(angle), float(i % 11) * 0.05f - 0.25f});
    }
    constexpr uint32_t Options = VerticesPoints | VerticesLines | ShapeDrawSurface | ShapeSmoothShading;
    VrGLVertices chunked(0, 0, 0, Options, nullptr, 0, 0.15f, 0.05f);
    chunked.setColourGenerator(&VrGLVertices::rainbowColourGenerator, nullptr);
    std::vector<VrVector3> points(all.begin(), all.begin() + Start);
    // Growing twice, then trimmed at the front as the test program trims at its maximum.
    struct Tick {
        bool trim;
        int compiles;
    } ticks[] = {{false, 6}, {false, 2}, {false, 2}, {true, 6}};
    uint32_t next = Start;
    for (size_t t = 0; t < std::size(ticks); t++) {
        if (t > 0) {
            if (ticks[t].trim)
                points.erase(points.begin(), points.begin() + Added);
            points.insert(points.end(), all.begin() + next, all.begin() + next + Added);
            next += Added;
        }
        chunked.setVertices(points.data(), uint32_t(points.size()));
        clear(0, 0, 0);
        resetCompiles();
        chunked.render(view);
        // The sphere and the cylinder are compiled at the first drawing as well.
        EXPECT_EQ(totalCompiles(), ticks[t].compiles + (t == 0 ? 2 : 0)) << "tick " << t;
        const std::vector<unsigned char> drawn = image(Size);

        VrGLVertices listed(0, 0, 0, Options, points.data(), uint32_t(points.size()), 0.15f, 0.05f);
        listed.setColourGenerator(&listedRainbow, nullptr);
        clear(0, 0, 0);
        listed.render(view);
        const std::vector<unsigned char> whole = image(Size);
        EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](unsigned char b) { return b != 0; }), 3000);
        EXPECT_TRUE(drawn == whole) << "tick " << t;
        // The cylinders' pass stops before the last vertex, where the rainbow lets its state go.
        VrFloatColour unused;
        void* state = listed.generatorContext();
        VrGLVertices::rainbowColourGenerator(unused, listed, view, listed.vertexCount() - 1, &state);
    }

    // A frame that yields after three runs of spheres has compiled the one of them that grew; the
    // next frame compiles the new run and the two runs of cylinders that changed.
    YieldingView yielding;
    yielding.shareListsWith(view);
    points.insert(points.end(), all.begin(), all.begin() + Chunk);
    chunked.setVertices(points.data(), uint32_t(points.size()));
    resetCompiles();
    yielding.chunksLeft = 3;
    chunked.render(yielding);
    EXPECT_EQ(totalCompiles(), 1);
    resetCompiles();
    chunked.render(view);
    EXPECT_EQ(totalCompiles(), 3);

    // Shrunk below a chunk, the set draws from its one list and gives the chunks' names back:
    // four runs of spheres and four of cylinders, deleted at the drawing after.
    auto listsAlive = [] {
        int alive = 0;
        for (GLuint name = 1; name < 4096; name++)
            alive += glIsList(name) ? 1 : 0;
        return alive;
    };
    const int before = listsAlive();
    chunked.setVertices(points.data(), 1000);
    chunked.render(view);
    chunked.render(view);
    EXPECT_EQ(listsAlive(), before - 8);
}
