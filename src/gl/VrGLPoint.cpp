// VrGLPoint: one GL_POINTS vertex, the box of a single point.
#include "VrGLPoint.h"

#include "VrGL.h"
#include "VrStream.h"

// Draws its position as one blue point, four pixels wide, and streams that position after the base
// class's data.
VR_IMPLEMENT(VrGLPoint, VrGLObject)

VrBox3 VrGLPoint::boundingBox()
{
    return {position, position};
}

void VrGLPoint::render(VrGLSceneView&)
{
    glColor3f(0.0f, 0.0f, 1.0f);
    glPointSize(4.0f);
    glBegin(GL_POINTS);
    glVertex3fv(position.data());
    glEnd();
}

// Sends the bare vertex; size and colour are whatever the caller has set.
void VrGLPoint::renderForPick(VrGLSceneView&)
{
    glBegin(GL_POINTS);
    glVertex3fv(position.data());
    glEnd();
}

VrGLObject* VrGLPoint::duplicate() const
{
    return new VrGLPoint(position);
}

void VrGLPoint::save(VrStream& stream) const
{
    VrGLObject::save(stream);
    stream << position;
}

void VrGLPoint::load(VrStream& stream)
{
    // Must read in the order save() writes, base part first.
    VrGLObject::load(stream);
    stream >> position;
}
