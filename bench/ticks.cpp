// One tick of the test program at a million points, as the quick viewer sees it: a thousand new
// points at the end of the array, as many dropped at the front, then a frame. VrGLVertices
// coloured by the rainbow draws from the array with its colour table; the reference is the same
// set coloured through a generator the set does not know, which recompiles the whole display list
// at every tick as every set once did. Then the same for the lit solid form the fancy viewer
// draws, whose chunk lists are compiled again only where the spheres changed: once while the set
// grows (new points at the end only) and once at its maximum (trimmed at the front, which moves
// every point to another index and so to another colour). Prints the medians of both and their
// ratios, measured in turns on one off-screen context of the X server in DISPLAY.
// Usage: bench_ticks [points (1000000)] [added per tick (1000)] [solid points (200000)]
#include "VrGLSceneView.h"
#include "VrGLVertices.h"
#include "OffscreenGL.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int Rounds = 9;

class BenchView : public VrGLSceneView {
public:
    float eyeDepthOf(const VrVector3& world) const override { return world.z; }
    VrVector3 screenToEye(int32_t x, int32_t y, float z) const override { return {float(x), float(y), z}; }
    VrVector3 eyeToWorld(const VrVector3& eye) const override { return eye; }
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    bool droppedColour(uint16_t (&)[4]) override { return false; }
};

// The test program's generator: the same constants, steps and scale.
class Lorenz {
public:
    VrVector3 next()
    {
        const double ny = y + 0.005 * (x * (46.92 - z) - y);
        const double nz = z + 0.005 * (x * y - z * 4.0);
        const double nx = x + (y - x) * 28.0 * 0.005;
        x = nx, y = ny, z = nz;
        return {float(x * 4), float(y * 4), float(z * 4)};
    }

private:
    double x = 0.1, y = 0, z = 0;
};

void listedRainbow(VrFloatColour& colour, const VrGLVertices& vertices, VrGLSceneView& view, uint32_t index,
                   void** context)
{
    VrGLVertices::rainbowColourGenerator(colour, vertices, view, index, context);
}

// A point set and its vertex object, renewed as the tick renews the program's points.
class Series {
public:
    Series(uint32_t count, VrGLVertices::ColourGenerator generator, uint32_t solid = 0)
        : vertices(0, 0, 0, VerticesPoints | VerticesLines | solid, nullptr, 0, 6, 3)
    {
        for (uint32_t i = 0; i < count; i++)
            points.push_back(lorenz.next());
        vertices.setColour({0.2f, 1.0f, 0.2f, 1.0f});
        vertices.setColourGenerator(generator, nullptr);
        vertices.setVertices(points.data(), count);
    }
    void tick(uint32_t added)
    {
        const size_t kept = points.size();
        for (uint32_t i = 0; i < added; i++)
            points.push_back(lorenz.next());
        std::memmove(points.data(), points.data() + added, kept * sizeof(VrVector3));
        points.resize(kept);
        vertices.setVertices(points.data(), uint32_t(kept));
        vertices.markListsDirty();
    }
    void grow(uint32_t added)
    {
        for (uint32_t i = 0; i < added; i++)
            points.push_back(lorenz.next());
        vertices.setVertices(points.data(), uint32_t(points.size()));
    }
    void draw(VrGLSceneView& view)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        vertices.render(view);
        glFinish();
    }

private:
    Lorenz lorenz;
    std::vector<VrVector3> points;
    VrGLVertices vertices;
};

double milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printRow(const char* what, double ours, double reference)
{
    std::printf("%-34s %10.2fms %12.2fms %8.3f\n", what, ours, reference, ours / std::max(reference, 1e-9));
}

