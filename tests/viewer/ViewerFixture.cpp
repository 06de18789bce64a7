// The viewer tests' fixture: a real X server, XTest input and the reference formulas.
#include "ViewerFixture.h"

#include "platform/VrPlatform.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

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
    watchdog = std::make_unique<VrTestWatchdog>(90);
    char pattern[] = "/tmp/vrviewer.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDirectory = pattern;
    setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
    peer = XOpenDisplay(nullptr);
    ASSERT_NE(peer, nullptr) << "the viewer tests need an X server (DISPLAY)";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(peer, &event, &error, &major, &minor));
    app = std::make_unique<VrApp>("viewertest", "Corvane");
    static char name[] = "viewertest";
    char* argv[] = {name, nullptr};
    int argc = 1;
    app->init(argc, argv);
    app->create();
    visual = std::make_unique<VrGLVisual>(app.get(), VisualDoubleBuffer);
    shell = new VrTopWindow(app.get(), "Viewer", nullptr, nullptr, DecorAll, 40, 40, ViewerWidth, ViewerHeight);
    // Placed where the test puts it, at the size it gives.
    viewer = new VrGLViewer(shell, visual.get(), nullptr, 0, 0x33C, 0, 0, ViewerWidth, ViewerHeight);
}

void ViewerTest::TearDown()
{
    if (peer) {
        for (unsigned number = 1; number <= 3; number++)
            XTestFakeButtonEvent(peer, number, False, CurrentTime);
        XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, 0xFFE1), False, CurrentTime);
        XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, 0xFFE3), False, CurrentTime);
        XSync(peer, False);
    }
    if (app)
        pump(10);
    shell = nullptr;
    viewer = nullptr;
    app.reset();
    visual.reset();
    if (peer)
        XCloseDisplay(peer);
    peer = nullptr;
    std::filesystem::remove_all(configDirectory);
    watchdog.reset();
}

void ViewerTest::realize()
{
    shell->create();
    shell->show();
    ASSERT_TRUE(pumpUntil([&] {
        app->platform()->sync();
        XWindowAttributes attributes{};
        return viewer->id() && XGetWindowAttributes(peer, Window(viewer->id()), &attributes) &&
               attributes.map_state == IsViewable && viewer->getViewport().width == ViewerWidth &&
               viewer->getViewport().height == ViewerHeight;
    })) << "the viewer never became viewable at its size";
    XSetInputFocus(peer, Window(shell->id()), RevertToParent, CurrentTime);
    XSync(peer, False);
    pump(60);
}

void ViewerTest::pump(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    app->runPending();
}

bool ViewerTest::pumpUntil(const std::function<bool()>& condition, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ViewerTest::moveTo(int x, int y)
{
    app->platform()->sync();
    int rootX = 0, rootY = 0;
    Window child = None;
    XTranslateCoordinates(peer, Window(viewer->id()), DefaultRootWindow(peer), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(peer, -1, rootX, rootY, CurrentTime);
    XSync(peer, False);
    pump();
}

void ViewerTest::button(unsigned number, bool press)
{
    XTestFakeButtonEvent(peer, number, press, CurrentTime);
    XSync(peer, False);
    pump();
}

void ViewerTest::key(unsigned long keysym, bool press)
{
    KeyCode code = XKeysymToKeycode(peer, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(peer, code, press, CurrentTime);
    XSync(peer, False);
    pump();
}
