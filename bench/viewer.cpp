// Frame time of a shown VrGLViewer drawing the test program's attractor the fancy way (lit spheres
// joined by cylinders, under fog) and the quick way (points joined by a line strip), against a
// plain GLX program drawing the same scene as its author would write it: one display list of GLU
// spheres and cylinders, or of points and a line strip, in rainbow colours, in the test program's
// 600 x 560 viewport. Every frame of either side ends on the server: the reference swaps, calls
// glFinish and makes a round trip; the viewer paints (which swaps) and makes a round trip. The
// sides take turns round by round; prints the median frame times and the median of the rounds'
// ratios (above 1: the viewer is slower). "bench_viewer --full" adds the fancy form at 1,000,000.
#include "VrApp.h"
#include "VrGL.h"
#include "VrGLVertices.h"
#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrProcess.h"
#include "VrTopWindow.h"
#include "platform/VrPlatform.h"
#include "reference/LorenzPoints.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The test program's quick viewer when only it is shown.
constexpr int Width = 600;
constexpr int Height = 560;
// The test program's graphs: spheres and cylinders of 6 and 3 pixels.
constexpr float PointSize = 6.0f;
constexpr float LineWidth = 3.0f;
constexpr int Rounds = 5;
// A round of one side lasts at least this long and this many frames, after one that compiles.
constexpr double RoundSeconds = 0.3;
constexpr int RoundFrames = 2;

struct Form {
    const char* name;
    bool fancy;
};

// Milliseconds per frame over one round of the frame function.
double msPerFrame(const std::function<void()>& frame)
{
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    while (frames < RoundFrames || elapsed < RoundSeconds) {
        frame();
        frames++;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return elapsed * 1000.0 / frames;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The reference: a bare GLX window and context, and the whole scene in one display list.
class Reference {
public:
    bool open()
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, 24, None};
        XVisualInfo* info = glXChooseVisual(display, DefaultScreen(display), attributes);
        if (!info)
            return false;
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(display, DefaultRootWindow(display), info->visual, AllocNone);
        window = XCreateWindow(display, DefaultRootWindow(display), 660, 40, Width, Height, 0, info->depth,
                               InputOutput, info->visual, CWColormap, &set);
        context = glXCreateContext(display, info, nullptr, True);
        XFree(info);
        XMapWindow(display, window);
        XSync(display, False);
        return context && glXMakeCurrent(display, window, context);
    }

    ~Reference()
    {
        if (!display)
            return;
        // The context is detached before it is destroyed, since GLX puts off destroying a current
        // one, and the display closes last because the other calls need it.
        if (context) {
            glXMakeCurrent(display, None, nullptr);
            glXDestroyContext(display, context);
        }
        if (window)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    // The viewer's frames make its own context current on this thread; the reference's rounds
    // start by taking theirs back, as the program alone would never need to.
    void makeCurrent() { glXMakeCurrent(display, window, context); }

    void compile(const Form& form, const std::vector<LorenzPoint>& points)
    {
        makeCurrent();
        if (list)
            glDeleteLists(list, 1);
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        if (form.fancy) {
            GLUquadric* quadric = gluNewQuadric();
            for (const LorenzPoint& p : points) {
                glColor3f(p.r, p.g, p.b);
                glPushMatrix();
                glTranslatef(p.x, p.y, p.z);
                gluSphere(quadric, PointSize * 0.5, 12, 12);
                glPopMatrix();
            }
            for (size_t i = 0; i + 1 < points.size(); i++)
                cylinder(quadric, points[i], points[i + 1]);
            gluDeleteQuadric(quadric);
        } else {
            glPointSize(PointSize);
            glBegin(GL_POINTS);
            for (const LorenzPoint& p : points) {
                glColor3f(p.r, p.g, p.b);
                glVertex3f(p.x, p.y, p.z);
            }
            glEnd();
            glLineWidth(LineWidth);
            glBegin(GL_LINE_STRIP);
            for (const LorenzPoint& p : points) {
                glColor3f(p.r, p.g, p.b);
                glVertex3f(p.x, p.y, p.z);
            }
            glEnd();
        }
        glEndList();
    }

    // One frame with the viewer's camera, so that both sides draw the same picture.
    void frame(const Form& form, const VrGLViewer& viewer)
    {
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const VrGLViewport& v = viewer.getViewport();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(v.left, v.right, v.bottom, v.top, v.hither, v.yon);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(viewer.getTransform().m);
        if (form.fancy) {
            const float white[4] = {1, 1, 1, 1};
            glLightfv(GL_LIGHT0, GL_SPECULAR, white);
            glEnable(GL_LIGHT0);
            glEnable(GL_LIGHTING);
            glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
            glEnable(GL_COLOR_MATERIAL);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
            glEnable(GL_FOG);
            const float black[4] = {0, 0, 0, 1};
            glFogfv(GL_FOG_COLOR, black);
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, float(viewer.getEyeDistance() - viewer.getDiameter() * 0.5));
            glFogf(GL_FOG_END, float(viewer.getEyeDistance() + viewer.getDiameter()));
            glShadeModel(GL_SMOOTH);
        } else {
            glDisable(GL_LIGHTING);
            glDisable(GL_FOG);
        }
        glCallList(list);
        glXSwapBuffers(display, window);
        glFinish();
        XSync(display, False);
    }

private:
    // A cylinder along the segment: the quadric's +z axis turned onto it about their cross product.
    static void cylinder(GLUquadric* quadric, const LorenzPoint& from, const LorenzPoint& to)
    {
        const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length <= 0.0f)
            return;
        glColor3f(from.r, from.g, from.b);
        glPushMatrix();
        glTranslatef(from.x, from.y, from.z);
        const float angle = std::acos(std::clamp(dz / length, -1.0f, 1.0f)) * 57.29578f;
        if (dx != 0.0f || dy != 0.0f)
            glRotatef(angle, -dy, dx, 0.0f);
        else if (dz < 0.0f)
            glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
        gluCylinder(quadric, LineWidth * 0.5, LineWidth * 0.5, length, 8, 8);
        glPopMatrix();
    }

    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    GLuint list = 0;
};

