// VrGLViewer: a GL canvas that shows a scene through a trackball camera looking at a centre point,
// draws it lit, fogged and antialiased on request, picks objects through GL selection and turns,
// moves and zooms the camera as the mouse and the keyboard ask.
#pragma once

#include "VrFloatColour.h"
#include "VrGLCanvas.h"
#include "VrGLLight.h"
#include "VrGLSceneView.h"
#include "VrGLViewport.h"
#include "VrRotation.h"
#include "VrString.h"
#include "VrSurfaceMaterial.h"
#include "VrTransform4.h"
#include "VrVector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class VrGLObject;
class VrGLPassAccumulator;
struct VrBox3;
struct VrEventRecord;

// Window option bits a viewer reads, besides the layout hints.
enum VrGLViewerOptions : uint32_t {
    ViewerLighting = 0x8000,
    ViewerFog = 0x10000,
    ViewerDither = 0x20000,
    ViewerAntialias = 0x40000,
};

class VrGLViewer : public VrGLCanvas, public VrGLSceneView {
    VR_DECLARE(VrGLViewer)

public:
    enum Projection : uint32_t { ProjectionParallel = 0, ProjectionPerspective = 1 };

    // Interaction modes.
    enum Mode : uint8_t {
        ModeIdle = 0,
        ModePicking,
        ModeRotating,
        ModePosting,
        ModeTranslating,
        ModeZooming,
        ModeViewAngle,
        ModeDragging,
        ModeTrucking,
        ModeGyrating,
        ModeLassoSelectArmed,
        ModeLassoSelect,
        ModeLassoZoomArmed,
        ModeLassoZoom,
    };

    enum : uint16_t {
        ViewerIdPerspective = VrWindow::IdLast,
        ViewerIdParallel,
        ViewerIdFront,
        ViewerIdBack,
        ViewerIdLeft,
        ViewerIdRight,
        ViewerIdTop,
        ViewerIdBottom,
        ViewerIdResetView,
        ViewerIdFitView,
        ViewerIdTopColour,
        ViewerIdBottomColour,
        ViewerIdBackColour,
        ViewerIdAmbient,
        ViewerIdLightAmbient,
        ViewerIdLightDiffuse,
        ViewerIdLightSpecular,
        ViewerIdLighting,
        ViewerIdTurbo,
        ViewerIdFog,
        ViewerIdDither,
        ViewerIdScaleX,
        ViewerIdScaleY,
        ViewerIdScaleZ,
        ViewerIdDialX,
        ViewerIdDialY,
        ViewerIdDialZ,
        ViewerIdRoll,
        ViewerIdPitch,
        ViewerIdYaw,
        ViewerIdViewAngle,
        ViewerIdZoom,
        ViewerIdCutSelection,
        ViewerIdCopySelection,
        ViewerIdPasteSelection,
        ViewerIdDeleteSelection,
        ViewerIdInactive90,
        ViewerIdInactive91,
        ViewerIdLassoZoom,
        ViewerIdLassoSelect,
        // The chore that adds one jittered pass to a resting picture.
        ViewerIdRefine,
        ViewerIdLast,
    };

    // The eight sub-pixel offsets of an antialiased frame.
    static constexpr int JitterCount = 8;
    static const double jitter[JitterCount][2];

