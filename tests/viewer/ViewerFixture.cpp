// The viewer tests' fixture over the GUI fixture: XTest input on a real X server and the
// reference formulas.
#include "ViewerFixture.h"

#include "platform/VrPlatform.h"

#include <algorithm>
#include <cmath>

// fontconfig keeps part of its configuration for good, and Mesa's software driver keeps the
// selection state it allocates past the destruction of the context: their blocks, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

std::vector<VrVector3> lorenzPoints(size_t n)
{
    const double sigma = 28.0, rho = 46.92, beta = 4.0, step = 0.005;
    double x = 0.1, y = 0.0, z = 0.0;
    std::vector<VrVector3> points;
    for (size_t i = 0; i < n; i++) {
        double ny = y + step * (x * (rho - z) - y);
        double nz = z + step * (x * y - z * beta);
        double nx = x + (y - x) * sigma * step;
        x = nx;
        y = ny;
        z = nz;
        points.push_back({float(x * 4), float(y * 4), float(z * 4)});
    }
    return points;
}

VrVector3 expectedTrackballPoint(int width, int height, int x, int y)
{
    double s = std::min(width, height);
    double px = 2.0 * (x - width / 2.0) / s, py = 2.0 * (height / 2.0 - y) / s;
    double d = px * px + py * py, pz = 0.0;
    if (d < 0.75)
        pz = std::sqrt(1.0 - d);
    else if (d < 3.0)
        pz = 1.0 - std::sqrt(std::max(0.0, 1.0 - std::pow(1.7320508 - std::sqrt(d), 2)));
    double length = std::sqrt(px * px + py * py + pz * pz);
    return {float(px / length), float(py / length), float(pz / length)};
}

VrRotation expectedTrackballTurn(int width, int height, int fromX, int fromY, int toX, int toY)
{
    VrVector3 a = expectedTrackballPoint(width, height, fromX, fromY);
    VrVector3 b = expectedTrackballPoint(width, height, toX, toY);
    double c = std::sqrt(2.0 * (1.0 + a.dot(b)));
    VrVector3 axis = a.cross(b);
    return {float(axis.x / c), float(axis.y / c), float(axis.z / c), float(c / 2)};
}

void ViewerTest::SetUp()
{
    VrGuiTest::SetUp();
    if (HasFatalFailure())
        return;
    visual = std::make_unique<VrGLVisual>(app.get(), VisualDoubleBuffer);
    shell = new VrTopWindow(app.get(), "Viewer", nullptr, nullptr, DecorAll, 40, 40, ViewerWidth, ViewerHeight);
    // Placed where the test puts it, at the size it gives.
    viewer = new VrGLViewer(shell, visual.get(), nullptr, 0, 0x33C, 0, 0, ViewerWidth, ViewerHeight);
}

void ViewerTest::TearDown()
{
    if (peer.display())
        peer.releaseAll();
    if (app)
        pump(10);
    shell = nullptr;
    viewer = nullptr;
    // The visual outlives the windows that were made on it.
    app.reset();
    visual.reset();
    VrGuiTest::TearDown();
}

void ViewerTest::realize()
{
    shell->create();
    shell->show();
    ASSERT_TRUE(pumpUntil([&] {
        return viewer->id() && serverView(viewer).viewable && viewer->getViewport().width == ViewerWidth &&
               viewer->getViewport().height == ViewerHeight;
    })) << "the viewer never became viewable at its size";
    peer.focus(shell->id());
    pump(60);
}

void ViewerTest::moveTo(int x, int y)
{
    app->platform()->sync();
    peer.movePointerIn(viewer->id(), x, y);
    pump();
}

void ViewerTest::button(unsigned number, bool press)
{
    peer.button(number, press);
    pump();
}

void ViewerTest::key(uint32_t symbol, bool press)
{
    ASSERT_NO_FATAL_FAILURE(peer.key(symbol, press));
    pump();
}
