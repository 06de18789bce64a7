// VrGLViewer: the camera model, frame drawing, selection, pixel read-back and persistence of the
// GL viewer, and its interaction modes and command messages.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrBox3.h"
#include "VrCursor.h"
#include "VrEventRecord.h"
#include "VrGLObject.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrGLContext.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

VR_MESSAGE_MAP(VrGLViewer) = {
    VR_MAP(MsgPaint, 0, &VrGLViewer::onPaint),
    VR_MAP(MsgMotion, 0, &VrGLViewer::onMotion),
    VR_MAP(MsgLeftButtonPress, 0, &VrGLViewer::onLeftButtonPress),
    VR_MAP(MsgLeftButtonRelease, 0, &VrGLViewer::onLeftButtonRelease),
    VR_MAP(MsgMiddleButtonPress, 0, &VrGLViewer::onMiddleButtonPress),
    VR_MAP(MsgMiddleButtonRelease, 0, &VrGLViewer::onMiddleButtonRelease),
    VR_MAP(MsgRightButtonPress, 0, &VrGLViewer::onRightButtonPress),
    VR_MAP(MsgRightButtonRelease, 0, &VrGLViewer::onRightButtonRelease),
    VR_MAP(MsgKeyPress, 0, &VrGLViewer::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrGLViewer::onKeyRelease),
    VR_MAP(MsgMouseWheel, 0, &VrGLViewer::onMouseWheel),
    VR_MAP(MsgUngrabbed, 0, &VrGLViewer::onUngrabbed),
    VR_MAP(MsgEnter, 0, &VrGLViewer::onEnter),
    VR_MAP(MsgLeave, 0, &VrGLViewer::onLeave),
    VR_MAP(MsgFocusIn, 0, &VrGLViewer::onFocusChange),
    VR_MAP(MsgFocusOut, 0, &VrGLViewer::onFocusChange),
    VR_MAP(MsgTimeout, VrWindow::IdTipTimer, &VrGLViewer::onTipTimer),
    VR_MAP(MsgQueryTip, 0, &VrGLViewer::onQueryTip),
    VR_MAP(MsgQueryHelp, 0, &VrGLViewer::onQueryHelp),
    VR_MAP(MsgChanged, 0, &VrGLViewer::onChanged),
    VR_MAP(MsgClicked, 0, &VrGLViewer::onClicked),
    VR_MAP(MsgDoubleClicked, 0, &VrGLViewer::onForward),
    VR_MAP(MsgTripleClicked, 0, &VrGLViewer::onForward),
    VR_MAP(MsgSelected, 0, &VrGLViewer::onForward),
    VR_MAP(MsgDeselected, 0, &VrGLViewer::onForward),
    VR_MAP(MsgInserted, 0, &VrGLViewer::onForward),
    VR_MAP(MsgDeleted, 0, &VrGLViewer::onForward),
    VR_MAP(MsgPicked, 0, &VrGLViewer::onForward),
    VR_MAP(MsgLassoed, 0, &VrGLViewer::onLassoed),
    VR_MAP(MsgDndEnter, 0, &VrGLViewer::onDndEnterLeave),
    VR_MAP(MsgDndLeave, 0, &VrGLViewer::onDndEnterLeave),
    VR_MAP(MsgDndMotion, 0, &VrGLViewer::onDndMotion),
    VR_MAP(MsgDndDrop, 0, &VrGLViewer::onDndDrop),
    VR_MAP(MsgClipboardGained, 0, &VrGLViewer::onClipboard),
    VR_MAP(MsgClipboardLost, 0, &VrGLViewer::onClipboard),
    VR_MAP(MsgClipboardRequest, 0, &VrGLViewer::onClipboardRequest),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdPerspective, VrGLViewer::ViewerIdParallel,
                 &VrGLViewer::onCmdProjection),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdPerspective, VrGLViewer::ViewerIdParallel,
                 &VrGLViewer::onUpdProjection),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdFront, VrGLViewer::ViewerIdBottom, &VrGLViewer::onCmdPresetView),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdFront, VrGLViewer::ViewerIdBottom, &VrGLViewer::onUpdPresetView),
    VR_MAP(MsgCommand, VrGLViewer::ViewerIdResetView, &VrGLViewer::onCmdResetView),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdResetView, &VrGLViewer::onUpdShowEnable),
    VR_MAP(MsgCommand, VrGLViewer::ViewerIdFitView, &VrGLViewer::onCmdFitView),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdFitView, &VrGLViewer::onUpdShowEnable),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdTopColour, VrGLViewer::ViewerIdLightSpecular,
                 &VrGLViewer::onCmdColour),
    VR_MAP_RANGE(MsgChanged, VrGLViewer::ViewerIdTopColour, VrGLViewer::ViewerIdLightSpecular,
                 &VrGLViewer::onCmdColour),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdTopColour, VrGLViewer::ViewerIdLightSpecular,
                 &VrGLViewer::onUpdColour),
    VR_MAP(MsgCommand, VrGLViewer::ViewerIdLighting, &VrGLViewer::onCmdOptionToggle),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdLighting, &VrGLViewer::onUpdOptionToggle),
    VR_MAP(MsgCommand, VrGLViewer::ViewerIdTurbo, &VrGLViewer::onCmdTurbo),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdTurbo, &VrGLViewer::onUpdTurbo),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdFog, VrGLViewer::ViewerIdDither, &VrGLViewer::onCmdOptionToggle),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdFog, VrGLViewer::ViewerIdDither, &VrGLViewer::onUpdOptionToggle),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdScaleX, VrGLViewer::ViewerIdScaleZ, &VrGLViewer::onCmdScale),
    VR_MAP_RANGE(MsgChanged, VrGLViewer::ViewerIdScaleX, VrGLViewer::ViewerIdScaleZ, &VrGLViewer::onCmdScale),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdScaleX, VrGLViewer::ViewerIdScaleZ, &VrGLViewer::onUpdScale),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdDialX, VrGLViewer::ViewerIdDialZ, &VrGLViewer::onCmdDial),
    VR_MAP_RANGE(MsgChanged, VrGLViewer::ViewerIdDialX, VrGLViewer::ViewerIdDialZ, &VrGLViewer::onCmdDial),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdDialX, VrGLViewer::ViewerIdDialZ, &VrGLViewer::onUpdDial),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdRoll, VrGLViewer::ViewerIdYaw, &VrGLViewer::onCmdEuler),
    VR_MAP_RANGE(MsgChanged, VrGLViewer::ViewerIdRoll, VrGLViewer::ViewerIdYaw, &VrGLViewer::onCmdEuler),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdRoll, VrGLViewer::ViewerIdYaw, &VrGLViewer::onUpdEuler),
    VR_MAP(MsgCommand, VrGLViewer::ViewerIdViewAngle, &VrGLViewer::onCmdViewAngle),
    VR_MAP(MsgChanged, VrGLViewer::ViewerIdViewAngle, &VrGLViewer::onCmdViewAngle),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdViewAngle, &VrGLViewer::onUpdViewAngle),
    VR_MAP(MsgCommand, VrGLViewer::ViewerIdZoom, &VrGLViewer::onCmdZoom),
    VR_MAP(MsgChanged, VrGLViewer::ViewerIdZoom, &VrGLViewer::onCmdZoom),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdZoom, &VrGLViewer::onUpdZoom),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdCutSelection, VrGLViewer::ViewerIdPasteSelection,
                 &VrGLViewer::onCmdAccepted),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdCutSelection, VrGLViewer::ViewerIdCopySelection,
                 &VrGLViewer::onUpdSelectionEdit),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdPasteSelection, &VrGLViewer::onUpdShowEnable),
    VR_MAP(MsgCommand, VrGLViewer::ViewerIdDeleteSelection, &VrGLViewer::onCmdDeleteSelection),
    VR_MAP(MsgUpdate, VrGLViewer::ViewerIdDeleteSelection, &VrGLViewer::onUpdSelectionEdit),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdInactive90, VrGLViewer::ViewerIdInactive91,
                 &VrGLViewer::onCmdAccepted),
    VR_MAP_RANGE(MsgUpdate, VrGLViewer::ViewerIdInactive90, VrGLViewer::ViewerIdLassoSelect,
                 &VrGLViewer::onUpdShowEnable),
    VR_MAP_RANGE(MsgCommand, VrGLViewer::ViewerIdLassoZoom, VrGLViewer::ViewerIdLassoSelect,
                 &VrGLViewer::onCmdLasso),
};