// The lit solid form: ticks that grow the set or trim it, against the one list compiled whole.
void benchSolid(BenchView& view, uint32_t count, uint32_t added, bool trimmed)
{
    constexpr int SolidRounds = 5;
    constexpr uint32_t Solid = ShapeDrawSurface | ShapeSmoothShading;
    Series chunked(count, &VrGLVertices::rainbowColourGenerator, Solid);
    Series listed(count, &listedRainbow, Solid);
    chunked.draw(view);
    listed.draw(view);
    std::vector<double> chunkedTick, listedTick, chunkedFrame, listedFrame;
    for (int round = 0; round < SolidRounds; round++) {
        chunkedTick.push_back(milliseconds([&] {
            trimmed ? chunked.tick(added) : chunked.grow(added);
            chunked.draw(view);
        }));
        listedTick.push_back(milliseconds([&] {
            trimmed ? listed.tick(added) : listed.grow(added);
            listed.draw(view);
        }));
        chunkedFrame.push_back(milliseconds([&] { chunked.draw(view); }));
        listedFrame.push_back(milliseconds([&] { listed.draw(view); }));
    }
    const double tickOurs = median(chunkedTick), tickReference = median(listedTick);
    const double frameOurs = median(chunkedFrame), frameReference = median(listedFrame);
    std::printf("\n%u points, %u added per tick (lit solid form, rainbow colours, %s), medians of %d\n", count,
                added, trimmed ? "trimmed at the front" : "growing", SolidRounds);
    std::printf("%-34s %12s %14s %8s\n", "", "chunk lists", "whole compile", "ratio");
    printRow("tick: new points and a frame", tickOurs, tickReference);
    printRow("frame of unchanged points", frameOurs, frameReference);
    printRow("update: tick less frame", std::max(0.0, tickOurs - frameOurs), std::max(1e-9, tickReference - frameReference));
}

}  // namespace

int main(int argc, char** argv)
{
    const uint32_t count = argc > 1 ? uint32_t(std::atol(argv[1])) : 1000000;
    const uint32_t added = argc > 2 ? uint32_t(std::atol(argv[2])) : 1000;
    const uint32_t solidCount = argc > 3 ? uint32_t(std::atol(argv[3])) : 200000;
    OffscreenGL gl;
    if (!gl.open("bench_ticks", 400, 300))
        return 1;
    glViewport(0, 0, 400, 300);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-240, 240, -180, 180, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    // The fancy viewer's light: one fixed to the eye.
    glEnable(GL_LIGHT0);

    BenchView view;
    {
        Series arrays(count, &VrGLVertices::rainbowColourGenerator);
        Series listed(count, &listedRainbow);
        // The first frames make the colour table and the first whole list.
        arrays.draw(view);
        listed.draw(view);
        std::vector<double> arraysTick, listedTick, arraysFrame, listedFrame;
        for (int round = 0; round < Rounds; round++) {
            arraysTick.push_back(milliseconds([&] {
                arrays.tick(added);
                arrays.draw(view);
            }));
            listedTick.push_back(milliseconds([&] {
                listed.tick(added);
                listed.draw(view);
            }));
            arraysFrame.push_back(milliseconds([&] { arrays.draw(view); }));
            listedFrame.push_back(milliseconds([&] { listed.draw(view); }));
        }
        const double tickOurs = median(arraysTick), tickReference = median(listedTick);
        const double frameOurs = median(arraysFrame), frameReference = median(listedFrame);
        const double updateOurs = std::max(0.0, tickOurs - frameOurs);
        const double updateReference = std::max(1e-9, tickReference - frameReference);
        std::printf("%u points, %u added per tick (plain form, rainbow colours), medians of %d\n", count, added,
                    Rounds);
        std::printf("%-34s %12s %14s %8s\n", "", "VrGLVertices", "whole compile", "ratio");
        std::printf("%-34s %10.2fms %12.2fms %8.3f\n", "tick: new points and a frame", tickOurs, tickReference,
                    tickOurs / tickReference);
        std::printf("%-34s %10.2fms %12.2fms %8.3f\n", "frame of unchanged points", frameOurs, frameReference,
                    frameOurs / frameReference);
        std::printf("%-34s %10.2fms %12.2fms %8.3f\n", "update: tick less frame", updateOurs, updateReference,
                    updateOurs / updateReference);
    }
    benchSolid(view, solidCount, added, false);
    benchSolid(view, solidCount, added, true);
    gl.context->release();
    return 0;
}
