// Drags between windows of the program, with the pointer moved through XTest: the target's
// answers reach the source, a move asks the source to delete, a refusal drops nothing, a colour
// dropped on a viewer paints both its backgrounds, and windows deleted mid-drag end it cleanly.
#include "DragDropFixture.h"

#include "VrColour.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrTextField.h"

#include <cstdlib>

namespace {

// Checks drags by comparing what source and target recorded with what the test set up. A typical
// test makes the shells, realizes them, fills in the source's types, data and action and the
// zone's answer, runs dragTo, and then reads the outcome from the source, the zone, the viewer or
// a text field. The first test runs one drag for each ActionCase row; the deletion tests split a
// drag into press, moves and release to destroy a window in between, and the last group calls
// window methods directly.
struct ActionCase {
    const char* name;
    uint32_t proposed;
    uint32_t answer;
    uint32_t performed;
    int deleteRequests;
    int drops;
};

// Accepting takes the action proposed, while naming another action replaces it. A move taken as a
// copy therefore performs a copy and must not ask for deletion, since the source still owns its
// data; the accepted move is the one row with a delete request. The refused row expects no drop at
// all.
const ActionCase actionCases[] = {
    {"copy accepted", VrWindow::DragCopy, VrWindow::DragAccept, VrWindow::DragCopy, 0, 1},
    {"move accepted", VrWindow::DragMove, VrWindow::DragAccept, VrWindow::DragMove, 1, 1},
    {"move taken as copy", VrWindow::DragMove, VrWindow::DragCopy, VrWindow::DragCopy, 0, 1},
    {"link accepted", VrWindow::DragLink, VrWindow::DragAccept, VrWindow::DragLink, 0, 1},
    {"private accepted", VrWindow::DragPrivate, VrWindow::DragAccept, VrWindow::DragPrivate, 0, 1},
    {"refused", VrWindow::DragCopy, VrWindow::DragRefuse, VrWindow::DragRefuse, 0, 0},
};

} // namespace

TEST_F(DragDropTest, TargetsAnswerReachesTheSource)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    for (const ActionCase& c : actionCases) {
        SCOPED_TRACE(c.name);
        source.types = {VrWindow::textType};
        source.data = "dragged words";
        source.action = c.proposed;
        // The same windows serve every row, so what would add up from drag to drag is reset here;
        // performed and proposed are overwritten by each drag.
        source.deleteRequests = 0;
        zone.answer = c.answer;
        zone.wanted = VrWindow::textType;
        zone.got.clear();
        zone.dropped.clear();
        ASSERT_NO_FATAL_FAILURE(dragTo(zone.window, 30, 20));
        EXPECT_EQ(source.performed, c.performed);
        EXPECT_EQ(source.deleteRequests, c.deleteRequests);
        EXPECT_EQ(zone.proposed, c.proposed);
        EXPECT_EQ(zone.count(MsgDndEnter), 1);
        // The pointer makes four stops, but how many motions reach the zone depends on timing, so
        // only a minimum is asked for.
        EXPECT_GE(zone.count(MsgDndMotion), 1);
        EXPECT_EQ(zone.count(MsgDndDrop), c.drops);
        if (c.drops) {
            EXPECT_EQ(zone.dropped, "dragged words");
            EXPECT_EQ(zone.got.back(), MsgDndDrop);
        } else {
            // A refused drag still ends for the zone, with a leave in place of the drop.
            EXPECT_EQ(zone.got.back(), MsgDndLeave);
        }
        // The motion's point is the pointer's in the zone's own coordinates.
        EXPECT_EQ(zone.motionX, 30);
        EXPECT_EQ(zone.motionY, 20);
        EXPECT_FALSE(source.window->isDragging());
    }
}