VR_IMPLEMENT_MAP(VrGLViewer, VrGLCanvas)

const double VrGLViewer::jitter[JitterCount][2] = {
    {-0.334818, 0.435331}, {0.286438, -0.393495}, {0.459462, 0.141540},  {-0.414498, -0.192829},
    {-0.183790, 0.082102}, {-0.079263, -0.317383}, {0.102254, 0.299133}, {0.164216, -0.054399},
};

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int CursorViewer = VrApp::CursorCross;
// The largest selection buffer tried, in words; a scene that overflows it answers no hits.
constexpr size_t MaxSelectionWords = size_t(1) << 24;

const VrEventRecord* eventOf(const void* data)
{
    return static_cast<const VrEventRecord*>(data);
}

VrFloatColour unpackColour(uint32_t packed)
{
    constexpr float Scale = 0.003921569f;
    return {float(packed & 0xFF) * Scale, float((packed >> 8) & 0xFF) * Scale, float((packed >> 16) & 0xFF) * Scale,
            float((packed >> 24) & 0xFF) * Scale};
}

uint32_t packColour(const VrFloatColour& c)
{
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(c.red) | (byte(c.green) << 8) | (byte(c.blue) << 16) | (byte(c.alpha) << 24);
}

bool sameAsBytes(const VrFloatColour& a, const VrFloatColour& b)
{
    return packColour(a) == packColour(b);
}

bool finite(const VrRotation& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

const VrRotation presetViews[6] = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, -1.0f, 0.0f, 0.0f},
    {0.0f, 0.7071068f, 0.0f, 0.7071068f},
    {0.0f, -0.7071068f, 0.0f, 0.7071068f},
    {0.7071068f, 0.0f, 0.0f, 0.7071068f},
    {-0.7071068f, 0.0f, 0.0f, 0.7071068f},
};

void loadVolume(const VrGLViewport& v, uint32_t projection)
{
    if (projection == VrGLViewer::ProjectionParallel)
        glOrtho(v.left, v.right, v.bottom, v.top, v.hither, v.yon);
    else
        glFrustum(v.left, v.right, v.bottom, v.top, v.hither, v.yon);
}

// Angles about x, y and z of a rotation, and back; the pitch is clamped at the poles.
void toEuler(const VrRotation& q, double angles[3])
{
    double x = q.x, y = q.y, z = q.z, w = q.w;
    angles[0] = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y));
    angles[1] = std::asin(std::clamp(2.0 * (w * y - z * x), -1.0, 1.0));
    angles[2] = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z));
}

VrRotation fromEuler(const double angles[3])
{
    double cr = std::cos(angles[0] * 0.5), sr = std::sin(angles[0] * 0.5);
    double cp = std::cos(angles[1] * 0.5), sp = std::sin(angles[1] * 0.5);
    double cy = std::cos(angles[2] * 0.5), sy = std::sin(angles[2] * 0.5);
    return {float(sr * cp * cy - cr * sp * sy), float(cr * sp * cy + sr * cp * sy),
            float(cr * cp * sy - sr * sp * cy), float(cr * cp * cy + sr * sp * sy)};
}

} // namespace

VrGLViewer::VrGLViewer()
{
    initialise();
}

VrGLViewer::VrGLViewer(VrWindow* parent, VrGLVisual* visual, VrObject* tgt, uint16_t selector, uint32_t opts,
                       int32_t x, int32_t y, int32_t w, int32_t h)
    : VrGLCanvas(parent, visual, nullptr, tgt, selector, opts, x, y, w, h)
{
    initialise();
}

void VrGLViewer::initialise()
{
    setStateBits(FlagEnabled | FlagDropEnabled);
    recomputeProjection();
    recomputeTransform();
}

VrGLViewer::~VrGLViewer()
{
    if (app)
        app->removeTimeout(this, IdTipTimer);
    dropObject = nullptr;
    selection = nullptr;
    scene = nullptr;
}

void VrGLViewer::create()
{
    bool hadContext = hasContext();
    VrGLCanvas::create();
    if (!hasContext())
        return;
    if (!hadContext) {
        // Names compiled in a context that went mean nothing in the new one; a context made in a
        // share ring shares the lists of the ring's viewers.
        renewListSpace();
        for (VrGLCanvas* member = getShareNext(); member != this; member = member->getShareNext())
            if (auto* other = dynamic_cast<VrGLViewer*>(member); other && other->hasContext()) {
                shareListsWith(*other);
                break;
            }
        setUpContext();
        if (app) {
            setDefaultCursor(app->getCursor(CursorViewer));
            setDragCursor(app->getCursor(CursorViewer));
        }
        // Only a new context aims the camera: creating the window tree again keeps the view.
        fitToScene();
    }
    registerDragTypes();
}

bool VrGLViewer::canFocus() const
{
    return true;
}

void VrGLViewer::setUpContext()
{
    if (!makeContextCurrent())
        return;
    glRenderMode(GL_RENDER);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glHint(GL_FOG_HINT, GL_FASTEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
    glClearDepth(1.0);
    glClearColor(background[0].red, background[0].green, background[0].blue, background[0].alpha);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.values().data());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHT0);
    light.apply(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    material.apply(GL_FRONT_AND_BACK);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glShadeModel(GL_FLAT);
    for (GLenum cap : {GL_BLEND, GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_COLOR_MATERIAL, GL_LIGHTING, GL_NORMALIZE,
                       GL_DITHER})
        glDisable(cap);
    releaseContext();
}

