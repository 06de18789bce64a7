// VrGLViewer, the command messages and their update answers.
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

namespace {

// Connects the viewer to menus, sliders, dials and colour wells through messages. Command handlers
// change the camera, colours or options and ask for a repaint; update handlers send the current
// state back to the sender through answer, so that the control shows it. Numeric commands fetch
// their value from the sender with realValueOf and leave the view alone if none comes. Several
// handlers find a table entry or component by subtracting the first id of a group, so the ids
// within a group must stay consecutive and in table order. While a control is still moving,
// drawingTurbo follows turbo; the final message clears it.
VrFloatColour unpackColour(uint32_t packed)
{
    // One 255th, so a byte of 0xFF becomes 1.0. Red sits in the lowest byte and alpha in the
    // highest: 0xFF0000FF is opaque red.
    constexpr float Scale = 0.003921569f;
    return {float(packed & 0xFF) * Scale, float((packed >> 8) & 0xFF) * Scale, float((packed >> 16) & 0xFF) * Scale,
            float((packed >> 24) & 0xFF) * Scale};
}

VrRotation fromEuler(const double angles[3])
{
    // Angles are in radians, ordered x, y, z. A quarter turn about x alone gives (0.7071, 0, 0,
    // 0.7071), the fifth entry of presetViews.
    double cr = std::cos(angles[0] * 0.5), sr = std::sin(angles[0] * 0.5);
    double cp = std::cos(angles[1] * 0.5), sp = std::sin(angles[1] * 0.5);
    double cy = std::cos(angles[2] * 0.5), sy = std::sin(angles[2] * 0.5);
    return {float(sr * cp * cy - cr * sp * sy), float(cr * sp * cy + sr * cp * sy),
            float(cr * cp * sy - sr * sp * cy), float(cr * cp * cy + sr * sp * sy)};
}

// Angles about x, y and z of a rotation, and back; the pitch is clamped at the poles.
void toEuler(const VrRotation& q, double angles[3])
{
    double x = q.x, y = q.y, z = q.z, w = q.w;
    angles[0] = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y));
    // Rounding can push the argument slightly past 1, where asin would give NaN.
    angles[1] = std::asin(std::clamp(2.0 * (w * y - z * x), -1.0, 1.0));
    angles[2] = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z));
}

// Indexed by id minus ViewerIdFront, so the order must match the ids. The values are unit
// quaternions (x, y, z, w): w = 0.7071 is a quarter turn, w = 0 a half turn.
const VrRotation presetViews[6] = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, -1.0f, 0.0f, 0.0f},
    {0.0f, 0.7071068f, 0.0f, 0.7071068f},
    {0.0f, -0.7071068f, 0.0f, 0.7071068f},
    {0.7071068f, 0.0f, 0.0f, 0.7071068f},
    {-0.7071068f, 0.0f, 0.0f, 0.7071068f},
};

} // namespace

void VrGLViewer::answer(VrObject* sender, uint16_t id, void* data)
{
    // A message may arrive without a sender; the answer is then dropped.
    if (sender)
        sender->handleGuarded(this, vrSelector(MsgCommand, id), data);
}

void VrGLViewer::answerCheck(VrObject* sender, bool checked)
{
    // A control hidden or disabled earlier is brought back before its check mark is set.
    answer(sender, IdShow);
    answer(sender, IdEnable);
    answer(sender, checked ? IdCheck : IdUncheck);
}

bool VrGLViewer::realValueOf(VrObject* sender, VrObject* self, double& value)
{
    // The sender writes into value through the pointer. False means there was no sender or it did
    // not handle the request, and callers then return before changing anything.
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
    // Comparing two booleans serves both buttons: the parallel one is checked when both sides are
    // false.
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
    // The tolerance keeps the mark through small rounding errors. Seen from the first preset, a
    // turn about x counts as near up to about 1.15 degrees, where sin of half the angle reaches
    // 0.01.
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
    // Rotation, zoom and scale were written directly, not through their setters, so both matrices
    // are rebuilt here.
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
    // The packed colour travels in the pointer value itself; data is never dereferenced.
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
    // With turbo on, changes in progress are stored without a repaint, and the closing MsgCommand
    // shows the result.
    if (vrSelectorType(selector) == MsgCommand || !turbo)
        update();
    return 1;
}