TEST_F(DragDropTest, TypesOfferedAreTheSourcesAndUnofferedDataIsNone)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    uint16_t uriType = VrWindow::urilistType;
    source.types = {VrWindow::colorType, uriType, VrWindow::textType, app->registerDragType("application/x-test"),
                    app->registerDragType("application/x-more")};
    source.data = "file:///tmp/a\r\n";
    std::vector<uint16_t> seen;
    // Both flags start at the value the test rejects, so the checks fail if the motion branch
    // below is not reached.
    bool textOffered = false, deleteOffered = true;
    zone.wanted = uriType;
    // Wraps the zone's handler rather than replacing it, so that it still records, accepts and
    // fetches. The old function is copied into inner before the assignment; reached by reference
    // it would be this wrapper itself and recurse without end.
    zone.reactor.react = [&, inner = zone.reactor.react](VrObject* sender, VrSelector selector, void* data) {
        if (vrSelectorType(selector) == MsgDndMotion) {
            uint16_t* types = nullptr;
            uint32_t count = 0;
            // The list is copied into seen because the block is freed just below; types starts as
            // null, which makes that free harmless if the inquiry fails.
            if (zone.window->inquireDNDTypes(VrWindow::DataDragDrop, types, count))
                seen.assign(types, types + count);
            std::free(types);
            textOffered = zone.window->offeredDNDType(VrWindow::DataDragDrop, VrWindow::textType);
            deleteOffered = zone.window->offeredDNDType(VrWindow::DataDragDrop, VrWindow::deleteType);
        }
        return inner(sender, selector, data);
    };
    ASSERT_NO_FATAL_FAILURE(dragTo(zone.window, 10, 10));
    // More than three types travel in the list on the source window.
    EXPECT_EQ(seen, source.types);
    EXPECT_TRUE(textOffered);
    EXPECT_FALSE(deleteOffered);
    EXPECT_EQ(zone.dropped, "file:///tmp/a\r\n");
    ASSERT_FALSE(source.requested.empty());
    // The zone asks for its wanted type, and a copy brings no delete request after it, so the uri
    // list is the last entry.
    EXPECT_EQ(source.requested.back(), uriType);
}

TEST_F(DragDropTest, ReleaseWithoutDropAndOutsideAnyTargetPerformNothing)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    source.types = {VrWindow::textType};
    source.data = "x";
    // endDrag is now called with false. The zone still accepts, so the refusal and the leave come
    // from the release and not from the target's answer.
    source.dropOnRelease = false;
    ASSERT_NO_FATAL_FAILURE(dragTo(zone.window, 30, 20));
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    EXPECT_EQ(zone.count(MsgDndDrop), 0);
    EXPECT_EQ(zone.got.back(), MsgDndLeave);

    // Over the source's own shell, whose windows take no drops, the drop is refused.
    source.dropOnRelease = true;
    zone.got.clear();
    // The point lies in the shell's margin, as the source window begins at (10, 10). The approach
    // starts at (26, 14), over the source window itself, which takes no drops either.
    ASSERT_NO_FATAL_FAILURE(dragTo(sourceShell, 5, 5));
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    EXPECT_TRUE(zone.got.empty());
}

TEST_F(DragDropTest, ColourDroppedOnViewerPaintsBothBackgrounds)
{
    makeSourceAndZone();
    makeViewer();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    source.types = {VrWindow::colorType};
    // 0x8080 is 128 times 257, so the green comes to about 0.502 as a float and to 128 in an 8-bit
    // pixel.
    source.data = colourData(0xFFFF, 0x8080, 0);
    ASSERT_NO_FATAL_FAILURE(dragTo(viewer, 80, 60));
    EXPECT_EQ(source.performed, VrWindow::DragCopy);
    for (int which : {0, 1}) {
        EXPECT_FLOAT_EQ(viewer->getBackground(which).red, 1.0f);
        EXPECT_NEAR(viewer->getBackground(which).green, 0x8080 / 65535.0f, 1e-6);
        EXPECT_FLOAT_EQ(viewer->getBackground(which).blue, 0.0f);
    }
    // Lets the repaint happen before the pixels are read back.
    settle();
    VrTestPixels pixels = read(viewer);
    // Rows near both ends and in the middle: if just one of the two backgrounds had changed, the
    // rows would differ in colour.
    for (int y : {1, ViewerHeight / 2, ViewerHeight - 2}) {
        VrColour c = pixels.at(ViewerWidth / 2, y);
        EXPECT_EQ(colourRed(c), 255u) << "row " << y;
        EXPECT_NEAR(int(colourGreen(c)), 128, 2) << "row " << y;
        EXPECT_EQ(colourBlue(c), 0u) << "row " << y;
    }
}

