// The test program's main window on the private X server: what it shows at start, the viewer
// switches clicked through XTest, the timer's trim, the colour generators and the spinners'
// bounds.
#include "Window.h"

#include "VrApp.h"
#include "VrCheckButton.h"
#include "VrGLVertices.h"
#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrPacker.h"
#include "VrRadioButton.h"
#include "VrSpinner.h"
#include "VrTestWatchdog.h"
#include "VrTextField.h"
#include "XPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Every widget of the class below the window, in tree order.
template <typename Widget>
std::vector<Widget*> widgetsOf(VrWindow* window)
{
    std::vector<Widget*> found;
    for (VrWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (child->inheritsFrom(&Widget::metaClass))
            found.push_back(static_cast<Widget*>(child));
        for (Widget* below : widgetsOf<Widget>(child))
            found.push_back(below);
    }
    return found;
}

VrCheckButton* checkButton(VrWindow* window, const char* text)
{
    for (VrCheckButton* button : widgetsOf<VrCheckButton>(window))
        if (button->getText() == text)
            return button;
    return nullptr;
}

// Pixels of the frame that are not the black background.
int litPixels(VrGLViewer& viewer)
{
    std::vector<uint8_t> pixels;
    if (!viewer.grabPixels(pixels, 0, 0, viewer.getWidth(), viewer.getHeight()))
        return -1;
    int lit = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    return lit;
}

}  // namespace

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        watchdog = std::make_unique<VrTestWatchdog>(120);
        char pattern[] = "/tmp/vrtestapp.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        configDirectory = pattern;
        setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
        ASSERT_TRUE(peer.isOpen()) << "the window tests need an X server with XTest (DISPLAY)";
        app = std::make_unique<VrApp>("quadrivu", "Corvane");
        static char name[] = "quadrivu";
        char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        window = new Window(app.get());
        app->create();
        window->show(PlacementScreen);
        ASSERT_TRUE(pumpUntil([&] {
            return XPeer::windowGeometry(window->id()).width == 800 && window->getQuickViewer()->framesDrawn() > 0;
        })) << "the window was not shown and drawn";
        pump(100);
    }

    void TearDown() override
    {
        app.reset();
        std::filesystem::remove_all(configDirectory);
        watchdog.reset();
    }

    void pump(int ms = 30)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app->runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        app->runPending();
    }

    bool pumpUntil(const std::function<bool()>& condition, int ms = 5000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            app->runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void click(VrWindow* widget)
    {
        peer.click(widget->id(), widget->getWidth() / 2, widget->getHeight() / 2);
        pump(60);
    }

    // Commits a value to a spinner as typing it and pressing Return does.
    static void enter(VrSpinner* spinner, int32_t value)
    {
        spinner->setValue(value);
        spinner->getTarget()->handle(spinner, vrSelector(MsgCommand, spinner->getSelector()),
                                     reinterpret_cast<void*>(intptr_t(value)));
    }

    VrSpinner* maxSpinner() { return widgetsOf<VrSpinner>(window).at(0); }
    VrSpinner* addSpinner() { return widgetsOf<VrSpinner>(window).at(1); }

    XPeer peer;
    std::unique_ptr<VrApp> app;
    Window* window = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
    std::string configDirectory;
};

TEST_F(WindowTest, StartsCentredWithTheQuickViewerOnly)
{
    EXPECT_EQ(XPeer::windowTitle(window->id()), "Corvane Quadrivu");
    EXPECT_EQ(XPeer::windowNamed("Corvane Quadrivu"), window->id());
    const XPeer::Geometry screen = XPeer::screenGeometry();
    const XPeer::Geometry shown = XPeer::windowGeometry(window->id());
    EXPECT_EQ(shown.width, 800);
    EXPECT_EQ(shown.height, 600);
    EXPECT_EQ(shown.x, (screen.width - 800) / 2);
    EXPECT_EQ(shown.y, (screen.height - 600) / 2);

    EXPECT_FALSE(window->getFancyFrame()->isShown());
    EXPECT_TRUE(window->getQuickFrame()->isShown());
    EXPECT_EQ(window->getPoints().size(), 2000);
    EXPECT_EQ(window->getQuickVertices()->vertexCount(), 2000u);
    EXPECT_EQ(window->getQuickVertices()->vertices(), window->getPoints().data());
    EXPECT_GT(litPixels(*window->getQuickViewer()), 200) << "the attractor is not drawn";

    // The quick viewer takes the room of both.
    EXPECT_GT(window->getQuickFrame()->getWidth(), 500);
}