void VrGLViewer::fitToScene()
{
    fitToBox(scene ? scene->boundingBox() : VrBox3({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
}

void VrGLViewer::layout()
{
    // X sends no expose when a window shrinks, so a new size asks for the frame itself.
    bool resized = viewport.width != width || viewport.height != height;
    viewport.width = width;
    viewport.height = height;
    recomputeProjection();
    clearStateBits(FlagDirty);
    if (resized)
        update();
}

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
    VrTransform4 t;
    t.translate({0.0f, 0.0f, float(-distance)}).rotate(rotation).scale(axisScale).translate(centre * -1.0f);
    transform = t;
    // A singular matrix (which the clamped scale should rule out) keeps the last good inverse.
    VrTransform4 inverse = t.inverse();
    if (inverse != VrTransform4::identity() || t == VrTransform4::identity())
        inverseTransform = inverse;
}

bool VrGLViewer::fitToBox(const VrBox3& box)
{
    centre = box.centre();
    VrVector3 size = box.size();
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
    distance = diameter / std::tan(viewAngle * Pi / 360.0);
    recomputeProjection();
    recomputeTransform();
    update();
}

void VrGLViewer::setEyeDistance(double d)
{
    d = std::min(std::max(d, diameter), 114.0 * diameter);
    if (d == distance)
        return;
    distance = d;
    viewAngle = 2.0 * std::atan2(diameter, d) * 180.0 / Pi;
    recomputeProjection();
    recomputeTransform();
    update();
}

void VrGLViewer::setZoom(double z)
{
    z = std::max(z, 1e-30);
    if (z == zoom)
        return;
    zoom = z;
    recomputeProjection();
    update();
}

void VrGLViewer::setAxisScale(double sx, double sy, double sz)
{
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
    if (!finite(q) || q == rotation)
        return;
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
    const float* m = transform.m;
    return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
}

VrVector3 VrGLViewer::screenToEye(int32_t x, int32_t y, float eyeZ) const
{
    double ex = x * worldPixel + originX;
    double ey = originY - y * worldPixel;
    if (projection == ProjectionPerspective) {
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
    double c = std::sqrt(2.0 * (1.0 + double(a.dot(b))));
    if (!(c >= 1e-6))
        return {};
    VrVector3 axis = a.cross(b);
    VrRotation q{float(axis.x / c), float(axis.y / c), float(axis.z / c), float(c / 2.0)};
    return finite(q) ? q : VrRotation{};
}

VrGLViewer::AntialiasMethod VrGLViewer::antialiasMethod() const
{
    const VrGLContext* gl = context();
    if (gl && gl->config().accumRedBits > 0)
        return AntialiasMethod::Accumulation;
    if (gl && gl->config().sampleBuffers > 0)
        return AntialiasMethod::Multisample;
    return AntialiasMethod::Single;
}

void VrGLViewer::drawFrame(const VrGLViewport& volume)
{
    glViewport(0, 0, viewport.width, viewport.height);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (GLenum cap : {GL_LIGHTING, GL_ALPHA_TEST, GL_BLEND, GL_DITHER, GL_FOG, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH,
                       GL_POLYGON_STIPPLE, GL_STENCIL_TEST, GL_CULL_FACE, GL_COLOR_MATERIAL})
        glDisable(cap);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(1.0);
    const VrFloatColour& topColour = background[0];
    const VrFloatColour& bottomColour = background[1];
    glClearColor(topColour.red, topColour.green, topColour.blue, topColour.alpha);

    if (sameAsBytes(topColour, bottomColour)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glBegin(GL_TRIANGLE_STRIP);
        glColor4fv(bottomColour.values().data());
        glVertex3f(-1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, -1.0f, 0.0f);
        glColor4fv(topColour.values().data());
        glVertex3f(-1.0f, 1.0f, 0.0f);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glEnd();
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    loadVolume(volume, projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Loaded under the identity, the light stays fixed to the eye.
    glEnable(GL_LIGHT0);
    light.apply(GL_LIGHT0);
    material.apply(GL_FRONT_AND_BACK);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.values().data());
    if (options & ViewerFog) {
        glEnable(GL_FOG);
        glFogfv(GL_FOG_COLOR, topColour.values().data());
        glFogf(GL_FOG_DENSITY, 0.8f);
        glFogf(GL_FOG_START, float(distance - diameter * 0.5));
        glFogf(GL_FOG_END, float(distance + diameter));
        glFogi(GL_FOG_MODE, GL_LINEAR);
    }
    if (options & ViewerDither)
        glEnable(GL_DITHER);
    if (options & ViewerLighting)
        glEnable(GL_LIGHTING);
    glLoadMatrixf(transform.m);
    if (scene)
        scene->render(*this);
    frameCount++;
}

void VrGLViewer::drawAntialiased()
{
    AntialiasMethod method = antialiasMethod();
    if (method != AntialiasMethod::Accumulation) {
        // Without an accumulation buffer the eight passes would average nothing: one frame,
        // multisampled where the configuration offers it.
        if (method == AntialiasMethod::Multisample)
            glEnable(GL_MULTISAMPLE);
        drawFrame(viewport);
        if (method == AntialiasMethod::Multisample)
            glDisable(GL_MULTISAMPLE);
        return;
    }
    glClearAccum(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_ACCUM_BUFFER_BIT);
    // The offsets are in pixels at the centre's distance; the frustum's planes lie at the near
    // plane, where a pixel is smaller by hither / distance.
    double step = worldPixel * 0.5 * (projection == ProjectionPerspective ? viewport.hither / distance : 1.0);
    for (const auto& offset : jitter) {
        VrGLViewport volume = viewport;
        volume.left += step * offset[0];
        volume.right += step * offset[0];
        volume.bottom += step * offset[1];
        volume.top += step * offset[1];
        drawFrame(volume);
        glAccum(GL_ACCUM, 0.125f);
    }
    glAccum(GL_RETURN, 1.0f);
}

void VrGLViewer::drawScene()
{
    if (options & ViewerAntialias)
        drawAntialiased();
    else
        drawFrame(viewport);
}

void VrGLViewer::drawBand()
{
    int32_t h = viewport.height;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport.width - 1, 0.0, h - 1, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    for (GLenum cap : {GL_DEPTH_TEST, GL_COLOR_MATERIAL, GL_LIGHTING, GL_DITHER, GL_FOG})
        glDisable(cap);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_INVERT);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(band[0], h - band[1] - 1);
    glVertex2i(band[0], h - band[3] - 1);
    glVertex2i(band[2], h - band[3] - 1);
    glVertex2i(band[2], h - band[1] - 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void VrGLViewer::paintNow()
{
    if (!makeContextCurrent())
        return;
    bool doubleBuffered = context()->config().doubleBuffer;
    if (doubleBuffered)
        glDrawBuffer(GL_BACK);
    drawScene();
    if (bandShown)
        drawBand();
    if (doubleBuffered)
        swapFrameBuffers();
    else
        glFlush();
    releaseContext();
}

void VrGLViewer::drawRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t wanted[4] = {x0, y0, x1, y1};
    if (bandShown && std::equal(band, band + 4, wanted)) {
        bandShown = false;
    } else {
        std::copy(wanted, wanted + 4, band);
        bandShown = true;
    }
    paintNow();
}

int32_t VrGLViewer::onPaint(VrObject*, VrSelector, void*)
{
    paintNow();
    return 1;
}

bool VrGLViewer::grabPixels(std::vector<uint8_t>& pixels, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return false;
    size_t rowBytes = size_t(w) * 4;
    try {
        pixels.assign(rowBytes * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    if (!makeContextCurrent())
        return false;
    // The front buffer of a hidden or covered window holds nothing reliable (and software
    // drivers give nothing at all): the frame is drawn afresh and read where it was drawn.
    GLenum buffer = context()->config().doubleBuffer ? GL_BACK : GL_FRONT;
    glDrawBuffer(buffer);
    drawScene();
    glFinish();

    GLint saved[6];
    GLint savedReadBuffer = 0;
    const GLenum packState[6] = {GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH,
                                 GL_PACK_SKIP_ROWS,  GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT};
    for (int i = 0; i < 6; i++)
        glGetIntegerv(packState[i], &saved[i]);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    for (int i = 0; i < 5; i++)
        glPixelStorei(packState[i], 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int32_t top = 0, bottom = h - 1; top < bottom; top++, bottom--)
        std::swap_ranges(pixels.begin() + ptrdiff_t(top * rowBytes), pixels.begin() + ptrdiff_t((top + 1) * rowBytes),
                         pixels.begin() + ptrdiff_t(bottom * rowBytes));
    for (int i = 0; i < 6; i++)
        glPixelStorei(packState[i], saved[i]);
    glReadBuffer(GLenum(savedReadBuffer));
    releaseContext();
    return true;
}

bool VrGLViewer::selectHits(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint32_t>& hits,
                            int32_t& count)
{
    count = 0;
    selectionPasses = 0;
    if (!scene || maxHits == 0 || w <= 0 || h <= 0 || viewport.width <= 0 || viewport.height <= 0)
        return false;
    if (!makeContextCurrent())
        return false;
    double W = viewport.width, H = viewport.height;
    for (size_t words = maxHits; words <= MaxSelectionWords; words *= 2) {
        try {
            hits.assign(words, 0);
        } catch (const std::bad_alloc&) {
            break;
        }
        selectionPasses++;
        glViewport(0, 0, viewport.width, viewport.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glTranslatef(float((W - 2.0 * x - w) / w), float((2.0 * y + h - H) / h), 0.0f);
        glScalef(float(W / w), float(H / h), 1.0f);
        loadVolume(viewport, projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(transform.m);
        glSelectBuffer(GLsizei(words), hits.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        scene->renderForPick(*this);
        glPopName();
        GLint result = glRenderMode(GL_RENDER);
        if (result >= 0) {
            count = result;
            break;
        }
    }
    releaseContext();
    if (count == 0)
        hits.clear();
    return count > 0;
}

VrGLObject* VrGLViewer::nearestHitObject(const uint32_t* hits, int32_t count)
{
    if (!scene || !hits)
        return nullptr;
    const uint32_t* best = nullptr;
    const uint32_t* record = hits;
    for (int32_t i = 0; i < count; i++) {
        if (!best || record[1] < best[1] || (record[1] == best[1] && record[2] <= best[2]))
            best = record;
        record += 3 + record[0];
    }
    if (!best || best[0] == 0)
        return nullptr;
    return scene->identifyByNames(best + 4, best[0] - 1);
}

std::vector<VrGLObject*> VrGLViewer::objectsInRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    std::vector<VrGLObject*> found;
    std::vector<uint32_t> hits;
    int32_t count = 0;
    if (!selectHits(x, y, w, h, hits, count))
        return found;
    const uint32_t* record = hits.data();
    for (int32_t i = 0; i < count; i++) {
        if (record[0] > 0)
            if (VrGLObject* object = scene->identifyByNames(record + 4, record[0] - 1))
                found.push_back(object);
        record += 3 + record[0];
    }
    return found;
}

VrGLObject* VrGLViewer::objectAt(int32_t x, int32_t y)
{
    std::vector<uint32_t> hits;
    int32_t count = 0;
    if (!selectHits(x - 3, y - 3, 6, 6, hits, count))
        return nullptr;
    return nearestHitObject(hits.data(), count);
}

void VrGLViewer::beginWaitCursor()
{
    if (app)
        app->beginWaitCursor();
}

void VrGLViewer::endWaitCursor()
{
    if (app)
        app->endWaitCursor();
}

bool VrGLViewer::droppedColour(uint16_t (&rgba)[4])
{
    if (!nativeWindow() || !offeredDNDType(DataDragDrop, colorType))
        return false;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!getDNDData(DataDragDrop, colorType, bytes, size))
        return false;
    // Another program sends the block: it must hold the four channels.
    bool enough = bytes && size >= sizeof(rgba);
    if (enough)
        std::memcpy(rgba, bytes, sizeof(rgba));
    std::free(bytes);
    return enough;
}

void VrGLViewer::save(VrStream& stream) const
{
    VrGLCanvas::save(stream);
    stream << viewport << transform << inverseTransform << projection << rotation << viewAngle << zoom << centre
           << axisScale << worldPixel << modelPixel << maxHits << diameter << distance << background[0]
           << background[1] << ambient << uint8_t(turbo ? 1 : 0) << help;
}

void VrGLViewer::load(VrStream& stream)
{
    VrGLCanvas::load(stream);
    uint8_t turboByte = 0;
    stream >> viewport >> transform >> inverseTransform >> projection >> rotation >> viewAngle >> zoom >> centre >>
        axisScale >> worldPixel >> modelPixel >> maxHits >> diameter >> distance >> background[0] >> background[1] >>
        ambient >> turboByte >> help;
    turbo = turboByte != 0;
    // Values from a stream are not trusted to keep the camera usable.
    viewport.width = std::max(viewport.width, 0);
    viewport.height = std::max(viewport.height, 0);
    if (projection != ProjectionParallel)
        projection = ProjectionPerspective;
    if (!(diameter >= 1e-30))
        diameter = 1.0;
    if (!(distance >= diameter))
        distance = diameter;
    if (!(zoom >= 1e-30))
        zoom = 1.0;
    if (maxHits == 0)
        maxHits = 512;
    originX = viewport.left;
    originY = viewport.top - worldPixel;
    recomputeProjection();
    recomputeTransform();
}

// Interaction.

void VrGLViewer::setCursorNumber(int which, bool drag)
{
    if (!app)
        return;
    if (drag)
        setDragCursor(app->getCursor(which));
    else
        setDefaultCursor(app->getCursor(which));
}

void VrGLViewer::setMode(uint8_t m)
{
    if (m == mode)
        return;
    switch (m) {
    case ModeIdle:
        setCursorNumber(CursorViewer, false);
        if (drawingTurbo)
            update();
        drawingTurbo = false;
        break;
    case ModePicking:
    case ModePosting:
        setCursorNumber(CursorViewer, false);
        break;
    case ModeRotating:
    case ModeGyrating:
        setCursorNumber(VrApp::CursorRotate, false);
        drawingTurbo = turbo;
        break;
    case ModeTranslating:
    case ModeDragging:
        setCursorNumber(VrApp::CursorMove, false);
        drawingTurbo = turbo;
        break;
    case ModeZooming:
    case ModeViewAngle:
    case ModeTrucking:
        setCursorNumber(VrApp::CursorZoom, false);
        drawingTurbo = turbo;
        break;
    case ModeLassoSelectArmed:
        if (mode != ModeLassoSelect)
            setCursorNumber(VrApp::CursorCornerTL, true);
        break;
    case ModeLassoZoomArmed:
        if (mode != ModeLassoZoom)
            setCursorNumber(VrApp::CursorCornerTL, true);
        break;
    case ModeLassoSelect:
    case ModeLassoZoom:
        setCursorNumber(CursorViewer, true);
        setCursorNumber(VrApp::CursorCornerTL, false);
        break;
    default:
        break;
    }
    mode = m;
}

void VrGLViewer::clampIntoWindow(int32_t& px, int32_t& py) const
{
    px = std::clamp(px, 0, std::max(width - 1, 0));
    py = std::clamp(py, 0, std::max(height - 1, 0));
}

void VrGLViewer::cornerCursorFor(int32_t px, int32_t py)
{
    const VrEventRecord* event = loop ? &loop->eventRecord() : nullptr;
    int32_t fromX = event ? event->clickX : px;
    int32_t fromY = event ? event->clickY : py;
    bool right = px >= fromX;
    bool below = py >= fromY;
    int which = right ? (below ? VrApp::CursorCornerBR : VrApp::CursorCornerTR)
                      : (below ? VrApp::CursorCornerBL : VrApp::CursorCornerTL);
    setCursorNumber(which, false);
}

int32_t VrGLViewer::onLeftButtonPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    clearStateBits(FlagTip);
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled() || !event)
        return 1;
    grab();
    if (passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateRightButton) {
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    } else if (st & StateMiddleButton) {
        setMode(ModeRotating);
    } else if (mode != ModeLassoSelectArmed && mode != ModeLassoZoomArmed) {
        if (st & (StateShift | StateControl))
            setMode(ModePicking);
        else if (selection && selection->isDraggable() && objectAt(event->winX, event->winY) == selection)
            setMode(ModeDragging);
        else
            setMode(ModePicking);
    } else if (event->winX < 0 || event->winY < 0 || event->winX >= width || event->winY >= height) {
        if (app)
            app->beep();
    } else {
        uint8_t next = mode == ModeLassoZoomArmed ? ModeLassoZoom : ModeLassoSelect;
        std::fill(band, band + 4, 0);
        band[0] = band[2] = event->winX;
        band[1] = band[3] = event->winY;
        bandShown = true;
        paintNow();
        setMode(next);
    }
    return 1;
}

int32_t VrGLViewer::onLeftButtonRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    ungrab();
    if (!event || passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    bool otherHeld = (st & (StateRightButton | StateMiddleButton)) != 0;
    if (st & StateRightButton) {
        setMode((st & StateShift) ? ModeGyrating : (st & StateControl) ? ModeViewAngle : ModeTranslating);
    } else if (st & StateMiddleButton) {
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    } else if (mode == ModeLassoZoom) {
        int32_t px = event->winX, py = event->winY;
        clampIntoWindow(px, py);
        bandShown = false;
        int32_t x0 = std::min(event->clickX, px), x1 = std::max(event->clickX, px);
        int32_t y0 = std::min(event->clickY, py), y1 = std::max(event->clickY, py);
        if (x0 < x1 && y0 < y1) {
            VrVector3 shift = worldVector(0, 0, (width - x1 - x0) / 2, (height - y1 - y0) / 2);
            moveCentre(-shift.x, -shift.y, -shift.z);
            setZoom(width * zoom / (x1 - x0));
        }
        update();
        setMode(ModeIdle);
    } else if (mode == ModeLassoSelect) {
        bandShown = false;
        update();
        handle(this, vrSelector(MsgLassoed, 0), data);
        setMode(ModeIdle);
    } else if (mode == ModePicking) {
        setMode(ModeIdle);
        if (!handle(this, vrSelector(MsgPicked, 0), data)) {
            VrGLObject* object = objectAt(event->clickX, event->clickY);
            handle(this, vrSelector(MsgChanged, 0), object);
            VrGLObject* list[2] = {object, nullptr};
            handle(this, vrSelector(MsgSelected, 0), list);
        }
    } else if (mode == ModeDragging) {
        if (target)
            target->handleGuarded(this, vrSelector(MsgDragged, message), selection);
        setMode(ModeIdle);
    } else {
        setMode(ModeIdle);
    }
    static constexpr uint16_t clickMessages[3] = {MsgClicked, MsgDoubleClicked, MsgTripleClicked};
    if (event->clickCount >= 1 && event->clickCount <= 3)
        handle(this, vrSelector(clickMessages[event->clickCount - 1], 0), selection);
    if (otherHeld)
        grab();
    return 1;
}

int32_t VrGLViewer::onMiddleButtonPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    clearStateBits(FlagTip);
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled() || !event)
        return 1;
    grab();
    if (passOn(selector, data))
        return 1;
    setMode((event->state & StateShift) ? ModeTrucking : ModeZooming);
    return 1;
}

int32_t VrGLViewer::onMiddleButtonRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    ungrab();
    if (!event || passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateLeftButton)
        setMode(ModeRotating);
    else if (st & StateRightButton)
        setMode((st & StateShift) ? ModeGyrating : (st & StateControl) ? ModeViewAngle : ModeTranslating);
    else
        setMode(ModeIdle);
    if (st & (StateLeftButton | StateRightButton))
        grab();
    return 1;
}

int32_t VrGLViewer::onRightButtonPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    clearStateBits(FlagTip);
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled() || !event)
        return 1;
    grab();
    if (passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateLeftButton)
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    else if ((st & StateMiddleButton) || (st & StateShift))
        setMode((st & StateShift) ? ModeGyrating : (st & StateControl) ? ModeViewAngle : ModeTranslating);
    else
        setMode((st & StateControl) ? ModeViewAngle : ModePosting);
    return 1;
}