int32_t VrGLViewer::onUpdColour(VrObject* sender, VrSelector selector, void*)
{
    const VrFloatColour* colour = nullptr;
    switch (vrSelectorId(selector)) {
    case ViewerIdTopColour:
    // The single back colour is reported as the top one, since setting it writes the same value to
    // both.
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
    answer(sender, IdSetValue, reinterpret_cast<void*>(uintptr_t(VrGLViewerSupport::packColour(*colour))));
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
        // Other ids end up here, so a new option needs its own case before its toggle is
        // connected.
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
    // Turning turbo off also ends a fast frame sequence in progress, which would otherwise keep
    // cameraMoving true.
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
    // Points into the local copy s, so axisScale still holds the old value when setAxisScale
    // compares and clamps.
    float* component[3] = {&s.x, &s.y, &s.z};
    *component[vrSelectorId(selector) - ViewerIdScaleX] = float(value);
    setAxisScale(s.x, s.y, s.z);
    // setAxisScale returns early if the scale is unchanged. The final message often repeats the
    // last value, yet the frame must be redrawn now that drawingTurbo is off.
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
    // MsgCommand marks the end of the movement: no turn is applied, only a full frame replaces the
    // last fast one.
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
    // The dial gives a position, but the view needs the step since the last message: from 30 to 45
    // is a turn of 15 degrees.
    double degrees = v - dialPosition[index];
    static const VrVector3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    if (index == 0)
        degrees = -degrees;
    dialPosition[index] = v;
    // Turns do not commute, so the new one must stay on the left of the current rotation.
    setRotation(VrRotation::fromAxisAngle(axes[index], float(degrees * VrGLViewerSupport::Pi / 180.0)) * rotation);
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
    // One angle can't be changed within a quaternion, so all three are extracted, one is replaced
    // and the rotation is rebuilt.
    toEuler(rotation, angles);
    angles[vrSelectorId(selector) - ViewerIdRoll] = degrees * 0.017453292519943295;
    VrRotation q = fromEuler(angles);
    if (!(q == rotation) && VrGLViewerSupport::finite(q)) {
        rotation = q.squaredLength() > 0.0f ? q.normalised() : q;
        recomputeTransform();
    }
    // Repaints even when the rotation is unchanged, for the full frame after a fast sequence.
    update();
    return 1;
}

int32_t VrGLViewer::onUpdEuler(VrObject* sender, VrSelector selector, void*)
{
    double angles[3];
    toEuler(rotation, angles);
    double degrees = angles[vrSelectorId(selector) - ViewerIdRoll] * 180.0 / VrGLViewerSupport::Pi;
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
    // Needed for the same reason as in onCmdScale: setZoom skips its repaint if the value is the
    // same.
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
    // Copying needs only a selection; the other edits also require that the object may be deleted.
    bool able = vrSelectorId(selector) == ViewerIdCopySelection ? selection != nullptr
                                                                 : selection && selection->isDeletable();
    // Returning 0 leaves the message unhandled, and the sender is neither shown nor enabled.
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
    // Kept aside because the null MsgChanged announces an empty selection before the object is
    // reported as deleted.
    VrGLObject* old = selection;
    handle(this, vrSelector(MsgChanged, 0), nullptr);
    // Null-terminated and on the stack, so a receiver may use the list only during the call.
    VrGLObject* list[2] = {old, nullptr};
    handle(this, vrSelector(MsgDeleted, 0), list);
    return 1;
}

int32_t VrGLViewer::onCmdLasso(VrObject*, VrSelector selector, void*)
{
    if (vrSelectorId(selector) == ViewerIdLassoZoom) {
        // A lasso already being drawn is left alone; otherwise the mode is only armed here.
        if (mode != ModeLassoZoom)
            setMode(ModeLassoZoomArmed);
    } else if (mode != ModeLassoSelect) {
        setMode(ModeLassoSelectArmed);
    }
    return 1;
}