// Stands in for the application's main loop: it handles waiting events for the given time,
// sleeping briefly between passes to spare the processor.
void pump(VrApp& app, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        app.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    VrProcess process(argc, argv);
    VrApp app("viewerbench", "Corvane");
    app.init(argc, argv);
    if (!app.isDisplayOpen()) {
        std::fprintf(stderr, "bench_viewer: no X display\n");
        return 1;
    }
    app.create();
    VrGLVisual visual(&app, VisualDoubleBuffer);
    auto* shell = new VrTopWindow(&app, "Viewer bench", nullptr, nullptr, DecorAll, 40, 40, Width, Height);
    auto* viewer = new VrGLViewer(shell, &visual, nullptr, 0, LayoutFillX | LayoutFillY, 0, 0, Width, Height);
    viewer->setBackground({0, 0, 0, 1}, 2);
    shell->create();
    shell->show();
    pump(app, 300);

    Reference reference;
    if (!reference.open()) {
        std::fprintf(stderr, "bench_viewer: no GLX window for the reference\n");
        return 1;
    }

    const Form forms[] = {{"fancy", true}, {"quick", false}};
    std::printf("%-6s %8s %12s %14s %8s\n", "form", "points", "viewer ms", "reference ms", "ratio");
    for (size_t count : {size_t(2000), size_t(100000), size_t(1000000)}) {
        const std::vector<LorenzPoint> colouredPoints = lorenzPoints(int(count));
        std::vector<VrVector3> points;
        for (const LorenzPoint& p : colouredPoints)
            points.push_back({p.x, p.y, p.z});
        for (const Form& form : forms) {
            if (form.fancy && count > 100000 && !full)
                continue;
            uint32_t options = VerticesPoints | VerticesLines;
            if (form.fancy)
                options |= ShapeDrawSurface | ShapeSmoothShading;
            VrGLVertices graph(0, 0, 0, options, points.data(), uint32_t(points.size()), PointSize, LineWidth);
            graph.setColourGenerator(&VrGLVertices::rainbowColourGenerator, nullptr);
            viewer->setOptions(uint32_t(LayoutFillX | LayoutFillY) | (form.fancy ? uint32_t(ViewerFog) : 0u));
            viewer->setScene(&graph);
            viewer->fitToBox(graph.boundingBox());
            pump(app, 50);
            auto viewerFrame = [&] {
                viewer->handle(viewer, vrSelector(MsgPaint, 0), nullptr);
                app.platform()->sync();
            };
            reference.compile(form, colouredPoints);
            auto referenceFrame = [&] { reference.frame(form, *viewer); };
            // The first frame of each side compiles its lists.
            viewerFrame();
            reference.makeCurrent();
            referenceFrame();
            std::vector<double> viewerMs, referenceMs, ratios;
            for (int round = 0; round < Rounds; round++) {
                viewerMs.push_back(msPerFrame(viewerFrame));
                reference.makeCurrent();
                referenceMs.push_back(msPerFrame(referenceFrame));
                ratios.push_back(viewerMs.back() / referenceMs.back());
            }
            std::printf("%-6s %8zu %12.2f %14.2f %8.3f\n", form.name, count, median(viewerMs), median(referenceMs),
                        median(ratios));
            std::fflush(stdout);
            viewer->setScene(nullptr);
            pump(app, 20);
        }
    }
    delete shell;
    return 0;
}
