// Frames per second of a shown VrGLViewer drawing the attractor the fancy way (lit spheres joined
// by cylinders, under fog) and the quick way (points joined by a line strip), with 2,000 and with
// 100,000 points, against a minimal GLX program that draws the same geometry from a display list
// with the same GL state in a window of the same size. Prints both rates and their ratio (below
// 1: the viewer is slower).
#include "VrApp.h"
#include "VrGL.h"
#include "VrGLVertices.h"
#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrProcess.h"
#include "VrTopWindow.h"
#include "platform/VrPlatform.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 400;
constexpr int Height = 300;
// Each measurement runs at least this long (or this many frames), after one frame that compiles.
constexpr double MinSeconds = 1.0;
constexpr int MaxFrames = 300;

struct Form {
    const char* name;
    bool fancy;
    uint32_t vertexOptions;
    float pointSize;
    float lineWidth;
};

const Form forms[] = {
    {"fancy", true, VerticesPoints | VerticesLines | ShapeDrawSurface | ShapeSmoothShading, 6.0f, 3.0f},
    {"quick", false, VerticesPoints | VerticesLines, 4.0f, 1.0f},
};

std::vector<VrVector3> lorenz(size_t n)
{
    double x = 0.1, y = 0, z = 0;
    std::vector<VrVector3> points;
    points.reserve(n);
    for (size_t i = 0; i < n; i++) {
        const double ny = y + 0.005 * (x * (46.92 - z) - y);
        const double nz = z + 0.005 * (x * y - z * 4.0);
        const double nx = x + (y - x) * 28.0 * 0.005;
        x = nx, y = ny, z = nz;
        points.push_back({float(x * 4), float(y * 4), float(z * 4)});
    }
    return points;
}

