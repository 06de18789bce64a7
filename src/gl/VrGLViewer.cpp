// VrGLViewer: construction, the GL context's set-up, layout, persistence and the message map;
// the camera, drawing, picking, interaction and commands have files of their own.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrBox3.h"
#include "VrCursor.h"
#include "VrEventRecord.h"
#include "VrGL.h"
#include "VrGLObject.h"
#include "VrGLPassAccumulator.h"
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

// Ties a 3D viewer to its messages and keeps its state in step with the life of its window and GL
// context. Both constructors go through initialise(), which computes the matrices before a window
// exists; create() then aims the camera when the window or context is new. contextCreated()
// discards what belonged to an earlier context, settles whose display lists to use, and ends by
// setting the GL state through setUpContext(). layout() and load() both change the viewport and
// must recompute the projection afterwards. The accumulator and passesShown are always reset
// together here.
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
    VR_MAP(MsgChore, VrGLViewer::ViewerIdRefine, &VrGLViewer::onRefine),
};

VR_IMPLEMENT_MAP(VrGLViewer, VrGLCanvas)

const double VrGLViewer::jitter[JitterCount][2] = {
    {-0.334818, 0.435331}, {0.286438, -0.393495}, {0.459462, 0.141540},  {-0.414498, -0.192829},
    {-0.183790, 0.082102}, {-0.079263, -0.317383}, {0.102254, 0.299133}, {0.164216, -0.054399},
};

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

// Runs from both constructors, so a viewer made without a parent starts with the same flags and
// with matrices computed from the members' starting values, before any layout() or load().
void VrGLViewer::initialise()
{
    setStateBits(FlagEnabled | FlagDropEnabled);
    recomputeProjection();
    recomputeTransform();
}

VrGLViewer::~VrGLViewer()
{
    // This comes first because the base destructor, which runs after this body, may take the
    // context that release() needs.
    dropAccumulator();
    // A timeout or chore still pending would be delivered to a destroyed object, so both are
    // withdrawn here. With no application object there is nothing to withdraw them from.
    if (app) {
        app->removeTimeout(this, IdTipTimer);
        app->removeChore(this, ViewerIdRefine);
    }
    dropObject = nullptr;
    selection = nullptr;
    scene = nullptr;
}

void VrGLViewer::create()
{
    // Both facts are sampled before the base class creates anything, since afterwards old and new
    // can't be told apart. For example, an existing window that gains its first context is fitted
    // again, while one that already had both keeps its camera.
    const bool hadWindow = nativeWindow() != nullptr;
    const bool hadContext = hasContext();
    VrGLCanvas::create();
    // The base class can return without a native window; fitting and drag type registration are
    // then skipped.
    if (!nativeWindow())
        return;
    // Only a new window or context aims the camera: creating the window tree again keeps the view.
    if (!hadWindow || (!hadContext && hasContext()))
        fitToScene();
    // Reached on repeated calls too, even when the camera is left as it was.
    registerDragTypes();
}

void VrGLViewer::destroy()
{
    // Has to precede the base class call, because the GL objects can be released only while their
    // context can still be made current.
    dropAccumulator();
    VrGLCanvas::destroy();
}

// Frees the GL side only if the context can be made current, but lets go of the C++ object in
// either case. Calling it with no accumulator does nothing, so destroy() followed by the
// destructor is harmless.
void VrGLViewer::dropAccumulator()
{
    if (!accumulator)
        return;
    // Its textures are shared with the ring's contexts, which would keep them after this one.
    if (hasContext() && makeContextCurrent())
        accumulator->release();
    accumulator.reset();
    // The count described passes held by the accumulator that has just gone, so it starts again
    // from zero.
    passesShown = 0;
}

void VrGLViewer::contextCreated()
{
    // The accumulator's objects belonged to the context that went.
    if (accumulator)
        accumulator->forget();
    // forget() is used above instead of release(): GL names are plain numbers, and deleting old
    // ones in the new context could hit unrelated objects that carry the same numbers. Only after
    // that may the object itself go.
    accumulator.reset();
    passesShown = 0;
    // Names compiled in a context that went mean nothing in the new one; a context made in a
    // share ring shares the lists of the ring's viewers.
    renewListSpace();
    // The share ring is circular, so the walk ends on coming back to this viewer, and a viewer
    // alone in its ring never enters the body. The cast passes over ring members that are canvases
    // but not viewers, and viewers still without a context are passed over too.
    for (VrGLCanvas* member = getShareNext(); member != this; member = member->getShareNext())
        if (auto* other = dynamic_cast<VrGLViewer*>(member); other && other->hasContext()) {
            shareListsWith(*other);
            // One neighbour is enough, as the ring's viewers already share their lists with each
            // other.
            break;
        }
    setUpContext();
    if (app) {
        setDefaultCursor(app->getCursor(VrGLViewerSupport::CursorViewer));
        setDragCursor(app->getCursor(VrGLViewerSupport::CursorViewer));
    }
}