TEST_F(DragDropTest, ViewerRefusesDragsWithoutColour)
{
    makeSourceAndZone();
    makeViewer();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    // Kept for comparison, since a refused drop has to leave the background as it was.
    VrFloatColour before = viewer->getBackground(0);
    source.types = {VrWindow::textType};
    source.data = "not a colour";
    ASSERT_NO_FATAL_FAILURE(dragTo(viewer, 80, 60));
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    EXPECT_EQ(viewer->getBackground(0).red, before.red);
    EXPECT_EQ(viewer->getBackground(0).blue, before.blue);

    // A colour block too short for four channels changes nothing either.
    source.types = {VrWindow::colorType};
    // The type is acceptable this time, so the refusal has to come from the data: three bytes,
    // where four 16-bit channels take eight.
    source.data = "abc";
    ASSERT_NO_FATAL_FAILURE(dragTo(viewer, 80, 60));
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    EXPECT_EQ(viewer->getBackground(1).green, 1.0f);
}

TEST_F(DragDropTest, TargetDeletedDuringTheDragEndsItCleanly)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    source.types = {VrWindow::textType};
    source.data = "x";
    ASSERT_NO_FATAL_FAILURE(pressInSource());
    moveIn(zone.window, 30, 20);
    ASSERT_GE(zone.count(MsgDndMotion), 1);
    // The loop holds a pointer to the window under the drag, which the deletion has to clear; the
    // same question is asked again right after it.
    EXPECT_EQ(loop->dropTarget(), zone.window);
    delete zone.window;
    zone.window = nullptr;
    EXPECT_EQ(loop->dropTarget(), nullptr);
    // The pointer moves on over the place the zone window filled, from (61, 39) to (40, 30) in the
    // shell. With no drop target left there, the release performs nothing.
    moveIn(zoneShell, 40, 30);
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
}

TEST_F(DragDropTest, SourceDeletedDuringTheDragEndsItCleanly)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    source.types = {VrWindow::textType};
    source.data = "x";
    ASSERT_NO_FATAL_FAILURE(pressInSource());
    moveIn(zone.window, 30, 20);
    ASSERT_GE(zone.count(MsgDndEnter), 1);
    // From here on the deleted window gets no release, so the test clears the source's own state
    // by hand and does not call release(), whose wait is on that state.
    delete source.window;
    source.window = nullptr;
    source.dragging = false;
    EXPECT_EQ(loop->dragSource(), nullptr);
    // The target is told the drag left.
    EXPECT_TRUE(runUntil([&] { return !zone.got.empty() && zone.got.back() == MsgDndLeave; }));
    // Lets the button go, so that it is not left held; with the drag already over, this must not
    // turn into a drop.
    button(false, 1);
    settle();
    EXPECT_EQ(zone.count(MsgDndDrop), 0);
}

// No pointer is involved: the methods are called directly, first without a drag and then with
// beginDrag in different orders.
TEST_F(DragDropTest, CallsOutsideADragAnswerNothing)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    EXPECT_FALSE(source.window->handleDrag(10, 10, VrWindow::DragCopy));
    EXPECT_EQ(source.window->endDrag(true), VrWindow::DragRefuse);
    uint16_t type = VrWindow::textType;
    EXPECT_TRUE(source.window->beginDrag(&type, 1));
    // The same window cannot begin again while its drag runs, whereas another window can, which
    // the next step shows.
    EXPECT_FALSE(source.window->beginDrag(&type, 1));
    // Another window's drag ends the first: one drag at a time.
    EXPECT_TRUE(zone.window->beginDrag(&type, 1));
    EXPECT_FALSE(source.window->isDragging());
    EXPECT_EQ(zone.window->endDrag(false), VrWindow::DragRefuse);
    EXPECT_FALSE(zone.window->isDragging());
}