TEST_F(WindowTest, ControlsShowTheStartValues)
{
    EXPECT_EQ(maxSpinner()->getValue(), 2000);
    EXPECT_EQ(addSpinner()->getValue(), 0);
    EXPECT_EQ(maxSpinner()->getTextField()->getText(), "2000");
    EXPECT_EQ(addSpinner()->getTextField()->getText(), "0");

    EXPECT_EQ(checkButton(window, "Fancy Viewer")->getCheck(), VrCheckButton::Unchecked);
    EXPECT_EQ(checkButton(window, "Quick Viewer")->getCheck(), VrCheckButton::Checked);
    EXPECT_EQ(checkButton(window, "Antialiasing")->getCheck(), VrCheckButton::Unchecked);
    EXPECT_EQ(checkButton(window, "Use Turbo")->getCheck(), VrCheckButton::Checked);
    EXPECT_EQ(window->getRainbowRadio()->getCheck(), VrRadioButton::Checked);
    EXPECT_EQ(window->getDarkerRadio()->getCheck(), VrRadioButton::Unchecked);
    EXPECT_EQ(window->getBrighterRadio()->getCheck(), VrRadioButton::Unchecked);

    const VrFloatColour black(0.0f, 0.0f, 0.0f, 1.0f);
    for (VrGLViewer* viewer : {window->getFancyViewer(), window->getQuickViewer()}) {
        EXPECT_EQ(viewer->getBackground(0), black);
        EXPECT_EQ(viewer->getBackground(1), black);
        EXPECT_TRUE(viewer->turboMode());
    }
    EXPECT_TRUE(window->getFancyViewer()->getOptions() & ViewerFog);
    EXPECT_FALSE(window->getQuickViewer()->getOptions() & ViewerFog);
}

TEST_F(WindowTest, FancyViewerComesWithTheQuickCameraAndHalfTheWidth)
{
    VrGLViewer* quick = window->getQuickViewer();
    VrGLViewer* fancy = window->getFancyViewer();
    // Turn the quick camera away from where both started.
    quick->setRotation(VrRotation(0.5f, 0.5f, 0.5f, 0.5f));
    quick->setZoom(1.5);
    quick->setCentre(VrVector3(10.0f, 20.0f, 150.0f));
    pump();

    click(checkButton(window, "Fancy Viewer"));
    ASSERT_TRUE(pumpUntil([&] { return fancy->isShown() && window->getFancyFrame()->getWidth() > 100; }));
    pump(100);
    EXPECT_TRUE(window->getFancyFrame()->isShown());
    EXPECT_EQ(checkButton(window, "Fancy Viewer")->getCheck(), VrCheckButton::Checked);
    EXPECT_EQ(fancy->getRotation(), quick->getRotation());
    EXPECT_EQ(fancy->getZoom(), quick->getZoom());
    EXPECT_EQ(fancy->getCentre(), quick->getCentre());
    EXPECT_EQ(fancy->getEyeDistance(), quick->getEyeDistance());
    EXPECT_NEAR(window->getFancyFrame()->getWidth(), window->getQuickFrame()->getWidth(), 1);
    EXPECT_NEAR(window->getFancyFrame()->getX() + window->getFancyFrame()->getWidth() + 4 * 1,
                window->getQuickFrame()->getX(), 1);

    // And away again: the quick viewer takes the whole row back.
    click(checkButton(window, "Fancy Viewer"));
    ASSERT_TRUE(pumpUntil([&] { return !window->getFancyFrame()->isShown(); }));
    pump(60);
    EXPECT_GT(window->getQuickFrame()->getWidth(), 500);
}

