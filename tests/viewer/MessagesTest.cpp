// The viewer's commands and update answers as other widgets send them, the view-angle chord,
// and the lasso: its band drawn over the scene without the front buffer, and the objects
// inside it reported as selected.
#include "ViewerFixture.h"

#include "VrBox3.h"
#include "VrGLGroup.h"
#include "VrGLPoint.h"
#include "VrGLVertices.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Stands in for a menu entry, spinner or colour well bound to the viewer: it records the
// commands it is sent and answers a real value when asked for one.
class BoundWidget : public VrObject {
    VR_DECLARE(BoundWidget)

public:
    // Answers 1 for every command, known or not, and 0 for other message types. The identifiers
    // are kept in order of arrival, so a test can compare the whole answer to an update.
    int32_t handleDefault(VrObject*, VrSelector selector, void* data) override
    {
        uint16_t id = vrSelectorId(selector);
        // The viewer's own reports (input, clicks) are not claimed.
        if (vrSelectorType(selector) != MsgCommand)
            return 0;
        // Answered before the recording below, so the viewer's question for a value does not show
        // up in ids.
        if (id == VrWindow::IdGetRealValue) {
            *static_cast<double*>(data) = realValue;
            return 1;
        }
        ids.push_back(id);
        // The number travels in the pointer itself and is not pointed to, unlike the real value
        // and the string below.
        if (id == VrWindow::IdSetValue)
            value = uint32_t(reinterpret_cast<uintptr_t>(data));
        if (id == VrWindow::IdSetRealValue)
            answeredReal = *static_cast<double*>(data);
        // Copied into the widget's own string, so the test can read it after the message has
        // ended.
        if (id == VrWindow::IdSetStringValue)
            text = static_cast<const VrString*>(data)->text();
        return 1;
    }
    std::string text;
    std::vector<uint16_t> ids;
    uint32_t value = 0;
    // What the test wants the viewer to receive; answeredReal holds what the viewer sends back, so
    // the two directions cannot be confused.
    double realValue = 0.0;
    double answeredReal = 0.0;
};

VR_IMPLEMENT(BoundWidget, VrObject)

// Records the selection and deletion lists the viewer tells its target about.
class SelectionRecorder : public VrObject {
    VR_DECLARE(SelectionRecorder)

public:
    // Only listens: it returns 0 for every message, also for those it records.
    int32_t handleDefault(VrObject*, VrSelector selector, void* data) override
    {
        if (vrSelectorType(selector) == MsgSelected && data) {
            // The list ends with a null pointer. Each report replaces the previous selection,
            // while deleted below keeps growing over several messages.
            selected.clear();
            for (auto** object = static_cast<VrGLObject**>(data); *object; object++)
                selected.push_back(*object);
            selections++;
        }
        if (vrSelectorType(selector) == MsgDeleted && data)
            for (auto** object = static_cast<VrGLObject**>(data); *object; object++)
                deleted.push_back(*object);
        return 0;
    }
    std::vector<VrGLObject*> deleted;
    std::vector<VrGLObject*> selected;
    // Counts the reports, so a test can tell one message with one object from several messages
    // ending in the same list.
    int selections = 0;
};

VR_IMPLEMENT(SelectionRecorder, VrObject)

int32_t send(VrGLViewer* viewer, VrObject* sender, uint16_t type, uint16_t id, void* data = nullptr)
{
    // Calls the handler directly, without an X event, so the answer and all replies to the sender
    // are there when it returns.
    return viewer->handle(sender, vrSelector(type, id), data);
}

} // namespace

