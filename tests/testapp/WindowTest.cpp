// The test program's main window on the private X server: what it shows at start, the viewer
// switches clicked through XTest, the timer's trim, the colour generators and the spinners'
// bounds.
#include "VrKeys.h"
#include "Window.h"

#include "VrApp.h"
#include "VrArrowButton.h"
#include "VrCheckButton.h"
#include "VrFont.h"
#include "VrGLVertices.h"
#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrPacker.h"
#include "VrRadioButton.h"
#include "VrSpinner.h"
#include "VrGuiTest.h"
#include "VrTestWindowManager.h"
#include "VrTextField.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// fontconfig keeps part of its configuration for good, and Mesa's software driver keeps the
// selection state it allocates past the destruction of the context: their blocks, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer's runtime calls this hook at its start. Each line of the string is one rule,
    // and a leak is dropped when a function, source file or module in its stack matches the text
    // after "leak:".
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

namespace {

// What another client learns of a window through the server's own tools.
std::string commandOutput(const std::string& command)
{
    // The command goes through the shell, so redirections in it work. A command that fails looks
    // the same as one that prints nothing, because the exit status is not kept; the helpers below
    // turn the empty string into -1, 0 or an empty title.
    std::string out;
    // With pclose as the deleter, the pipe is closed and the command waited for on every way out.
    // A null pointer from a failed popen is not passed to the deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[512];
    size_t n = 0;
    // fread adds no terminating zero, so the count it returns decides how much is appended; a
    // count of 0 ends the loop.
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

// The form the tools' -id option reads: window 20971523 becomes "0x1400003".
std::string hex(uintptr_t window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

// The number after the label in a report of xwininfo, or -1.
int field(const std::string& report, const std::string& label)
{
    // The search minds upper and lower case, so "Width:" does not stop at the "Border width:"
    // line. atoi skips the blanks after the label and stops at the first character that is no
    // digit: "Width: 800" gives 800.
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

// -1 marks a value that was not reported. No real width or height has it, so a wait for a certain
// size simply goes on.
struct Geometry {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
};

Geometry geometryIn(const std::string& report)
{
    return {field(report, "Absolute upper-left X:"), field(report, "Absolute upper-left Y:"),
            field(report, "Width:"), field(report, "Height:")};
}

Geometry windowGeometry(uintptr_t window)
{
    // For a window the server does not know, xwininfo writes only to its error output, which is
    // dropped here. The report is then empty and all four values are -1.
    return geometryIn(commandOutput("xwininfo -id " + hex(window) + " 2>/dev/null"));
}

Geometry screenGeometry()
{
    return geometryIn(commandOutput("xwininfo -root 2>/dev/null"));
}

// The WM_NAME xprop reads, without its quotes.
std::string windowTitle(uintptr_t window)
{
    const std::string line = commandOutput("xprop -id " + hex(window) + " WM_NAME 2>/dev/null");
    const size_t open = line.find('"');
    // A missing opening quote is passed on as npos, so one test at the end covers both quotes. In
    // WM_NAME(STRING) = "abc" the quotes stand at 18 and 22, and 22 - 18 - 1 = 3 characters are
    // taken.
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

// The window xwininfo finds by its title, 0 when none.
uintptr_t windowNamed(const std::string& title)
{
    // The title stands between single quotes for the shell, so it must contain none itself.
    const std::string report = commandOutput("xwininfo -name '" + title + "' 2>/dev/null");
    const size_t at = report.find("Window id: ");
    // 11 is the length of "Window id: ". In base 16 strtoul accepts the leading 0x and stops at
    // the blank before the title.
    return at == std::string::npos ? 0 : std::strtoul(report.c_str() + at + 11, nullptr, 16);
}

// Every widget of the class below the window, in tree order.
template <typename Widget>
std::vector<Widget*> widgetsOf(VrWindow* window)
{
    // Depth first: a child comes before its own descendants, and those before its next sibling.
    // The window passed in is not part of the result. The spinner accessors of the fixture rely on
    // this order.
    std::vector<Widget*> found;
    for (VrWindow* child = window->getFirst(); child; child = child->getNext()) {
        // static_cast checks nothing at run time, so the library's own class test has to come
        // first. Widgets of derived classes match too.
        if (child->inheritsFrom(&Widget::metaClass))
            found.push_back(static_cast<Widget*>(child));
        for (Widget* below : widgetsOf<Widget>(child))
            found.push_back(below);
    }
    return found;
}

// The first button with exactly this text, or null. The tests use the result without looking at
// it, so a label changed in the window has to be changed in them as well.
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
    // A failed grab gives -1, which cannot pass a "more than 200" check by accident.
    std::vector<uint8_t> pixels;
    if (!viewer.grabPixels(pixels, 0, 0, viewer.getWidth(), viewer.getHeight()))
        return -1;
    int lit = 0;
    // Four bytes make a pixel, and the fourth is left out of the test: (0, 0, 0, 255) counts as
    // black, (0, 51, 0, 255) as lit. Writing i + 3 < size() rather than i < size() - 3 keeps the
    // unsigned arithmetic from wrapping when the vector is empty.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    return lit;
}

}  // namespace

// Every test starts with a window that is already shown and drawn, its timer running with 0 points
// to add. Tests then act in one of two ways: through the X server with click() and the peer, which
// needs pumping before the effect shows, or by calling handle() directly, which takes effect
// before the call returns.
class WindowTest : public VrGuiTest {
protected:
    WindowTest() : VrGuiTest("quadrivu") {}

    void SetUp() override
    {
        // A fatal failure inside the base's SetUp returns only from that function. The macro
        // leaves this one as well, before app is used.
        ASSERT_NO_FATAL_FAILURE(VrGuiTest::SetUp());
        window = new Window(app.get());
        window->create();
        window->show(PlacementScreen);
        // Both conditions are needed: the server may report the size before anything is drawn, and
        // the pixel tests read what is on the screen. If the five seconds run out, the fatal
        // failure makes GoogleTest skip the test's body.
        ASSERT_TRUE(pumpUntil(
            [&] { return windowGeometry(window->id()).width == 800 && window->getQuickViewer()->framesDrawn() > 0; },
            5000))
            << "the window was not shown and drawn";
        pump(100);
    }

    void click(VrWindow* widget)
    {
        // The middle of the widget, in its own coordinates. The click reaches the widget as an
        // event from the server, so nothing has happened until pump() has run the event loop;
        // where a click changes the layout, the tests wait further with pumpUntil().
        peer.movePointerIn(widget->id(), widget->getWidth() / 2, widget->getHeight() / 2);
        peer.click(1);
        pump(60);
    }

    // Commits a value to a spinner as typing it and pressing Return does.
    static void enter(VrSpinner* spinner, int32_t value)
    {
        // Setting the value is not enough, so the command is then sent to the target by hand, with
        // the spinner as sender and the value carried in the pointer argument. No event loop is
        // involved: the window's new limits can be read directly after the call.
        spinner->setValue(value);
        spinner->getTarget()->handle(spinner, vrSelector(MsgCommand, spinner->getSelector()),
                                     reinterpret_cast<void*>(intptr_t(value)));
    }

    // The two spinners are told apart by their place in the widget tree alone. A spinner inserted
    // before them would shift both; at() throws rather than reading past the end when one is
    // missing.
    VrSpinner* maxSpinner() { return widgetsOf<VrSpinner>(window).at(0); }
    VrSpinner* addSpinner() { return widgetsOf<VrSpinner>(window).at(1); }

    // Null again in the one test that deletes the window itself.
    Window* window = nullptr;
};

TEST_F(WindowTest, StartsCentredWithTheQuickViewerOnly)
{
    EXPECT_EQ(windowTitle(window->id()), "Corvane Quadrivu");
    // The search runs the other way round, from title to window, and has to end at the same id.
    EXPECT_EQ(windowNamed("Corvane Quadrivu"), window->id());
    const Geometry screen = screenGeometry();
    const Geometry shown = windowGeometry(window->id());
    EXPECT_EQ(shown.width, 800);
    EXPECT_EQ(shown.height, 600);
    // On a screen of 1280 x 1024 this is 240, and the line below gives 212.
    EXPECT_EQ(shown.x, (screen.width - 800) / 2);
    EXPECT_EQ(shown.y, (screen.height - 600) / 2);

    EXPECT_FALSE(window->getFancyFrame()->isShown());
    EXPECT_TRUE(window->getQuickFrame()->isShown());
    EXPECT_EQ(window->getPoints().size(), 2000);
    EXPECT_EQ(window->getQuickVertices()->vertexCount(), 2000u);
    // The same address, not just equal content: the graph draws straight from the window's own
    // array.
    EXPECT_EQ(window->getQuickVertices()->vertices(), window->getPoints().data());
    EXPECT_GT(litPixels(*window->getQuickViewer()), 200) << "the attractor is not drawn";

    // The quick viewer takes the room of both.
    EXPECT_GT(window->getQuickFrame()->getWidth(), 500);
}

TEST_F(WindowTest, AtStartTheQuickViewersWindowShowsTheAttractorOnBlack)
{
    // Read from the server, as the user sees it: the renderer's own buffers can hold a frame
    // that never reached the window.
    VrGLViewer* quick = window->getQuickViewer();
    const VrTestPixels pixels = read(quick);
    // The two checks need each other. A window left black fails the first, a window never painted
    // or filled with another colour fails the second.
    const int black = pixels.count(makeColour(0, 0, 0));
    const int all = pixels.width * pixels.height;
    EXPECT_GT(all - black, 200) << "the attractor is not on the screen";
    EXPECT_GT(black, all / 2) << "the background is not black";
}

TEST_F(WindowTest, ControlsShowTheStartValues)
{
    EXPECT_EQ(maxSpinner()->getValue(), 2000);
    EXPECT_EQ(addSpinner()->getValue(), 0);
    // The text is checked apart from the value, because the field is what the user reads.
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
    // Background entries 0 and 1 are both checked, on both viewers, although only the quick one is
    // shown at this point.
    for (VrGLViewer* viewer : {window->getFancyViewer(), window->getQuickViewer()}) {
        EXPECT_EQ(viewer->getBackground(0), black);
        EXPECT_EQ(viewer->getBackground(1), black);
        EXPECT_TRUE(viewer->turboMode());
    }
    // The options are a bit mask. Fog is what the two viewers differ in at the start.
    EXPECT_TRUE(window->getFancyViewer()->getOptions() & ViewerFog);
    EXPECT_FALSE(window->getQuickViewer()->getOptions() & ViewerFog);
}

TEST_F(WindowTest, FancyViewerComesWithTheQuickCameraAndHalfTheWidth)
{
    VrGLViewer* quick = window->getQuickViewer();
    VrGLViewer* fancy = window->getFancyViewer();
    // Turn the quick camera away from where both started.
    quick->setRotation(VrRotation(0.5f, 0.5f, 0.5f, 0.5f));
    // The view set here differs from the starting one in rotation, zoom and centre. The four equal
    // parts of the rotation make a unit quaternion (4 x 0.25 = 1), so normalising would not change
    // it and the exact comparisons below can hold.
    quick->setZoom(1.5);
    quick->setCentre(VrVector3(10.0f, 20.0f, 150.0f));
    pump();

    click(checkButton(window, "Fancy Viewer"));
    // The frame can count as shown before the layout has given it any width, hence the second
    // condition.
    ASSERT_TRUE(pumpUntil([&] { return fancy->isShown() && window->getFancyFrame()->getWidth() > 100; }));
    pump(100);
    EXPECT_TRUE(window->getFancyFrame()->isShown());
    EXPECT_EQ(checkButton(window, "Fancy Viewer")->getCheck(), VrCheckButton::Checked);
    EXPECT_EQ(fancy->getRotation(), quick->getRotation());
    EXPECT_EQ(fancy->getZoom(), quick->getZoom());
    EXPECT_EQ(fancy->getCentre(), quick->getCentre());
    EXPECT_EQ(fancy->getEyeDistance(), quick->getEyeDistance());
    // One pixel of difference is allowed, since an odd number of pixels cannot be halved.
    EXPECT_NEAR(window->getFancyFrame()->getWidth(), window->getQuickFrame()->getWidth(), 1);
    // The right edge of the fancy frame plus four pixels is where the quick frame begins: at x = 4
    // with a width of 300 that is 4 + 300 + 4 = 308, give or take one.
    EXPECT_NEAR(window->getFancyFrame()->getX() + window->getFancyFrame()->getWidth() + 4 * 1,
                window->getQuickFrame()->getX(), 1);

    // And away again: the quick viewer takes the whole row back.
    click(checkButton(window, "Fancy Viewer"));
    ASSERT_TRUE(pumpUntil([&] { return !window->getFancyFrame()->isShown(); }));
    pump(60);
    // More than half of the window's 800 pixels, so an even split between the viewers could not
    // pass.
    EXPECT_GT(window->getQuickFrame()->getWidth(), 500);
}

TEST_F(WindowTest, EveryTickKeepsTheTenNewestPoints)
{
    // A second generator, taken through the same calls as the window's own, must yield the same
    // points. That holds because the ticks during SetUp had 0 points to add and so left the
    // window's generator where the first 2000 points had brought it.
    LorenzGenerator reference;
    QMemArray<VrVector3> expected;
    reference.generate(expected, 2000, 2000);

    // No events are pumped between here and the removal of the timeout, so no tick of the timer
    // can slip in with the new values and put the reference out of step.
    enter(maxSpinner(), 10);
    enter(addSpinner(), 100);
    EXPECT_EQ(window->getMaxPoints(), 10u);
    EXPECT_EQ(window->getAddPoints(), 100u);
    // The ticks run by hand, so that each one can be checked; each arms the next.
    app->removeTimeout(window, 0);
    for (int tick = 0; tick < 3; tick++) {
        window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
        // The same step for the reference: 100 more points are generated and the newest 10 kept.
        // In the first round 2000 + 100 = 2100 points shrink to 10, in later ones 10 + 100 = 110
        // do.
        reference.generate(expected, 100, 10);
        // Fatal, because once the two runs differ every later tick would differ too.
        ASSERT_EQ(window->getPoints(), expected) << "tick " << tick;
        EXPECT_TRUE(window->getQuickVertices()->isListDirty(VrGLVertices::ListDraw));
        EXPECT_TRUE(app->hasTimeout(window, 0));
        // Taken away again so that the check in the next round can only see a timeout armed by
        // that round's own tick.
        app->removeTimeout(window, 0);
    }
    // The graphs follow at their next drawing.
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    // The count is read after the tick, so the frame waited for is one drawn with the new points.
    // The timer is armed again by now; further ticks may run meanwhile, but they keep the number
    // at 10.
    const uint64_t frames = window->getQuickViewer()->framesDrawn();
    ASSERT_TRUE(pumpUntil([&] { return window->getQuickViewer()->framesDrawn() > frames; }));
    EXPECT_EQ(window->getQuickVertices()->vertexCount(), 10u);
}

TEST_F(WindowTest, LowerMaximumWaitsForNewPoints)
{
    app->removeTimeout(window, 0);
    enter(maxSpinner(), 50);
    // The add spinner still stands at 0, and a tick that adds nothing does not trim either: all
    // 2000 points stay, although the maximum is 50.
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    EXPECT_EQ(window->getPoints().size(), 2000);
    enter(addSpinner(), 7);
    // Now 2000 + 7 = 2007 points are cut to the newest 50.
    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    EXPECT_EQ(window->getPoints().size(), 50);

    // A maximum of 0 empties both graphs.
    enter(maxSpinner(), 0);
    // Seven points are still added per tick, so the trimming takes place, and none are left of 50
    // + 7.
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
    // Here the real timer does the work. Its first tick with both values set goes from 2000 to
    // 2007 and down to 50.
    ASSERT_TRUE(pumpUntil([&] { return window->getPoints().size() == 50; }, 3000));
    // From now on the size stays at 50 and no longer tells whether ticks happen. The generator's
    // state moves whenever points are added, so it shows that the timer goes on.
    const double x = window->getGenerator().stateX();
    ASSERT_TRUE(pumpUntil([&] { return window->getGenerator().stateX() != x; }, 3000)) << "the timer stopped";
    EXPECT_EQ(window->getPoints().size(), 50);
}

TEST_F(WindowTest, SpinnersAreHeldToWhatATickCanHandle)
{
    // Ticks of 100,000 points would keep a loaded machine busy for seconds; one tick is made by hand below.
    app->removeTimeout(window, 0);
    // 2,000,000,000 still fits into the 32-bit value of enter(), so it arrives unchanged and it is
    // the window that has to cut it down.
    enter(maxSpinner(), 2000000000);
    enter(addSpinner(), 2000000000);
    EXPECT_EQ(window->getMaxPoints(), Window::MaxPointsLimit);
    EXPECT_EQ(window->getAddPoints(), Window::AddPointsLimit);
    // The spinners show what was kept once the update pass has run.
    ASSERT_TRUE(pumpUntil([&] { return maxSpinner()->getValue() == int32_t(Window::MaxPointsLimit); }));
    ASSERT_TRUE(pumpUntil([&] { return addSpinner()->getValue() == int32_t(Window::AddPointsLimit); }));

    window->handle(nullptr, vrSelector(MsgTimeout, 0), nullptr);
    // Nothing is trimmed in this tick: the sum lies far below the maximum set above.
    EXPECT_EQ(window->getPoints().size(), 2000 + int(Window::AddPointsLimit));
}

TEST_F(WindowTest, BrighterRecoloursBothGraphsAtOnce)
{
    // Both viewers shown, so that both are seen to redraw.
    click(checkButton(window, "Fancy Viewer"));
    ASSERT_TRUE(pumpUntil([&] { return window->getFancyFrame()->getWidth() > 100; }));
    pump(200);
    // Counted only after the layout has settled, so that the redraws caused by showing the fancy
    // viewer are not taken for the ones the new colours must cause.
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
    // Each call gets its own copy of the base colour, because the generator writes its result into
    // the colour it is given. With a shared one the second call would start from the black of the
    // first.
    VrFloatColour last = first;
    // Starts null and is handed to both calls, so what the first one leaves in it the second one
    // finds.
    void* context = nullptr;
    VrGLVertices::brighterColourGenerator(first, *window->getQuickVertices(), *window->getQuickViewer(), 0, &context);
    VrGLVertices::brighterColourGenerator(last, *window->getQuickVertices(), *window->getQuickViewer(), 1999,
                                          &context);
    EXPECT_EQ(first.green, 0.0f);
    // With 2000 points the index 1999 is the newest. These two are compared with a small tolerance
    // for rounding, while the black of the oldest point has to be exactly 0.
    EXPECT_FLOAT_EQ(last.green, 1.0f);
    EXPECT_FLOAT_EQ(last.red, 0.2f);
}

TEST_F(WindowTest, CopyCameraButtonsCopyTheWholeView)
{
    VrGLViewer* quick = window->getQuickViewer();
    VrGLViewer* fancy = window->getFancyViewer();
    // Again a unit quaternion, 0.36 + 0.64 = 1, so that it can be compared exactly after the copy.
    fancy->setRotation(VrRotation(0.0f, 0.6f, 0.0f, 0.8f));
    fancy->setZoom(0.5);
    fancy->setCentre(VrVector3(1.0f, 2.0f, 3.0f));
    fancy->setEyeDistance(fancy->getDiameter() * 3);
    window->handle(nullptr, vrSelector(MsgCommand, Window::IdCopyToQuick), nullptr);
    EXPECT_EQ(quick->getRotation(), fancy->getRotation());
    // Compared with the number itself and not with the other viewer: a copy made in the wrong
    // direction would leave both viewers equal too, but with the wrong zoom.
    EXPECT_EQ(quick->getZoom(), 0.5);
    EXPECT_EQ(quick->getCentre(), VrVector3(1.0f, 2.0f, 3.0f));
    EXPECT_DOUBLE_EQ(quick->getEyeDistance(), fancy->getEyeDistance());

    // The other direction, with a zoom that neither viewer had before.
    quick->setZoom(2.0);
    window->handle(nullptr, vrSelector(MsgCommand, Window::IdCopyToFancy), nullptr);
    EXPECT_EQ(fancy->getZoom(), 2.0);
}

TEST_F(WindowTest, AntialiasingAndTurboToggle)
{
    // This switch belongs to the fancy viewer alone, whereas the turbo switch below acts on both.
    // Turbo starts checked, so one click turns it off.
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
    // The event loop runs once more after the deletion, so that anything still queued for the
    // window or its viewers is dealt with while the test is watching.
    delete window;
    window = nullptr;
    pump();
}

TEST_F(WindowTest, ClassFactoryMakesAnEmptyWindow)
{
    const VrClassRecord* record = VrClassRecord::findClass("Window");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->derivesFrom(&VrMainWindow::metaClass));
    // The instance is never created on the server. Its destructor runs at the end of the test and
    // has to cope with a window that has no children, visual or points.
    std::unique_ptr<VrObject> made(record->newInstance());
    auto* empty = dynamic_cast<Window*>(made.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getFirst(), nullptr);
    EXPECT_EQ(empty->getGLVisual(), nullptr);
    EXPECT_EQ(empty->getPoints().size(), 0);
}

TEST_F(WindowTest, QuickViewerGoesWithTheFancyCamera)
{
    VrGLViewer* quick = window->getQuickViewer();
    VrGLViewer* fancy = window->getFancyViewer();
    // Set while the fancy viewer is still hidden; the copy does not depend on its being shown.
    fancy->setZoom(3.0);
    fancy->setCentre(VrVector3(-5.0f, 0.0f, 40.0f));
    click(checkButton(window, "Quick Viewer"));
    ASSERT_TRUE(pumpUntil([&] { return !window->getQuickFrame()->isShown(); }));
    EXPECT_EQ(checkButton(window, "Quick Viewer")->getCheck(), VrCheckButton::Unchecked);
    // The copy is made whether the viewer is about to be shown or hidden.
    EXPECT_EQ(quick->getZoom(), 3.0);
    EXPECT_EQ(quick->getCentre(), VrVector3(-5.0f, 0.0f, 40.0f));
    // Hiding one viewer does not bring up the other, so at this point neither is shown.
    EXPECT_FALSE(window->getFancyFrame()->isShown());
}

TEST_F(WindowTest, WindowManagersSeeWhichProgramProcessAndMachineItIs)
{
    const std::string identity =
        commandOutput("xprop -id " + hex(window->id()) + " WM_CLASS _NET_WM_PID WM_CLIENT_MACHINE 2>/dev/null");
    EXPECT_NE(identity.find("WM_CLASS(STRING) = \"quadrivu\", \"Quadrivu\"\n"), std::string::npos) << identity;
    // The line break belongs to the expected text: without it process 123 would also be found in a
    // line that says 1234.
    EXPECT_NE(identity.find("_NET_WM_PID(CARDINAL) = " + std::to_string(getpid()) + "\n"), std::string::npos)
        << identity;
    // Zeroed, and offered one byte short, so the name ends with a zero even if gethostname has to
    // cut it.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_NE(identity.find("WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\""), std::string::npos)
        << identity;
}

// The width a field has for its text inside its margins and border.
int textRoom(const VrTextField* field)
{
    // The border is there on both sides, hence twice: a field 60 wide with pads of 2 and 2 and a
    // border of 2 has 60 - 2 - 2 - 4 = 52 pixels for text.
    return field->getWidth() - field->getPadLeft() - field->getPadRight() - 2 * field->getBorderWidth();
}

TEST_F(WindowTest, MaximumBeyondTheLimitShowsTheLimitWholeAtOnceAndRings)
{
    ASSERT_NO_FATAL_FAILURE(peer.hearBells());
    VrTextField* field = maxSpinner()->getTextField();
    // Wide enough for the largest value, in the font it is drawn in.
    EXPECT_GE(textRoom(field), field->getFont()->getTextWidth(VrString("1000000")));
    click(field);
    // The bells so far are read off and dropped, so the single one expected below belongs to the
    // number typed next.
    peer.bells();
    peer.key(VrKey::Control_L, true);
    peer.tap(VrKey::a);
    // Control must be up again before the digits, or they would arrive as control combinations
    // instead of text.
    peer.key(VrKey::Control_L, false);
    // Larger than any 32-bit integer (2,147,483,647 at most), so reading the number is put to the
    // test as well as limiting it.
    peer.type("99999999999");
    peer.tap(VrKey::Return);
    ASSERT_TRUE(pumpUntil([&] { return window->getMaxPoints() == Window::MaxPointsLimit; }));
    EXPECT_EQ(field->getText(), "1000000");
    EXPECT_EQ(field->getShift(), 0) << "the whole number is in view";
    EXPECT_EQ(peer.bells(), 1);
    // At the upper limit only the way down is left open.
    EXPECT_FALSE(maxSpinner()->getUpArrow()->isEnabled());
    EXPECT_TRUE(maxSpinner()->getDownArrow()->isEnabled());
    // The limit of "Add Points:" fits its field too.
    VrTextField* addField = addSpinner()->getTextField();
    EXPECT_GE(textRoom(addField), addField->getFont()->getTextWidth(VrStringVal(int(Window::AddPointsLimit))));
}

// Where a window lies inside the main window.
struct Placement {
    // Relative to the main window's inside, so a control lies within the window when x and y are
    // at least 0 and x + width does not pass the window's width.
    int x, y, width, height;
};

Placement placementIn(VrWindow* top, VrWindow* widget)
{
    // Positions are relative to the parent, so those of the ancestors are added up to, but not
    // including, the top window: a widget at (5, 3) in a frame at (100, 40) lies at (105, 43).
    int x = widget->getX(), y = widget->getY();
    for (VrWindow* up = widget->getParent(); up && up != top; up = up->getParent()) {
        x += up->getX();
        y += up->getY();
    }
    return {x, y, widget->getWidth(), widget->getHeight()};
}

TEST_F(WindowTest, WindowManagerCannotShrinkItBelowWhatTheControlsNeed)
{
    VrTestWindowManager manager;
    ASSERT_TRUE(manager.start(peer.display())) << "openbox did not start";
    const int minWidth = window->getDefaultWidth();
    const int minHeight = window->getDefaultHeight();
    // The minimum has to be larger than the 100 x 80 asked for below. Otherwise the request could
    // be granted as it is and the test would prove nothing.
    ASSERT_GT(minWidth, 100);
    ASSERT_GT(minHeight, 80);
    commandOutput("xdotool windowsize " + std::to_string(window->id()) + " 100 80");
    // The server's view and the window's own numbers must both arrive at the minimum, since the
    // program hears of a new size only through a later event.
    ASSERT_TRUE(pumpUntil([&] {
        const Geometry g = windowGeometry(window->id());
        return g.width == minWidth && g.height == minHeight && window->getWidth() == minWidth &&
               window->getHeight() == minHeight;
    })) << "at " << window->getWidth() << " x " << window->getHeight() << ", minimum " << minWidth << " x " << minHeight;
    pumpIdle();
    // The leaves, and the spinners whole: a spinner gives its arrows half its height each.
    std::vector<VrWindow*> controls;
    for (VrWindow* w : widgetsOf<VrWindow>(window)) {
        // A spinner is measured as one piece and its field and arrows are passed over. Of the
        // rest, containers are left out and only widgets without children of their own count.
        // getParent() cannot be null here, as widgetsOf() returns only windows below the main one.
        const bool spinner = w->inheritsFrom(&VrSpinner::metaClass);
        const bool inSpinner = w->getParent()->inheritsFrom(&VrSpinner::metaClass);
        if (w->isShown() && (spinner || (!w->isComposite() && !inSpinner)))
            controls.push_back(w);
    }
    // An empty or short list would let the loop below pass without checking much.
    ASSERT_GT(controls.size(), 10u);
    for (VrWindow* control : controls) {
        // The viewers give way when room is short, so they may be smaller than their default size.
        if (control == window->getFancyViewer() || control == window->getQuickViewer())
            continue;
        const Placement at = placementIn(window, control);
        SCOPED_TRACE(control->className());
        EXPECT_GE(at.width, control->getDefaultWidth());
        EXPECT_GE(at.height, control->getDefaultHeight());
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        // The right edge may touch the window's edge but not pass it.
        EXPECT_LE(at.x + at.width, minWidth);
        EXPECT_LE(at.y + at.height, minHeight);
    }
    EXPECT_GT(window->getQuickViewer()->getWidth(), 0) << "the viewer keeps a few pixels";

    // It still grows as large as asked.
    commandOutput("xdotool windowsize " + std::to_string(window->id()) + " 1000 700");
    EXPECT_TRUE(pumpUntil([&] { return window->getWidth() == 1000 && window->getHeight() == 700; }));
    manager.stop();
}
