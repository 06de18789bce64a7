// VrGLViewer, the camera: projection, transform, fitting the scene and the mappings between
// screen, eye and world.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrBox3.h"
#include "VrCursor.h"
#include "VrEventRecord.h"
#include "VrGL.h"
#include "VrGLObject.h"
#include "VrGLViewerSupport.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrGLContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// Keeps the camera as centre, rotation, axis scale, eye distance and zoom, and derives from them
// the view volume and the world-to-eye matrix. The setters clamp or filter input where needed,
// store it, recompute whichever derived state depends on it and ask for a repaint. The pixel
// mappings read worldPixel, originX, originY and inverseTransform, so a field written directly
// must be followed by the matching recompute. The shorter window side spans diameter / zoom; pixel
// sizes are taken at the centre's distance, before perspective shrinks the planes to the near one.
void VrGLViewer::recomputeProjection()
{
    if (viewport.width <= 0 || viewport.height <= 0)
        return;
    double aspect = double(viewport.height) / viewport.width;
    double half = diameter / zoom * 0.5;
    if (viewport.width > viewport.height) {
        viewport.left = -half / aspect;
        viewport.right = half / aspect;
        viewport.bottom = -half;
        viewport.top = half;
    } else {
        viewport.left = -half;
        viewport.right = half;
        viewport.bottom = -half * aspect;
        viewport.top = half * aspect;
    }
    viewport.yon = distance + diameter;
    viewport.hither = 0.1 * viewport.yon;
    worldPixel = (viewport.right - viewport.left) / viewport.width;
    modelPixel = worldPixel * diameter;
    originX = viewport.left;
    originY = viewport.top - worldPixel;
    if (projection == ProjectionPerspective) {
        double s = viewport.hither / distance;
        viewport.left *= s;
        viewport.right *= s;
        viewport.bottom *= s;
        viewport.top *= s;
    }
}

void VrGLViewer::recomputeTransform()
{
    // The centre lands at (0, 0, -distance) in eye space, the plane on which worldPixel is
    // measured.
    VrTransform4 t;
    t.translate({0.0f, 0.0f, float(-distance)}).rotate(rotation).scale(axisScale).translate(centre * -1.0f);
    transform = t;
    // A singular matrix (which the clamped scale should rule out) keeps the last good inverse.
    VrTransform4 inverse = t.inverse();
    // An identity result is read as a failed inversion, unless t is itself the identity and so its
    // own inverse.
    if (inverse != VrTransform4::identity() || t == VrTransform4::identity())
        inverseTransform = inverse;
}

bool VrGLViewer::fitToBox(const VrBox3& box)
{
    centre = box.centre();
    VrVector3 size = box.size();
    // The longest side counts, not the diagonal: a 4 x 2 x 1 box gives diameter 4 and distance
    // 4.4. A box without extent gets 1.0, which keeps later divisions away from zero.
    diameter = std::max({double(size.x), double(size.y), double(size.z)});
    if (diameter < 1e-30)
        diameter = 1.0;
    axisScale = {1.0f, 1.0f, 1.0f};
    setEyeDistance(1.1 * diameter);
    // The distance may be unchanged while the centre moved: the matrices follow in any case.
    recomputeProjection();
    recomputeTransform();
    return true;
}

void VrGLViewer::setViewAngle(double degrees)
{
    viewAngle = std::clamp(degrees, 2.0, 90.0);
    // Half the angle is used, hence 360: at 90 degrees the distance equals diameter, at 2 degrees
    // it is about 57.3 times that.
    distance = diameter / std::tan(viewAngle * VrGLViewerSupport::Pi / 360.0);
    recomputeProjection();
    recomputeTransform();
    update();
}

void VrGLViewer::setEyeDistance(double d)
{
    // The inverse of setViewAngle, with its own limits: d = diameter gives 90 degrees, 114 *
    // diameter about 1 degree.
    d = std::min(std::max(d, diameter), 114.0 * diameter);
    if (d == distance)
        return;
    distance = d;
    viewAngle = 2.0 * std::atan2(diameter, d) * 180.0 / VrGLViewerSupport::Pi;
    recomputeProjection();
    recomputeTransform();
    update();
}

void VrGLViewer::setZoom(double z)
{
    // recomputeProjection divides by zoom, so it must stay above zero.
    z = std::max(z, 1e-30);
    if (z == zoom)
        return;
    zoom = z;
    recomputeProjection();
    update();
}

void VrGLViewer::setAxisScale(double sx, double sy, double sz)
{
    // Zero or negative factors become 1e-6, since a flattened axis would leave the matrix without
    // an inverse.
    VrVector3 s{float(std::max(sx, 1e-6)), float(std::max(sy, 1e-6)), float(std::max(sz, 1e-6))};
    if (s == axisScale)
        return;
    axisScale = s;
    recomputeTransform();
    update();
}