TEST_F(DragDropTest, TextDroppedOnATextFieldGoesInAtTheDropPoint)
{
    makeSourceAndZone();
    // The field starts at y 95, below the zone window, which ends at 90 in the same shell, so
    // these drops reach the field and not the zone.
    auto* field = new VrTextField(zoneShell, 20, nullptr, 0, 0x33C, 10, 95, 140, 20, 2, 2, 2, 2);
    field->setText("abcdef");
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    source.types = {VrWindow::textType};
    // Two of the five characters take two bytes each, so a mix-up of bytes and characters on the
    // way would show in the text.
    source.data = "gr\xc3\xbc\xc3\x9f ";
    source.action = VrWindow::DragMove;
    const int pointX = field->getWidth() - 4;  // past the end of the text
    // Worked out while the text is still "abcdef"; the assertion before the second drag relies on
    // it to prove that x 4 means the start of the text.
    const int index = field->xToIndex(4);
    ASSERT_NO_FATAL_FAILURE(dragTo(field, pointX, 8));
    EXPECT_EQ(source.performed, VrWindow::DragMove);
    // The source merely counts the request, so its data is still there for the drags that follow.
    EXPECT_EQ(source.deleteRequests, 1);
    EXPECT_STREQ(field->getText().text(), "abcdefgr\xc3\xbc\xc3\x9f ");

    // At the start of the text, as a copy.
    source.action = VrWindow::DragCopy;
    ASSERT_EQ(index, 0);
    ASSERT_NO_FATAL_FAILURE(dragTo(field, 4, 8));
    EXPECT_EQ(source.performed, VrWindow::DragCopy);
    EXPECT_STREQ(field->getText().text(), "gr\xc3\xbc\xc3\x9f abcdefgr\xc3\xbc\xc3\x9f ");

    // A field that cannot be edited refuses, and so does a drag without text.
    field->setEditable(false);
    ASSERT_NO_FATAL_FAILURE(dragTo(field, 4, 8));
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    // Made editable again so that the next refusal can come only from the missing text type.
    field->setEditable(true);
    source.types = {VrWindow::colorType};
    ASSERT_NO_FATAL_FAILURE(dragTo(field, 4, 8));
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    // Neither refused drag has touched the text left by the copy.
    EXPECT_STREQ(field->getText().text(), "gr\xc3\xbc\xc3\x9f abcdefgr\xc3\xbc\xc3\x9f ");
}

TEST_F(DragDropTest, ViewerRegistersItsDragTypesAndAnswersForSceneObjects)
{
    makeSourceAndZone();
    makeViewer();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    EXPECT_EQ(VrGLViewer::colourDragType, VrWindow::colorType);
    ASSERT_NE(VrGLViewer::objectDragType, 0);
    // Registering a name a second time has to answer the same number, which lets separate parts of
    // a program agree on a type.
    EXPECT_EQ(VrGLViewer::objectDragType, app->registerDragType("application/x-globject"));
    // Asked for a scene object, the viewer answers without data; for anything else it does not.
    VrEventRecord request;
    request.target = VrGLViewer::objectDragType;
    // The request is handed straight to the viewer with no drag running; 1 means the message was
    // handled and 0 that it was not.
    EXPECT_EQ(viewer->handle(app.get(), vrSelector(MsgClipboardRequest, 0), &request), 1);
    request.target = VrWindow::textType;
    EXPECT_EQ(viewer->handle(app.get(), vrSelector(MsgClipboardRequest, 0), &request), 0);
}