int32_t VrGLViewer::onRightButtonRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    ungrab();
    if (!event || passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateLeftButton) {
        setMode(ModeRotating);
    } else if (st & StateMiddleButton) {
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    } else {
        if (mode == ModePosting) {
            setMode(ModeIdle);
            VrGLObject* object = objectAt(event->clickX, event->clickY);
            VrSelector menu = vrSelector(MsgCommand, IdQueryMenu);
            if ((!object || !object->handleGuarded(this, menu, data)) && target)
                target->handleGuarded(this, menu, data);
        }
        setMode(ModeIdle);
    }
    if (st & (StateLeftButton | StateMiddleButton))
        grab();
    return 1;
}

int32_t VrGLViewer::onKeyPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    if (!event)
        return 0;
    if (passOn(selector, data))
        return 1;
    if (!isEnabled())
        return 0;
    uint32_t code = uint32_t(event->code);
    uint32_t st = event->state;
    if (code == VrKey::Control_L || code == VrKey::Control_R) {
        if (mode != ModeIdle && (st & StateRightButton))
            setMode(ModeViewAngle);
        return 1;
    }
    if (code == VrKey::Shift_L || code == VrKey::Shift_R) {
        if (mode != ModeIdle) {
            if ((st & StateMiddleButton) || ((st & StateLeftButton) && (st & StateRightButton)))
                setMode(ModeTrucking);
            else if (st & StateRightButton)
                setMode(ModeGyrating);
        }
        return 1;
    }
    return 0;
}