TEST_F(ViewerTest, PresetViewIsCheckedOnlyWithinAHundredthInEveryComponent)
{
    realize();
    BoundWidget entry;
    // The z component is 0.0072 from the front view's 0 and w is 0.00003 from 1, both within 0.01.
    // The second rotation has z at 0.02 and falls outside.
    viewer->setRotation({0.0f, 0.0f, 0.0072f, 0.99997f});
    send(viewer, &entry, MsgUpdate, VrGLViewer::ViewerIdFront);
    EXPECT_EQ(entry.ids, (std::vector<uint16_t>{VrWindow::IdShow, VrWindow::IdEnable, VrWindow::IdCheck}));
    // Cleared because the next comparison is against the whole list and not just its last entry.
    entry.ids.clear();
    viewer->setRotation({0.0f, 0.0f, 0.02f, 0.9998f});
    send(viewer, &entry, MsgUpdate, VrGLViewer::ViewerIdFront);
    EXPECT_EQ(entry.ids, (std::vector<uint16_t>{VrWindow::IdShow, VrWindow::IdEnable, VrWindow::IdUncheck}));

    send(viewer, &entry, MsgCommand, VrGLViewer::ViewerIdLeft);
    // A quarter turn about y: the sine and cosine of half the angle, 45 degrees, are both
    // 0.7071068.
    EXPECT_EQ(viewer->getRotation(), VrRotation(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    entry.ids.clear();
    send(viewer, &entry, MsgUpdate, VrGLViewer::ViewerIdLeft);
    EXPECT_EQ(entry.ids.back(), VrWindow::IdCheck);
}

TEST_F(ViewerTest, CommandsSwitchProjectionOptionsTurboAndColours)
{
    realize();
    BoundWidget widget;
    send(viewer, &widget, MsgCommand, VrGLViewer::ViewerIdParallel);
    EXPECT_EQ(viewer->getProjection(), uint32_t(VrGLViewer::ProjectionParallel));
    send(viewer, &widget, MsgUpdate, VrGLViewer::ViewerIdPerspective);
    EXPECT_EQ(widget.ids.back(), VrWindow::IdUncheck);

    send(viewer, &widget, MsgCommand, VrGLViewer::ViewerIdFog);
    EXPECT_TRUE(viewer->getOptions() & ViewerFog);
    // The same command toggles the option, so the second one has to clear the bit the first one
    // set.
    send(viewer, &widget, MsgCommand, VrGLViewer::ViewerIdFog);
    EXPECT_FALSE(viewer->getOptions() & ViewerFog);

    send(viewer, &widget, MsgCommand, VrGLViewer::ViewerIdTurbo);
    EXPECT_TRUE(viewer->turboMode());
    widget.ids.clear();
    send(viewer, &widget, MsgUpdate, VrGLViewer::ViewerIdTurbo);
    EXPECT_EQ(widget.ids.back(), VrWindow::IdCheck);

    // Packed red in the low byte; unpacking scales each byte by 1/255.
    send(viewer, &widget, MsgCommand, VrGLViewer::ViewerIdTopColour, reinterpret_cast<void*>(uintptr_t(0xFF0080FFu)));
    // In 0xFF0080FF the low byte 0xFF gives red 1, the next byte 0x80 gives green 128 / 255, about
    // 0.502, and the third gives blue 0.
    EXPECT_FLOAT_EQ(viewer->getBackground(0).red, 1.0f);
    EXPECT_NEAR(viewer->getBackground(0).green, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(viewer->getBackground(0).blue, 0.0f);
    send(viewer, &widget, MsgUpdate, VrGLViewer::ViewerIdTopColour);
    // Packing the floats again has to give back the same bytes, so a colour well shows exactly
    // what it sent.
    EXPECT_EQ(widget.value, 0xFF0080FFu);

    // The message carries no data; the viewer asks its sender for the number, and BoundWidget
    // answers with this field.
    widget.realValue = 3.5;
    send(viewer, &widget, MsgChanged, VrGLViewer::ViewerIdZoom);
    EXPECT_DOUBLE_EQ(viewer->getZoom(), 3.5);
    // This relies on the turbo command sent earlier in the test. A changed message stands for a
    // drag in progress, a command for its end.
    EXPECT_TRUE(viewer->isDrawingTurbo()) << "a spinner being dragged draws fast";
    send(viewer, &widget, MsgCommand, VrGLViewer::ViewerIdZoom);
    EXPECT_FALSE(viewer->isDrawingTurbo()) << "and its release draws fully";
    send(viewer, &widget, MsgUpdate, VrGLViewer::ViewerIdZoom);
    EXPECT_DOUBLE_EQ(widget.answeredReal, 3.5);

    widget.realValue = 30.0;
    send(viewer, &widget, MsgCommand, VrGLViewer::ViewerIdPitch);
    send(viewer, &widget, MsgUpdate, VrGLViewer::ViewerIdPitch);
    // The pitch is kept as part of a rotation and worked out again for the answer, so it is
    // compared with a tolerance, while the zoom has to come back exactly.
    EXPECT_NEAR(widget.answeredReal, 30.0, 1e-4);
}

TEST_F(ViewerTest, ControlWithTheRightButtonChangesTheViewAngleAndClampsIt)
{
    realize();
    // The expected values build on the starting angle, so it is read and not assumed.
    double before = viewer->getViewAngle();
    moveTo(100, 20);
    key(0xFFE3, true);
    button(3, true);
    // With Control already down the press enters this mode at once, without passing through
    // posting.
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeViewAngle);
    moveTo(100, 60);
    // Moving 40 pixels down adds 40 * 90 / 160, which is 22.5 degrees, unless the limit of 90
    // comes first.
    EXPECT_NEAR(viewer->getViewAngle(), std::min(90.0, before + 40 * 90.0 / ViewerHeight), 1e-9);
    // Now 130 pixels below the press, worth 73.125 degrees: any start above 16.875 would pass 90,
    // so the limit has to hold.
    moveTo(100, 150);
    EXPECT_DOUBLE_EQ(viewer->getViewAngle(), 90.0);
    // The button goes up before the key. In the other order the viewer would switch to translating
    // while the button was still held.
    button(3, false);
    key(0xFFE3, false);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
}

TEST_F(ViewerTest, TheLassoBandIsDrawnOverTheSceneAndSelectsWhatItEncloses)
{
    VrGLGroup group;
    auto* inside = new VrGLPoint(0.0f, 0.0f, 0.0f);
    auto* outside = new VrGLPoint(0.9f, 0.9f, 0.0f);
    group.append(inside);
    group.append(outside);
    viewer->setScene(&group);
    // Inverting a pixel over black gives white, so the band is easy to tell from the scene.
    viewer->setBackground({0, 0, 0, 1}, 2);
    SelectionRecorder recorder;
    viewer->setTarget(&recorder);
    realize();
    // Fixes the camera on a known cube: the point at the origin lands in the middle of the window,
    // the one at (0.9, 0.9) up and to the right of it.
    viewer->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));
    pump(40);

    auto pixelOf = [&](int x, int y) {
        // Both connections are synchronised before the read, so what the application has drawn
        // reaches the server before the second client asks for the pixel.
        app->platform()->sync();
        peer.sync();
        XImage* image = XGetImage(peer.display(), Window(viewer->id()), x, y, 1, 1, AllPlanes, ZPixmap);
        // A failed read gives 0, the same as black, so the checks for white are the ones that
        // prove the reading works.
        unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image)
            XDestroyImage(image);
        return pixel & 0xFFFFFF;
    };

    // The band runs from (80, 60) to (120, 100), around the window's middle at (100, 80). Pixel
    // (80, 80) is therefore on its left edge and (100, 100) on its bottom edge.
    moveTo(80, 60);
    key(0xFFE1, true);
    button(1, true);
    moveTo(120, 100);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeLassoSelect);
    // Lets the viewer draw the band before its pixels are read; the mouse move alone does not show
    // it on the server.
    pump(40);
    EXPECT_EQ(pixelOf(80, 80), 0xFFFFFFu) << "the band's left edge, inverted over black";
    EXPECT_EQ(pixelOf(100, 100), 0xFFFFFFu) << "its bottom edge";
    EXPECT_EQ(pixelOf(60, 80), 0u) << "outside the band the scene is untouched";
    button(1, false);
    key(0xFFE1, false);
    pump(60);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
    EXPECT_EQ(pixelOf(80, 80), 0u) << "the band is gone after the release";
    EXPECT_EQ(recorder.selections, 1);
    EXPECT_EQ(recorder.selected, (std::vector<VrGLObject*>{inside}));
    // The recorder and the group are locals and end with this test, so the viewer must drop its
    // pointers to them first.
    viewer->setTarget(nullptr);
    viewer->setScene(nullptr);
}