TEST_F(WindowTest, EveryTickKeepsTheTenNewestPoints)
{
    LorenzGenerator reference;
    QMemArray<VrVector3> expected;
    reference.generate(expected, 2000, 2000);

    enter(maxSpinner(), 10);
    enter(addSpinner(), 100);
    EXPECT_EQ(window->getMaxPoints(), 10u);
    EXPECT_EQ(window->getAddPoints(), 100u);
    // The ticks run by hand, so that each one can be checked; each arms the next.
    app->removeTimeout(window, 0);
    for (int tick = 0; tick < 3; tick++) {
        window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
        reference.generate(expected, 100, 10);
        ASSERT_EQ(window->getPoints(), expected) << "tick " << tick;
        EXPECT_TRUE(window->getQuickVertices()->isListDirty(VrGLVertices::ListDraw));
        EXPECT_TRUE(app->hasTimeout(window, 0));
        app->removeTimeout(window, 0);
    }
    // The graphs follow at their next drawing.
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    const uint64_t frames = window->getQuickViewer()->framesDrawn();
    ASSERT_TRUE(pumpUntil([&] { return window->getQuickViewer()->framesDrawn() > frames; }));
    EXPECT_EQ(window->getQuickVertices()->vertexCount(), 10u);
}

TEST_F(WindowTest, LowerMaximumWaitsForNewPoints)
{
    app->removeTimeout(window, 0);
    enter(maxSpinner(), 50);
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    EXPECT_EQ(window->getPoints().size(), 2000);
    enter(addSpinner(), 7);
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    EXPECT_EQ(window->getPoints().size(), 50);

    // A maximum of 0 empties both graphs.
    enter(maxSpinner(), 0);
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    EXPECT_EQ(window->getPoints().size(), 0);
    const uint64_t frames = window->getQuickViewer()->framesDrawn();
    ASSERT_TRUE(pumpUntil([&] { return window->getQuickViewer()->framesDrawn() > frames; }));
    EXPECT_EQ(window->getQuickVertices()->vertexCount(), 0u);
}

TEST_F(WindowTest, RunningTimerKeepsAddingAndTrimming)
{
    enter(maxSpinner(), 50);
    enter(addSpinner(), 7);
    ASSERT_TRUE(pumpUntil([&] { return window->getPoints().size() == 50; }, 3000));
    const double x = window->getGenerator().stateX();
    ASSERT_TRUE(pumpUntil([&] { return window->getGenerator().stateX() != x; }, 3000)) << "the timer stopped";
    EXPECT_EQ(window->getPoints().size(), 50);
}

TEST_F(WindowTest, SpinnersAreHeldToWhatATickCanHandle)
{
    enter(maxSpinner(), 2000000000);
    enter(addSpinner(), 2000000000);
    EXPECT_EQ(window->getMaxPoints(), Window::MaxPointsLimit);
    EXPECT_EQ(window->getAddPoints(), Window::AddPointsLimit);
    // The spinners show what was kept once the update pass has run.
    ASSERT_TRUE(pumpUntil([&] { return maxSpinner()->getValue() == int32_t(Window::MaxPointsLimit); }));
    ASSERT_TRUE(pumpUntil([&] { return addSpinner()->getValue() == int32_t(Window::AddPointsLimit); }));

    app->removeTimeout(window, 0);
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    EXPECT_EQ(window->getPoints().size(), 2000 + int(Window::AddPointsLimit));
}