int32_t VrGLViewer::onKeyRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    if (!event)
        return 0;
    if (passOn(selector, data))
        return 1;
    if (!isEnabled())
        return 0;
    uint32_t code = uint32_t(event->code);
    uint32_t st = event->state;
    if (code == VrKey::Control_L || code == VrKey::Control_R) {
        if (st & StateRightButton)
            setMode(ModeTranslating);
        return 1;
    }
    if (code == VrKey::Shift_L || code == VrKey::Shift_R) {
        if ((st & StateMiddleButton) || ((st & StateLeftButton) && (st & StateRightButton)))
            setMode(ModeZooming);
        else if (st & StateRightButton)
            setMode(ModeTranslating);
        return 1;
    }
    return 0;
}

int32_t VrGLViewer::onMotion(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    clearStateBits(FlagTip);
    if (!isEnabled() || !event)
        return 0;
    if (passOn(selector, data))
        return 1;
    if (app)
        app->removeTimeout(this, IdTipTimer);
    int32_t lx = event->lastX, ly = event->lastY, wx = event->winX, wy = event->winY;
    switch (mode) {
    case ModeIdle:
        if (app)
            app->addTimeout(this, IdTipTimer, app->getTipPause());
        return 1;
    case ModePicking:
        if (!event->moved)
            return 1;
        if (!(event->state & (StateShift | StateControl))) {
            setMode(ModeRotating);
            setRotation(trackballTurn(lx, ly, wx, wy) * rotation);
        } else {
            band[0] = event->clickX;
            band[1] = event->clickY;
            band[2] = wx;
            band[3] = wy;
            clampIntoWindow(band[2], band[3]);
            bandShown = true;
            paintNow();
            setMode(ModeLassoSelect);
        }
        return 1;
    case ModeRotating:
        setRotation(trackballTurn(lx, ly, wx, wy) * rotation);
        return 1;
    case ModePosting:
        if (!event->moved)
            return 1;
        setMode(ModeTranslating);
        [[fallthrough]];
    case ModeTranslating: {
        VrVector3 shift = worldVector(lx, ly, wx, wy);
        moveCentre(-shift.x, -shift.y, -shift.z);
        return 1;
    }
    case ModeZooming:
        setZoom(zoom * std::pow(2.0, (wy - ly) * 0.005));
        return 1;
    case ModeViewAngle:
        setViewAngle(viewAngle + (wy - ly) * 90.0 / std::max(viewport.height, 1));
        return 1;
    case ModeDragging:
        if (selection && selection->dragBy(*this, lx, ly, wx, wy))
            update();
        return 1;
    case ModeTrucking: {
        const float* m = inverseTransform.m;
        VrVector3 axis = VrVector3{-m[8], -m[9], -m[10]}.normalised() * float((wy - ly) * worldPixel);
        moveCentre(axis.x, axis.y, axis.z);
        return 1;
    }
    case ModeGyrating: {
        VrRotation q = trackballTurn(wx, wy, lx, ly);
        VrTransform4 about;
        about.translate({0.0f, 0.0f, float(-distance)}).rotate(q).translate({0.0f, 0.0f, float(distance)});
        centre = about.transformPoint(centre);
        recomputeTransform();
        setRotation(q * rotation);
        update();
        return 1;
    }
    case ModeLassoSelect:
    case ModeLassoZoom:
        clampIntoWindow(wx, wy);
        band[0] = event->clickX;
        band[1] = event->clickY;
        band[2] = wx;
        band[3] = wy;
        bandShown = true;
        paintNow();
        cornerCursorFor(wx, wy);
        return 1;
    default:
        return 0;
    }
}