// Frames per second of the frame function, which ends each frame finished.
double framesPerSecond(const std::function<void()>& frame)
{
    frame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    while (frames < 1 || (elapsed < MinSeconds && frames < MaxFrames)) {
        frame();
        frames++;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return frames / elapsed;
}

// The reference: a bare GLX window and context, and the geometry in one display list.
class Reference {
public:
    bool open()
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER,
                                  True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
        if (!configs || count == 0)
            return false;
        GLXFBConfig config = configs[0];
        XFree(configs);
        XVisualInfo* info = glXGetVisualFromFBConfig(display, config);
        if (!info)
            return false;
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(display, DefaultRootWindow(display), info->visual, AllocNone);
        set.border_pixel = 0;
        window = XCreateWindow(display, DefaultRootWindow(display), 500, 40, Width, Height, 0, info->depth,
                               InputOutput, info->visual, CWColormap | CWBorderPixel, &set);
        XFree(info);
        XMapWindow(display, window);
        XSync(display, False);
        context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
        return context && glXMakeCurrent(display, window, context);
    }

    ~Reference()
    {
        if (!display)
            return;
        if (context) {
            glXMakeCurrent(display, None, nullptr);
            glXDestroyContext(display, context);
        }
        if (window)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    void compile(const Form& form, const std::vector<VrVector3>& points)
    {
        glXMakeCurrent(display, window, context);
        if (list)
            glDeleteLists(list, 2);
        list = glGenLists(2);
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricDrawStyle(quadric, GLU_FILL);
        glNewList(list + 1, GL_COMPILE);
        gluSphere(quadric, form.pointSize * 0.5, 12, 12);
        glEndList();
        const float white[4] = {1, 1, 1, 1};
        glNewList(list, GL_COMPILE);
        if (form.fancy) {
            for (const VrVector3& p : points) {
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
                glPushMatrix();
                glTranslatef(p.x, p.y, p.z);
                glCallList(list + 1);
                glPopMatrix();
            }
            for (size_t i = 0; i + 1 < points.size(); i++)
                cylinder(quadric, form, points[i], points[i + 1]);
        } else {
            glPointSize(form.pointSize);
            glBegin(GL_POINTS);
            for (const VrVector3& p : points) {
                glColor4fv(white);
                glVertex3fv(p.data());
            }
            glEnd();
            glLineWidth(form.lineWidth);
            glBegin(GL_LINE_STRIP);
            for (const VrVector3& p : points) {
                glColor4fv(white);
                glVertex3fv(p.data());
            }
            glEnd();
        }
        glEndList();
        gluDeleteQuadric(quadric);
    }

    // One frame in the viewer's state: its volume, transform, light, material and fog.
    void frame(const Form& form, const VrGLViewer& viewer)
    {
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const VrGLViewport& v = viewer.getViewport();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(v.left, v.right, v.bottom, v.top, v.hither, v.yon);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        VrGLLight light;
        viewer.lightSource(light);
        glEnable(GL_LIGHT0);
        light.apply(GL_LIGHT0);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        viewer.getMaterial().apply(GL_FRONT_AND_BACK);
        if (form.fancy) {
            glEnable(GL_FOG);
            const float black[4] = {0, 0, 0, 1};
            glFogfv(GL_FOG_COLOR, black);
            glFogf(GL_FOG_START, float(viewer.getEyeDistance() - viewer.getDiameter() * 0.5));
            glFogf(GL_FOG_END, float(viewer.getEyeDistance() + viewer.getDiameter()));
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glEnable(GL_LIGHTING);
            glEnable(GL_AUTO_NORMAL);
            glShadeModel(GL_SMOOTH);
        } else {
            glDisable(GL_FOG);
            glDisable(GL_LIGHTING);
            glShadeModel(GL_SMOOTH);
        }
        glLoadMatrixf(viewer.getTransform().m);
        glCallList(list);
        glXSwapBuffers(display, window);
        glFinish();
    }

private:
    // The quadric's +z axis turned onto the segment, as the vertex set does it.
    static void cylinder(GLUquadric* quadric, const Form& form, const VrVector3& from, const VrVector3& to)
    {
        const VrVector3 d = to - from;
        const float length = d.length();
        if (!(length > 0.0f) || length < form.pointSize * 0.8f)
            return;
        glPushMatrix();
        glTranslatef(from.x, from.y, from.z);
        const VrVector3 n = d * (1.0f / length);
        const float s = d.z < 0.0f ? 1.0f : -1.0f;
        VrVector3 axis(n.y * s, -n.x * s, 0.0f);
        const float sine = std::min(axis.length(), 1.0f);
        float angle = std::asin(sine) * 57.29578f;
        if (d.z < 0.0f) {
            angle += 180.0f;
            if (sine == 0.0f)
                axis = {1.0f, 0.0f, 0.0f};
        }
        if (sine > 0.0f || d.z < 0.0f)
            glRotatef(angle, axis.x, axis.y, axis.z);
        gluCylinder(quadric, form.lineWidth * 0.5, form.lineWidth * 0.5, length, 8, 8);
        glPopMatrix();
    }

    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    GLuint list = 0;
};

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
    auto* viewer = new VrGLViewer(shell, &visual, nullptr, 0, 0x33C, 0, 0, Width, Height);
    viewer->setBackground({0, 0, 0, 1}, 2);
    shell->create();
    shell->show();
    pump(app, 300);

    Reference reference;
    if (!reference.open()) {
        std::fprintf(stderr, "bench_viewer: no GLX window for the reference\n");
        return 1;
    }

    std::printf("%-6s %8s %14s %14s %8s\n", "form", "points", "viewer fps", "reference fps", "ratio");
    for (size_t count : {size_t(2000), size_t(100000)}) {
        std::vector<VrVector3> points = lorenz(count);
        for (const Form& form : forms) {
            VrGLVertices graph(0, 0, 0, form.vertexOptions, points.data(), uint32_t(points.size()), form.pointSize,
                               form.lineWidth);
            graph.setColour({1, 1, 1, 1});
            viewer->setOptions(form.fancy ? (0x33C | ViewerFog) : 0x33C);
            viewer->setScene(&graph);
            viewer->fitToBox(graph.boundingBox());
            pump(app, 50);
            double viewerFps = framesPerSecond([&] {
                viewer->handle(viewer, vrSelector(MsgPaint, 0), nullptr);
                viewer->makeContextCurrent();
                glFinish();
                viewer->releaseContext();
            });
            viewer->setScene(nullptr);
            pump(app, 20);

            reference.compile(form, points);
            double referenceFps = framesPerSecond([&] { reference.frame(form, *viewer); });
            std::printf("%-6s %8zu %14.2f %14.2f %8.3f\n", form.name, count, viewerFps, referenceFps,
                        viewerFps / referenceFps);
            std::fflush(stdout);
        }
    }
    delete shell;
    return 0;
}
