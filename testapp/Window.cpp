// The test program's main window: its construction, the timer that feeds the graphs and the
// commands of the control column.
#include "Window.h"

#include "ImageSaver.h"
#include "VrApp.h"
#include "VrButton.h"
#include "VrCheckButton.h"
#include "VrFileDialog.h"
#include "VrGLViewer.h"
#include "VrGLVertices.h"
#include "VrGLVisual.h"
#include "VrGroupBox.h"
#include "VrGuardedBlock.h"
#include "VrHorizontalFrame.h"
#include "VrLabel.h"
#include "VrPacker.h"
#include "VrProcess.h"
#include "VrRadioButton.h"
#include "VrSpinner.h"
#include "VrVerticalFrame.h"

#include <algorithm>

// Feeds one point array into two graphs, each drawn by its own viewer, and answers the timer and
// the control column. The table routes each message to its handler. A timeout arms the next one,
// appends addPoints new points, marks both graphs' lists dirty and updates the viewers that are
// shown. Spinners write the two counts through data targets whose callbacks clamp them. The
// constructor's order matters: the visual is made before the viewers that take it, the viewers
// before the scene set in them, and the timer comes last.
VR_MESSAGE_MAP(Window) = {
    VR_MAP(MsgTimeout, 0, &Window::onTimeout),
    VR_MAP(MsgCommand, Window::IdFancyViewer, &Window::onCmdFancyViewer),
    VR_MAP(MsgCommand, Window::IdQuickViewer, &Window::onCmdQuickViewer),
    VR_MAP(MsgCommand, Window::IdAntialias, &Window::onCmdAntialias),
    VR_MAP(MsgCommand, Window::IdTurbo, &Window::onCmdTurbo),
    VR_MAP_RANGE(MsgCommand, Window::IdDarker, Window::IdRainbow, &Window::onCmdColourGenerator),
    VR_MAP(MsgCommand, Window::IdCopyToQuick, &Window::onCmdCopyToQuick),
    VR_MAP(MsgCommand, Window::IdCopyToFancy, &Window::onCmdCopyToFancy),
    VR_MAP(MsgCommand, Window::IdSaveImage, &Window::onCmdSaveImage),
};

VR_IMPLEMENT_MAP(Window, VrMainWindow)

namespace {

constexpr uint32_t TickMilliseconds = 100;
// Equal to the default of maxPoints, so the first fill is kept whole; a larger number would only
// step the generator through points it drops.
constexpr uint32_t InitialPoints = 2000;
constexpr VrFloatColour Black{0.0f, 0.0f, 0.0f, 1.0f};
constexpr VrFloatColour PointColour{0.2f, 1.0f, 0.2f, 1.0f};

int32_t scaled(uint32_t size)
{
    return int32_t(VrProcess::scaled(size));
}

// The columns a spinner needs to show its largest value whole.
int32_t digitsOf(uint32_t limit)
{
    // Starting at 1 gives zero its one column. A limit of 1000000 is divided six times and yields
    // 7; 100000 yields 6.
    int32_t digits = 1;
    for (; limit >= 10; limit /= 10)
        digits++;
    return digits;
}

VrGLVertices::ColourGenerator generatorFor(uint16_t id)
{
    switch (id) {
    case Window::IdDarker:
        return &VrGLVertices::darkerColourGenerator;
    case Window::IdBrighter:
        return &VrGLVertices::brighterColourGenerator;
    // The message map sends only the range IdDarker to IdRainbow here, so the default stands for
    // IdRainbow.
    default:
        return &VrGLVertices::rainbowColourGenerator;
    }
}

}  // namespace

Window::Window(VrApp* application)
    // Not shrinkable: the window manager keeps it at least as large as the controls need,
    // while it still grows, and maximises, at will.
    : VrMainWindow(application, "Corvane Quadrivu", nullptr, nullptr, DecorAll & ~uint32_t(DecorShrinkable), 50, 50,
                   800, 600)
{
    // A value typed into a spinner is held to what a tick can handle before any tick sees it.
    maxPointsTarget.addCallback([this] { maxPoints = std::min(maxPoints, MaxPointsLimit); });
    // Both clamps are registered before buildWidgets makes the spinners, so no spinner exists that
    // could change a count unclamped. A typed 250000 becomes 100000 here.
    addPointsTarget.addCallback([this] { addPoints = std::min(addPoints, AddPointsLimit); });
    try {
        // First, because buildWidgets hands this pointer to both viewers.
        glVisual = std::make_unique<VrGLVisual>(application, VisualDoubleBuffer);
        buildWidgets();
        generatePoints(InitialPoints);
        buildScene();
        // Last, because a tick with points to add dereferences the vertex pointers that buildScene
        // sets.
        armTimer();
    } catch (...) {
        // The destructor does not run for a window left half made.
        deleteWidgets();
        // As the exception leaves, the members are destroyed and then the base, so the children
        // have to be gone by now.
        throw;
    }
}

