// The start-up reference in another toolkit: the test program's window written as a user of that
// toolkit would write it: an 800 x 600 window, centred, with a GL view of the attractor's 2,000
// points and line strip in rainbow colours, and a column of the same controls.
#include "LorenzPoints.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/gl.h>
#include <GL/glu.h>

#include <vector>

// Shows the Lorenz attractor in a GL view beside a column of controls. The view computes its
// points once, when constructed, and each draw sends them twice, as points and then as a connected
// strip. The main function builds the widgets inside the window, closes it, centres and shows it,
// then hands control to the toolkit's event loop. The controls get no callbacks, so changing them
// does not alter the view.
class AttractorView : public Fl_Gl_Window {
public:
    AttractorView(int x, int y, int w, int h) : Fl_Gl_Window(x, y, w, h), points(lorenzPoints(2000))
    {
        mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    }

    void draw() override
    {
        // False for a new context or after a resize, so the viewport and camera are set only then
        // and persist between other draws.
        if (!valid()) {
            float centre[3], radius;
            lorenzBounds(points, centre, radius);
            glViewport(0, 0, pixel_w(), pixel_h());
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // The eye sits 2.2 radii from the centre, so the bounding sphere spans depths of 1.2
            // to 3.2 radii, well inside these clip planes.
            gluPerspective(45.0, double(w()) / h(), radius * 0.1, radius * 10);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            gluLookAt(centre[0], centre[1], centre[2] + radius * 2.2, centre[0], centre[1], centre[2], 0, 1, 0);
            glEnable(GL_DEPTH_TEST);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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

private:
    std::vector<LorenzPoint> points;
};

int main(int argc, char** argv)
{
    auto* window = new Fl_Double_Window(800, 600, "Reference Quadrivu");
    new AttractorView(10, 20, 600, 560);
    int y = 20;
    // Returns the current top and moves y past the control plus a 6-pixel gap: the first next(24)
    // gives 20 and leaves 50.
    auto next = [&y](int height) { int at = y; y += height + 6; return at; };
    (new Fl_Check_Button(620, next(24), 170, 24, "Fancy Viewer"))->value(0);
    (new Fl_Check_Button(620, next(24), 170, 24, "Quick Viewer"))->value(1);
    new Fl_Check_Button(620, next(24), 170, 24, "Antialiasing");
    (new Fl_Check_Button(620, next(24), 170, 24, "Use Turbo"))->value(1);
    // The label is drawn to the left of the spinner, hence x 730 instead of 620; the right edge
    // stays at 790.
    auto* maximum = new Fl_Spinner(730, next(24), 60, 24, "Maximum Points:");
    maximum->range(0, 1000000);
    maximum->value(2000);
    auto* add = new Fl_Spinner(730, next(24), 60, 24, "Add Points:");
    add->range(0, 100000);
    add->value(0);
    new Fl_Button(620, next(28), 170, 28, "Copy Camera =>");
    new Fl_Button(620, next(28), 170, 28, "Copy Camera <=");
    auto* colours = new Fl_Group(620, next(100), 170, 100, "Colour Generator:");
    colours->box(FL_ENGRAVED_BOX);
    colours->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
    new Fl_Round_Button(630, colours->y() + 22, 150, 24, "Darker");
    new Fl_Round_Button(630, colours->y() + 46, 150, 24, "Brighter");
    (new Fl_Round_Button(630, colours->y() + 70, 150, 24, "Rainbow"))->value(1);
    // Radio buttons exclude one another within their parent, so the group holds just these three.
    for (int i = 0; i < colours->children(); i++)
        colours->child(i)->type(FL_RADIO_BUTTON);
    // Makes the window the current group again, so the next button is added to it.
    colours->end();
    new Fl_Button(620, next(28), 170, 28, "Save Image");
    window->end();
    window->position((Fl::w() - window->w()) / 2, (Fl::h() - window->h()) / 2);
    window->show(argc, argv);
    return Fl::run();
}