int32_t VrGLViewer::onMouseWheel(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = eventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (passOn(selector, data))
        return 1;
    setZoom(zoom * std::pow(2.0, -event->code * 0.000833333));
    return 1;
}

int32_t VrGLViewer::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onUngrabbed(sender, selector, data);
    clearStateBits(FlagPressed | FlagChanged);
    setStateBits(FlagUpdate);
    if (mode != ModeIdle) {
        setCursorNumber(CursorViewer, false);
        if (drawingTurbo)
            update();
        mode = ModeIdle;
    }
    if (bandShown) {
        bandShown = false;
        update();
    }
    drawingTurbo = false;
    return 1;
}

int32_t VrGLViewer::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onEnter(sender, selector, data);
    if (isEnabled() && app)
        app->addTimeout(this, IdTipTimer, app->getTipPause());
    return 1;
}

int32_t VrGLViewer::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onLeave(sender, selector, data);
    if (isEnabled() && app)
        app->removeTimeout(this, IdTipTimer);
    return 1;
}

int32_t VrGLViewer::onFocusChange(VrObject* sender, VrSelector selector, void* data)
{
    if (vrSelectorType(selector) == MsgFocusIn)
        VrWindow::onFocusIn(sender, selector, data);
    else
        VrWindow::onFocusOut(sender, selector, data);
    if (selection && selection->handleGuarded(this, selector, data))
        update();
    return 1;
}

int32_t VrGLViewer::onTipTimer(VrObject*, VrSelector, void*)
{
    setStateBits(FlagTip);
    return 1;
}

int32_t VrGLViewer::onQueryTip(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onQueryTip(sender, selector, data))
        return 1;
    if (!(state & FlagTip) || !sender)
        return 0;
    int32_t px = 0, py = 0;
    if (loop) {
        px = loop->eventRecord().winX;
        py = loop->eventRecord().winY;
    }
    if (VrGLObject* object = objectAt(px, py))
        if (object->handleGuarded(sender, selector, data))
            return 1;
    if (tip.isEmpty())
        return 0;
    sender->handleGuarded(this, vrSelector(MsgCommand, IdSetStringValue), &tip);
    return 1;
}