TEST_F(WindowTest, BrighterRecoloursBothGraphsAtOnce)
{
    // Both viewers shown, so that both are seen to redraw.
    click(checkButton(window, "Fancy Viewer"));
    ASSERT_TRUE(pumpUntil([&] { return window->getFancyFrame()->getWidth() > 100; }));
    pump(200);
    const uint64_t fancyFrames = window->getFancyViewer()->framesDrawn();
    const uint64_t quickFrames = window->getQuickViewer()->framesDrawn();

    click(window->getBrighterRadio());
    EXPECT_EQ(window->getFancyVertices()->colourGenerator(), &VrGLVertices::brighterColourGenerator);
    EXPECT_EQ(window->getQuickVertices()->colourGenerator(), &VrGLVertices::brighterColourGenerator);
    EXPECT_EQ(window->getBrighterRadio()->getCheck(), VrRadioButton::Checked);
    EXPECT_EQ(window->getRainbowRadio()->getCheck(), VrRadioButton::Unchecked);
    EXPECT_EQ(window->getDarkerRadio()->getCheck(), VrRadioButton::Unchecked);
    ASSERT_TRUE(pumpUntil([&] {
        return window->getFancyViewer()->framesDrawn() > fancyFrames &&
               window->getQuickViewer()->framesDrawn() > quickFrames;
    }));

    // The oldest point black, the newest the base colour.
    VrFloatColour first = window->getQuickVertices()->colour();
    VrFloatColour last = first;
    void* context = nullptr;
    VrGLVertices::brighterColourGenerator(first, *window->getQuickVertices(), *window->getQuickViewer(), 0, &context);
    VrGLVertices::brighterColourGenerator(last, *window->getQuickVertices(), *window->getQuickViewer(), 1999,
                                          &context);
    EXPECT_EQ(first.green, 0.0f);
    EXPECT_FLOAT_EQ(last.green, 1.0f);
    EXPECT_FLOAT_EQ(last.red, 0.2f);
}

TEST_F(WindowTest, CopyCameraButtonsCopyTheWholeView)
{
    VrGLViewer* quick = window->getQuickViewer();
    VrGLViewer* fancy = window->getFancyViewer();
    fancy->setRotation(VrRotation(0.0f, 0.6f, 0.0f, 0.8f));
    fancy->setZoom(0.5);
    fancy->setCentre(VrVector3(1.0f, 2.0f, 3.0f));
    fancy->setEyeDistance(fancy->getDiameter() * 3);
    window->handle(nullptr, vrSelector(MsgCommand, Window::IdCopyToQuick), nullptr);
    EXPECT_EQ(quick->getRotation(), fancy->getRotation());
    EXPECT_EQ(quick->getZoom(), 0.5);
    EXPECT_EQ(quick->getCentre(), VrVector3(1.0f, 2.0f, 3.0f));
    EXPECT_DOUBLE_EQ(quick->getEyeDistance(), fancy->getEyeDistance());

    quick->setZoom(2.0);
    window->handle(nullptr, vrSelector(MsgCommand, Window::IdCopyToFancy), nullptr);
    EXPECT_EQ(fancy->getZoom(), 2.0);
}

TEST_F(WindowTest, AntialiasingAndTurboToggle)
{
    click(checkButton(window, "Antialiasing"));
    EXPECT_TRUE(window->getFancyViewer()->getOptions() & ViewerAntialias);
    EXPECT_FALSE(window->getQuickViewer()->getOptions() & ViewerAntialias);
    click(checkButton(window, "Use Turbo"));
    EXPECT_FALSE(window->getFancyViewer()->turboMode());
    EXPECT_FALSE(window->getQuickViewer()->turboMode());
    EXPECT_EQ(checkButton(window, "Use Turbo")->getCheck(), VrCheckButton::Unchecked);
}

TEST_F(WindowTest, DeletingTheWindowLetsTheViewersGoBeforeTheirVisual)
{
    // Under the address sanitizer a viewer touching its visual or graph after either went
    // fails here.
    click(checkButton(window, "Fancy Viewer"));
    pump(200);
    delete window;
    window = nullptr;
    pump();
}

TEST_F(WindowTest, ClassFactoryMakesAnEmptyWindow)
{
    const VrClassRecord* record = VrClassRecord::findClass("Window");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->derivesFrom(&VrMainWindow::metaClass));
    std::unique_ptr<VrObject> made(record->newInstance());
    auto* empty = dynamic_cast<Window*>(made.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getFirst(), nullptr);
    EXPECT_EQ(empty->getGLVisual(), nullptr);
    EXPECT_EQ(empty->getPoints().size(), 0);
}