Window::~Window()
{
    // The body runs before any member is destroyed, so the visual and the graphs still exist while
    // the viewers go.
    deleteWidgets();
}

// The loop relies on a deleted child unlinking itself from its parent, so that getFirst moves on
// to the next. With no children it ends at once, which suits a window made by the default
// constructor. Afterwards the stored widget pointers dangle and must not be used.
void Window::deleteWidgets()
{
    // The viewers draw with the visual and show the graphs, all of which are members and so
    // would end before the base class deletes the children: the widget tree goes first.
    while (VrWindow* child = getFirst())
        delete child;
}

// Each widget is handed to its parent on creation and is deleted with the tree, so the raw
// pointers kept here own nothing.
void Window::buildWidgets()
{
    const int32_t p2 = scaled(2);
    const int32_t p4 = scaled(4);

    auto* row = new VrHorizontalFrame(this, LayoutFillX | LayoutFillY, 0, 0, 0, 0, p4, p4, p4, p4, p4, p4);

    fancyFrame = new VrPacker(row, uint32_t(FrameThickSunken) | LayoutFillX | LayoutFillY, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    fancyViewer = new VrGLViewer(fancyFrame, glVisual.get(), nullptr, 0, LayoutFillX | LayoutFillY | ViewerFog);
    fancyViewer->setBackground(Black, 2);

    quickFrame = new VrPacker(row, uint32_t(FrameThickSunken) | LayoutFillX | LayoutFillY, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    quickViewer = new VrGLViewer(quickFrame, glVisual.get(), nullptr, 0, LayoutFillX | LayoutFillY);
    quickViewer->setBackground(Black, 2);

    auto* controls = new VrVerticalFrame(row, LayoutFillY, 0, 0, 0, 0, p4, p4, p4, p4, p4, p4);
    new VrCheckButton(controls, "Fancy Viewer", this, IdFancyViewer, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    auto* quickCheck =
        new VrCheckButton(controls, "Quick Viewer", this, IdQuickViewer, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    // The viewer commands flip a frame's visibility without reading the button, so mark and frame
    // must agree at the start: quick is checked and left shown, fancy is unchecked and hidden.
    // Otherwise they would stay opposite from then on.
    quickCheck->setCheck(true);
    fancyFrame->hide();
    new VrCheckButton(controls, "Antialiasing", this, IdAntialias, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    auto* turboCheck =
        new VrCheckButton(controls, "Use Turbo", this, IdTurbo, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    // Matches the turbo mode that buildScene turns on in both viewers; onCmdTurbo only inverts it.
    turboCheck->setCheck(true);

    auto* maxRow = new VrHorizontalFrame(controls, 0, 0, 0, 0, 0, p4, p4, p4, p4, p4, p4);
    new VrLabel(maxRow, "Maximum Points:", nullptr, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    auto* maxSpinner = new VrSpinner(maxRow, digitsOf(MaxPointsLimit), &maxPointsTarget, VrDataTarget::IdValue,
                                     uint32_t(FrameThickSunken) | SpinNoMax, 0, 0, 0, 0, p2, p2, p2, p2);
    // Zero is a valid maximum: the generator then empties the array but still advances its state
    // through all the new points.
    maxSpinner->setRange(0, int32_t(MaxPointsLimit));

    auto* addRow = new VrHorizontalFrame(controls, 0, 0, 0, 0, 0, p4, p4, p4, p4, p4, p4);
    new VrLabel(addRow, "Add Points:", nullptr, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    auto* addSpinner = new VrSpinner(addRow, digitsOf(AddPointsLimit), &addPointsTarget, VrDataTarget::IdValue,
                                     uint32_t(FrameThickSunken) | SpinNoMax, 0, 0, 0, 0, p2, p2, p2, p2);
    // Zero stops the growth, since addNewPoints then returns at once.
    addSpinner->setRange(0, int32_t(AddPointsLimit));

    new VrButton(controls, "Copy Camera =>", nullptr, this, IdCopyToQuick, FrameThickRaised | IconBeforeText, 0, 0, 0,
                 0, p2, p2, p2, p2);
    new VrButton(controls, "Copy Camera <=", nullptr, this, IdCopyToFancy, FrameThickRaised | IconBeforeText, 0, 0, 0,
                 0, p2, p2, p2, p2);

    auto* group =
        new VrGroupBox(controls, "Colour Generator:", uint32_t(FrameRidge) | LayoutFillX, 0, 0, 0, 0, p4, p4, p4, p4, p4, p4);
    // The three radio buttons are kept as members because onCmdColourGenerator clears the unchosen
    // ones itself.
    darkerRadio = new VrRadioButton(group, "Darker", this, IdDarker, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    brighterRadio = new VrRadioButton(group, "Brighter", this, IdBrighter, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    rainbowRadio = new VrRadioButton(group, "Rainbow", this, IdRainbow, IconBeforeText, 0, 0, 0, 0, p2, p2, p2, p2);
    // Agrees with the generator that buildScene gives both vertex objects.
    rainbowRadio->setCheck(true);

    new VrButton(controls, "Save Image", nullptr, this, IdSaveImage, FrameThickRaised | IconBeforeText, 0, 0, 0, 0, p2,
                 p2, p2, p2);
}

void Window::buildScene()
{
    CoVrGraphItem* fancyItem = fancyGraph.item(0);
    CoVrGraphItem* quickItem = quickGraph.item(0);
    // Both graphs hold the address of the same array, so one call of the generator serves both.
    // The array is declared before the graphs and therefore outlives them.
    fancyItem->data = &points;
    quickItem->data = &points;
    fancyVertices = fancyItem->vertices;
    quickVertices = quickItem->vertices;

    for (VrGLVertices* vertices : {fancyVertices, quickVertices}) {
        vertices->setColourGenerator(&VrGLVertices::rainbowColourGenerator, nullptr);
        vertices->setColour(PointColour);
    }

    VrGLLight light;
    // The viewer's current light is read first, so that only its specular colour changes and the
    // other fields go back as they were.
    fancyViewer->lightSource(light);
    light.specular = VrFloatColour(1.0f, 1.0f, 1.0f, 1.0f);
    fancyViewer->setLightSource(light);

    // Lit spheres and cylinders whose per-vertex colour enters as the diffuse colour.
    fancyVertices->setOptions(fancyVertices->options() | ShapeDrawSurface | ShapeSmoothShading);
    VrSurfaceMaterial material;
    material.ambient = Black;
    material.diffuse = Black;
    material.specular = VrFloatColour(1.0f, 1.0f, 1.0f, 1.0f);
    material.emission = Black;
    material.shininess = 128.0f;
    fancyVertices->setMaterial(0, material);
    fancyVertices->setMaterial(1, material);

    fancyViewer->setScene(&fancyGraph);
    quickViewer->setScene(&quickGraph);
    fancyViewer->setTurbo(true);
    quickViewer->setTurbo(true);
}

// Writing the members directly bypasses the callbacks of the spinners' targets, so the limits are
// applied again here. The array itself is not cut until points are next generated.
void Window::setPointCounts(uint32_t maximum, uint32_t added)
{
    maxPoints = std::min(maximum, MaxPointsLimit);
    addPoints = std::min(added, AddPointsLimit);
    getApp()->refresh();
}

// A timeout fires once, so onTimeout calls this again on each tick. The 0 is the identifier under
// which the message map lists onTimeout.
void Window::armTimer()
{
    getApp()->addTimeout(this, 0, TickMilliseconds);
}

// The maximum is read at each call, so a lowered one takes effect here: with 2000 points, a
// maximum of 500 and 100 new ones, the newest 400 old points stay. The graphs' lists are not
// marked dirty; addNewPoints does that for the ticks.
void Window::generatePoints(uint32_t n)
{
    generator.generate(points, n, maxPoints);
}

void Window::saveImage(const VrString& path)
{
    getApp()->runPending();
    ImageSaver(*fancyViewer).save(path);
}

int32_t Window::onCmdSaveImage(VrObject*, VrSelector, void*)
{
    // Made outside the guarded block, so a retry runs the same dialog again instead of building a
    // new one.
    VrFileDialog dialog(getApp(), "Save Image to:", 0, 0, 0, 500, 300);
    dialog.setFilename("Image.png");
    dialog.setPattern("*.png");
    // An error shows the exception dialog; a retry asks for the name again.
    VRERRH_TRY(this)
    {
        if (dialog.execute(PlacementCursor))
            saveImage(dialog.getFilename());
    }
    VRERRH_CATCH
    return 1;
}

int32_t Window::onTimeout(VrObject*, VrSelector, void*)
{
    // Armed before the work, so that the work does not stretch the period; a tick that fails
    // has armed the next one all the same.
    armTimer();
    addNewPoints();
    return 1;
}

void Window::addNewPoints()
{
    // Nothing is redrawn either, and a maximum lowered meanwhile waits until points are added
    // again.
    if (addPoints == 0)
        return;
    generatePoints(addPoints);
    // The values changed in place, which the graphs cannot see by themselves.
    fancyVertices->markListsDirty();
    // Hidden graphs are marked too, so that a viewer shown later, or a picture saved from the
    // hidden fancy viewer, does not use lists built from older points.
    quickVertices->markListsDirty();
    if (fancyFrame->isShown())
        fancyViewer->update();
    if (quickFrame->isShown())
        quickViewer->update();
}

void Window::copyCamera(const VrGLViewer& from, VrGLViewer& to)
{
    to.setZoom(from.getZoom());
    to.setEyeDistance(from.getEyeDistance());
    to.setRotation(from.getRotation());
    to.setCentre(from.getCentre());
}

void Window::toggleShown(VrPacker& frame)
{
    if (frame.isShown())
        frame.hide();
    else
        frame.show();
    // Needed in both cases, since hiding a frame changes the space left to its neighbours just as
    // showing it does.
    frame.recalc();
}

int32_t Window::onCmdFancyViewer(VrObject*, VrSelector, void*)
{
    // The viewer comes back with the view the other one shows.
    copyCamera(*quickViewer, *fancyViewer);
    // The camera is copied on hiding as well, so a picture saved while the fancy viewer is hidden
    // starts from the quick viewer's view. Copying first means the frame appears with its new view
    // already set.
    toggleShown(*fancyFrame);
    return 1;
}

int32_t Window::onCmdQuickViewer(VrObject*, VrSelector, void*)
{
    // The fancy viewer's camera is taken even when that viewer is hidden, so switching the quick
    // one off and on can change its view.
    copyCamera(*fancyViewer, *quickViewer);
    toggleShown(*quickFrame);
    return 1;
}

int32_t Window::onCmdAntialias(VrObject*, VrSelector, void*)
{
    // The exclusive or flips this one bit and leaves the other options, such as the fog, alone.
    fancyViewer->setOptions(fancyViewer->getOptions() ^ ViewerAntialias);
    fancyViewer->update();
    return 1;
}

int32_t Window::onCmdTurbo(VrObject*, VrSelector, void*)
{
    // Each viewer inverts its own mode; they stay in step because buildScene started both with
    // turbo on.
    fancyViewer->setTurbo(!fancyViewer->turboMode());
    quickViewer->setTurbo(!quickViewer->turboMode());
    return 1;
}

int32_t Window::onCmdColourGenerator(VrObject*, VrSelector selector, void* data)
{
    // A radio button sends a non-null value when it becomes checked.
    if (!data)
        return 1;
    const uint16_t id = vrSelectorId(selector);
    const VrGLVertices::ColourGenerator chosen = generatorFor(id);
    fancyVertices->setColourGenerator(chosen, nullptr);
    quickVertices->setColourGenerator(chosen, nullptr);
    fancyViewer->update();
    quickViewer->update();
    // The buttons do not clear one another, so it is done here. An unchecked button that reports
    // itself carries a null value and is stopped by the test above.
    for (VrRadioButton* radio : {darkerRadio, brighterRadio, rainbowRadio})
        if (radio->getSelector() != id)
            radio->setCheck(false);
    return 1;
}

int32_t Window::onCmdCopyToQuick(VrObject*, VrSelector, void*)
{
    copyCamera(*fancyViewer, *quickViewer);
    return 1;
}

int32_t Window::onCmdCopyToFancy(VrObject*, VrSelector, void*)
{
    copyCamera(*quickViewer, *fancyViewer);
    return 1;
}
