// The colour generators of vertex sets, called as a drawing calls them: the ratio generators
// run from the base colour to black or back, the rainbow wanders and frees its state at the end.
#include "SceneTestSupport.h"

#include "VrGLVertices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<VrFloatColour> coloursOf(VrGLVertices::ColourGenerator generator, uint32_t n, const VrFloatColour& base,
                                     void** context)
{
    std::vector<VrVector3> points(n);
    VrGLVertices vertices(0, 0, 0, VerticesPoints, points.data(), n, 4, 1);
    TestSceneView view;
    std::vector<VrFloatColour> colours;
    for (uint32_t i = 0; i < n; i++) {
        VrFloatColour colour = base;
        generator(colour, vertices, view, i, context);
        colours.push_back(colour);
    }
    return colours;
}

void expectColour(const VrFloatColour& actual, const VrFloatColour& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-6f);
    EXPECT_NEAR(actual.green, expected.green, 1e-6f);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-6f);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-6f);
}

TEST(ColourGenerators, RatioGeneratorsRunBetweenTheBaseColourAndBlack)
{
    const VrFloatColour base(0.2f, 1.0f, 0.2f, 0.5f);
    void* context = nullptr;
    struct Case {
        VrGLVertices::ColourGenerator generator;
        std::vector<VrFloatColour> expected;
    } cases[] = {
        {&VrGLVertices::darkerColourGenerator, {{0.2f, 1, 0.2f, 0.5f}, {0.1f, 0.5f, 0.1f, 0.5f}, {0, 0, 0, 0.5f}}},
        // The oldest point black, the newest the base colour.
        {&VrGLVertices::brighterColourGenerator, {{0, 0, 0, 0.5f}, {0.1f, 0.5f, 0.1f, 0.5f}, {0.2f, 1, 0.2f, 0.5f}}},
    };
    for (const Case& c : cases) {
        std::vector<VrFloatColour> colours = coloursOf(c.generator, 3, base, &context);
        for (size_t i = 0; i < colours.size(); i++)
            expectColour(colours[i], c.expected[i]);
        // A lone vertex has no ratio to take: it keeps the base colour, not 0 / 0.
        expectColour(coloursOf(c.generator, 1, base, &context)[0], base);
    }
    EXPECT_EQ(context, nullptr);

    const std::vector<VrFloatColour> brighter =
        coloursOf(&VrGLVertices::brighterColourGenerator, 2000, {0.2f, 1.0f, 0.2f, 1.0f}, &context);
    expectColour(brighter.front(), {0, 0, 0, 1});
    expectColour(brighter.back(), {0.2f, 1.0f, 0.2f, 1.0f});
}

TEST(ColourGenerators, RainbowWandersFromWhiteAndFreesItsStateAtTheLastVertex)
{
    void* context = nullptr;
    std::vector<VrFloatColour> colours =
        coloursOf(&VrGLVertices::rainbowColourGenerator, 600, {0.3f, 0.3f, 0.3f, 0.3f}, &context);
    expectColour(colours[0], {0.998f, 0.997f, 0.999f, 1});
    expectColour(colours[1], {0.996f, 0.994f, 0.998f, 1});
    expectColour(colours[2], {0.994f, 0.991f, 0.997f, 1});
    EXPECT_EQ(context, nullptr);
    // Green turns back up once it falls below 0.05 (after about 317 steps).
    bool turned = false;
    for (size_t i = 1; i < colours.size(); i++) {
        EXPECT_GE(colours[i].green, 0.05f - 0.003f - 1e-5f);
        turned = turned || colours[i].green > colours[i - 1].green;
    }
    EXPECT_TRUE(turned);
}

TEST(ColourGenerators, AVertexSetReleasesRainbowStateLeftByAShortenedPass)
{
    // Drawing with a stride ends a pass before the last index, so the state outlives the pass;
    // replacing the generator and destroying the set must free it (the leak checker watches).
    std::vector<VrVector3> points(10);
    auto* vertices = new VrGLVertices(0, 0, 0, VerticesPoints, points.data(), 10, 4, 1);
    TestSceneView view;
    vertices->setColourGenerator(&VrGLVertices::rainbowColourGenerator, nullptr);
    VrFloatColour colour;
    void* state = vertices->generatorContext();
    VrGLVertices::rainbowColourGenerator(colour, *vertices, view, 0, &state);
    ASSERT_NE(state, nullptr);
    vertices->setColourGenerator(&VrGLVertices::rainbowColourGenerator, state);
    vertices->setColourGenerator(vertices->colourGenerator(), vertices->generatorContext());
    EXPECT_EQ(vertices->generatorContext(), state) << "setting it again keeps the state alive";
    VrGLVertices::rainbowColourGenerator(colour, *vertices, view, 1, &state);
    vertices->setColourGenerator(&VrGLVertices::darkerColourGenerator, nullptr);
    EXPECT_EQ(vertices->generatorContext(), nullptr);

    state = nullptr;
    VrGLVertices::rainbowColourGenerator(colour, *vertices, view, 0, &state);
    vertices->setColourGenerator(&VrGLVertices::rainbowColourGenerator, state);
    delete vertices;
}

}  // namespace