TEST_F(ViewerTest, AntialiasingWithoutAnAccumulationBufferDrawsOneFrame)
{
    // Set before the viewer is realized, so the option is already there when the context is made.
    viewer->setOptions(viewer->getOptions() | ViewerAntialias);
    realize();
    ASSERT_TRUE(viewer->hasContext());
    VrGLViewer::AntialiasMethod method = viewer->antialiasMethod();
    EXPECT_NE(method, VrGLViewer::AntialiasMethod::Accumulation) << "the visual asked for no accumulation bits";
    uint64_t before = viewer->framesDrawn();
    viewer->handle(viewer, vrSelector(MsgPaint, 0), nullptr);
    // With an accumulation buffer a single picture would count several frames; here one paint has
    // to add exactly one.
    EXPECT_EQ(viewer->framesDrawn(), before + 1);
}

TEST_F(ViewerTest, TooltipsComeFromTheObjectUnderThePointerElseFromTheViewer)
{
    VrVector3 origin;
    // An eight-pixel point at the origin, which fitToBox puts under the window's middle, so the
    // pointer there is surely on it.
    VrGLVertices marker(0, 0, 0, VerticesPoints, &origin, 1, 8.0f, 1.0f);
    marker.setTip("the origin");
    viewer->setScene(&marker);
    viewer->setTipText("the viewer");
    realize();
    viewer->fitToBox(VrBox3({-1, -1, -1}, {1, 1, 1}));
    BoundWidget tooltip;

    moveTo(ViewerWidth / 2, ViewerHeight / 2);
    EXPECT_EQ(send(viewer, &tooltip, MsgQueryTip, 0), 0) << "no tooltip before the pause is over";
    // The timer message is sent by hand, so the test neither waits for the pause nor depends on
    // its length.
    send(viewer, viewer, MsgTimeout, VrWindow::IdTipTimer);
    EXPECT_EQ(send(viewer, &tooltip, MsgQueryTip, 0), 1);
    EXPECT_EQ(tooltip.text, "the origin");

    // Nothing is drawn near this corner, so the viewer's own text has to be the answer.
    moveTo(10, 10);
    send(viewer, viewer, MsgTimeout, VrWindow::IdTipTimer);
    EXPECT_EQ(send(viewer, &tooltip, MsgQueryTip, 0), 1);
    EXPECT_EQ(tooltip.text, "the viewer");
    viewer->setScene(nullptr);
}

