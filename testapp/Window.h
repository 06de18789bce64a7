// Window: the test program's main window. Two GL viewers show graphs of the same growing set of
// Lorenz points, one as lit spheres and cylinders under fog, one as plain points and lines; a
// column of controls beside them shows and hides them, copies the camera and picks the colours.
#pragma once

#include "CoVr3DGraph.h"
#include "LorenzGenerator.h"
#include "VrDataTarget.h"
#include "VrMainWindow.h"
#include "VrVector3.h"
#include "qmemarray.h"

#include <cstdint>
#include <memory>

class VrCheckButton;
class VrGLViewer;
class VrGLVertices;
class VrGLVisual;
class VrPacker;
class VrRadioButton;
class VrSpinner;

class Window : public VrMainWindow {
    VR_DECLARE(Window)

public:
    enum : uint16_t {
        IdFancyViewer = 60,
        IdQuickViewer,
        IdAntialias,
        IdTurbo,
        IdCopyToQuick,   // "Copy Camera =>": the fancy viewer's camera into the quick viewer
        IdCopyToFancy,   // "Copy Camera <=": the other way round
        IdDarker,
        IdBrighter,
        IdRainbow,
        IdSaveImage,
        IdLast,
    };
    static_assert(int(IdFancyViewer) >= int(VrMainWindow::IdLast), "the window's identifiers follow its base's");

    // What the spinners can ask for. Beyond these a tick would spend its time and memory on
    // points nobody can see: a million points are 12 MB and far more than the fancy viewer draws
    // in any useful time, and a hundred thousand new points per tick already replace a full set
    // every second. The spinners' ranges end there, and their fields are as wide as these.
    static constexpr uint32_t MaxPointsLimit = 1000000;
    static constexpr uint32_t AddPointsLimit = 100000;

    // An empty window, for the class factory.
    Window() = default;
    // The whole window: widgets, scene, the first 2000 points and the running timer.
    explicit Window(VrApp* application);
    // The widget tree goes before the graphs and the visual it draws with.
    ~Window() override;

    // Adds n points from the generator, keeping the newest "Maximum Points:".
    void generatePoints(uint32_t n);
    // Writes the fancy viewer's picture, shown or hidden, as a PNG file at path, after the
    // pending paints (a dialog that covered the window has gone). Throws on every failure,
    // leaving the file at path as it was (see ImageSaver).
    void saveImage(const VrString& path);

    const QMemArray<VrVector3>& getPoints() const { return points; }
    const LorenzGenerator& getGenerator() const { return generator; }
    uint32_t getMaxPoints() const { return maxPoints; }
    uint32_t getAddPoints() const { return addPoints; }
    // What the spinners set, held to the same limits; for programs that drive the window.
    void setPointCounts(uint32_t maximum, uint32_t added);
    VrGLVisual* getGLVisual() const { return glVisual.get(); }
    VrPacker* getFancyFrame() const { return fancyFrame; }
    VrPacker* getQuickFrame() const { return quickFrame; }
    VrGLViewer* getFancyViewer() const { return fancyViewer; }
    VrGLViewer* getQuickViewer() const { return quickViewer; }
    VrRadioButton* getDarkerRadio() const { return darkerRadio; }
    VrRadioButton* getBrighterRadio() const { return brighterRadio; }
    VrRadioButton* getRainbowRadio() const { return rainbowRadio; }
    // The vertex objects of the two graphs' only series.
    VrGLVertices* getFancyVertices() const { return fancyVertices; }
    VrGLVertices* getQuickVertices() const { return quickVertices; }

    int32_t onTimeout(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdFancyViewer(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdQuickViewer(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdAntialias(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdTurbo(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdColourGenerator(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCopyToQuick(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCopyToFancy(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSaveImage(VrObject* sender, VrSelector selector, void* data);

private:
    void buildWidgets();
    void deleteWidgets();
    void buildScene();
    void armTimer();
    // The tick's work: new points, fresh display lists, the shown viewers redrawn.
    void addNewPoints();
    // The camera of one viewer given to the other; projection, axis scale and diameter stay.
    static void copyCamera(const VrGLViewer& from, VrGLViewer& to);
    // Shows the frame when hidden and hides it when shown; the row lays out again.
    static void toggleShown(VrPacker& frame);

    LorenzGenerator generator;
    std::unique_ptr<VrGLVisual> glVisual;
    VrPacker* fancyFrame = nullptr;
    VrPacker* quickFrame = nullptr;
    VrGLViewer* fancyViewer = nullptr;
    VrGLViewer* quickViewer = nullptr;
    VrRadioButton* darkerRadio = nullptr;
    VrRadioButton* brighterRadio = nullptr;
    VrRadioButton* rainbowRadio = nullptr;
    QMemArray<VrVector3> points;
    CoVr3DGraph fancyGraph;
    CoVr3DGraph quickGraph;
    // Made by the graphs with their first item, and owned by them.
    VrGLVertices* fancyVertices = nullptr;
    VrGLVertices* quickVertices = nullptr;
    uint32_t maxPoints = 2000;
    uint32_t addPoints = 0;
    // The spinners' targets; they live as long as the spinners naming them.
    VrDataTarget maxPointsTarget{maxPoints};
    VrDataTarget addPointsTarget{addPoints};
};