    // For the class factory before load.
    VrGLViewer();
    VrGLViewer(VrWindow* parent, VrGLVisual* visual, VrObject* target = nullptr, uint16_t selector = 0,
               uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    ~VrGLViewer() override;

    void create() override;
    // Frees the accumulator's GL objects while the context is still there.
    void destroy() override;
    void layout() override;
    // A press takes the keyboard, whose modifier keys switch the interaction mode.
    bool canFocus() const override;

    virtual void recomputeProjection();
    virtual void recomputeTransform();
    // The object of the hit with the smallest minimum depth (ties go to a later hit whose
    // maximum depth is not larger); null without hits or scene.
    virtual VrGLObject* nearestHitObject(const uint32_t* hits, int32_t count);
    // The objects hit inside the pixel rectangle (y from the top); empty when none.
    virtual std::vector<VrGLObject*> objectsInRect(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual VrGLObject* objectAt(int32_t x, int32_t y);
    virtual bool fitToBox(const VrBox3& box);

    // Camera. Each setter asks for a repaint.
    void setViewAngle(double degrees);
    void setEyeDistance(double d);
    void setZoom(double z);
    void setAxisScale(double sx, double sy, double sz);
    void setRotation(const VrRotation& q);
    void setCentre(const VrVector3& c);
    void moveCentre(float dx, float dy, float dz);
    void setProjection(uint32_t p);

    double getViewAngle() const { return viewAngle; }
    double getEyeDistance() const { return distance; }
    double getZoom() const { return zoom; }
    double getDiameter() const { return diameter; }
    const VrVector3& getAxisScale() const { return axisScale; }
    const VrRotation& getRotation() const { return rotation; }
    const VrVector3& getCentre() const { return centre; }
    uint32_t getProjection() const { return projection; }
    const VrGLViewport& getViewport() const { return viewport; }
    const VrTransform4& getTransform() const { return transform; }
    const VrTransform4& getInverseTransform() const { return inverseTransform; }
    double getWorldPixel() const { return worldPixel; }
    double getModelPixel() const { return modelPixel; }
    uint32_t getMaxHits() const { return maxHits; }
    void setMaxHits(uint32_t words) { maxHits = words; }
    uint8_t getMode() const { return mode; }

    // The scene is not owned; the selection and a drop target inside the old one are forgotten.
    void setScene(VrGLObject* object);
    VrGLObject* getScene() const { return scene; }
    VrGLObject* getSelection() const { return selection; }

    // Fast drawing while the camera moves.
    void setTurbo(bool on);
    bool turboMode() const { return turbo; }

    // which: 0 the top colour, 1 the bottom colour, 2 both.
    void setBackground(const VrFloatColour& colour, int which);
    const VrFloatColour& getBackground(int which) const { return background[which == 1 ? 1 : 0]; }
    void setAmbient(const VrFloatColour& colour);
    const VrFloatColour& getAmbient() const { return ambient; }
    void lightSource(VrGLLight& out) const { out = light; }
    void setLightSource(const VrGLLight& in);
    void setMaterial(const VrSurfaceMaterial& m);
    const VrSurfaceMaterial& getMaterial() const { return material; }

    void setHelpText(const VrString& text) { help = text; }
    const VrString& getHelpText() const { return help; }
    void setTipText(const VrString& text) { tip = text; }
    const VrString& getTipText() const { return tip; }

    // Coordinate helpers; pixels count y from the top.
    float eyeDepthOf(const VrVector3& world) const override;
    VrVector3 screenToEye(int32_t x, int32_t y, float eyeZ) const override;
    VrVector3 eyeToWorld(const VrVector3& eye) const override;
    VrVector3 worldVector(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const;
    VrVector3 trackballPoint(int32_t x, int32_t y) const;
    // The shortest turn taking one trackball point to the other; identity when the two are
    // opposite or not numbers, so that a step can never spoil the camera.
    VrRotation trackballTurn(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const;

    // Renders the frame into the back buffer and reads the rectangle (GL window coordinates, y
    // from the bottom) as red, green, blue, alpha bytes, top row first. False for an empty
    // rectangle or a viewer without a context.
    bool grabPixels(std::vector<uint8_t>& pixels, int32_t x, int32_t y, int32_t w, int32_t h);
    // Shows the band (window pixels, y from the top) over the scene; the same band again
    // removes it. Drawn into the back buffer over a fresh frame, so no front buffer is read.
    void drawRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // How an antialiased frame averages its jittered passes: in the visual's accumulation buffer
    // (all passes in one frame), else in a framebuffer object or in client memory, where the
    // first frame is plain and the passes are added one by one in idle time while the camera
    // rests.
    enum class AntialiasMethod { Accumulation, Framebuffer, ClientMemory };
    AntialiasMethod antialiasMethod() const;
    // The method to use where the context offers it, else the next one down the list above.
    void preferAntialiasMethod(AntialiasMethod method);
    // The jittered passes averaged into the picture last shown: 0 for a plain frame.
    int32_t antialiasPassesShown() const { return passesShown; }
    // Frames drawn since creation, and the passes of the last selection (for tests and benches).
    uint64_t framesDrawn() const { return frameCount; }
    int32_t lastSelectionPasses() const { return selectionPasses; }

    void beginWaitCursor() override;
    void endWaitCursor() override;
    bool droppedColour(uint16_t (&rgba)[4]) override;
    // A frame painted for the screen stops for a key or button the user pressed meanwhile (or a
    // close request); it is painted again once the input is handled. Frames read back never stop.
    bool yieldsToInput() override;
    // Frames that stopped for input since creation (for tests and benches).
    uint64_t framesYielded() const { return yieldCount; }
    // Forgets the drag types too, so that the next create registers them again.
    void detach() override;

    // The drag types of all viewers, registered by the first create: "application/x-color"
    // (four 16-bit channels) and "application/x-globject" (a scene object).
    static uint16_t colourDragType;
    static uint16_t objectDragType;

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;

    // Handlers of the map.
    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeftButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onMiddleButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onMiddleButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onRightButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onRightButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onMouseWheel(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusChange(VrObject* sender, VrSelector selector, void* data);
    int32_t onTipTimer(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onChanged(VrObject* sender, VrSelector selector, void* data);
    int32_t onClicked(VrObject* sender, VrSelector selector, void* data);
    int32_t onForward(VrObject* sender, VrSelector selector, void* data);
    int32_t onLassoed(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndEnterLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onDndDrop(VrObject* sender, VrSelector selector, void* data);
    int32_t onClipboard(VrObject* sender, VrSelector selector, void* data);
    int32_t onClipboardRequest(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdProjection(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdProjection(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdPresetView(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdPresetView(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdResetView(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdFitView(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdShowEnable(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdColour(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdColour(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdOptionToggle(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdOptionToggle(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdTurbo(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdTurbo(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdScale(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdScale(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDial(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdDial(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdEuler(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdEuler(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdViewAngle(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdViewAngle(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdZoom(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdZoom(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdAccepted(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdSelectionEdit(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDeleteSelection(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdLasso(VrObject* sender, VrSelector selector, void* data);
    int32_t onRefine(VrObject* sender, VrSelector selector, void* data);

    void setMode(uint8_t m);

private:
    void initialise();
    void contextCreated() override;
    void setUpContext();
    void dropAccumulator();
    // One frame with the volume given, into the current draw buffer.
    void drawFrame(const VrGLViewport& volume);
    void drawAntialiased();
    // The passes averaged without an accumulation buffer: all of them, or the next one.
    bool accumulateAll();
    void jitteredVolume(int pass, VrGLViewport& volume) const;
    VrGLPassAccumulator* startAccumulation();
    bool refinesInIdleTime() const;
    bool cameraMoving() const;
    void scheduleRefinement();
    void present(bool doubleBuffered);
    // Draws with yielding allowed; false when the frame stopped for input and is to be drawn again.
    template <typename Draw>
    bool drawUnlessInput(Draw&& draw);
    void drawScene();
    void drawBand();
    // Draws now into the back buffer and presents it.
    void paintNow();
    void fitToScene();
    bool selectHits(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint32_t>& hits, int32_t& count);
    void setCursorNumber(int which, bool drag);
    void clampIntoWindow(int32_t& px, int32_t& py) const;
    void cornerCursorFor(int32_t px, int32_t py);
    // The answer of a real-valued sender, or false.
    static bool realValueOf(VrObject* sender, VrObject* self, double& value);
    void registerDragTypes();
    void answer(VrObject* sender, uint16_t id, void* data = nullptr);
    void answerCheck(VrObject* sender, bool checked);

    VrGLViewport viewport;
    VrTransform4 transform;
    VrTransform4 inverseTransform;
    uint32_t projection = ProjectionPerspective;
    VrRotation rotation;
    double viewAngle = 30.0;
    double zoom = 1.0;
    VrVector3 centre;
    VrVector3 axisScale{1.0f, 1.0f, 1.0f};
    double worldPixel = 0.0;
    double modelPixel = 0.0;
    uint32_t maxHits = 512;
    double originX = 0.0;
    double originY = 0.0;
    double diameter = 2.0;
    double distance = 7.464116;
    VrFloatColour background[2] = {{0.5f, 0.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    VrFloatColour ambient{0.2f, 0.2f, 0.2f, 1.0f};
    VrGLLight light;
    VrSurfaceMaterial material;
    int32_t dialPosition[3] = {0, 0, 0};
    VrString help;
    VrString tip;
    VrGLObject* dropObject = nullptr;
    VrGLObject* selection = nullptr;
    VrGLObject* scene = nullptr;
    bool turbo = false;
    uint8_t mode = ModeIdle;

    // The band shown over the scene, window pixels with y from the top.
    bool bandShown = false;
    int32_t band[4] = {0, 0, 0, 0};
    uint64_t frameCount = 0;
    int32_t selectionPasses = 0;

    AntialiasMethod preferredMethod = AntialiasMethod::Accumulation;
    bool framebufferAccumulation = false;
    std::unique_ptr<VrGLPassAccumulator> accumulator;
    AntialiasMethod accumulatorMethod = AntialiasMethod::Accumulation;
    int32_t passesShown = 0;
    // Set while a frame for the screen is drawn, and once that frame stopped for input.
    bool yieldAllowed = false;
    bool frameYielded = false;
    uint64_t yieldCount = 0;
};
