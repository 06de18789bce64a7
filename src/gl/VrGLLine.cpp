// VrGLLine: one GL_LINES segment; its box spans both ends.
#include "VrGLLine.h"

#include "VrGL.h"
#include "VrStream.h"

// Draws a segment between two end points, in red for display and without a colour for picking, and
// measures, copies and streams it through those ends.
VR_IMPLEMENT(VrGLLine, VrGLObject)

VrBox3 VrGLLine::boundingBox()
{
    // Starts with no size at one end, so the ends may come in any order: (3,0,0) and (1,2,0) give
    // (1,0,0) to (3,2,0).
    VrBox3 box(from.position, from.position);
    box.include(to.position);
    return box;
}

void VrGLLine::render(VrGLSceneView&)
{
    glColor3f(1.0f, 0.0f, 0.0f);
    glPointSize(4.0f);
    glBegin(GL_LINES);
    glVertex3fv(from.position.data());
    glVertex3fv(to.position.data());
    glEnd();
}

void VrGLLine::renderForPick(VrGLSceneView&)
{
    // Loads no name, so a hit carries the index VrGLGroup loaded for this child.
    glBegin(GL_LINES);
    glVertex3fv(from.position.data());
    glVertex3fv(to.position.data());
    glEnd();
}

VrGLObject* VrGLLine::duplicate() const
{
    return new VrGLLine(from.position, to.position);
}

void VrGLLine::save(VrStream& stream) const
{
    VrGLObject::save(stream);
    from.save(stream);
    to.save(stream);
}

void VrGLLine::load(VrStream& stream)
{
    VrGLObject::load(stream);
    from.load(stream);
    to.load(stream);
}