int32_t VrGLViewer::onQueryHelp(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onQueryHelp(sender, selector, data))
        return 1;
    if (!(state & FlagHelp) || help.isEmpty() || !sender)
        return 0;
    sender->handleGuarded(this, vrSelector(MsgCommand, IdSetStringValue), &help);
    return 1;
}

int32_t VrGLViewer::onChanged(VrObject*, VrSelector selector, void* data)
{
    auto* object = static_cast<VrGLObject*>(data);
    if (object != selection) {
        selection = object;
        update();
    }
    passOn(selector, data);
    return 1;
}

int32_t VrGLViewer::onClicked(VrObject*, VrSelector selector, void* data)
{
    if (passOn(selector, data))
        return 1;
    if (data && target)
        target->handleGuarded(this, vrSelector(MsgCommand, message), data);
    return 1;
}

int32_t VrGLViewer::onForward(VrObject*, VrSelector selector, void* data)
{
    int32_t answer = passOn(selector, data);
    // The target may free what it was told was deleted.
    if (vrSelectorType(selector) == MsgDeleted)
        dropObject = nullptr;
    return answer;
}

int32_t VrGLViewer::onLassoed(VrObject*, VrSelector selector, void* data)
{
    if (passOn(selector, data))
        return 1;
    const VrEventRecord* event = eventOf(data);
    if (!event)
        return 0;
    int32_t x0 = std::min(event->clickX, event->winX), x1 = std::max(event->clickX, event->winX);
    int32_t y0 = std::min(event->clickY, event->winY), y1 = std::max(event->clickY, event->winY);
    std::vector<VrGLObject*> objects = objectsInRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    objects.push_back(nullptr);
    if (event->state & StateShift)
        handle(this, vrSelector(MsgSelected, 0), objects.data());
    else if (event->state & StateControl)
        handle(this, vrSelector(MsgDeselected, 0), objects.data());
    return 1;
}

int32_t VrGLViewer::onDndEnterLeave(VrObject* sender, VrSelector selector, void* data)
{
    if (!VrWindow::onPassOn(sender, selector, data))
        dropObject = nullptr;
    return 1;
}

int32_t VrGLViewer::onDndMotion(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onPassOn(sender, selector, data))
        return 1;
    const VrEventRecord* event = eventOf(data);
    dropObject = event ? objectAt(event->winX, event->winY) : nullptr;
    if (dropObject) {
        if (!dropObject->handleGuarded(this, selector, data)) {
            dropObject = nullptr;
            return 0;
        }
    } else if (!offeredDNDType(DataDragDrop, colorType)) {
        return 0;
    }
    acceptDrop(DragCopy);
    return 1;
}

int32_t VrGLViewer::onDndDrop(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onPassOn(sender, selector, data))
        return 1;
    if (dropObject) {
        if (!dropObject->handleGuarded(this, selector, data))
            return 0;
    } else {
        uint16_t rgba[4];
        if (!droppedColour(rgba))
            return 0;
        for (VrFloatColour& colour : background)
            colour = {rgba[0] / 65535.0f, rgba[1] / 65535.0f, rgba[2] / 65535.0f, 1.0f};
    }
    update();
    return 1;
}

int32_t VrGLViewer::onClipboard(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onPassOn(sender, selector, data);
    return 1;
}

int32_t VrGLViewer::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    if (selection)
        return selection->handleGuarded(sender, selector, data);
    return VrGLCanvas::handleDefault(sender, selector, data);
}

// Commands and their update answers.

void VrGLViewer::answer(VrObject* sender, uint16_t id, void* data)
{
    if (sender)
        sender->handleGuarded(this, vrSelector(MsgCommand, id), data);
}

void VrGLViewer::answerCheck(VrObject* sender, bool checked)
{
    answer(sender, IdShow);
    answer(sender, IdEnable);
    answer(sender, checked ? IdCheck : IdUncheck);
}

bool VrGLViewer::realValueOf(VrObject* sender, VrObject* self, double& value)
{
    return sender && sender->handleGuarded(self, vrSelector(MsgCommand, IdGetRealValue), &value);
}

int32_t VrGLViewer::onCmdProjection(VrObject*, VrSelector selector, void*)
{
    setProjection(vrSelectorId(selector) == ViewerIdPerspective ? ProjectionPerspective : ProjectionParallel);
    return 1;
}

int32_t VrGLViewer::onUpdProjection(VrObject* sender, VrSelector selector, void*)
{
    bool perspective = vrSelectorId(selector) == ViewerIdPerspective;
    answerCheck(sender, perspective == (projection == ProjectionPerspective));
    return 1;
}

int32_t VrGLViewer::onCmdPresetView(VrObject*, VrSelector selector, void*)
{
    rotation = presetViews[vrSelectorId(selector) - ViewerIdFront];
    recomputeTransform();
    update();
    return 1;
}

int32_t VrGLViewer::onUpdPresetView(VrObject* sender, VrSelector selector, void*)
{
    const VrRotation& p = presetViews[vrSelectorId(selector) - ViewerIdFront];
    bool near = std::fabs(rotation.x - p.x) <= 0.01f && std::fabs(rotation.y - p.y) <= 0.01f &&
                std::fabs(rotation.z - p.z) <= 0.01f && std::fabs(rotation.w - p.w) <= 0.01f;
    answerCheck(sender, near);
    return 1;
}

int32_t VrGLViewer::onCmdResetView(VrObject*, VrSelector, void*)
{
    rotation = VrRotation{};
    zoom = 1.0;
    axisScale = {1.0f, 1.0f, 1.0f};
    fitToScene();
    recomputeProjection();
    recomputeTransform();
    update();
    return 1;
}

int32_t VrGLViewer::onCmdFitView(VrObject*, VrSelector, void*)
{
    fitToScene();
    update();
    return 1;
}

int32_t VrGLViewer::onUpdShowEnable(VrObject* sender, VrSelector, void*)
{
    answer(sender, IdEnable);
    answer(sender, IdShow);
    return 1;
}

int32_t VrGLViewer::onCmdColour(VrObject*, VrSelector selector, void* data)
{
    VrFloatColour colour = unpackColour(uint32_t(reinterpret_cast<uintptr_t>(data)));
    switch (vrSelectorId(selector)) {
    case ViewerIdTopColour:
        background[0] = colour;
        break;
    case ViewerIdBottomColour:
        background[1] = colour;
        break;
    case ViewerIdBackColour:
        background[0] = background[1] = colour;
        break;
    case ViewerIdAmbient:
        ambient = colour;
        break;
    case ViewerIdLightAmbient:
        light.ambient = colour;
        break;
    case ViewerIdLightDiffuse:
        light.diffuse = colour;
        break;
    default:
        light.specular = colour;
        break;
    }
    if (vrSelectorType(selector) == MsgCommand || !turbo)
        update();
    return 1;
}

