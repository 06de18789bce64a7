// The start-up reference with no toolkit: a bare Xlib and GLX program that opens an 800 x 600
// window, centred, and draws the attractor's 2,000 points and line strip in rainbow colours in a
// 600 x 560 viewport, redrawing on every expose until it is killed.
#include "LorenzPoints.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace {

// Every expose repaints the whole picture from the same point set, which main computes once before
// its event loop. The function sets the viewport, matrices and clear colours afresh on each call,
// so it relies only on main having made the context current, and main swaps the buffers
// afterwards.
void draw(const std::vector<LorenzPoint>& points)
{
    float centre[3], radius;
    lorenzBounds(points, centre, radius);
    glViewport(10, 20, 600, 560);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The eye stands 2.2 radii from the centre, so points within one radius of it lie 1.2 to 3.2
    // radii away, well inside the clip planes at 0.1 and 10.
    gluPerspective(45.0, 600.0 / 560.0, radius * 0.1, radius * 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(centre[0], centre[1], centre[2] + radius * 2.2, centre[0], centre[1], centre[2], 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.75f, 0.75f, 0.75f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // glClear ignores the viewport but obeys the scissor box, so this blackens only the drawing
    // area and leaves a grey margin. The test must go off again, or the next call's grey and depth
    // clear would be confined to the box.
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 20, 600, 560);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The test program's graphs: points of 6 pixels joined by lines of 3.
    glPointSize(6);
    glLineWidth(3);
    glBegin(GL_POINTS);
    for (const LorenzPoint& p : points) {
        glColor3f(p.r, p.g, p.b);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (const LorenzPoint& p : points) {
        glColor3f(p.r, p.g, p.b);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "glx_quadrivu: no display\n");
        return 1;
    }
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) {
        std::fprintf(stderr, "glx_quadrivu: no visual\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes set{};
    // The chosen visual may differ from the root's, and a window cannot then inherit its parent's
    // colormap.
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.event_mask = ExposureMask | StructureNotifyMask;
    // On a 1280 x 1024 screen this gives 240, and y becomes 212.
    const int x = (DisplayWidth(display, visual->screen) - 800) / 2;
    const int y = (DisplayHeight(display, visual->screen) - 600) / 2;
    const Window window = XCreateWindow(display, root, x, y, 800, 600, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWEventMask, &set);
    XStoreName(display, window, "Reference Quadrivu");
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XMapWindow(display, window);
    const std::vector<LorenzPoint> points = lorenzPoints(2000);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // A count of 0 marks the last of a run of exposes, so one uncovering costs one redraw.
        if (event.type == Expose && event.xexpose.count == 0) {
            glXMakeCurrent(display, window, context);
            draw(points);
            glXSwapBuffers(display, window);
        }
    }
}