void VrGLViewer::setRotation(const VrRotation& q)
{
    // A turn that is not a number would spoil the camera for good.
    if (!VrGLViewerSupport::finite(q) || q == rotation)
        return;
    // A quaternion of length zero can't be normalised and is stored as it is.
    rotation = q.squaredLength() > 0.0f ? q.normalised() : q;
    recomputeTransform();
    update();
}

void VrGLViewer::setCentre(const VrVector3& c)
{
    if (c == centre)
        return;
    centre = c;
    recomputeTransform();
    update();
}

void VrGLViewer::moveCentre(float dx, float dy, float dz)
{
    centre += VrVector3{dx, dy, dz};
    recomputeTransform();
    update();
}

void VrGLViewer::setProjection(uint32_t p)
{
    projection = p == ProjectionParallel ? ProjectionParallel : ProjectionPerspective;
    recomputeProjection();
    update();
}

void VrGLViewer::setScene(VrGLObject* object)
{
    scene = object;
    // Both pointers may refer to objects of the previous scene, which is not deleted here.
    selection = nullptr;
    dropObject = nullptr;
    update();
}

void VrGLViewer::setTurbo(bool on)
{
    turbo = on;
    if (!on)
        drawingTurbo = false;
}

void VrGLViewer::setBackground(const VrFloatColour& colour, int which)
{
    if (which == 0 || which == 2)
        background[0] = colour;
    if (which == 1 || which == 2)
        background[1] = colour;
    update();
}

void VrGLViewer::setAmbient(const VrFloatColour& colour)
{
    ambient = colour;
    update();
}

void VrGLViewer::setLightSource(const VrGLLight& in)
{
    light = in;
    update();
}

void VrGLViewer::setMaterial(const VrSurfaceMaterial& m)
{
    material = m;
    update();
}

float VrGLViewer::eyeDepthOf(const VrVector3& p) const
{
    // Third row of the column-major matrix; points in front of the eye give negative values.
    const float* m = transform.m;
    return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
}

VrVector3 VrGLViewer::screenToEye(int32_t x, int32_t y, float eyeZ) const
{
    double ex = x * worldPixel + originX;
    double ey = originY - y * worldPixel;
    if (projection == ProjectionPerspective) {
        // At eyeZ = -distance the factor is 1; twice as far away, a pixel covers twice the width.
        ex *= -eyeZ / distance;
        ey *= -eyeZ / distance;
    }
    return {float(ex), float(ey), eyeZ};
}

VrVector3 VrGLViewer::eyeToWorld(const VrVector3& eye) const
{
    return inverseTransform.transformPoint(eye);
}

VrVector3 VrGLViewer::worldVector(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const
{
    auto onPlane = [this](int32_t px, int32_t py) {
        // On the centre's plane the perspective factor is 1, so one formula serves both
        // projections.
        return eyeToWorld({float(px * worldPixel + originX), float(originY - py * worldPixel), float(-distance)});
    };
    return onPlane(toX, toY) - onPlane(fromX, fromY);
}

VrVector3 VrGLViewer::trackballPoint(int32_t x, int32_t y) const
{
    double s = std::max(1, std::min(viewport.width, viewport.height));
    double px = 2.0 * (x - viewport.width / 2.0) / s;
    double py = 2.0 * (viewport.height / 2.0 - y) / s;
    double d = px * px + py * py;
    double pz = 0.0;
    // Near the middle the point lies on a unit sphere, further out on a surface curving down to
    // zero. The two meet at d = 0.75, where both give pz = 0.5, so a drag across the seam does not
    // jump.
    if (d < 0.75) {
        pz = std::sqrt(1.0 - d);
    } else if (d < 3.0) {
        double t = 1.7320508 - std::sqrt(d);
        pz = 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    }
    double length = std::sqrt(px * px + py * py + pz * pz);
    return {float(px / length), float(py / length), float(pz / length)};
}

VrRotation VrGLViewer::trackballTurn(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const
{
    VrVector3 a = trackballPoint(fromX, fromY);
    VrVector3 b = trackballPoint(toX, toY);
    if (a == b)
        return {};
    // c is twice the cosine of half the angle between a and b. For 90 degrees c = 1.414, giving w
    // = 0.7071 and a vector part of the same length.
    double c = std::sqrt(2.0 * (1.0 + double(a.dot(b))));
    // Opposite points leave no single axis to turn about; the negated test also catches NaN.
    if (!(c >= 1e-6))
        return {};
    VrVector3 axis = a.cross(b);
    VrRotation q{float(axis.x / c), float(axis.y / c), float(axis.z / c), float(c / 2.0)};
    return VrGLViewerSupport::finite(q) ? q : VrRotation{};
}
