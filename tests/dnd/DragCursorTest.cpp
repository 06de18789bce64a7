// The pointer during a drag, read back from the server through XFixes: a badge says whether
// the window under it takes the drop and how (copy, move, link) or refuses it, and the
// pointer is the window's own again when the drag ends, or when its source goes.
#include "DragDropFixture.h"

#include "VrEventLoop.h"
#include "platform/VrPlatform.h"

namespace {

struct CursorCase {
    const char* name;
    uint32_t proposed;
    uint32_t answer;
    PointerBadge shown;
};

const CursorCase cursorCases[] = {
    {"copy", VrWindow::DragCopy, VrWindow::DragAccept, PointerBadge::Copy},
    {"move", VrWindow::DragMove, VrWindow::DragAccept, PointerBadge::Move},
    {"link", VrWindow::DragLink, VrWindow::DragAccept, PointerBadge::Link},
    {"move taken as copy", VrWindow::DragMove, VrWindow::DragCopy, PointerBadge::Copy},
    {"refused", VrWindow::DragCopy, VrWindow::DragRefuse, PointerBadge::Refused},
};

} // namespace

TEST_F(DragDropTest, PointerShowsWhatTheWindowUnderItWouldDo)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    source.types = {VrWindow::textType};
    source.data = "shown";
    zone.wanted = VrWindow::textType;
    ASSERT_EQ(pointerBadge(), Badge::Plain);
    for (const CursorCase& c : cursorCases) {
        SCOPED_TRACE(c.name);
        source.action = c.proposed;
        zone.answer = c.answer;
        ASSERT_NO_FATAL_FAILURE(pressInSource());
        moveIn(zone.window, 30, 20);
        EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == c.shown; }));
        // Over the desktop nothing takes drops.
        peer.movePointer(700, 560);
        EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == Badge::Refused; }));
        moveIn(zone.window, 30, 20);
        EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == c.shown; }));
        ASSERT_NO_FATAL_FAILURE(release());
        EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == Badge::Plain; })) << "the drag's pointer stayed";
    }
}

TEST_F(DragDropTest, PointerIsRestoredWhenTheSourceGoesMidDrag)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    source.types = {VrWindow::textType};
    ASSERT_NO_FATAL_FAILURE(pressInSource());
    moveIn(zone.window, 30, 20);
    ASSERT_TRUE(pumpUntil([&] { return pointerBadge() == Badge::Copy; }));
    delete sourceShell;
    sourceShell = nullptr;
    source.window = nullptr;
    source.dragging = false;
    EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == Badge::Plain; })) << "the drag's pointer stayed";
    EXPECT_EQ(loop->dragSource(), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return !zone.got.empty() && zone.got.back() == MsgDndLeave; }));
    button(false, 1);
    settle();
}