TEST_F(ViewerTest, ARightClickAsksTheObjectThenTheTargetForAMenu)
{
    realize();
    BoundWidget target;
    viewer->setTarget(&target);
    moveTo(30, 30);
    // Pressed and released with no motion between, which keeps the mode at posting and makes the
    // release a request for a menu.
    button(3, true);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModePosting);
    button(3, false);
    EXPECT_EQ(viewer->getMode(), VrGLViewer::ModeIdle);
    // Searched for and not compared as a whole list, since the target may receive other commands
    // as well.
    EXPECT_NE(std::find(target.ids.begin(), target.ids.end(), VrWindow::IdQueryMenu), target.ids.end());
    viewer->setTarget(nullptr);
}

TEST_F(ViewerTest, DialsTurnByTheirStepAndDeletingTheSelectionTellsTheTarget)
{
    realize();
    BoundWidget dial;
    send(viewer, &dial, MsgChanged, VrGLViewer::ViewerIdDialY, reinterpret_cast<void*>(intptr_t(90)));
    EXPECT_NEAR(viewer->getRotation().y, 0.7071068f, 1e-6);
    EXPECT_NEAR(viewer->getRotation().w, 0.7071068f, 1e-6);
    // The number is the dial's position, not a step. Going from 90 to 0 turns back by 90 degrees,
    // so w returns to 1.
    send(viewer, &dial, MsgChanged, VrGLViewer::ViewerIdDialY, reinterpret_cast<void*>(intptr_t(0)));
    EXPECT_NEAR(viewer->getRotation().w, 1.0f, 1e-6);
    send(viewer, &dial, MsgUpdate, VrGLViewer::ViewerIdDialY);
    EXPECT_EQ(dial.ids.back(), VrWindow::IdSetIntValue);

    VrVector3 origin;
    VrGLVertices shape(0, 0, 0, VerticesPoints, &origin, 1, 4.0f, 1.0f);
    SelectionRecorder target;
    viewer->setTarget(&target);
    viewer->setScene(&shape);
    // The viewer selects the object in a changed message it receives, so no click has to be
    // simulated.
    send(viewer, viewer, MsgChanged, 0, &shape);
    ASSERT_EQ(viewer->getSelection(), &shape);
    ASSERT_TRUE(shape.isDeletable());
    BoundWidget menu;
    EXPECT_EQ(send(viewer, &menu, MsgUpdate, VrGLViewer::ViewerIdDeleteSelection), 1);
    EXPECT_EQ(menu.ids, (std::vector<uint16_t>{VrWindow::IdShow, VrWindow::IdEnable}));
    // The viewer clears its selection and hands the list to the target. The recorder only notes
    // the shape, which is a local and must not be deleted.
    send(viewer, &menu, MsgCommand, VrGLViewer::ViewerIdDeleteSelection);
    EXPECT_EQ(viewer->getSelection(), nullptr);
    EXPECT_EQ(target.deleted, (std::vector<VrGLObject*>{&shape}));
    EXPECT_EQ(send(viewer, &menu, MsgUpdate, VrGLViewer::ViewerIdDeleteSelection), 0) << "nothing left to delete";
    viewer->setTarget(nullptr);
    viewer->setScene(nullptr);
}