int32_t VrGLViewer::onUpdColour(VrObject* sender, VrSelector selector, void*)
{
    const VrFloatColour* colour = nullptr;
    switch (vrSelectorId(selector)) {
    case ViewerIdTopColour:
    case ViewerIdBackColour:
        colour = &background[0];
        break;
    case ViewerIdBottomColour:
        colour = &background[1];
        break;
    case ViewerIdAmbient:
        colour = &ambient;
        break;
    case ViewerIdLightAmbient:
        colour = &light.ambient;
        break;
    case ViewerIdLightDiffuse:
        colour = &light.diffuse;
        break;
    default:
        colour = &light.specular;
        break;
    }
    answer(sender, IdSetValue, reinterpret_cast<void*>(uintptr_t(packColour(*colour))));
    return 1;
}

namespace {

uint32_t optionBitOf(uint16_t id)
{
    switch (id) {
    case VrGLViewer::ViewerIdLighting:
        return ViewerLighting;
    case VrGLViewer::ViewerIdFog:
        return ViewerFog;
    default:
        return ViewerDither;
    }
}

} // namespace

int32_t VrGLViewer::onCmdOptionToggle(VrObject*, VrSelector selector, void*)
{
    options ^= optionBitOf(vrSelectorId(selector));
    update();
    return 1;
}

int32_t VrGLViewer::onUpdOptionToggle(VrObject* sender, VrSelector selector, void*)
{
    answerCheck(sender, (options & optionBitOf(vrSelectorId(selector))) != 0);
    return 1;
}

int32_t VrGLViewer::onCmdTurbo(VrObject*, VrSelector, void*)
{
    if (turbo)
        drawingTurbo = false;
    turbo = !turbo;
    return 1;
}

int32_t VrGLViewer::onUpdTurbo(VrObject* sender, VrSelector, void*)
{
    answerCheck(sender, turbo);
    return 1;
}

int32_t VrGLViewer::onCmdScale(VrObject* sender, VrSelector selector, void*)
{
    double value = 0.0;
    if (!realValueOf(sender, this, value))
        return 1;
    drawingTurbo = vrSelectorType(selector) == MsgChanged ? turbo : false;
    VrVector3 s = axisScale;
    float* component[3] = {&s.x, &s.y, &s.z};
    *component[vrSelectorId(selector) - ViewerIdScaleX] = float(value);
    setAxisScale(s.x, s.y, s.z);
    update();
    return 1;
}

int32_t VrGLViewer::onUpdScale(VrObject* sender, VrSelector selector, void*)
{
    const float component[3] = {axisScale.x, axisScale.y, axisScale.z};
    double value = component[vrSelectorId(selector) - ViewerIdScaleX];
    answer(sender, IdSetRealValue, &value);
    return 1;
}

int32_t VrGLViewer::onCmdDial(VrObject*, VrSelector selector, void* data)
{
    if (vrSelectorType(selector) == MsgCommand) {
        if (drawingTurbo) {
            drawingTurbo = false;
            update();
        }
        return 1;
    }
    drawingTurbo = turbo;
    int index = vrSelectorId(selector) - ViewerIdDialX;
    int32_t v = int32_t(reinterpret_cast<intptr_t>(data));
    double degrees = v - dialPosition[index];
    static const VrVector3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    if (index == 0)
        degrees = -degrees;
    dialPosition[index] = v;
    setRotation(VrRotation::fromAxisAngle(axes[index], float(degrees * Pi / 180.0)) * rotation);
    return 1;
}

int32_t VrGLViewer::onUpdDial(VrObject* sender, VrSelector selector, void*)
{
    int32_t value = dialPosition[vrSelectorId(selector) - ViewerIdDialX];
    answer(sender, IdSetIntValue, &value);
    return 1;
}

int32_t VrGLViewer::onCmdEuler(VrObject* sender, VrSelector selector, void*)
{
    double degrees = 0.0;
    if (!realValueOf(sender, this, degrees))
        return 1;
    drawingTurbo = vrSelectorType(selector) == MsgChanged ? turbo : false;
    double angles[3];
    toEuler(rotation, angles);
    angles[vrSelectorId(selector) - ViewerIdRoll] = degrees * 0.017453292519943295;
    VrRotation q = fromEuler(angles);
    if (!(q == rotation) && finite(q)) {
        rotation = q.squaredLength() > 0.0f ? q.normalised() : q;
        recomputeTransform();
    }
    update();
    return 1;
}

int32_t VrGLViewer::onUpdEuler(VrObject* sender, VrSelector selector, void*)
{
    double angles[3];
    toEuler(rotation, angles);
    double degrees = angles[vrSelectorId(selector) - ViewerIdRoll] * 180.0 / Pi;
    answer(sender, IdSetRealValue, &degrees);
    return 1;
}

int32_t VrGLViewer::onCmdViewAngle(VrObject* sender, VrSelector selector, void*)
{
    double value = 0.0;
    if (!realValueOf(sender, this, value))
        return 1;
    drawingTurbo = vrSelectorType(selector) == MsgChanged ? turbo : false;
    setViewAngle(value);
    return 1;
}

int32_t VrGLViewer::onUpdViewAngle(VrObject* sender, VrSelector, void*)
{
    double value = viewAngle;
    answer(sender, IdSetRealValue, &value);
    return 1;
}

int32_t VrGLViewer::onCmdZoom(VrObject* sender, VrSelector selector, void*)
{
    double value = 0.0;
    if (!realValueOf(sender, this, value))
        return 1;
    drawingTurbo = vrSelectorType(selector) == MsgChanged ? turbo : false;
    setZoom(value);
    update();
    return 1;
}

int32_t VrGLViewer::onUpdZoom(VrObject* sender, VrSelector, void*)
{
    double value = zoom;
    answer(sender, IdSetRealValue, &value);
    return 1;
}

int32_t VrGLViewer::onCmdAccepted(VrObject*, VrSelector, void*)
{
    return 1;
}

int32_t VrGLViewer::onUpdSelectionEdit(VrObject* sender, VrSelector selector, void*)
{
    bool able = vrSelectorId(selector) == ViewerIdCopySelection ? selection != nullptr
                                                                 : selection && selection->isDeletable();
    if (!able)
        return 0;
    answer(sender, IdShow);
    answer(sender, IdEnable);
    return 1;
}

int32_t VrGLViewer::onCmdDeleteSelection(VrObject*, VrSelector, void*)
{
    if (!selection || !selection->isDeletable()) {
        if (app)
            app->beep();
        return 1;
    }
    VrGLObject* old = selection;
    handle(this, vrSelector(MsgChanged, 0), nullptr);
    VrGLObject* list[2] = {old, nullptr};
    handle(this, vrSelector(MsgDeleted, 0), list);
    return 1;
}

int32_t VrGLViewer::onCmdLasso(VrObject*, VrSelector selector, void*)
{
    if (vrSelectorId(selector) == ViewerIdLassoZoom) {
        if (mode != ModeLassoZoom)
            setMode(ModeLassoZoomArmed);
    } else if (mode != ModeLassoSelect) {
        setMode(ModeLassoSelectArmed);
    }
    return 1;
}