bool VrGLViewer::canFocus() const
{
    return true;
}

// Puts a current context into a known starting state, so drawing code can rely on it and switch on
// only what it needs. If the context can't be made current nothing is set, since GL calls act on
// whichever context is current.
void VrGLViewer::setUpContext()
{
    if (!makeContextCurrent())
        return;
    // Asked only once the context is current, because the answer depends on that context.
    framebufferAccumulation = VrGLPassAccumulator::framebufferOffered();
    glRenderMode(GL_RENDER);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glHint(GL_FOG_HINT, GL_FASTEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    glEnable(GL_DEPTH_TEST);
    // Depth is cleared to 1.0, the far end of the range, and a fragment must be strictly nearer to
    // pass. Of two surfaces at equal depth, the one drawn first stays.
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
    glClearDepth(1.0);
    glClearColor(background[0].red, background[0].green, background[0].blue, background[0].alpha);
    glDisable(GL_CULL_FACE);
    // Culling is off, but the face and winding are chosen already, so enabling GL_CULL_FACE later
    // drops back faces, with counter-clockwise polygons taken as front.
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Back faces are lit with reversed normals, which matters because culling is off and the
    // inside of an open surface can be seen.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.values().data());
    // Takes effect once GL_BLEND is enabled. A source alpha of 0.25 then gives a quarter of the
    // new colour plus three quarters of what is already there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Light 0 is switched on here but has no effect until GL_LIGHTING is enabled, which the loop
    // below leaves off.
    glEnable(GL_LIGHT0);
    light.apply(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    material.apply(GL_FRONT_AND_BACK);
    // The tracking mode is chosen while GL_COLOR_MATERIAL is off; with it on, the current colour
    // would overwrite the ambient and diffuse values just applied.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glShadeModel(GL_FLAT);
    // Named explicitly because not all of these start disabled: GL turns dithering on by default.
    for (GLenum cap : {GL_BLEND, GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_COLOR_MATERIAL, GL_LIGHTING, GL_NORMALIZE,
                       GL_DITHER})
        glDisable(cap);
    releaseContext();
}

void VrGLViewer::fitToScene()
{
    // Without a scene the camera is fitted to a cube of side 2 about the origin, so it still has a
    // real extent to work from.
    fitToBox(scene ? scene->boundingBox() : VrBox3({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
}

void VrGLViewer::layout()
{
    // X sends no expose when a window shrinks, so a new size asks for the frame itself.
    bool resized = viewport.width != width || viewport.height != height;
    // The old size must be compared before it is overwritten here. A layout that leaves the size
    // unchanged still recomputes the projection but requests no frame.
    viewport.width = width;
    viewport.height = height;
    recomputeProjection();
    clearStateBits(FlagDirty);
    if (resized)
        update();
}

// The order of the fields is the format: load() reads them back in exactly this sequence, so a
// field added or moved here must change there too.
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
    // turbo travels as a single byte, and any nonzero value reads back as true.
    uint8_t turboByte = 0;
    stream >> viewport >> transform >> inverseTransform >> projection >> rotation >> viewAngle >> zoom >> centre >>
        axisScale >> worldPixel >> modelPixel >> maxHits >> diameter >> distance >> background[0] >> background[1] >>
        ambient >> turboByte >> help;
    turbo = turboByte != 0;
    // Values from a stream are not trusted to keep the camera usable.
    viewport.width = std::max(viewport.width, 0);
    viewport.height = std::max(viewport.height, 0);
    // Any stored value other than parallel, including one outside the enumeration, becomes
    // perspective.
    if (projection != ProjectionParallel)
        projection = ProjectionPerspective;
    // The negated test also catches NaN, for which every comparison is false; a plain "less than"
    // would let it through.
    if (!(diameter >= 1e-30))
        diameter = 1.0;
    // Checked after diameter, since it relies on the corrected value. A stored diameter of 0
    // becomes 1.0, and a distance of 0.5 is then raised to 1.0.
    if (!(distance >= diameter))
        distance = diameter;
    if (!(zoom >= 1e-30))
        zoom = 1.0;
    if (maxHits == 0)
        maxHits = 512;
    // The origin is not in the stream, so it is derived again from the viewport and the pixel size
    // that were read.
    originX = viewport.left;
    originY = viewport.top - worldPixel;
    // These come last so that they work from the corrected values and not from the raw ones in the
    // stream.
    recomputeProjection();
    recomputeTransform();
}

